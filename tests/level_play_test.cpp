// The level in play: its set-up from the level object table, the box lists of
// objects and tiles, and the three moves every object makes against them.
#include <gtest/gtest.h>

#include <vector>

#include "game/level_table.h"
#include "world_fixture.h"

namespace {

// The tests use this level as a bare stage and put their own tiles and objects on it. The box test
// expects exactly the three objects it adds, so the level must bring none of its own.
constexpr int EMPTY_LEVEL = 7;

TEST(level_set_up, places_the_rows_of_its_level_in_table_order) {
    world w;
    // A clear flag leaves objects out, so all are set here to get every row of the table.
    for (uint8_t& f : w.g->item_flags) f = 1;
    // A speed left over from before, so that the zeros checked below show the set-up clearing it.
    w.player()->dx = 1, w.player()->dy = 5;
    for (int level = 1; level <= LEVEL_COUNT; level++) {
        SCOPED_TRACE(level);
        w.g->level = uint8_t(level);
        set_up_level(w.g);
        std::vector<const level_object*> rows;
        for (const level_object& r : LEVEL_OBJECTS)
            if (r.level == level) rows.push_back(&r);
        // The count includes the player. Asserting it first keeps the loop below from comparing
        // slots that were not filled.
        ASSERT_EQ(w.g->object_count, 1 + rows.size());
        for (size_t i = 0; i < rows.size(); i++) {
            // Slots count from 1 and the player has slot 1, so the first row of the level lands in
            // slot 2 and the last in slot object_count.
            const object& o = w.g->objects[2 + i];
            const level_object& r = *rows[i];
            EXPECT_EQ(o.x, r.x) << "slot " << 2 + i;
            EXPECT_EQ(o.y, r.y);
            EXPECT_EQ(o.frame, r.frame);
            EXPECT_EQ(o.sprite, r.sprite);
            EXPECT_EQ(o.kind, r.kind);
            EXPECT_EQ(o.energy, r.energy);
            EXPECT_EQ(o.aux, r.aux);
            EXPECT_EQ(o.placed, 1);
            // The class is not in the table; the set-up derives it from the kind.
            EXPECT_EQ(o.box_class, box_class_of_kind(int8_t(r.kind)));
            // A base_y of 0 in the table means that the row gives none, so the object's value is
            // compared only for other rows.
            if (r.base_y != 0) {
                EXPECT_EQ(o.base_y, r.base_y);
            }
        }
        EXPECT_EQ(w.g->spawn_chance, SPAWN_CHANCE[level - 1]);
        EXPECT_EQ(w.g->level_tiles, &w.art.set->tile_sets[LEVEL_TILE_SETS[level - 1]]);
        EXPECT_EQ(w.g->background_count, level == 3 ? 4 : 0);
        EXPECT_EQ(w.player()->dx, 0);
        EXPECT_EQ(w.player()->dy, 0);
    }
    EXPECT_EQ(w.g->spawn_chance, 100) << "level 20";
}

TEST(level_set_up, leaves_out_what_a_clear_flag_took_away) {
    world w;
    for (uint8_t& f : w.g->item_flags) f = 1;
    // An item's aux is the index of its flag, so clearing flag 12 removes the object whose aux is
    // 12.
    w.g->item_flags[12] = 0;  // the second item of level 4
    w.g->level = 4;
    set_up_level(w.g);
    EXPECT_EQ(w.g->object_count, 1 + 10);
    for (int s = 2; s <= w.g->object_count; s++) EXPECT_NE(w.g->objects[s].aux, 12);

    w.g->item_flags[4] = 0;  // the final boss fell: it and the door back are gone
    w.g->level = 20;
    // The same game is set up again without a reset, so the count must drop from 11 to the player
    // alone and not keep objects of level 4.
    set_up_level(w.g);
    EXPECT_EQ(w.g->object_count, 1);
}

TEST(level_set_up, copies_the_map_and_reads_tile_0_past_its_width) {
    world w;
    level_map* source = &w.art.set->levels[EMPTY_LEVEL - 1];
    // With 13 columns the last one is column 12, which gets a tile below, and column 13 is the
    // first past the edge.
    source->width = 13;
    source->tiles[12 * MAP_ROWS + 3] = T_DEADLY;
    w.g->map.tiles[13 * MAP_ROWS + 8] = T_SOLID;  // left from an earlier, wider level
    w.g->level = EMPTY_LEVEL;
    set_up_level(w.g);
    EXPECT_EQ(w.g->map.width, 13);
    EXPECT_EQ(w.g->map.tiles[12 * MAP_ROWS + 3], T_DEADLY);
    EXPECT_EQ(w.g->map.tiles[13 * MAP_ROWS + 8], 0);
    // Writing to the game's map and finding the level unchanged shows that play cannot alter the
    // loaded assets.
    w.g->map.tiles[0] = T_DEADLY;
    EXPECT_EQ(source->tiles[0], 0) << "a copy: the level itself is untouched";
}

TEST(level_set_up, level_8_opens_its_passage_once_the_boss_fell) {
    for (bool fallen : {false, true}) {
        SCOPED_TRACE(fallen);
        // A new world for each pass, so the opened passage cannot leak into the other case.
        world w;
        for (uint8_t& f : w.g->item_flags) f = 1;
        // The flag is set while the boss lives and clear once it fell.
        w.g->item_flags[1] = !fallen;
        w.g->level = 8;
        set_up_level(w.g);
        // Column and row pairs. After the boss fell each of them holds tile 34; before that each
        // keeps the level's own tile.
        const int places[5][2] = {{15, 7}, {16, 6}, {16, 7}, {17, 6}, {17, 7}};
        for (auto& p : places)
            EXPECT_EQ(w.g->map.tiles[p[0] * MAP_ROWS + p[1]], fallen ? 34 : w.art.set->levels[7].tiles[p[0] * MAP_ROWS + p[1]]);
        EXPECT_EQ(w.g->object_count, fallen ? 1 : 6) << "the boss and its four segments";
    }
}

TEST(boxes, the_object_boxes_are_the_other_objects_extents) {
    world w;
    w.enter(EMPTY_LEVEL, 10);
    w.add(KIND_DOOR, 17, 2, 20, 106, 0, true);
    w.add(KIND_FLAME, SPRITE_CREATURE, 1, -3, 150, 0, true);
    // With no frame to measure, the extent has no columns or rows: right is left - 1 = 29 and
    // bottom is top - 1 = 39. The object still takes its place in the list.
    w.add(KIND_STILL, SPRITE_CREATURE, 9, 30, 40, 1);  // no such frame: an empty extent
    gather_object_boxes(w.g);
    ASSERT_EQ(w.g->box_count, 3);
    // Edges are inclusive: the door from 20 to 22 is 3 columns wide and from 106 to 127 is 22 rows
    // high. The boxes follow slot order from index 1, and the player gets none.
    const box expected[3] = {{20, 106, 22, 127, BOX_DOOR}, {-3, 150, -2, 165, BOX_DEADLY}, {30, 40, 29, 39, BOX_CREATURE}};
    for (int k = 0; k < 3; k++) {
        const box& b = w.g->boxes[k + 1];
        EXPECT_EQ(b.left, expected[k].left) << "box " << k + 1;
        EXPECT_EQ(b.top, expected[k].top);
        EXPECT_EQ(b.right, expected[k].right);
        EXPECT_EQ(b.bottom, expected[k].bottom);
        EXPECT_EQ(b.box_class, expected[k].box_class);
    }
}

// Turns boxes back into tile columns and rows. A tile is 2 columns by 16 rows, so a box at left
// 12, top 48 is tile column 6, row 3. With inclusive edges the differences are 1 and 15.
std::vector<std::pair<int, int>> tiles_gathered(world& w) {
    std::vector<std::pair<int, int>> out;
    for (int k = 1; k <= w.g->box_count; k++) {
        const box& b = w.g->boxes[k];
        EXPECT_EQ(b.right - b.left, 1);
        EXPECT_EQ(b.bottom - b.top, 15);
        out.push_back({b.left / 2, b.top / 16});
    }
    return out;
}

TEST(boxes, the_tiles_around_an_object_one_tile_beyond_each_side) {
    world w;
    w.enter(EMPTY_LEVEL, 10);
    // With every tile solid, each tile examined yields a box, so the list shows exactly which ones
    // were looked at.
    w.fill_tiles(0, 0, 39, 9, T_SOLID);
    w.g->box_count = 0;
    // Columns 10 and 11 are tile column 5, and rows 109 to 127 are tile rows 6 and 7. One tile
    // more on each side gives columns 4 to 6 and rows 5 to 8, 12 boxes in all.
    gather_tile_boxes(w.g, PLAYER_SLOT);  // columns 10 and 11, rows 109 to 127
    std::vector<std::pair<int, int>> expected;
    for (int c = 4; c <= 6; c++)
        for (int r = 5; r <= 8; r++) expected.push_back({c, r});
    EXPECT_EQ(tiles_gathered(w), expected) << "column by column, top to bottom";

    // Columns 11 and 12 touch tile columns 5 and 6, so the reach grows to columns 4 to 7, and 4 by
    // 4 tiles make 16 boxes.
    w.player()->x = 11;  // now reaching into tile column 6
    w.g->box_count = 0;
    gather_tile_boxes(w.g, PLAYER_SLOT);
    EXPECT_EQ(w.g->box_count, 16);
    EXPECT_EQ(tiles_gathered(w).back(), (std::pair<int, int>{7, 8}));
}

TEST(boxes, only_solid_platform_and_deadly_tiles_make_boxes) {
    world w;
    w.enter(EMPTY_LEVEL, 10, 60);
    w.fill_tiles(4, 2, 6, 6, T_EMPTY);
    w.put_tile(4, 3, T_SOLID);
    w.put_tile(5, 3, T_PLATFORM);
    w.put_tile(6, 3, T_DEADLY);
    w.put_tile(4, 4, T_TWO);
    w.put_tile(5, 4, T_THREE);
    // Tiles are added behind what the list already holds, so the three expected boxes get indexes
    // 2 to 4, in column order.
    w.g->box_count = 1;  // the player's box stays first
    gather_tile_boxes(w.g, PLAYER_SLOT);
    ASSERT_EQ(w.g->box_count, 4);
    EXPECT_EQ(w.g->boxes[2].box_class, BOX_SOLID);
    EXPECT_EQ(w.g->boxes[3].box_class, BOX_PLATFORM);
    EXPECT_EQ(w.g->boxes[4].box_class, BOX_DEADLY);
    EXPECT_EQ(w.g->boxes[4].left, 12);
    EXPECT_EQ(w.g->boxes[4].top, 48);
}

TEST(boxes, at_most_40_and_never_outside_the_map) {
    world w;
    w.enter(EMPTY_LEVEL, 10);
    w.fill_tiles(0, 0, 39, 9, T_SOLID);
    // 30 boxes plus the 12 tiles in reach would be 42, two more than the list holds.
    w.g->box_count = 30;
    gather_tile_boxes(w.g, PLAYER_SLOT);
    EXPECT_EQ(w.g->box_count, MAX_BOXES) << "the rest are dropped";

    // A 12-column level: column 12, one past the map, holds tile 0.
    world narrow;
    narrow.set_level_width(EMPTY_LEVEL, 12);
    // Columns 22 and 23 are tile column 11, the last of the 12, so the column beyond it is the
    // first outside the map.
    narrow.enter(EMPTY_LEVEL, 22);
    narrow.g->box_count = 0;
    gather_tile_boxes(narrow.g, PLAYER_SLOT);
    std::vector<std::pair<int, int>> got = tiles_gathered(narrow);
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{10, 8}, {11, 8}})) << "the floor under it, nothing past the map";

    // Column 12 holds tile 0, examined like any other: with tile 0 made solid
    // (the map's own air drawn with another tile) it walls the map's end.
    world walled;
    walled.set_level_width(EMPTY_LEVEL, 12);
    walled.enter(EMPTY_LEVEL, 22);
    // The map's own air becomes another tile that makes no box. Otherwise making tile 0 solid
    // would also fill the level itself.
    walled.fill_tiles(0, 0, 11, 7, T_TWO);
    walled.art.set->tile_sets[LEVEL_TILE_SETS[EMPTY_LEVEL - 1]].tiles[0].attribute = ATTRIBUTE_SOLID;
    walled.g->box_count = 0;
    gather_tile_boxes(walled.g, PLAYER_SLOT);
    std::vector<std::pair<int, int>> past = {{10, 8}, {11, 8}, {12, 5}, {12, 6}, {12, 7}, {12, 8}};
    EXPECT_EQ(tiles_gathered(walled), past);

    // Above and left of the map only the corner is in reach, and further out nothing.
    for (int16_t x : {-3, -6}) {
        world outside;
        outside.enter(EMPTY_LEVEL, x, -40);
        outside.fill_tiles(0, 0, 39, 9, T_SOLID);
        outside.g->box_count = 0;
        gather_tile_boxes(outside.g, PLAYER_SLOT);
        std::vector<std::pair<int, int>> corner;
        // At x = -3 the player's right column is -2, in tile column -1, so tile column 0 is just
        // one beyond. At x = -6 the right column is -5, too far left to reach the map.
        if (x == -3) corner.push_back({0, 0});
        EXPECT_EQ(tiles_gathered(outside), corner) << x;
    }
}

