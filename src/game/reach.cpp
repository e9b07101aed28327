// The player's ORIGINAL movement over a level's tiles, and the search of every
// place it reaches.
#include "game/reach.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "game/level.h"
#include "game/object.h"

// Replays the player's original movement on a level's tiles alone, without objects, to find where
// it can stand, fall, leave and die. A level_view holds the attribute of each tile, and the boxes
// around a body are built from it. body_step plays one frame on them, and reach_explore repeats
// such frames over every reachable combination of column, row and vertical speed, leaving marks
// that reach_touches and reach_seen read. The view must be filled first, and any passage opened
// before the search. Positions are in 8-pixel columns and pixel rows, so a tile is 2 columns by 16
// rows.
void view_level(const asset_set* set, int level, level_view* v) {
    v->map = set->levels[level - 1];
    v->tiles = &set->tile_sets[LEVEL_TILE_SETS[level - 1]];
    // Columns at and beyond the width hold tile 0, as in the game.
    for (int c = 0; c <= MAX_MAP_COLS; c++)
        for (int r = 0; r < MAP_ROWS; r++) {
            int t = c < v->map.width ? v->map.tiles[c * MAP_ROWS + r] : 0;
            v->attrs[c][r] = t < v->tiles->tile_count ? v->tiles->tiles[t].attribute : 0;
        }
}

void view_open_passage(level_view* v) {
    for (const auto& p : PASSAGE) {
        // Passage tiles beyond this level's width are skipped.
        if (p[0] >= v->map.width) continue;
        v->map.tiles[p[0] * MAP_ROWS + p[1]] = PASSAGE_TILE;
        // The attribute table is what the movement reads, so it has to change along with the map
        // tile.
        v->attrs[p[0]][p[1]] = PASSAGE_TILE < v->tiles->tile_count ? v->tiles->tiles[PASSAGE_TILE].attribute : 0;
    }
}

int view_attribute(const level_view* v, int col, int row) {
    // Outside the map nothing blocks or holds, so a body can walk out at the sides and drop out
    // below.
    if (col < 0 || col > MAX_MAP_COLS || row < 0 || row >= MAP_ROWS) return 0;
    return v->attrs[col][row];
}

bool stands_on(int a) { return a == BOX_SOLID || a == BOX_PLATFORM; }

// Searches column by column from the top and reports the first matching tile. The outputs are left
// alone when there is none. A body at column -1 is tested against tile column 0, as -1 / 2 rounds
// to 0.
bool view_overlaps(const level_view* v, int x, int y, int cols, int rows, int attr, int* tc, int* tr) {
    for (int c = x / 2; c <= (x + cols - 1) / 2; c++)
        for (int r = y < 0 ? 0 : y / 16; r <= (y + rows - 1) / 16 && r < MAP_ROWS; r++)
            if (view_attribute(v, c, r) == attr) {
                *tc = c;
                *tr = r;
                return true;
            }
    return false;
}

// Drops the body one row at a time with no sideways movement. The tile outputs are set for every
// result but FALL_STANDS.
fall_end fall_straight(const level_view* v, int x, int y, int* tc, int* tr) {
    if (view_overlaps(v, x, y, BODY_COLS, BODY_ROWS, BOX_SOLID, tc, tr)) return FALL_IN_WALL;
    for (;; y++) {
        // Tested before the footing, so a body that touches a deadly tile as it reaches the ground
        // counts as dead.
        if (view_overlaps(v, x, y, BODY_COLS, BODY_ROWS, BOX_DEADLY, tc, tr)) return FALL_INTO_DEADLY;
        int bottom = y + BODY_ROWS;
        // Tile tops lie on multiples of 16, so footing is possible only at these rows.
        if (bottom % 16 == 0) {
            if (bottom / 16 >= MAP_ROWS) {
                *tc = x / 2;
                *tr = MAP_ROWS - 1;
                return FALL_OUT_OF_MAP;
            }
            for (int col = x / 2; col <= (x + 1) / 2; col++)
                if (stands_on(view_attribute(v, col, bottom / 16))) return FALL_STANDS;
        }
    }
}

