// The open assets folder that the build makes: it loads, it meets the game's
// needs, and its levels agree with the level object table and the warps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "game/doors.h"
#include "game/level_table.h"
#include "game/object.h"
#include "test_files.h"

namespace {

constexpr int BODY_COLS = 2;
constexpr int BODY_ROWS = 19;
constexpr int JUMP_RISE = 36;  // rows risen by a jump with Up held
constexpr int PASSAGE_TILE = 34;
constexpr int PASSAGE[5][2] = {{15, 7}, {16, 6}, {16, 7}, {17, 6}, {17, 7}};

// One level as the game sees it: its map (a copy, so the passage can open),
// its tile set, and the attribute of every tile, one column past the map too.
struct level_view {
    level_map map;
    const tile_set* tiles;
    uint8_t attrs[MAX_MAP_COLS + 1][MAP_ROWS];
};

// Columns at and beyond the width hold tile 0, as in the game.
void find_attributes(level_view* v) {
    for (int c = 0; c <= MAX_MAP_COLS; c++)
        for (int r = 0; r < MAP_ROWS; r++)
            v->attrs[c][r] = v->tiles->tiles[c < v->map.width ? v->map.tiles[c * MAP_ROWS + r] : 0]
                                 .attribute;
}

class open_assets : public ::testing::Test {
protected:
    static const asset_set* set;

    void SetUp() override {
        std::string message;
        set = open_assets_once(&message);
        ASSERT_NE(set, nullptr) << message;
    }