// One object on the bare stage with a hand-made box list. Nothing is gathered, so a move meets
// only the boxes that a test adds with wall.
struct mover {
    world w;
    int slot;
    mover(int16_t x, int16_t y) {
        w.enter(EMPTY_LEVEL, 30);
        slot = w.add(KIND_STILL, SPRITE_CREATURE, 1, x, y, 1);  // 2 columns, 16 rows
        // Drops whatever entering the level gathered; the first wall then becomes box 1.
        w.g->box_count = 0;
    }
    object* o() { return &w.g->objects[slot]; }
    void wall(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t cls) {
        // Indexes count from 1, so the count is raised before the box is stored.
        w.g->boxes[++w.g->box_count] = {left, top, right, bottom, cls};
    }
};

TEST(moves, sideways_only_solid_boxes_stop_and_shorten_the_move) {
    const struct {
        int8_t dx;
        int16_t wall_left, wall_right;
        uint8_t cls;
        int16_t x_after;
        // The distance really moved, not the one asked for. The object covers columns 10 and 11;
        // with a wall at 13 only column 12 is free, so a dx of 2 ends at x = 11 with dx 1.
        int8_t dx_after;
    } cases[] = {
        {2, 12, 13, BOX_SOLID, 10, 0},   // touching: no move
        {2, 13, 14, BOX_SOLID, 11, 1},   // one free column
        {2, 14, 15, BOX_SOLID, 12, 2},
        {2, 12, 13, BOX_PLATFORM, 12, 2},
        {2, 12, 13, BOX_CREATURE, 12, 2},
        {-2, 8, 9, BOX_SOLID, 10, 0},
        {-2, 7, 8, BOX_SOLID, 9, -1},
        {-2, 6, 7, BOX_SOLID, 8, -2},
        {0, 8, 9, BOX_SOLID, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << int(c.dx) << " wall " << c.wall_left << " class " << int(c.cls));
        mover m(10, 100);
        // Exactly the rows the object covers, 100 to 115. The second wall ends at row 99, so it
        // shows that a box touching the rows from above does not block.
        m.wall(c.wall_left, 100, c.wall_right, 115, c.cls);
        m.wall(c.wall_left, 0, c.wall_right, 99, BOX_SOLID);  // above the rows: ignored
        m.o()->dx = c.dx;
        move_horizontally(m.w.g, m.slot);
        EXPECT_EQ(m.o()->x, c.x_after);
        EXPECT_EQ(m.o()->dx, c.dx_after);
    }
}