// Finds the heights at which a body can stand in one tile column, with the highest row a straight
// jump reaches from each. A row yields at most one place, so MAP_ROWS entries are enough.
int edge_places(const level_view* v, int col, edge_place out[MAP_ROWS]) {
    int n = 0;
    for (int r = 1; r < MAP_ROWS; r++) {
        // Needs ground in this row and no solid tile in the two rows above it.
        if (!stands_on(view_attribute(v, col, r)) || view_attribute(v, col, r - 1) == BOX_SOLID ||
            (r >= 2 && view_attribute(v, col, r - 2) == BOX_SOLID))
            continue;
        int y = 16 * r - BODY_ROWS, top = y, c, rr;
        for (int k = 1; k <= JUMP_RISE && y - k >= 0; k++) {
            // The rise stops below the first solid tile, even if there is room again further up.
            if (view_overlaps(v, 2 * col, y - k, BODY_COLS, BODY_ROWS, BOX_SOLID, &c, &rr)) break;
            top = y - k;
        }
        out[n++] = {y, top};
    }
    return n;
}

int gather_tile_boxes(const level_view* v, const mover* m, box out[MAX_TILE_BOXES]) {
    int n = 0;
    // One tile of margin on each side covers what a frame can reach, footing included, as long as
    // the body moves no more than 15 rows in it.
    int c0 = m->x / 2 - 1 < 0 ? 0 : m->x / 2 - 1, c1 = (m->x + m->cols - 1) / 2 + 1;
    int r0 = m->y / 16 - 1 < 0 ? 0 : m->y / 16 - 1, r1 = (m->y + m->rows - 1) / 16 + 1;
    if (c1 > v->map.width) c1 = v->map.width;
    if (r1 > MAP_ROWS - 1) r1 = MAP_ROWS - 1;
    for (int c = c0; c <= c1; c++)
        for (int r = r0; r <= r1 && n < MAX_TILE_BOXES; r++) {
            int a = view_attribute(v, c, r);
            // Tile column 3, row 5 becomes columns 6 to 7 and rows 80 to 95, both ends inclusive.
            if (a == BOX_SOLID || a == BOX_PLATFORM || a == BOX_DEADLY)
                out[n++] = {int16_t(2 * c), int16_t(16 * r), int16_t(2 * c + 1), int16_t(16 * r + 15), uint8_t(a)};
        }
    return n;
}

void mover_move_horizontally(mover* m, const box* boxes, int n) {
    // Stores the distance really moved, so dx is 0 against a wall.
    m->dx = limit_dx(boxes, n, m->x, m->x + m->cols - 1, m->y, m->y + m->rows - 1, m->dx);
    m->x += m->dx;
}

void mover_move_vertically(mover* m, const box* boxes, int n) {
    // dy keeps the shortened distance, which the next frame's gravity starts from.
    m->dy = limit_dy(boxes, n, m->x, m->x + m->cols - 1, m->y, m->y + m->rows - 1, m->dy);
    m->y += m->dy;
}

bool mover_standing(const mover* m, const box* boxes, int n) {
    // A negative index means nothing is underfoot; a box that is found must also be of a class
    // that holds a body up.
    int k = footing_box(boxes, n, m->x, m->x + m->cols - 1, m->y + m->rows - 1);
    return k >= 0 && holds_up(boxes[k].box_class);
}

bool mover_touches_deadly(const mover* m, const box* boxes, int n) {
    for (int i = 0; i < n; i++)
        if (boxes[i].box_class == BOX_DEADLY && box_touches(&boxes[i], m->x, m->x + m->cols - 1, m->y, m->y + m->rows - 1))
            return true;
    return false;
}

namespace {

// One frame of body_step against the boxes gathered around the body, as the
// game's ORIGINAL update moves the player.
bool step_among(body* b, int dir, bool up, const box* boxes, int n, bool* stood) {
    // Gravity comes before the moves, as in move_original, and Up softens it in the same way.
    mover m = {b->x, b->y, dir, fall_speed(b->dy, up), BODY_COLS, BODY_ROWS};
    if (m.dx != 0) mover_move_horizontally(&m, boxes, n);
    if (m.dy != 0) mover_move_vertically(&m, boxes, n);
    *stood = false;
    *b = {m.x, m.y, m.dy};  // where it dies, when it does
    // Only the final place of the frame is tested. The body has already been written back, so a
    // caller can tell a deadly tile from a fall by its row.
    if (mover_touches_deadly(&m, boxes, n)) return false;
    if (mover_standing(&m, boxes, n)) {
        *stood = true;
        // Replaces the speed after the move, so the body leaves the ground in the next frame.
        if (up) b->dy = JUMP_SPEED;
    }
    // Below the fall limit the body counts as dead, though its place and speed are still returned.
    return b->y <= FALL_LIMIT;
}

}  // namespace

