// The player's IMPROVED smooth stepping on a virtual clock: four sub-steps of
// 27.5 ms per game frame, pixel-exact moves, the vertical quarters, landing
// and the stomp, the pixel camera, and the trail the companion follows.
#include <gtest/gtest.h>

#include <vector>

#include "game/items.h"
#include "world_fixture.h"

namespace {

// Drives the sub-step functions by hand: a fixture enters a level, calls stepping_check to take
// the player's place into the stepping block, moves the clock to each due time and reads the
// positions back. The block in g->stepping is shared by the player's movement, the camera, the
// companion and the game frame. A start sets that block anew, so the cases that plant a value in
// it for a sub-step do so afterwards. Sideways positions are pixels, 8 to a column. The last case
// joins both halves in the order of play: stepping_check, four sub-steps, then the game frame.
constexpr int EMPTY_LEVEL = 7;

struct stepping : world {
    stepping() {
        g->stepping.smooth_stepping = 1;
        g->scenes.finished_count = 1;  // stepping starts once a scene was recorded
    }
    // Puts the player on solid ground at STAND_Y and in the air at any other height, so y alone
    // decides between a walk and a fall. A failed ASSERT in here returns from start only; the
    // calling test goes on.
    void start(int level, int16_t x, int16_t y = STAND_Y) {
        enter(level, x, y);
        player()->standing_on = y == STAND_Y ? BOX_SOLID : 0;
        stepping_check(g);
        ASSERT_TRUE(stepping_is_active(g));
    }
    // The column is the one nearest to the pixels, so sub_x can be negative: pixel 84 is column 11
    // with sub_x -4.
    int32_t px() const { return 8 * g->objects[PLAYER_SLOT].x + g->stepping.sub_x; }
    // Moves the clock to the next sub-step's due time and runs what is due.
    bool next() {
        const smooth_stepping_block& s = g->stepping;
        // Multiplying before dividing keeps the lost half milliseconds from adding up: sub-steps 0
        // to 3 fall due 0, 27, 55 and 82 ms after the group began.
        now = uint32_t(s.step_clock + s.sub_step * 110 / 4);
        return run_sub_steps(g);
    }
    std::vector<int> pixel_path(int n) {
        std::vector<int> xs;
        for (int i = 0; i < n; i++) next(), xs.push_back(px());
        return xs;
    }
    // Negative numbers are rows upward, since y grows downward. Four entries in a row, counted
    // from phase 0, make up one whole vertical movement.
    std::vector<int> rows_moved(int n) {
        std::vector<int> moves;
        for (int i = 0; i < n; i++) {
            int y = player()->y;
            next();
            moves.push_back(player()->y - y);
        }
        return moves;
    }
};

TEST(stepping, starts_only_when_allowed_and_a_scene_exists) {
    const struct {
        const char* name;
        uint8_t option, original, scenes;
        bool starts;
    } cases[] = {
        {"allowed", 1, 0, 1, true},
        {"no scene yet", 1, 0, 0, false},
        {"ORIGINAL mode", 1, 1, 1, false},
        {"option off", 0, 0, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stepping w;
        w.enter(EMPTY_LEVEL, 12);
        w.g->scroll_column = 3;
        w.g->stepping.smooth_stepping = c.option;
        w.g->original = c.original;
        w.g->scenes.finished_count = c.scenes;
        // Leftovers that a start has to wipe out; both are expected to be 0 below.
        w.g->stepping.walk_counter = 6;
        w.g->stepping.stomped_id = 99;
        w.now = 5000;
        stepping_check(w.g);
        EXPECT_EQ(stepping_is_active(w.g), c.starts);
        if (!c.starts) continue;
        const smooth_stepping_block& s = w.g->stepping;
        // Pixels are 8 times the column: column 12 gives 96 and scroll column 3 gives 24. From and
        // to are equal because nothing has moved yet.
        EXPECT_EQ(s.step_to_x, 96);
        EXPECT_EQ(s.step_from_x, 96);
        EXPECT_EQ(s.step_to_y, STAND_Y);
        EXPECT_EQ(s.step_from_y, STAND_Y);
        EXPECT_EQ(s.step_to_scroll, 24);
        EXPECT_EQ(s.step_from_scroll, 24);
        EXPECT_EQ(s.step_clock, 5000);
        EXPECT_EQ(s.walk_counter, 0) << "the block starts cleared";
        EXPECT_EQ(s.stomped_id, 0u);
        EXPECT_EQ(s.smooth_stepping, 1);
    }
}

TEST(stepping, stops_only_once_the_player_stands_on_a_column) {
    for (bool original : {false, true}) {
        SCOPED_TRACE(original ? "ORIGINAL switched on" : "option switched off");
        stepping w;
        w.start(EMPTY_LEVEL, 12);
        // Only the press is recorded and no key is held, so the rest of the column is the step
        // finishing by itself.
        w.g->stepping.right_pressed = 1;
        w.next();
        ASSERT_EQ(w.g->stepping.sub_x, 2);
        if (original)
            w.g->original = 1;
        else
            w.g->stepping.smooth_stepping = 0;
        // This check comes at pixel 98, 2 past column 12, and has to leave stepping on. Three more
        // sub-steps reach 104, which is column 13, and there the second check ends it.
        stepping_check(w.g);
        EXPECT_TRUE(stepping_is_active(w.g)) << "mid-column";
        EXPECT_EQ(w.pixel_path(3), (std::vector<int>{100, 102, 104})) << "carried on to the column";
        stepping_check(w.g);
        EXPECT_FALSE(stepping_is_active(w.g));
        EXPECT_FALSE(run_sub_steps(w.g));
    }
}

TEST(stepping, is_not_active_for_a_dead_player) {
    stepping w;
    w.start(EMPTY_LEVEL, 12);
    w.player()->kind = KIND_PLAYER_DEAD;
    EXPECT_FALSE(stepping_is_active(w.g));
    // A living player would go to pixel 98 with this key held, so staying at 96 shows that the
    // sub-steps are skipped for the dead kind.
    w.hold(KEY_RIGHT);
    w.next();
    EXPECT_EQ(w.px(), 96);
}

TEST(stepping, a_tap_moves_a_whole_column_in_four_sub_steps) {
    stepping w;
    w.start(EMPTY_LEVEL, 10);
    w.g->stepping.right_pressed = 1;  // pressed and released before the first sub-step
    std::vector<int> xs, columns;
    std::vector<bool> changed;
    for (int i = 0; i < 6; i++) {
        changed.push_back(w.next());
        xs.push_back(w.g->stepping.step_to_x);
        columns.push_back(w.player()->x);
    }
    EXPECT_EQ(xs, (std::vector<int>{82, 84, 86, 88, 88, 88}));
    EXPECT_EQ(columns, (std::vector<int>{10, 11, 11, 11, 11, 11})) << "the column nearest to the pixels";
    // Pixel 82 is still nearest to column 10, while 84 is half way and already counts as column
    // 11. The result is therefore true on the second sub-step, with two more still to come.
    EXPECT_FALSE(changed[0]);
    EXPECT_TRUE(changed[1]) << "the column changed";
    EXPECT_EQ(w.g->stepping.sub_x, 0);
    // The press must be used up by the step, or a second column would follow the first.
    EXPECT_EQ(w.g->stepping.right_pressed, 0);
}

TEST(stepping, holding_a_key_walks_two_pixels_a_sub_step_with_a_pose_change_every_fourth) {
    stepping w;
    w.start(EMPTY_LEVEL, 10);
    w.hold(KEY_LEFT);
    std::vector<int> poses;
    for (int i = 0; i < 8; i++) w.next(), poses.push_back(w.player()->frame);
    EXPECT_EQ(w.px(), 80 - 16);
    // The pose changes on the fourth and on the eighth sub-step, once for each 8 pixels walked.
    EXPECT_EQ(poses, (std::vector<int>{5, 5, 5, 6, 6, 6, 6, 5}));
    EXPECT_EQ(w.player()->dx, -1);
}

TEST(stepping, runs_the_sub_steps_that_are_due_and_drops_them_after_a_stall) {
    // The first sub-step is due at once and the others when their time is reached: 27 ms gives
    // two, and 219 ms gives eight, due at 0, 27, 55 and 82 and again 110 ms later. At 221 ms the
    // delay is longer than two groups of 110 ms, so the missed sub-steps are dropped and a single
    // one runs.
    const struct {
        uint32_t late;  // ms after the group began
        int sub_steps;
    } cases[] = {{0, 1}, {26, 1}, {27, 2}, {82, 4}, {110, 5}, {219, 8}, {221, 1}, {300, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.late);
        stepping w;
        // Set before start, because stepping_check takes the present time as the beginning of the
        // group.
        w.now = 7000;
        w.start(EMPTY_LEVEL, 10);
        w.hold(KEY_RIGHT);
        w.now = 7000 + c.late;
        run_sub_steps(w.g);
        EXPECT_EQ(w.px(), 80 + 2 * c.sub_steps);
        if (c.late > 220) {
            EXPECT_EQ(w.g->stepping.step_clock, int32_t(7000 + c.late)) << "the group starts again now";
            EXPECT_EQ(w.g->stepping.sub_step, 1);
        }
    }
}

TEST(stepping, walls_stop_the_pixels_both_ways) {
    // A wall in tile column 7: pixels 112 to 127.
    const struct {
        int16_t x;
        int8_t sub_x;
        uint8_t key;
        std::vector<int> path;
    } cases[] = {
        {11, 2, KEY_RIGHT, {92, 94, 96, 96}},
        {12, 0, KEY_RIGHT, {96, 96, 96, 96}},
        {16, 0, KEY_LEFT, {128, 128, 128, 128}},
        {17, 0, KEY_LEFT, {134, 132, 130, 128}},
        {16, 3, KEY_LEFT, {129, 128, 128, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << int(c.sub_x));
        stepping w;
        w.start(EMPTY_LEVEL, c.x);
        w.fill_tiles(7, 6, 7, 7, T_SOLID);
        // Planted after start, which would reset the offset.
        w.g->stepping.sub_x = c.sub_x;
        w.hold(c.key);
        // Going right the player halts at 96, 16 pixels short of the wall; going left it halts at
        // 128, the first pixel past it. The last move is shortened to fit: 131 goes to 129 and
        // then by 1 pixel to 128.
        EXPECT_EQ(w.pixel_path(4), c.path);
    }
}

// Each group of four entries is one movement, a row shorter than the one before: 8, 7 and 6 rows
// for the jump, 10, 9 and 8 for the high jump. Carried on down to 1, they add up to the rises of
// 36 and 55.
TEST(stepping, a_jump_rises_in_quarters_as_high_as_in_original_movement) {
    const struct {
        bool high;
        std::vector<int> first_movements;  // rows per sub-step
        int rise;
    } cases[] = {
        {false, {-2, -2, -2, -2, -2, -2, -2, -1, -2, -1, -2, -1}, 36},
        {true, {-3, -2, -3, -2, -3, -2, -2, -2, -2, -2, -2, -2}, 55},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.high ? "high jump" : "jump");
        stepping w;
        w.start(EMPTY_LEVEL, 10);
        if (c.high) w.g->high_jump_timer = 100;
        w.hold(KEY_UP);
        std::vector<int> moves = w.rows_moved(12);
        EXPECT_EQ(moves, c.first_movements);
        int top = w.player()->y;
        // Stops at the first landing, as the key is still held and could start another jump. The
        // limit of 200 ends the loop if the player never lands.
        for (int i = 0; i < 200 && !(is_standing(w.player()) && w.player()->y == STAND_Y); i++) {
            w.next();
            top = w.player()->y < top ? w.player()->y : top;
        }
        EXPECT_EQ(STAND_Y - top, c.rise);
        EXPECT_EQ(w.player()->y, STAND_Y) << "lands again";
    }
}

// The groups of four add up to 2, 4, 6 and 8 rows. As 2 and 6 do not divide by four, their two
// extra rows go to the first and third quarters: 1, 0, 1, 0 and 2, 1, 2, 1.
TEST(stepping, the_falls_after_a_jump_speed_up_by_quarters) {
    stepping w;
    w.start(EMPTY_LEVEL, 10, 20);
    // In the air, at rest: the first movement falls 2 rows, then 4, 6, 8 ...
    EXPECT_EQ(w.rows_moved(16), (std::vector<int>{1, 0, 1, 0, 1, 1, 1, 1, 2, 1, 2, 1, 2, 2, 2, 2}));
    EXPECT_EQ(w.player()->dy, 8);
}

TEST(stepping, a_head_hit_keeps_the_speed_achieved) {
    // A ceiling of tile row 5: its bottom is row 95.
    stepping w;
    w.start(EMPTY_LEVEL, 10);
    w.fill_tiles(4, 5, 6, 5, T_SOLID);
    w.hold(KEY_UP);
    // The first movement rises its full 8 rows and the second 2, 2 and 1 of its 7. These 13 rows
    // bring the player to row 96, directly below the ceiling.
    EXPECT_EQ(w.rows_moved(7), (std::vector<int>{-2, -2, -2, -2, -2, -2, -1}));
    EXPECT_EQ(w.player()->y, 96);
    EXPECT_EQ(w.player()->dy, -5) << "the rows risen so far in that movement";
    EXPECT_EQ(w.g->stepping.v_cut, 1);
    // This is the last quarter of the movement that was cut: it moves nothing and must not put the
    // planned 7 rows back into dy.
    EXPECT_EQ(w.rows_moved(1), (std::vector<int>{0}));
    EXPECT_EQ(w.player()->dy, -5);
    EXPECT_EQ(w.player()->y, 96);
}

TEST(stepping, cannot_rise_above_row_minus_ten) {
    stepping w;
    w.start(EMPTY_LEVEL, 10, -7);
    // Stands in for a jump under way, and phase 0 makes the next sub-step begin a new movement.
    w.player()->dy = -9;
    w.g->stepping.v_phase = 0;
    // The first quarter takes 2 rows to -9, the second finds a single row left to -10, and the
    // third none.
    EXPECT_EQ(w.rows_moved(3), (std::vector<int>{-2, -1, 0}));
    EXPECT_EQ(w.player()->y, -10);
    EXPECT_EQ(w.player()->dy, -3) << "cut short at the limit";
}

TEST(stepping, lands_on_platforms_and_falls_through_items) {
    const struct {
        const char* name;
        bool item;
        // The player's y lies 19 rows above what it stands on. Tile row 5 begins at row 80, so the
        // platform is landed on at 61.
        int16_t lands_at;
    } cases[] = {{"platform", false, 80 - 19}, {"item", true, STAND_Y}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stepping w;
        w.start(EMPTY_LEVEL, 10, 40);
        if (c.item)
            w.add(KIND_ITEM, SPRITE_ITEMS, ITEM_250, 10, 80, 1, true);
        else
            w.put_tile(5, 5, T_PLATFORM);
        for (int i = 0; i < 60 && !is_standing(w.player()); i++) w.next();
        EXPECT_TRUE(is_standing(w.player()));
        EXPECT_EQ(w.player()->y, c.lands_at);
        EXPECT_EQ(w.player()->dy, 0);
        // Landing ends a movement before its four quarters are over, so the phase has to return to
        // 0 for the next one to begin at its first quarter.
        EXPECT_EQ(w.g->stepping.v_phase, 0);
    }
}

TEST(stepping, landing_on_a_creature_stomps_it_once) {
    stepping w;
    // This is the standing height over a creature at row 112, so the very first sub-step already
    // lands on it.
    w.start(EMPTY_LEVEL, 10, 112 - 19);
    int c = w.add(KIND_STILL, SPRITE_CREATURE, 1, 10, 112, 5, true);
    w.player()->standing_on = 0;
    w.next();
    // A stomp takes 2 from the creature's energy of 5.
    EXPECT_EQ(w.g->objects[c].energy, 3);
    EXPECT_EQ(w.g->stepping.stomped_id, w.g->objects[c].scene_id);
    EXPECT_LT(w.player()->dy, 0) << "bounced";
    EXPECT_LT(w.player()->y, 112 - 19);
    // The game frame then settles the pose and clears the mark.
    w.frame();
    // The mark lasts for one game frame. The energies of 10 and 3 show that this frame neither
    // hurts the player nor counts the stomp again.
    EXPECT_EQ(w.g->stepping.stomped_id, 0u);
    EXPECT_EQ(w.player()->energy, 10);
    EXPECT_EQ(w.g->objects[c].energy, 3);
}

TEST(stepping, a_creature_just_stomped_does_not_hurt_in_the_same_frame) {
    for (bool stomped : {true, false}) {
        SCOPED_TRACE(stomped);
        stepping w;
        w.start(EMPTY_LEVEL, 10);
        // One column to the right of the player, close enough for the frame to find them touching.
        int c = w.add(KIND_STILL, SPRITE_CREATURE, 1, 11, 112, 5, true);
        w.g->stepping.stomped_id = stomped ? w.g->objects[c].scene_id : 0;
        w.frame();
        // Without the mark the touch costs the player 3 of its 10 and the creature all of its 5.
        EXPECT_EQ(w.player()->energy, stomped ? 10 : 7);
        EXPECT_EQ(w.g->objects[c].energy, stomped ? 5 : 0);
    }
}

TEST(stepping, the_game_frame_only_settles_the_pose) {
    stepping w;
    w.start(EMPTY_LEVEL, 10);
    w.hold(KEY_RIGHT);
    w.hold(KEY_UP);
    w.player()->frame = POSE_STAND_LEFT;
    // No sub-step runs before this frame, so a change of x, y or dy could come only from the frame
    // itself. The pose still faces left although the right key is held.
    w.frame();
    EXPECT_EQ(w.player()->x, 10) << "no move in the frame";
    EXPECT_EQ(w.player()->y, STAND_Y);
    EXPECT_EQ(w.player()->dy, 0);
    EXPECT_EQ(w.player()->frame, POSE_STAND_LEFT);
}

TEST(stepping, the_camera_follows_at_four_pixels_a_sub_step_within_the_map) {
    const struct {
        // A map of 40 tiles is 640 pixels wide and the camera ends at 448, leaving 192 for the
        // view; with 30 tiles it ends at 288. A move is shortened at its goal, as from 126 to 128.
        // In level 20 the move from 318 ends at 320, which is 8 times scroll column 40.
        int level, width;
        int16_t x;
        int32_t scroll_column, camera, after;
    } cases[] = {
        {EMPTY_LEVEL, 40, 30, 0, 0, 4},        {EMPTY_LEVEL, 40, 30, 0, 126, 128},
        {EMPTY_LEVEL, 40, 30, 0, 200, 196},    {EMPTY_LEVEL, 40, 30, 0, 150, 150},
        {EMPTY_LEVEL, 40, 4, 0, 2, 0},         {EMPTY_LEVEL, 40, 78, 0, 446, 448},
        {20, 40, 52, 40, 300, 304},            {20, 40, 52, 40, 318, 320},
        {20, 30, 52, 36, 286, 288},            {20, 40, 50, 40, 300, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " x " << c.x << " camera " << c.camera);
        stepping w;
        w.set_level_width(c.level, c.width);
        w.start(c.level, c.x);
        // Both values are set after start, which would replace the camera with 8 times the scroll
        // column.
        w.g->scroll_column = c.scroll_column;
        w.g->stepping.step_to_scroll = c.camera;
        w.next();
        EXPECT_EQ(w.g->stepping.step_from_scroll, c.camera);
        EXPECT_EQ(w.g->stepping.step_to_scroll, c.after);
        EXPECT_EQ(w.g->stepping.step_to_x, 8 * c.x);
        EXPECT_EQ(w.g->stepping.step_time, int32_t(w.now));
    }
}

TEST(stepping, stops_at_an_edge_that_changes_the_level) {
    stepping w;
    w.start(2, 0);
    w.hold(KEY_LEFT);
    // Pixel -6 is nearest to column -1, so the sub-steps halt there without finishing the column
    // and leave the change of level to the game frame.
    EXPECT_EQ(w.pixel_path(5), (std::vector<int>{-2, -4, -6, -6, -6})) << "column -1 is past the edge";
    EXPECT_EQ(w.player()->x, -1);
    EXPECT_TRUE(w.frame()) << "the next world frame leaves the level";
    EXPECT_EQ(w.g->level, 1);

    stepping lobby;
    lobby.start(1, 0);
    lobby.hold(KEY_LEFT);
    EXPECT_EQ(lobby.pixel_path(5), (std::vector<int>{-2, -4, -6, -8, -10})) << "the lobby has no left edge";
}

TEST(stepping, the_companion_walks_up_along_the_trail_then_follows_eight_sub_steps_behind) {
    stepping w;
    // The fixture's start is not used here, because the companion must be in its place before
    // stepping_check lays the trail.
    w.enter(EMPTY_LEVEL, 10);
    w.player()->standing_on = BOX_SOLID;
    w.g->objects[COMPANION_SLOT].x = 8, w.g->objects[COMPANION_SLOT].y = STAND_Y + 3;
    stepping_check(w.g);
    ASSERT_TRUE(stepping_is_active(w.g));
    EXPECT_EQ(w.g->stepping.companion_to.x, 64);
    EXPECT_EQ(w.g->stepping.companion_to.y, STAND_Y);
    std::vector<int> trail;
    for (const trail_point& t : w.g->stepping.trail) trail.push_back(t.x);
    // The 16 pixels from the companion at 64 to the player at 80 are split over eight points, 2
    // pixels apart, with the last one on the player.
    EXPECT_EQ(trail, (std::vector<int>{66, 68, 70, 72, 74, 76, 78, 80}));

    w.hold(KEY_RIGHT);
    std::vector<int> companion;
    for (int i = 0; i < 12; i++) w.next(), companion.push_back(w.g->stepping.companion_to.x);
    // The first eight places are the trail laid at the start. 82 to 88 are where the player was
    // after its first four sub-steps, so the distance stays at 16 pixels.
    EXPECT_EQ(companion, (std::vector<int>{66, 68, 70, 72, 74, 76, 78, 80, 82, 84, 86, 88}));
    EXPECT_EQ(w.px(), 104);
    // Pixel 104 is exactly column 13, so the player stops at once and has no column to finish.
    w.release(KEY_RIGHT);
    w.next();
    EXPECT_EQ(w.g->stepping.companion_from.x, 88);
    EXPECT_EQ(w.g->stepping.companion_to.x, 88) << "waits while the player stands";

    // Far from the player it starts where the player is.
    stepping far;
    far.enter(EMPTY_LEVEL, 10);
    // At pixel 320 against the player's 80, no path is laid for walking up.
    far.g->objects[COMPANION_SLOT].x = 40;
    stepping_check(far.g);
    for (const trail_point& t : far.g->stepping.trail) EXPECT_EQ(t.x, 80);
    EXPECT_EQ(far.g->stepping.companion_to.x, 80);
}

TEST(stepping, an_airborne_companion_does_not_wait) {
    stepping w;
    w.start(EMPTY_LEVEL, 10);
    w.g->stepping.companion_to = {60, 90, POSE_FALL_RIGHT};
    // The point at trail_index is the one read next, so writing it here hands the companion a
    // place to land with a standing pose.
    w.g->stepping.trail[w.g->stepping.trail_index] = {70, 100, POSE_STAND_RIGHT};
    w.next();
    EXPECT_EQ(w.g->stepping.companion_from.x, 60);
    EXPECT_EQ(w.g->stepping.companion_to.x, 70);
    w.next();
    EXPECT_EQ(w.g->stepping.companion_to.x, 70) << "standing now: it waits";
}

TEST(stepping, walks_the_lobby_to_the_play_door_in_sub_steps) {
    open_world w;
    w.g->stepping.smooth_stepping = 1;
    w.enter(1, 44, 108);
    for (int i = 0; i < 5; i++) ASSERT_FALSE(w.frame());  // lands, then records scenes
    ASSERT_TRUE(is_standing(w.player()));
    w.g->scenes.finished_count = 1;
    w.hold(KEY_RIGHT);
    // One game frame of play: the check comes first because it switches stepping on, then four
    // sub-steps walk up to 8 pixels, and frame runs last on the place they reached. The due times
    // are worked out as in next().
    auto game_frame = [&] {
        stepping_check(w.g);
        for (int k = 0; k < 4; k++) {
            const smooth_stepping_block& s = w.g->stepping;
            w.now = uint32_t(s.step_clock + s.sub_step * 110 / 4);
            run_sub_steps(w.g);
        }
        return w.frame();
    };
    int frames = 0;
    // From column 44 to 64 takes 20 frames at 8 pixels each; the limit of 40 keeps a blocked
    // player from looping forever.
    while (w.player()->x < 64 && frames < 40) {
        ASSERT_FALSE(game_frame());
        frames++;
    }
    EXPECT_EQ(frames, 20) << "a column a frame, as in ORIGINAL movement";
    w.release(KEY_RIGHT);
    // A frame without a key shows that the player does not drift off the column before the door is
    // tried.
    ASSERT_FALSE(game_frame());
    EXPECT_EQ(w.player()->x, 64);
    EXPECT_EQ(w.g->stepping.sub_x, 0) << "stopped on the column";
    EXPECT_EQ(w.player()->y, 109);
    w.hold(KEY_DOWN);
    EXPECT_TRUE(game_frame());
    EXPECT_EQ(w.g->level, 2);
    EXPECT_EQ(w.g->entry.x, 10);
}

}  // namespace