TEST(moves, up_and_down_the_classes_that_stop_each_way) {
    const struct {
        int8_t dy;
        uint8_t cls;
        int16_t top, bottom;
        // The object covers rows 100 to 115. Falling onto a top of 120 leaves rows 116 to 119
        // free, so y becomes 104; rising under a bottom of 97 leaves 98 and 99, so y becomes 98.
        // An unhindered move gives 105 or 95. Platforms and creatures stop a fall but not a rise,
        // the player's box a rise but not a fall, and solid boxes both.
        int16_t y_after;
    } cases[] = {
        {5, BOX_PLATFORM, 120, 135, 104},  // falls 3 rows and lands
        {5, BOX_SOLID, 120, 135, 104},
        {5, BOX_CREATURE, 120, 135, 104},
        {5, BOX_PLAYER, 120, 135, 105},
        {5, BOX_DEADLY, 120, 135, 105},
        {-5, BOX_PLATFORM, 80, 95, 95},
        {-5, BOX_SOLID, 80, 97, 98},
        {-5, BOX_PLAYER, 80, 97, 98},
        {-5, BOX_CREATURE, 80, 97, 95},
        {5, BOX_SOLID, 116, 130, 100},  // touching below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dy " << int(c.dy) << " class " << int(c.cls));
        mover m(10, 100);
        // Overlaps the object in column 11 only; one shared column is enough to stop it.
        m.wall(11, c.top, 12, c.bottom, c.cls);
        m.wall(13, 0, 14, 200, BOX_SOLID);  // beside the columns: ignored
        m.o()->dy = c.dy;
        move_vertically(m.w.g, m.slot);
        EXPECT_EQ(m.o()->y, c.y_after);
        // As with sideways moves, dy is left as the distance covered, which is 0 when the object
        // already touches the box.
        EXPECT_EQ(m.o()->dy, c.y_after - 100);
    }
}