    static level_view level(int number) {
        level_view v;
        v.map = set->levels[number - 1];
        v.tiles = &set->tile_sets[LEVEL_TILE_SETS[number - 1]];
        find_attributes(&v);
        return v;
    }
    static const sprite_frame& frame(int sprite_number, int frame_number) {
        return set->sprites[sprite_number].frames[frame_number - 1];
    }
};
const asset_set* open_assets::set = nullptr;

void open_passage(level_view* v) {
    for (const auto& p : PASSAGE) v->map.tiles[p[0] * MAP_ROWS + p[1]] = PASSAGE_TILE;
    find_attributes(v);
}

int attribute(const level_view& v, int col, int row) {
    if (col < 0 || col > MAX_MAP_COLS || row < 0 || row >= MAP_ROWS) return 0;
    return v.attrs[col][row];
}

bool stands_on(int a) { return a == BOX_SOLID || a == BOX_PLATFORM; }

// The first tile of the given attribute under an extent (x in 8-pixel columns, y in rows).
bool overlaps(const level_view& v, int x, int y, int cols, int rows, int attr, int* tc, int* tr) {
    for (int c = x / 2; c <= (x + cols - 1) / 2; c++)
        for (int r = y < 0 ? 0 : y / 16; r <= (y + rows - 1) / 16 && r < MAP_ROWS; r++)
            if (attribute(v, c, r) == attr) {
                *tc = c;
                *tr = r;
                return true;
            }
    return false;
}

// Lets the player's body fall from (x, y) until it stands; an empty text means it does.
std::string fall(const level_view& v, int x, int y) {
    char why[128];
    int c, r;
    if (overlaps(v, x, y, BODY_COLS, BODY_ROWS, BOX_SOLID, &c, &r)) {
        std::snprintf(why, sizeof why, "starts inside the solid tile (%d, %d)", c, r);
        return why;
    }
    for (;; y++) {
        if (overlaps(v, x, y, BODY_COLS, BODY_ROWS, BOX_DEADLY, &c, &r)) {
            std::snprintf(why, sizeof why, "falls into the deadly tile (%d, %d)", c, r);
            return why;
        }
        int bottom = y + BODY_ROWS;
        if (bottom % 16 == 0) {
            if (bottom / 16 >= MAP_ROWS) return "falls out of the map";
            for (int col = x / 2; col <= (x + 1) / 2; col++)
                if (stands_on(attribute(v, col, bottom / 16))) return "";
        }
    }
}

// Where the player can be while it leaves by the edge at tile column `col`:
// standing on each surface there, and at the top of a jump from it.
struct edge_place {
    int y;
    int top;
};

int edge_places(const level_view& v, int col, edge_place* out) {
    int n = 0;
    for (int r = 1; r < MAP_ROWS; r++) {
        if (!stands_on(attribute(v, col, r)) || attribute(v, col, r - 1) == BOX_SOLID ||
            (r >= 2 && attribute(v, col, r - 2) == BOX_SOLID))
            continue;
        int y = 16 * r - BODY_ROWS, top = y, c, rr;
        for (int k = 1; k <= JUMP_RISE && y - k >= 0; k++) {
            if (overlaps(v, 2 * col, y - k, BODY_COLS, BODY_ROWS, BOX_SOLID, &c, &rr)) break;
            top = y - k;
        }
        out[n++] = {y, top};
    }
    return n;
}

// ---- reach: the player's ORIGINAL movement over the map's tiles -------------
// Creatures and bosses are left out: this asks only whether the map lets the
// player get somewhere, with the jump and the fall the game gives it.

struct tile_box {
    int left, top, right, bottom, attr;
};

// Anything that moves against the map's boxes: the player's body, a boss, the pacer.
struct mover {
    int x, y, dx, dy, cols, rows;
};

// The solid, platform and deadly tiles around a mover, as the game gathers them.
int gather(const level_view& v, const mover& m, tile_box* out) {
    int n = 0;
    int c0 = m.x / 2 - 1 < 0 ? 0 : m.x / 2 - 1, c1 = (m.x + m.cols - 1) / 2 + 1;
    int r0 = m.y / 16 - 1 < 0 ? 0 : m.y / 16 - 1, r1 = (m.y + m.rows - 1) / 16 + 1;
    if (c1 > v.map.width) c1 = v.map.width;
    if (r1 > MAP_ROWS - 1) r1 = MAP_ROWS - 1;
    for (int c = c0; c <= c1; c++)
        for (int r = r0; r <= r1; r++) {
            int a = attribute(v, c, r);
            if (a == BOX_SOLID || a == BOX_PLATFORM || a == BOX_DEADLY)
                out[n++] = {2 * c, 16 * r, 2 * c + 1, 16 * r + 15, a};
        }
    return n;
}

// Solid boxes shorten a sideways move; the shortened dx stays.
void move_horizontally(mover* m, const tile_box* boxes, int n) {
    for (int i = 0; i < n && m->dx != 0; i++) {
        const tile_box& k = boxes[i];
        int right = m->x + m->cols - 1;
        if (k.attr != BOX_SOLID || k.top > m->y + m->rows - 1 || k.bottom < m->y) continue;
        if (m->dx > 0 && k.left > right && k.left <= right + m->dx) m->dx = k.left - right - 1;
        if (m->dx < 0 && k.right < m->x && k.right >= m->x + m->dx) m->dx = k.right + 1 - m->x;
    }
    m->x += m->dx;
}

// A fall stops on solid ground and platforms, a rise under solid ground.
void move_vertically(mover* m, const tile_box* boxes, int n) {
    bool down = m->dy > 0;
    if (!down && m->y + m->dy < -10) m->dy = -10 - m->y;
    for (int i = 0; i < n; i++) {
        const tile_box& k = boxes[i];
        int bottom = m->y + m->rows - 1;
        if (k.left > m->x + m->cols - 1 || k.right < m->x) continue;
        if (down && k.attr != BOX_DEADLY && k.top > bottom && k.top <= bottom + m->dy)
            m->dy = k.top - bottom - 1;
        if (!down && k.attr == BOX_SOLID && k.bottom < m->y && k.bottom >= m->y + m->dy)
            m->dy = k.bottom - m->y + 1;
    }
    m->y += m->dy;
}

bool standing(const mover& m, const tile_box* boxes, int n) {
    for (int i = 0; i < n; i++)
        if (boxes[i].left <= m.x + m.cols - 1 && boxes[i].right >= m.x &&
            boxes[i].top == m.y + m.rows)
            return boxes[i].attr != BOX_DEADLY;
    return false;
}

bool touches_deadly(const mover& m, const tile_box* boxes, int n) {
    for (int i = 0; i < n; i++)
        if (boxes[i].attr == BOX_DEADLY && boxes[i].left <= m.x + m.cols - 1 &&
            boxes[i].right >= m.x && boxes[i].bottom >= m.y && boxes[i].top <= m.y + m.rows - 1)
            return true;
    return false;
}

struct body {
    int x, y, dy;
};

// One game frame of walking (dir -1, 0, 1) and jumping; false when the body dies.
bool step(const level_view& v, body* b, int dir, bool up) {
    mover m = {b->x, b->y, dir, b->dy, BODY_COLS, BODY_ROWS};
    tile_box boxes[64];
    int n = gather(v, m, boxes);
    if (m.dy < 14) m.dy += up && m.dy < 0 ? 1 : 2;
    if (m.dx != 0) move_horizontally(&m, boxes, n);
    if (m.dy != 0) move_vertically(&m, boxes, n);
    *b = {m.x, m.y, m.dy};  // where it dies, when it does
    if (touches_deadly(m, boxes, n)) return false;
    if (standing(m, boxes, n) && up) b->dy = -9;
    return b->y <= 165;
}

// Every place the body can reach from the starting places, and the edges it can leave by.
struct reach {
    int width = 0;  // in 8-pixel columns, with one spare on each side
    std::vector<uint8_t> seen;  // by (x, y, dy)
    bool left_edge = false, right_edge = false;

