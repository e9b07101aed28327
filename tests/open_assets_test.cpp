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
#include "game/level.h"
#include "game/object.h"
#include "game/reach.h"
#include "test_files.h"

namespace {

class open_assets : public ::testing::Test {
protected:
    static const asset_set* set;
    static reach_search* work;

    void SetUp() override {
        std::string message;
        set = open_assets_once(&message);
        ASSERT_NE(set, nullptr) << message;
        if (!work) work = new reach_search;  // kept for the whole test program
    }

    static level_view level(int number) {
        level_view v;
        view_level(set, number, &v);
        return v;
    }
    static const sprite_frame& frame(int sprite_number, int frame_number) {
        return set->sprites[sprite_number].frames[frame_number - 1];
    }
};
const asset_set* open_assets::set = nullptr;
reach_search* open_assets::work = nullptr;

int attribute(const level_view& v, int col, int row) { return view_attribute(&v, col, row); }

bool overlaps(const level_view& v, int x, int y, int cols, int rows, int attr, int* tc, int* tr) {
    return view_overlaps(&v, x, y, cols, rows, attr, tc, tr);
}

// Empty when the body lands on ground; else how it ends.
std::string fall(const level_view& v, int x, int y) {
    int c = 0, r = 0;
    char why[128];
    switch (fall_straight(&v, x, y, &c, &r)) {
    case FALL_STANDS: return "";
    case FALL_IN_WALL: std::snprintf(why, sizeof why, "starts inside the solid tile (%d, %d)", c, r); return why;
    case FALL_INTO_DEADLY: std::snprintf(why, sizeof why, "falls into the deadly tile (%d, %d)", c, r); return why;
    case FALL_OUT_OF_MAP: return "falls out of the map";
    }
    return "?";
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
        if (o.level == 8) view_open_passage(&v);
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
        if (n == 8) view_open_passage(&here);
        edge_place places[MAP_ROWS];
        int count = edge_places(&here, here.map.width - 1, places);
        EXPECT_GT(count, 0) << "level " << n << " has no ground at its right edge";
        for (int i = 0; i < count; i++)
            for (int y : {places[i].y, places[i].top})
                EXPECT_EQ(fall(next, 1, y), "")
                    << "level " << n << " right edge, row " << y << ", into level " << n + 1;
        count = edge_places(&next, 0, places);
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

    view_open_passage(&v);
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
        if (n == 8) view_open_passage(&v);
        body by_door[WARP_COUNT + 1], lefts[2 * MAP_ROWS], rights[2 * MAP_ROWS];
        int doors = 0;
        for (const warp& w : WARPS)
            if (w.level == n) by_door[doors++] = settle_body(&v, w.x, w.y);
        if (n == 1) by_door[doors++] = settle_body(&v, 64, 50);
        int left_count = edge_starts(&v, n, true, false, lefts), right_count = edge_starts(&v, n, false, true, rights);
        // Level 1 is crossed from the start, level 20 from its warp.
        if (n < LEVEL_COUNT) {
            reach_explore(&v, n, n == 1 ? by_door : lefts, n == 1 ? doors : left_count, work, REACH_UNTIL_RIGHT_EDGE);
            EXPECT_TRUE(work->right_edge) << "the right edge is out of reach";
        }
        if (n > 1) {
            reach_explore(&v, n, n == LEVEL_COUNT ? by_door : rights, n == LEVEL_COUNT ? doors : right_count, work,
                          REACH_UNTIL_LEFT_EDGE);
            EXPECT_TRUE(work->left_edge) << "the left edge is out of reach";
        }
        std::vector<body> all(by_door, by_door + doors);
        all.insert(all.end(), lefts, lefts + left_count);
        all.insert(all.end(), rights, rights + right_count);
        reach_explore(&v, n, all.data(), int(all.size()), work);
        std::vector<bool> reached(LEVEL_OBJECT_COUNT);
        for (int i = 0; i < LEVEL_OBJECT_COUNT; i++) {
            const level_object& o = LEVEL_OBJECTS[i];
            if (o.level != n || (o.kind != KIND_DOOR && o.kind != KIND_ITEM)) continue;
            const sprite_frame& f = frame(o.sprite, o.frame);
            reached[i] = reach_touches(work, o.x, o.y, f.cols, f.rows);
        }
        for (int i = 0; i < LEVEL_OBJECT_COUNT; i++) {
            const level_object& o = LEVEL_OBJECTS[i];
            if (o.level != n || (o.kind != KIND_DOOR && o.kind != KIND_ITEM)) continue;
            EXPECT_TRUE(reached[i]) << "the object at (" << o.x << ", " << o.y << ") is out of reach";
        }
    }
}

// A newcomer stops at the edge of a danger to look before jumping: from there
// no jump may end in a pit the screen did not show.
TEST_F(open_assets, no_jump_from_an_edge_ends_in_an_unseen_pit) {
    for (int n = 1; n <= LEVEL_COUNT; n++) {
        level_view v = level(n);
        if (n == 8) view_open_passage(&v);
        body starts[WARP_COUNT + 1 + 4 * MAP_ROWS];
        int count = edge_starts(&v, n, true, true, starts);
        for (const warp& w : WARPS)
            if (w.level == n) starts[count++] = settle_body(&v, w.x, w.y);
        if (n == 1) starts[count++] = settle_body(&v, 64, 50);
        reach_explore(&v, n, starts, count, work);
        for (int x = 0; x < 2 * v.map.width - 1; x++)
            for (int y = REACH_Y0; y < REACH_Y0 + REACH_YS; y++) {
                if (!reach_seen(work, x, y, 0) || !body_stands(&v, {x, y, 0})) continue;
                blind_jump jumps[MAX_BLIND_JUMPS];
                for (int i = 0, k = blind_jumps_from(&v, {x, y, 0}, jumps); i < k; i++)
                    ADD_FAILURE() << "level " << n << ": from (" << x << ", " << y << ") a jump "
                                  << (jumps[i].dir > 0 ? "right" : "left") << ", Up held " << jumps[i].up_frames
                                  << " frames, falls into an unseen pit at column " << jumps[i].dies_at;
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
            box boxes[MAX_TILE_BOXES];
            int n = gather_tile_boxes(&den, &boss, boxes);
            if (boss.dy < 14) boss.dy += 2;
            int saved_dx = boss.dx != 0 ? boss.dx : first;
            boss.dx = saved_dx;
            mover_move_horizontally(&boss, boxes, n);
            mover_move_vertically(&boss, boxes, n);
            if (boss.dx == 0) boss.dx = -saved_dx;
            if (mover_standing(&boss, boxes, n)) boss.dy = -12;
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
        box boxes[MAX_TILE_BOXES];
        int n = gather_tile_boxes(&hall, &pacer, boxes);
        int saved_dx = pacer.dx;
        mover_move_horizontally(&pacer, boxes, n);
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