bool body_step(const level_view* v, body* b, int dir, bool up, bool* stood) {
    mover m = {b->x, b->y, dir, b->dy, BODY_COLS, BODY_ROWS};
    box boxes[MAX_TILE_BOXES];
    int n = gather_tile_boxes(v, &m, boxes);
    return step_among(b, dir, up, boxes, n, stood);
}

// Lets a body drop without keys for up to 40 frames until its row and speed are at rest. If it
// dies or does not come to rest, the given place is returned with speed 0.
body settle_body(const level_view* v, int x, int y) {
    body b = {x, y, 0};
    for (int i = 0; i < 40; i++) {
        body before = b;
        bool stood;
        if (!body_step(v, &b, 0, false, &stood)) break;
        if (b.y == before.y && b.dy == 0) return b;
    }
    return {x, y, 0};
}

// Lists where a player coming from a neighbouring level may start. The first level has no left
// entry and the last no right one. Both sides together can fill nearly 2 * MAP_ROWS entries of
// out.
int edge_starts(const level_view* v, int level, bool left, bool right, body* out) {
    int n = 0;
    edge_place places[MAP_ROWS];
    if (left && level > 1)
        for (int i = 0, k = edge_places(v, 0, places); i < k; i++) out[n++] = settle_body(v, 1, places[i].y);
    if (right && level < LEVEL_COUNT)
        for (int i = 0, k = edge_places(v, v->map.width - 1, places); i < k; i++)
            out[n++] = settle_body(v, 2 * v->map.width - 3, places[i].y);
    // Right-hand starts lie one column in from the last tile: a map 40 tiles wide gives column 77,
    // where the last tile begins at 78.
    return n;
}

namespace {

// Packs a state into one number, with dy changing fastest, then y, then x. Column -1 is shifted to
// 0. The state must be in range, or the number would belong to another state; state_body is the
// inverse.
uint32_t state_index(int x, int y, int dy) {
    return uint32_t(((x + 1) * REACH_YS + (y - REACH_Y0)) * REACH_DYS + (dy - REACH_DY0));
}

body state_body(uint32_t i) {
    int dy = int(i % REACH_DYS) + REACH_DY0;
    i /= REACH_DYS;
    int y = int(i % REACH_YS) + REACH_Y0;
    return {int(i / REACH_YS) - 1, y, dy};
}

bool in_range(const reach_search* r, int x, int y, int dy) {
    // The width is twice the map's plus 2, so a map of 40 tiles allows columns -1 to 80.
    return x >= -1 && x < r->width - 1 && y >= REACH_Y0 && y < REACH_Y0 + REACH_YS && dy >= REACH_DY0 &&
           dy < REACH_DY0 + REACH_DYS;
}

// Marks a state seen; false when it was already.
bool mark(reach_search* r, const body& b) {
    uint32_t i = state_index(b.x, b.y, b.dy);
    uint8_t bit = uint8_t(1u << (i % 8));
    if (r->seen[i / 8] & bit) return false;
    // One bit per state, while been drops the speed and keeps just the place.
    r->seen[i / 8] |= bit;
    r->been[b.x + 1][b.y - REACH_Y0] = 1;
    return true;
}

}  // namespace

// Searches depth first from the starts. When an `until` condition ends it early, the marks cover
// only part of what can be reached, so a full map of places needs a run that no condition stops.
void reach_explore(const level_view* v, int level, const body* starts, int count, reach_search* r, uint8_t until) {
    r->width = 2 * v->map.width + 2;
    r->left_edge = r->right_edge = r->safe = false;
    std::memset(r->seen, 0, sizeof r->seen);
    std::memset(r->been, 0, sizeof r->been);
    size_t top = 0;
    for (int i = 0; i < count; i++)
        if (in_range(r, starts[i].x, starts[i].y, starts[i].dy) && mark(r, starts[i]))
            r->stack[top++] = state_index(starts[i].x, starts[i].y, starts[i].dy);
    while (top > 0 && !(until == REACH_UNTIL_LEFT_EDGE && r->left_edge) &&
           !(until == REACH_UNTIL_RIGHT_EDGE && r->right_edge) && !(until == REACH_UNTIL_SAFE && r->safe)) {
        body from = state_body(r->stack[--top]);
        // The boxes depend on the place only: gathered once for the six moves.
        mover around = {from.x, from.y, 0, 0, BODY_COLS, BODY_ROWS};
        box boxes[MAX_TILE_BOXES];
        int n = gather_tile_boxes(v, &around, boxes);
        for (int dir = -1; dir <= 1; dir++)
            for (bool up : {false, true}) {
                body b = from;
                bool stood;
                // A move that kills leads nowhere and leaves no mark.
                if (!step_among(&b, dir, up, boxes, n, &stood)) continue;
                if (stood) r->safe = true;
                if (b.x < 0 && level > 1) {
                    // Leaving for a neighbouring level counts as survival, and the search does not
                    // follow the body there. On the first level column -1 is an ordinary place
                    // instead.
                    r->left_edge = r->safe = true;
                    continue;
                }
                if (b.x >= 2 * v->map.width - 1 && level < LEVEL_COUNT) {
                    r->right_edge = r->safe = true;
                    continue;
                }
                if (!in_range(r, b.x, b.y, b.dy)) continue;
                if (mark(r, b)) r->stack[top++] = state_index(b.x, b.y, b.dy);
            }
    }
}