    static constexpr int Y0 = -10, YS = 176, DY0 = -11, DYS = 27;
    size_t index(int x, int y, int dy) const {
        return (static_cast<size_t>(x + 1) * YS + (y - Y0)) * DYS + (dy - DY0);
    }
    bool been(int x, int y) const {
        if (x < -1 || x >= width - 1 || y < Y0 || y >= Y0 + YS) return false;
        for (int dy = DY0; dy < DY0 + DYS; dy++)
            if (seen[index(x, y, dy)]) return true;
        return false;
    }
    // Any reached place where the body overlaps the extent.
    bool touches(int x, int y, int cols, int rows) const {
        for (int bx = x - BODY_COLS + 1; bx <= x + cols - 1; bx++)
            for (int by = y - BODY_ROWS + 1; by <= y + rows - 1; by++)
                if (been(bx, by)) return true;
        return false;
    }
};

reach explore(const level_view& v, int level, const std::vector<body>& starts) {
    reach r;
    r.width = 2 * v.map.width + 2;
    r.seen.assign(static_cast<size_t>(r.width) * reach::YS * reach::DYS, 0);
    std::vector<body> queue;
    for (const body& b : starts) {
        if (!r.seen[r.index(b.x, b.y, b.dy)]) queue.push_back(b);
        r.seen[r.index(b.x, b.y, b.dy)] = 1;
    }
    while (!queue.empty()) {
        body from = queue.back();
        queue.pop_back();
        for (int dir = -1; dir <= 1; dir++)
            for (bool up : {false, true}) {
                body b = from;
                if (!step(v, &b, dir, up)) continue;
                if (b.x < 0 && level > 1) {
                    r.left_edge = true;
                    continue;
                }
                if (b.x >= 2 * v.map.width - 1 && level < LEVEL_COUNT) {
                    r.right_edge = true;
                    continue;
                }
                if (b.x < -1 || b.x >= r.width - 1 || b.y < reach::Y0) continue;
                size_t i = r.index(b.x, b.y, b.dy);
                if (r.seen[i]) continue;
                r.seen[i] = 1;
                queue.push_back(b);
            }
    }
    return r;
}

// ---- the gap rule: no pit the player cannot see from where it stopped --------
// The view ahead is short: walking right keeps the player at screen column 14
// of 24, walking left at column 8. A jump over a danger that the player sees
// must not land in a pit that it does not: from every place near an edge where
// the player can stand, a jump towards the edge that passes a danger, then
// safe ground, and ends falling out of the map, ends on the screen that the
// player saw as it jumped. (Deadly tiles show themselves; pits are the gaps.)

constexpr int SCREEN_COLS = 24, SCREEN_AHEAD = 14, SCREEN_BEHIND = 8;
constexpr int RUN_UP = 4;  // columns before the edge where a jump may start

// The first map column on the screen with the player at x walking in `dir`.
int view_start(const level_view& v, int x, int dir) {
    int s = x - (dir > 0 ? SCREEN_AHEAD : SCREEN_BEHIND);
    return std::clamp(s, 0, 2 * (v.map.width - MIN_MAP_COLS));
}

bool stands(const level_view& v, body b) {
    body next = b;
    return step(v, &next, 0, false) && next.y == b.y;
}

struct blind_death {
    int dir, up_frames, dies_at;
};

// Whether walking `dir` from a standing place meets an edge within `steps`.
bool near_an_edge(const level_view& v, body at, int dir, int steps) {
    for (int i = 0; i <= steps; i++) {
        body next = at;
        if (!step(v, &next, dir, false) || !stands(v, next)) return true;
        if (next.x == at.x) return false;  // a wall
        at = next;
    }
    return false;
}

// The jumps from a standing place that clear a danger and die out of sight.
std::vector<blind_death> blind_deaths_from(const level_view& v, body at) {
    std::vector<blind_death> out;
    for (int dir : {-1, 1}) {
        if (!near_an_edge(v, at, dir, RUN_UP)) continue;
        int s = view_start(v, at.x, dir);
        for (int held = 1; held <= 10; held++) {
            body b = at;
            bool alive = true, passed = false, then_safe = false;
            for (int f = 0; f < 60 && alive; f++) {
                alive = step(v, &b, dir, f < held);
                if (!alive || (f > 0 && stands(v, b))) break;
                bool over_danger = !fall(v, b.x, b.y).empty();
                passed = passed || over_danger;
                then_safe = then_safe || (passed && !over_danger);
            }
            bool seen = b.x >= s && b.x + 1 < s + SCREEN_COLS;
            if (!alive && b.y > 165 && then_safe && !seen) out.push_back({dir, held, b.x});
        }
    }
    return out;
}

// Where a body put at (x, y) comes to rest.
body settle(const level_view& v, int x, int y) {
    body b = {x, y, 0};
    for (int i = 0; i < 40; i++) {
        body before = b;
        if (!step(v, &b, 0, false)) break;
        if (b.y == before.y && b.dy == 0) return b;
    }
    return {x, y, 0};
}

std::vector<body> edge_starts(const level_view& v, int level, bool left, bool right) {
    std::vector<body> starts;
    edge_place places[MAP_ROWS];
    if (left && level > 1)
        for (int i = 0, n = edge_places(v, 0, places); i < n; i++)
            starts.push_back(settle(v, 1, places[i].y));
    if (right && level < LEVEL_COUNT)
        for (int i = 0, n = edge_places(v, v.map.width - 1, places); i < n; i++)
            starts.push_back(settle(v, 2 * v.map.width - 3, places[i].y));
    return starts;
}

TEST_F(open_assets, loads_and_meets_the_games_needs) {
    std::string message;
    ASSERT_EQ(open_assets_once(&message), set);
    EXPECT_EQ(message, "");
    char msg[LOAD_MESSAGE_SIZE] = "";
    EXPECT_TRUE(check_asset_counts(set, msg, sizeof msg)) << msg;
    EXPECT_EQ(set->palette.colour_count, EGA_COLOURS);
}

TEST_F(open_assets, every_placed_object_lies_in_its_map_and_not_in_a_wall) {
    for (const level_object& o : LEVEL_OBJECTS) {
        level_view v = level(o.level);
        const sprite_frame& f = frame(o.sprite, o.frame);
        SCOPED_TRACE("level " + std::to_string(o.level) + " object at (" + std::to_string(o.x) +
                     ", " + std::to_string(o.y) + ")");
        ASSERT_GT(f.cols, 0);
        EXPECT_GE(o.x, 0);
        EXPECT_LT((o.x + f.cols - 1) / 2, v.map.width);
        EXPECT_GE(o.y, 0);
        EXPECT_LE(o.y + f.rows, MAP_ROWS * TILE_SIZE);
        // Level 8's boss and its segments start on the rubble they guard and
        // leave it by its open side; only the rubble may hold them.
        if (o.level == 8) open_passage(&v);
        int c, r;
        EXPECT_FALSE(overlaps(v, o.x, o.y, f.cols, f.rows, BOX_SOLID, &c, &r))
            << "inside the solid tile (" << c << ", " << r << ")";
        if (o.kind == KIND_DOOR || o.kind == KIND_ITEM) {
            EXPECT_FALSE(overlaps(v, o.x, o.y, f.cols, f.rows, BOX_DEADLY, &c, &r))
                << "on the deadly tile (" << c << ", " << r << ")";
        }
    }
}

// Doors, flames and pistons stand on the ground (a piston on its base row);
// items float within a jump of the ground below them.
TEST_F(open_assets, fixtures_stand_on_ground_and_items_are_within_a_jump) {
    for (const level_object& o : LEVEL_OBJECTS) {
        if (o.kind != KIND_DOOR && o.kind != KIND_ITEM && o.kind != KIND_FLAME &&
            o.kind != KIND_PISTON)
            continue;
        level_view v = level(o.level);
        const sprite_frame& f = frame(o.sprite, o.frame);
        SCOPED_TRACE("level " + std::to_string(o.level) + " object at (" + std::to_string(o.x) +
                     ", " + std::to_string(o.y) + ")");
        int bottom = o.kind == KIND_PISTON ? o.base_y : o.y + f.rows;  // first row below
        int ground = -1;
        for (int r = (bottom + 15) / 16; r < MAP_ROWS && ground < 0; r++)
            for (int c = o.x / 2; c <= (o.x + f.cols - 1) / 2; c++)
                if (stands_on(attribute(v, c, r))) ground = 16 * r;
        ASSERT_GE(ground, 0) << "nothing to stand on below it";
        if (o.kind != KIND_ITEM) {
            EXPECT_EQ(ground, bottom);
        } else {  // touched from the top of a jump from the ground below
            EXPECT_GE(bottom, ground - BODY_ROWS - JUMP_RISE);
        }
    }
}

TEST_F(open_assets, every_entry_point_drops_the_player_onto_ground) {
    for (int w = 0; w < WARP_COUNT; w++) {
        level_view v = level(WARPS[w].level);
        EXPECT_EQ(fall(v, WARPS[w].x, WARPS[w].y), "") << "warp " << w + 1;
    }
    EXPECT_EQ(fall(level(1), 64, 50), "") << "the start on level 1";

    // Leaving by an edge enters the neighbour with the same row: at column 1
    // going right, at twice its width minus 3 going left. Level 9 is only
    // reached once level 8's passage is open.
    for (int n = 1; n < LEVEL_COUNT; n++) {
        level_view here = level(n), next = level(n + 1);
        if (n == 8) open_passage(&here);
        edge_place places[MAP_ROWS];
        int count = edge_places(here, here.map.width - 1, places);
        EXPECT_GT(count, 0) << "level " << n << " has no ground at its right edge";
        for (int i = 0; i < count; i++)
            for (int y : {places[i].y, places[i].top})
                EXPECT_EQ(fall(next, 1, y), "")
                    << "level " << n << " right edge, row " << y << ", into level " << n + 1;
        count = edge_places(next, 0, places);
        EXPECT_GT(count, 0) << "level " << n + 1 << " has no ground at its left edge";
        for (int i = 0; i < count; i++)
            for (int y : {places[i].y, places[i].top})
                EXPECT_EQ(fall(here, 2 * here.map.width - 3, y), "")
                    << "level " << n + 1 << " left edge, row " << y << ", into level " << n;
    }
}

TEST_F(open_assets, level_8s_passage_bars_the_way_until_it_opens) {
    level_view v = level(8);
    for (const auto& p : PASSAGE) EXPECT_EQ(attribute(v, p[0], p[1]), BOX_SOLID);
    // Standing on the floor before the passage, the way right is shut.
    int floor_y = -1;
    for (int r = 1; r < MAP_ROWS && floor_y < 0; r++)
        if (stands_on(attribute(v, 14, r))) floor_y = 16 * r - BODY_ROWS;
    ASSERT_GE(floor_y, 0);
    int c, r;
    EXPECT_TRUE(overlaps(v, 30, floor_y, BODY_COLS + 4, BODY_ROWS, BOX_SOLID, &c, &r));

    open_passage(&v);
    EXPECT_EQ(v.tiles->tiles[PASSAGE_TILE].attribute, 0);
    for (int x = 28; x <= 2 * v.map.width - 2; x++)
        EXPECT_FALSE(overlaps(v, x, floor_y, BODY_COLS, BODY_ROWS, BOX_SOLID, &c, &r))
            << "column " << x << " is blocked at (" << c << ", " << r << ")";
}

// Every door and item can be reached from the ways into its level, and each
// level can be crossed from edge to edge. Level 8 is crossed once its passage
// is open; the bosses that bar levels 12, 16 and 20 are not part of the map.
TEST_F(open_assets, every_door_item_and_edge_can_be_reached) {
    for (int n = 1; n <= LEVEL_COUNT; n++) {
        SCOPED_TRACE("level " + std::to_string(n));
        level_view v = level(n);
        if (n == 8) open_passage(&v);
        std::vector<body> by_door;
        for (const warp& w : WARPS)
            if (w.level == n) by_door.push_back(settle(v, w.x, w.y));
        if (n == 1) by_door.push_back(settle(v, 64, 50));
        // Level 1 is crossed from the start, level 20 from its warp.
        std::vector<body> from_left = n == 1 ? by_door : edge_starts(v, n, true, false);
        std::vector<body> from_right = n == LEVEL_COUNT ? by_door : edge_starts(v, n, false, true);
        reach left = explore(v, n, from_left), right = explore(v, n, from_right),
              door = explore(v, n, by_door);
        if (n < LEVEL_COUNT) {
            EXPECT_TRUE(left.right_edge) << "the right edge is out of reach";
        }
        if (n > 1) {
            EXPECT_TRUE(right.left_edge) << "the left edge is out of reach";
        }
        for (const level_object& o : LEVEL_OBJECTS) {
            if (o.level != n || (o.kind != KIND_DOOR && o.kind != KIND_ITEM)) continue;
            const sprite_frame& f = frame(o.sprite, o.frame);
            EXPECT_TRUE(left.touches(o.x, o.y, f.cols, f.rows) ||
                        right.touches(o.x, o.y, f.cols, f.rows) ||
                        door.touches(o.x, o.y, f.cols, f.rows))
                << "the object at (" << o.x << ", " << o.y << ") is out of reach";
        }
    }
}

// A newcomer stops at the edge of a danger to look before jumping: from there
// no jump may end in a pit the screen did not show.
TEST_F(open_assets, no_jump_from_an_edge_ends_in_an_unseen_pit) {
    for (int n = 1; n <= LEVEL_COUNT; n++) {
        level_view v = level(n);
        if (n == 8) open_passage(&v);
        std::vector<body> starts = edge_starts(v, n, true, true);
        for (const warp& w : WARPS)
            if (w.level == n) starts.push_back(settle(v, w.x, w.y));
        if (n == 1) starts.push_back(settle(v, 64, 50));
        reach r = explore(v, n, starts);
        for (int x = 0; x < 2 * v.map.width - 1; x++)
            for (int y = reach::Y0; y < reach::Y0 + reach::YS; y++) {
                if (!r.seen[r.index(x, y, 0)] || !stands(v, {x, y, 0})) continue;
                for (const blind_death& d : blind_deaths_from(v, {x, y, 0}))
                    ADD_FAILURE() << "level " << n << ": from (" << x << ", " << y << ") a jump "
                                  << (d.dir > 0 ? "right" : "left") << ", Up held "
                                  << d.up_frames << " frames, falls into an unseen pit at column "
                                  << d.dies_at;
            }
    }
}

// The hopping boss of level 8 bounces about its den for good, whichever way it
// sets off, and never leaves it by the way the player came in; the pacer of
// level 10 stays between the walls of its corridor.
TEST_F(open_assets, level_8s_boss_and_level_10s_pacer_stay_where_they_belong) {
    level_view den = level(8);
    for (int first : {-1, 1}) {
        mover boss = {30, 100, 0, 0, 4, 32};
        for (int f = 0; f < 2000; f++) {
            tile_box boxes[64];
            int n = gather(den, boss, boxes);
            if (boss.dy < 14) boss.dy += 2;
            int saved_dx = boss.dx != 0 ? boss.dx : first;
            boss.dx = saved_dx;
            move_horizontally(&boss, boxes, n);
            move_vertically(&boss, boxes, n);
            if (boss.dx == 0) boss.dx = -saved_dx;
            if (standing(boss, boxes, n)) boss.dy = -12;
            ASSERT_GE(boss.x, 0) << "frame " << f;
            ASSERT_LE(boss.x + boss.cols, 2 * den.map.width) << "frame " << f;
            ASSERT_LE(boss.y, 165) << "frame " << f;
        }
    }
    level_view hall = level(10);
    const level_object* row = nullptr;
    for (const level_object& o : LEVEL_OBJECTS)
        if (o.level == 10 && o.kind == KIND_PACER) row = &o;
    ASSERT_NE(row, nullptr);
    const sprite_frame& f = frame(row->sprite, 1);
    mover pacer = {row->x, row->y, 0, 0, f.cols, f.rows};
    int lowest = pacer.x, highest = pacer.x;
    for (int i = 0; i < 200; i++) {
        tile_box boxes[64];
        int n = gather(hall, pacer, boxes);
        int saved_dx = pacer.dx;
        move_horizontally(&pacer, boxes, n);
        if (saved_dx == 0) saved_dx = -2;
        if (pacer.dx == 0) pacer.dx = -saved_dx;
        lowest = std::min(lowest, pacer.x);
        highest = std::max(highest, pacer.x);
    }
    EXPECT_GT(highest - lowest, 8) << "the pacer hardly moves";
    EXPECT_LT(highest - lowest, 40) << "the pacer runs off along the hall";
}

TEST_F(open_assets, level_3_leaves_open_sky_for_its_clouds) {
    level_view v = level(3);
    for (int c = 0; c < v.map.width; c++)
        for (int r = 0; r < 2; r++)
            EXPECT_EQ(v.map.tiles[c * MAP_ROWS + r], 0) << "column " << c << ", row " << r;
}

}  // namespace