TEST(moves, nothing_rises_above_row_minus_ten) {
    const struct {
        int16_t y;
        int8_t dy;
        int16_t y_after;
    } cases[] = {{-12, -2, -10}, {-5, -9, -10}, {-8, -2, -10}, {-10, 0, -10}, {-12, 0, -10}, {0, -10, -10}, {20, -9, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " " << int(c.dy));
        // No box is added, so only the upper limit can change the move. It also pulls an object
        // that starts above it back down: from -12 with dy 0 it ends at -10.
        mover m(10, c.y);
        m.o()->dy = c.dy;
        move_vertically(m.w.g, m.slot);
        EXPECT_EQ(m.o()->y, c.y_after);
    }
}

TEST(moves, the_footing_is_the_first_box_right_under_frame_1) {
    mover m(10, 100);
    // A value that no box here has, so a change by the search is visible.
    m.o()->box_index = 9;
    m.wall(14, 116, 15, 131, BOX_SOLID);   // beside
    m.wall(11, 117, 12, 131, BOX_SOLID);   // one row too low
    m.wall(11, 116, 12, 131, BOX_CREATURE);
    m.wall(9, 116, 10, 131, BOX_PLATFORM);
    // The feet are at row 115, so a footing must have its top at exactly 116 and share column 10
    // or 11. Boxes 3 and 4 both do, and the lower index wins.
    find_footing(m.w.g, m.slot);
    EXPECT_EQ(m.o()->standing_on, BOX_CREATURE);
    EXPECT_EQ(m.o()->box_index, 3);
    // A creature can be the footing without counting as ground to stand on.
    EXPECT_FALSE(is_standing(m.o()));
    m.w.g->boxes[3].box_class = BOX_PLATFORM;
    find_footing(m.w.g, m.slot);
    EXPECT_TRUE(is_standing(m.o()));
    // Shortening the list hides boxes 3 and 4, and neither box left is a footing.
    m.w.g->box_count = 2;
    find_footing(m.w.g, m.slot);
    EXPECT_EQ(m.o()->standing_on, 0);
    EXPECT_EQ(m.o()->box_index, 3) << "kept when nothing is under it";
    // Frame 1's height counts, not the current frame's.
    m.o()->sprite = 13, m.o()->frame = 3;  // frame 3 is 48 rows, frame 1 16
    // Brings the two hidden boxes back; with frame 1's 16 rows the feet are still at row 115, so
    // box 3 is found again.
    m.w.g->box_count = 4;
    find_footing(m.w.g, m.slot);
    EXPECT_EQ(m.o()->standing_on, BOX_PLATFORM);
    for (uint8_t cls : {0, 1, 2, 3, 4, 5, 6, 7}) {
        m.o()->standing_on = cls;
        EXPECT_EQ(is_standing(m.o()), cls == BOX_SOLID || cls == BOX_PLATFORM) << int(cls);
    }
}