bool reach_touches(const reach_search* r, int x, int y, int cols, int rows) {
    // Tries every top-left corner from which the body would overlap the rectangle, hence the start
    // one body size less one before it.
    for (int bx = x - BODY_COLS + 1; bx <= x + cols - 1; bx++)
        for (int by = y - BODY_ROWS + 1; by <= y + rows - 1; by++)
            if (bx >= -1 && bx < r->width - 1 && by >= REACH_Y0 && by < REACH_Y0 + REACH_YS &&
                r->been[bx + 1][by - REACH_Y0])
                return true;
    return false;
}

bool reach_seen(const reach_search* r, int x, int y, int dy) {
    // Guards the index: a state out of range was not visited.
    if (!in_range(r, x, y, dy)) return false;
    uint32_t i = state_index(x, y, dy);
    return (r->seen[i / 8] >> (i % 8)) & 1;
}

bool body_stands(const level_view* v, body b) {
    body next = b;
    bool stood;
    // Plays one idle frame on a copy. A body that dies, drops or is still rising gives false.
    return body_step(v, &next, 0, false, &stood) && next.y == b.y;
}

namespace {

// The first map column on the screen with the player at x walking in `dir`.
int view_start(const level_view* v, int x, int dir) {
    int s = x - (dir > 0 ? SCREEN_AHEAD : SCREEN_BEHIND);
    // Held within the map, so near either end the player is not at the usual distance from the
    // screen's edge.
    return std::clamp(s, 0, 2 * (v->map.width - MIN_MAP_COLS));
}

// Whether walking `dir` from a standing place meets an edge within `steps`.
bool near_an_edge(const level_view* v, body at, int dir, int steps) {
    for (int i = 0; i <= steps; i++) {
        body next = at;
        bool stood;
        // Checked before the wall, so a place that gives way underfoot counts as an edge even when
        // the body did not advance.
        if (!body_step(v, &next, dir, false, &stood) || !body_stands(v, next)) return true;
        if (next.x == at.x) return false;  // a wall
        at = next;
    }
    return false;
}

}  // namespace

// Finds jumps near an edge that cross a danger, pass over ground and still end in a fall, with the
// end off the screen seen at take-off. Up is tried for every length from 1 to MAX_UP_FRAMES in
// both directions, so out needs at most twice that many entries.
int blind_jumps_from(const level_view* v, body at, blind_jump out[MAX_BLIND_JUMPS]) {
    int n = 0;
    for (int dir : {-1, 1}) {
        if (!near_an_edge(v, at, dir, PIT_RUN_UP)) continue;
        int s = view_start(v, at.x, dir);
        for (int held = 1; held <= MAX_UP_FRAMES; held++) {
            body b = at;
            bool alive = true, passed = false, then_safe = false;
            for (int f = 0; f < 60 && alive; f++) {
                bool stood;
                alive = body_step(v, &b, dir, f < held, &stood);
                // Frame 0 is the take-off from the ground, so landing is looked for from the next
                // frame on.
                if (!alive || (f > 0 && body_stands(v, b))) break;
                int tc, tr;
                // Asks what would happen if the body dropped straight down from here.
                bool over_danger = fall_straight(v, b.x, b.y, &tc, &tr) != FALL_STANDS;
                passed = passed || over_danger;
                // Set once ground follows a danger, and it stays set: a different jump might have
                // landed there.
                then_safe = then_safe || (passed && !over_danger);
            }
            // The screen is the one at take-off and does not follow the jump.
            bool seen = b.x >= s && b.x + 1 < s + SCREEN_COLS;
            // The row test leaves out deaths on deadly tiles higher up.
            if (!alive && b.y > FALL_LIMIT && then_safe && !seen) out[n++] = {dir, held, b.x};
        }
    }
    return n;
}