TEST(background, level_3_clouds_drift_at_half_the_scroll_and_switch_frames) {
    const struct {
        int32_t scroll;
        // The offset is half the scroll rounded up: 5 gives 3 and 41 gives 21. The frame is 2 at
        // an odd scroll and 1 at an even one.
        int offset, frame;
    } cases[] = {{0, 0, 1}, {1, 1, 2}, {2, 1, 1}, {5, 3, 2}, {16, 8, 1}, {40, 20, 1}, {41, 21, 2}, {45, 23, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scroll);
        world w;
        w.set_level_width(3, 80);
        w.enter(3, 40);
        // Set directly, so that each case tests one scroll position without playing up to it.
        w.g->scroll_column = c.scroll;
        update_background_sprites(w.g);
        const int bases[4] = {40, 45, 88, 90};
        for (int i = 0; i < 4; i++) EXPECT_EQ(w.g->background[i].drawn_x, bases[i] + c.offset) << "cloud " << i;
        // The first cloud, at row 20, once it is on screen.
        int x = 8 * (40 + c.offset - c.scroll);
        // A column is 8 pixels wide. At scroll 0 the cloud is at x = 320, at scroll 40 at 8 * (40
        // + 20 - 40) = 160; the pixel is checked only where the cloud starts within the play area.
        if (x < PLAY_W) {
            // Samples one pixel in and one down from the cloud's corner, which is at row 20. The
            // colour differs by frame, so it shows which frame was drawn.
            EXPECT_EQ(w.g->screen.pages[0][(PLAY_Y + 21) * 320 + PLAY_X + x + 1], w.colours[4][c.frame]);
        }
    }
}

}  // namespace
