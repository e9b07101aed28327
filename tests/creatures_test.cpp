// Creatures and fixtures, each run through the object loop's order on a small
// fixture level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creature_fixture.h"

namespace {

using creatures = creature_world;

// Calls the shared helpers directly on objects outside the table, so each is checked apart from a
// creature's whole turn.
TEST_F(creatures, common_steps_gravity_facing_and_dying) {
    // Gravity adds 2 while dy is below 14 and leaves faster falls alone. The limit is tested
    // before the addition, so 13 overshoots to 15, and 20 is not pulled back to 14.
    struct { int dy, after; } falls[] = {{0, 2}, {-11, -9}, {12, 14}, {13, 15}, {14, 14}, {20, 20}};
    for (auto c : falls) {
        object o = {};
        o.dy = int8_t(c.dy);
        apply_gravity(&o);
        EXPECT_EQ(o.dy, c.after) << "from " << c.dy;
    }
    // Only the sign of the distance counts: a player at 25 or at 21 gives 1. The starting dx of 5
    // matches no expected value, so a result left unwritten would show, above all the 0 for the
    // same column.
    struct { int player_x, dx; } faces[] = {{25, 1}, {21, 1}, {20, 0}, {19, -1}, {0, -1}};
    for (auto c : faces) {
        place_player(c.player_x, 100);
        object o = {};
        o.x = 20, o.dx = 5;
        face_player(g, &o);
        EXPECT_EQ(o.dx, c.dx) << "player at " << c.player_x;
    }
    object o = {};
    o.kind = KIND_JUMPER, o.frame = 2;
    die_from_frame(&o, 7);
    EXPECT_EQ(o.kind, KIND_DYING);
    EXPECT_EQ(o.frame, 7);
}

// Every creature that checks its energy starts its death animation from its
// own frame when the energy is gone.
TEST_F(creatures, without_energy_each_dies_from_its_frame) {
    // Each creature starts with energy 0 in mid-air at row 60, so its death must not depend on
    // standing on the ground. SetUp in the loop empties the table, which puts every case in slot
    // 2.
    struct { int8_t kind; int sprite, frame; } cases[] = {
        {KIND_JUMPER, 29, 7}, {KIND_STEPPER, 2, 5}, {KIND_HOPPER, 9, 2}, {KIND_BOMBER, 10, 5},
        {KIND_WALKER, 14, 5}, {KIND_DROPPER, 18, 3}, {KIND_FLYER, 19, 3}, {KIND_FLUTTERER, 12, 7},
    };
    for (auto c : cases) {
        SetUp();
        int s = add(c.kind, 20, 60, c.sprite, 0);
        update(s);
        EXPECT_EQ(at(s)->kind, KIND_DYING) << "kind " << int(c.kind);
        EXPECT_EQ(at(s)->frame, c.frame) << "kind " << int(c.kind);
    }
}

// Frames 1 and 2 walk right, 4 and 5 walk left. A jumper that changes side enters at the first
// frame of the new pair (5 to 1, 1 to 4). Under the player it stands in the first frame of the
// side it already faced, so 2 gives 1 and 5 gives 4.
TEST_F(creatures, a_jumper_walks_toward_the_player_with_two_frames_a_side) {
    struct case_ {
        const char* name;
        int player_x, start_frame, step;
        std::vector<int> frames;
    } cases[] = {
        {"right", 60, 1, 1, {2, 1, 2, 1}},
        {"right from a left frame", 60, 5, 1, {1, 2, 1, 2}},
        {"left", 5, 1, -1, {4, 5, 4, 5}},
        {"left from frame 4", 5, 4, -1, {5, 4, 5, 4}},
        {"under the player, facing right", 20, 2, 0, {1, 1, 1, 1}},
        {"under the player, facing left", 20, 5, 0, {4, 4, 4, 4}},
    };
    for (const case_& c : cases) {
        SetUp();
        place_player(c.player_x, FLOOR_TOP - 19);
        int s = add(KIND_JUMPER, 20, FLOOR_TOP - 16, 29, 6, c.start_frame);
        uint32_t seed = g->random_state = 99;
        for (size_t i = 0; i < c.frames.size(); i++) {
            frame();
            EXPECT_EQ(at(s)->frame, c.frames[i]) << c.name << ", frame " << i;
            EXPECT_EQ(at(s)->x, 20 + c.step * int(i + 1)) << c.name << ", frame " << i;
            EXPECT_EQ(at(s)->y, FLOOR_TOP - 16) << c.name;
        }
        // The player's top is at 125 and the jumper's at 128, a rise of 3 where more than 15 is
        // needed. An unchanged state shows that no number was drawn, which a jumper that merely
        // stayed down would not prove.
        EXPECT_EQ(g->random_state, seed) << c.name << ": no jump chance with the player level";
    }
}

// Off the ground the frame is 3 facing right and 6 facing left, even here, where the jumper is
// falling from row 40. The side comes from the player's position; only in the player's own column
// (20) does the old frame decide, so 2 gives 3 and 5 gives 6.
TEST_F(creatures, a_jumper_in_the_air_shows_its_rising_frame) {
    struct { int player_x, start_frame, frame; } cases[] = {
        {60, 1, 3}, {60, 5, 3}, {5, 1, 6}, {5, 4, 6}, {20, 2, 3}, {20, 5, 6},
    };
    for (auto c : cases) {
        SetUp();
        place_player(c.player_x, FLOOR_TOP - 19);
        int s = add(KIND_JUMPER, 20, 40, 29, 6, c.start_frame);
        update(s);
        EXPECT_EQ(at(s)->frame, c.frame) << "player at " << c.player_x << ", frame " << c.start_frame;
        // Gravity acts before the move: dy goes from 0 to 2, and the same turn takes row 40 to 42.
        EXPECT_EQ(at(s)->y, 42);
    }
}

// The jump chance is drawn only when the player stands more than 15 rows higher
// and 2 columns or more away (after the jumper's step); it jumps on a 0.
TEST_F(creatures, a_jumper_draws_its_jump_chance_only_below_a_distant_player) {
    // The distance counts after the step. With the player 3 columns away the jumper moves from 20
    // to 21, leaving 2, and draws; with 2 columns it leaves 1 and does not.
    struct { int player_dx, rise; bool draws; } cases[] = {
        {5, 16, true}, {5, 15, false}, {3, 30, true}, {2, 30, false},
        {-3, 30, true}, {-2, 30, false}, {0, 50, false},
    };
    for (auto c : cases) {
        bool jumped = false, stayed = false;
        for (uint32_t seed = 0; seed < 40; seed++) {
            SetUp();
            int s = add(KIND_JUMPER, 20, FLOOR_TOP - 16, 29, 6);
            place_player(20 + c.player_dx, FLOOR_TOP - 16 - c.rise);
            g->random_state = seed;
            dice d(seed);
            // The short circuit matters: when no draw is expected, d is never called and its state
            // stays at the seed. The comparison below then fails both for a missing draw and for
            // one too many.
            bool jumps = c.draws && d(3) == 0;
            update(s);
            EXPECT_EQ(g->random_state, d.state()) << "player " << c.player_dx << ", " << c.rise;
            EXPECT_EQ(at(s)->dy, jumps ? -11 : 0) << "seed " << seed;
            (jumps ? jumped : stayed) = true;
        }
        // Over 40 seeds a drawing case must show both outcomes, and the others must never jump.
        // Without this the loop could pass on seeds that happen to give one result only.
        EXPECT_TRUE(stayed);
        EXPECT_EQ(jumped, c.draws) << "player " << c.player_dx << ", " << c.rise;
    }
}

// The step is tied to the frame: it moves as it enters frame 1 going right or frame 3 going left.
// Starting in frame 1, a right walker shows 2 first and moves in the second frame, while a left
// walker enters at 3 and moves at once.
TEST_F(creatures, a_stepper_steps_every_other_frame_and_stops_before_the_player) {
    struct case_ {
        const char* name;
        int player_x;
        std::vector<int> xs, frames;
    } cases[] = {
        {"right", 60, {20, 21, 21, 22, 22}, {2, 1, 2, 1, 2}},
        {"left", 5, {19, 19, 18, 18, 17}, {3, 4, 3, 4, 3}},
        {"the player in the column before", 19, {20, 20, 20}, {1, 1, 1}},
        {"the player in its column", 20, {20, 20, 20}, {1, 1, 1}},
    };
    for (const case_& c : cases) {
        SetUp();
        place_player(c.player_x, 60);
        int s = add(KIND_STEPPER, 20, FLOOR_TOP - 16, 2, 2);
        for (size_t i = 0; i < c.xs.size(); i++) {
            frame();
            EXPECT_EQ(at(s)->x, c.xs[i]) << c.name << ", frame " << i;
            EXPECT_EQ(at(s)->frame, c.frames[i]) << c.name << ", frame " << i;
        }
    }
    // In the air it only falls.
    SetUp();
    // Row 40 becomes 42 and then 46, as the fall speed grows from 2 to 4. The player is off to the
    // right at 60, so an unchanged x shows that walking needs ground.
    int s = add(KIND_STEPPER, 20, 40, 2, 2);
    frames(2);
    EXPECT_EQ(at(s)->x, 20);
    EXPECT_EQ(at(s)->y, 46);
}

// A flame bursts 2, 3, 2 in the frames after (slot + tick_counter) mod 65536
// becomes a multiple of 12, and rests in frame 1 otherwise.
TEST_F(creatures, flames_burst_every_twelve_frames_by_their_slot) {
    // The second case fills slots 2 to 13 and runs past 65535. As 65536 is not a multiple of 12,
    // the rhythm breaks there: a sum of 65532 starts a burst and the wrapped sum 0 starts the next
    // only four frames later.
    struct { const char* name; int flames; uint16_t start; int run; } cases[] = {
        {"slot 2 from the start", 1, 0, 40},
        {"twelve slots across the counter's wrap", 12, 65500, 60},
    };
    for (auto c : cases) {
        SetUp();
        for (int i = 0; i < c.flames; i++) add(KIND_FLAME, 10 + 2 * i, FLOOR_TOP - 16, 6, 0);
        g->tick_counter = c.start;
        // A burst long past, so that a flame which has not burst yet is expected to rest in frame
        // 1.
        std::vector<int> last_burst(OBJECT_SLOTS, -100);
        for (int t = 0; t < c.run; t++) {
            frame();
            for (int s = 2; s <= g->object_count; s++) {
                // The sum must be cut to 16 bits before the remainder is taken. Slot 13 therefore
                // wraps earlier than slot 2, at tick 65523 instead of 65534.
                if (uint16_t(s + g->tick_counter) % 12 == 0) last_burst[s] = t;
                int since = t - last_burst[s];
                int expected = since == 0 ? 2 : since == 1 ? 3 : since == 2 ? 2 : 1;
                ASSERT_EQ(at(s)->frame, expected) << c.name << ": slot " << s << " at tick " << g->tick_counter;
            }
        }
    }
    // A flame in slot 2 first bursts at tick 10; the one in slot 3 a frame earlier.
    SetUp();
    add(KIND_FLAME, 10, FLOOR_TOP - 16, 6, 0);
    add(KIND_FLAME, 12, FLOOR_TOP - 16, 6, 0);
    std::string seen;
    for (int t = 1; t <= 13; t++) {
        frame();
        seen += char('0' + at(2)->frame);
        seen += char('0' + at(3)->frame);
        seen += ' ';
    }
    // One pair per tick, slot 2's digit first. The ninth pair, 12, is tick 9, where 3 + 9 = 12
    // starts the burst in slot 3 while slot 2 still rests.
    EXPECT_EQ(seen, "11 11 11 11 11 11 11 11 12 23 32 21 11 ");
}

// The piston's bottom stays on base_y while its height follows its frame.
TEST_F(creatures, a_piston_rises_from_its_base_every_ten_frames) {
    // Indexed by frame number, which starts at 1, so entry 0 is only a filler. The four heights
    // differ, so a wrong frame also gives a wrong y.
    const int rows[5] = {0, 16, 40, 48, 32};
    for (int f = 1; f <= 4; f++) size_frame(13, f, 2, rows[f]);
    int s = add(KIND_PISTON, 20, 80, 13, 0);
    at(s)->base_y = 144;
    // Entry t belongs to tick t + 1, as the counter moves before the update. Frames 2, 3 and 4
    // thus fall on ticks 8, 9 and 10, and again on 18, 19 and 20.
    const int expected[20] = {1, 1, 1, 1, 1, 1, 1, 2, 3, 4, 1, 1, 1, 1, 1, 1, 1, 2, 3, 4};
    for (int t = 0; t < 20; t++) {
        frame();
        ASSERT_EQ(at(s)->frame, expected[t]) << "tick " << g->tick_counter;
        EXPECT_EQ(at(s)->y, 144 - rows[expected[t]]) << "tick " << g->tick_counter;
    }
    // The frame raises the counter to 8, the tick that shows frame 2. That frame is 40 rows high,
    // so the top goes to 144 - 40 = 104.
    g->tick_counter = 7;
    frame();
    EXPECT_EQ(at(s)->y, 104);
}

// A ball that lands leaves with 90 % of the speed it came down with.
TEST_F(creatures, a_ball_bounces_with_nine_tenths_of_its_speed) {
    // The speed that counts is dy before this turn's gravity: 10 becomes 12 for the fall, yet the
    // ball leaves with 9, not 11. Fractions come out as the larger whole number here: 12.6 gives
    // 13 and 0.9 gives 1. The sign flips as well, so the rising ball (-3) is sent down with 3.
    struct { int saved_dy, gap, dy_after; bool platform; } cases[] = {
        {14, 5, -13, false}, {10, 5, -9, false}, {1, 2, -1, false}, {0, 0, 0, false},
        // Rising by 1 through a platform until its bottom meets the platform's top.
        {-3, -1, 3, true},
    };
    for (auto c : cases) {
        SetUp();
        size_sprite(8, 2, 12);
        int top = FLOOR_TOP;
        // Tile column 10 covers columns 20 and 21, right under the ball, and tile row 6 starts at
        // 6 * 16 = 96.
        if (c.platform) put(10, 6, T_PLATFORM), top = 96;
        // The gap is the number of free rows below the 12-row ball. A gap of -1 starts it with its
        // bottom one row past the platform's top.
        int s = add(KIND_BALL, 20, top - 12 - c.gap, 8, 0);
        at(s)->dy = int8_t(c.saved_dy);
        update(s);
        EXPECT_EQ(at(s)->y + 12, top) << "from " << c.saved_dy << ": it lands";
        EXPECT_EQ(at(s)->dy, c.dy_after) << "from " << c.saved_dy;
        EXPECT_EQ(at(s)->saved_dy, c.saved_dy);
        // The ball was added with energy 0, so this 1 was written during its turn.
        EXPECT_EQ(at(s)->energy, 1) << "a ball cannot be destroyed";
    }
}

TEST_F(creatures, a_ball_rolls_its_frames_and_turns_at_walls_only_in_flight) {
    // Rolling left counts the frames up and rolling right counts them down, both wrapping between
    // 1 and 4.
    struct { int dx; std::vector<int> frames; } rolls[] = {{-1, {2, 3, 4, 1, 2}}, {1, {4, 3, 2, 1, 4}}};
    for (const auto& r : rolls) {
        SetUp();
        int s = add(KIND_BALL, 20, FLOOR_TOP - 16, 8, 0);
        at(s)->dx = int8_t(r.dx);
        for (size_t i = 0; i < r.frames.size(); i++) {
            frame();
            EXPECT_EQ(at(s)->frame, r.frames[i]) << "dx " << r.dx << ", frame " << i;
            EXPECT_EQ(at(s)->x, 20 + r.dx * int(i + 1));
        }
    }
    // Blocked by a wall in flight it turns; at rest on the floor it stops.
    struct { int y, dx_after; } walls[] = {{96, 1}, {FLOOR_TOP - 16, 0}};
    for (auto w : walls) {
        SetUp();
        // Tile column 9 covers columns 18 and 19, directly left of the ball at 20. Dividing by 16
        // gives the tile row of the ball's top, 6 in flight and 8 on the floor.
        put(9, w.y / 16, T_SOLID);
        int s = add(KIND_BALL, 20, w.y, 8, 0);
        at(s)->dx = -1;
        update(s);
        EXPECT_EQ(at(s)->x, 20) << "at row " << w.y;
        EXPECT_EQ(at(s)->dx, w.dx_after) << "at row " << w.y;
    }
}

// Landing and jumping share one turn. The hopper starts 3 rows above the platform, is stopped on
// it at row 80, and already has dy -15 when the turn ends. The player stands in its column at
// first, so it goes straight up.
TEST_F(creatures, a_hopper_jumps_in_the_frame_it_lands) {
    put(10, 6, T_PLATFORM);
    place_player(20, FLOOR_TOP - 19);
    int s = add(KIND_HOPPER, 20, 96 - 16 - 3, 9, 3);
    at(s)->dy = 3;
    // A value other than 0, so that the reset on landing can be seen.
    at(s)->aux = 7;
    update(s);
    EXPECT_EQ(at(s)->y, 96 - 16);
    EXPECT_EQ(at(s)->dy, -15);
    EXPECT_EQ(at(s)->aux, 0);
    update(s);
    // Gravity comes first, so the first rise is -15 + 2 = -13 rows.
    EXPECT_EQ(at(s)->y, 96 - 16 - 13);
    // It faces the player as it goes.
    place_player(40, FLOOR_TOP - 19);
    update(s);
    EXPECT_EQ(at(s)->x, 21);
}

// Bombs made since the last look: every push takes a scene id.
struct pushes {
    // Must stay declared before last, whose initializer reads it; members are initialized in
    // declaration order.
    game_state* g;
    uint32_t last = g->next_scene_id;
    // Counts since the previous call and starts a new count. Unlike object_count, it still shows a
    // push whose object has been removed again.
    int since() {
        int n = int(g->next_scene_id - last);
        last = g->next_scene_id;
        return n;
    }
};

TEST_F(creatures, a_bomber_over_the_player_drops_one_bomb_and_hovers) {
    struct { int offset, frame, bomb_x; } cases[] = {
        {0, 3, 61},  // facing nowhere: frame 1 before, bomb one column right
        {1, 4, 60},  // stepping left onto the player's column: frame 2 before
    };
    for (auto c : cases) {
        SetUp();
        int s = add(KIND_BOMBER, 60 + c.offset, FLOOR_TOP - 19 - 40, 10, 2);
        // Created after the bomber is added, so that the bomber's own push is not counted.
        pushes made{g};
        update(s);
        ASSERT_EQ(made.since(), 1) << "offset " << c.offset;
        const object* b = at(g->object_count);
        EXPECT_EQ(b->kind, KIND_BOMB);
        EXPECT_EQ(b->x, c.bomb_x);
        EXPECT_EQ(b->y, FLOOR_TOP - 19 - 40);
        EXPECT_EQ(b->sprite, 11) << "the sprite after the bomber's";
        EXPECT_EQ(b->energy, 1);
        EXPECT_EQ(b->dy, 8);
        EXPECT_EQ(at(s)->frame, c.frame);
        EXPECT_EQ(at(s)->aux, 10);
    }
    // It then waits 10 frames where it is, whatever the player does.
    place_player(70, 60);
    // Goes on from the last case, with the bomber in slot 2 at column 60 and aux 10. In the tenth
    // pass aux reaches 0 but the bomber still holds its place; it moves again only in the eleventh
    // frame. Its bomb sits in slot 3, so removing that leaves slot 2 alone.
    for (int i = 0; i < 10; i++) {
        pushes made{g};
        frame();
        EXPECT_EQ(made.since(), 0) << "frame " << i;
        EXPECT_EQ(at(2)->x, 60);
        EXPECT_EQ(at(2)->y, FLOOR_TOP - 19 - 40);
        EXPECT_EQ(at(2)->aux, 9 - i);
    }
    frame();
    EXPECT_EQ(at(2)->x, 61);
    EXPECT_EQ(at(2)->y, FLOOR_TOP - 19 - 40 - 3) << "climbing toward 40 rows above the player";
    EXPECT_EQ(at(2)->frame, 1);
}

TEST_F(creatures, a_bomber_with_a_full_table_changes_its_frame_and_waits) {
    int s = add(KIND_BOMBER, 60, FLOOR_TOP - 19 - 40, 10, 2);
    while (g->object_count < OBJECT_SLOTS - 1) add(KIND_STILL, 2, 2, 8, 0);
    // The table is full at 15 objects by now, and the count starts after the fillers. The bomber
    // still shows its drop frame and begins the 10-frame wait, although no bomb could be added.
    pushes made{g};
    update(s);
    EXPECT_EQ(made.since(), 0);
    EXPECT_EQ(g->object_count, 15);
    EXPECT_EQ(at(s)->frame, 3);
    EXPECT_EQ(at(s)->aux, 10);
}

TEST_F(creatures, a_dying_bomber_drops_a_last_bomb_unless_cooling_down) {
    // The player is 40 columns away, so the last bomb does not need a target below. With aux 3 the
    // count still goes down to 2 in the frame of death, and in both cases the death frame 5 wins
    // over the drop frame.
    struct { int aux, bombs, aux_after; } cases[] = {{0, 1, 10}, {3, 0, 2}};
    for (auto c : cases) {
        SetUp();
        int s = add(KIND_BOMBER, 20, 40, 10, 0);
        at(s)->aux = uint8_t(c.aux);
        pushes made{g};
        update(s);
        EXPECT_EQ(made.since(), c.bombs) << "aux " << c.aux;
        EXPECT_EQ(at(s)->kind, KIND_DYING);
        EXPECT_EQ(at(s)->frame, 5);
        EXPECT_EQ(at(s)->aux, c.aux_after);
    }
}

// A bomb keeps its speed, passes the player's box, and goes when it is stopped.
TEST_F(creatures, a_bomb_falls_until_stopped_and_is_removed) {
    int s = add(KIND_BOMB, 60, 100, 11, 1);
    at(s)->dy = 8;
    // Gravity does not act: each step is 8 rows, through the player's box that starts at row 125.
    // The last step is cut short, since 124 + 8 = 132 would sink a 16-row bomb into the floor at
    // 144. That frame still leaves it in the table; the next one removes it.
    const int ys[] = {108, 116, 124, 128};
    for (int y : ys) {
        frame();
        ASSERT_EQ(g->object_count, 2);
        EXPECT_EQ(at(s)->y, y);
    }
    frame();
    EXPECT_EQ(g->object_count, 1);

    // The table is back to the player alone, so this bomb gets slot 2 again. It hangs in mid-air,
    // where only the missing energy can end it.
    s = add(KIND_BOMB, 20, 40, 11, 0);
    at(s)->dy = 8;
    frame();
    EXPECT_EQ(g->object_count, 1) << "a bomb without energy goes at once";
}

// Unlike the stepper, it also moves sideways while falling, but then it holds frame 1. Frames 1
// and 2 walk right, 3 and 4 left.
TEST_F(creatures, a_walker_walks_every_frame_and_steps_its_frames_on_the_ground) {
    struct case_ {
        const char* name;
        int player_x, y, start_frame;
        std::vector<int> frames;
        int step;
    } cases[] = {
        {"right", 60, FLOOR_TOP - 16, 1, {2, 1, 2, 1}, 1},
        {"left", 5, FLOOR_TOP - 16, 1, {3, 4, 3, 4}, -1},
        {"falling right", 60, 20, 2, {1, 1, 1, 1}, 1},
    };
    for (const case_& c : cases) {
        SetUp();
        place_player(c.player_x, 60);
        int s = add(KIND_WALKER, 20, c.y, 14, 3, c.start_frame);
        for (size_t i = 0; i < c.frames.size(); i++) {
            frame();
            EXPECT_EQ(at(s)->frame, c.frames[i]) << c.name << ", frame " << i;
            EXPECT_EQ(at(s)->x, 20 + c.step * int(i + 1)) << c.name;
        }
        // Compares two yes-or-no answers: the walker must have sunk exactly when it started above
        // the floor. From row 20 it falls 2 + 4 + 6 + 8 = 20 rows, so it is still in the air at
        // the end.
        EXPECT_EQ(at(s)->y > c.y, c.y != FLOOR_TOP - 16) << c.name;
    }
}

TEST_F(creatures, a_pacer_sets_off_right_and_turns_at_walls) {
    put(8, 8, T_SOLID);   // columns 16 and 17
    put(15, 8, T_SOLID);  // columns 30 and 31
    int s = add(KIND_PACER, 20, FLOOR_TOP - 16, 15, 0);
    // It moves 2 columns a frame, and a turn costs one frame without movement. At 28 its two
    // columns touch the wall at 30, so it stays there once and is back at 26 in the next frame.
    // The very first frame is spent the same way, as it starts with dx 0.
    const int xs[] = {20, 22, 24, 26, 28, 28, 26, 24, 22, 20, 18, 18, 20};
    // Frames 4 to 6 go right and 1 to 3 left. The blocked frame still shows the old side, so the
    // new side appears with the first step back.
    const int fs[] = {4, 5, 6, 4, 5, 6, 1, 2, 3, 1, 2, 3, 4};
    for (int i = 0; i < 13; i++) {
        frame();
        EXPECT_EQ(at(s)->x, xs[i]) << "frame " << i;
        EXPECT_EQ(at(s)->frame, fs[i]) << "frame " << i;
    }
    EXPECT_EQ(at(s)->kind, KIND_PACER) << "it never dies";
}

TEST_F(creatures, a_dropper_drops_under_the_player_and_cools_down) {
    // The player's left column must be 30 or 31, the dropper's own two. A player at 29 also
    // reaches into column 30 but does not set it off.
    struct { int player_x; bool drops; } places[] = {{29, false}, {30, true}, {31, true}, {32, false}};
    for (auto p : places) {
        SetUp();
        place_player(p.player_x, FLOOR_TOP - 19);
        int s = add(KIND_DROPPER, 30, 16, 18, 3);
        pushes made{g};
        update(s);
        EXPECT_EQ(made.since(), p.drops ? 1 : 0) << "player at " << p.player_x;
        EXPECT_EQ(at(s)->frame, p.drops ? 2 : 1);
    }
    SetUp();
    place_player(31, FLOOR_TOP - 19);
    int s = add(KIND_DROPPER, 30, 16, 18, 3);
    update(s);
    const object* b = at(3);
    EXPECT_EQ(b->kind, KIND_BOMB);
    EXPECT_EQ(b->x, 31);
    EXPECT_EQ(b->y, 26);
    // Not the sprite after its own, as with the bomber: 19 is what these tests give the flyer.
    EXPECT_EQ(b->sprite, 20);
    EXPECT_EQ(b->energy, 2);
    EXPECT_EQ(b->dy, 8);
    // The drop frame stays for two more turns and the third returns to frame 1. Only the fourth
    // turn drops again, though the player is below throughout.
    const int frames_after[] = {2, 2, 1};
    for (int f : frames_after) {
        pushes made{g};
        update(s);
        EXPECT_EQ(made.since(), 0);
        EXPECT_EQ(at(s)->frame, f);
    }
    pushes made{g};
    update(s);
    EXPECT_EQ(made.since(), 1) << "ready again after three frames";
}

TEST_F(creatures, a_dying_dropper_drops_a_last_bomb_or_ends_its_cool_down) {
    // With aux 1 the end of the cool-down puts frame 1 over the death frame 3; with aux 2 the wait
    // is not over, so the 3 stays.
    struct { int aux, bombs, frame; } cases[] = {
        {0, 1, 3},  // far from the player, it still lets one go
        {1, 0, 1},  // the cool-down ends in the same frame: frame 1 even as it dies
        {2, 0, 3},
    };
    for (auto c : cases) {
        SetUp();
        place_player(60, FLOOR_TOP - 19);
        int s = add(KIND_DROPPER, 20, 16, 18, 0);
        at(s)->aux = uint8_t(c.aux);
        pushes made{g};
        update(s);
        EXPECT_EQ(made.since(), c.bombs) << "aux " << c.aux;
        EXPECT_EQ(at(s)->kind, KIND_DYING) << "aux " << c.aux;
        EXPECT_EQ(at(s)->frame, c.frame) << "aux " << c.aux;
    }
}

TEST_F(creatures, a_flyer_passes_through_solid_tiles) {
    // Tile columns 12 and 13 cover columns 24 to 27 from top to bottom. Twelve steps take the
    // flyer from 20 to 32, so it has to cross the whole wall.
    for (int r = 0; r < MAP_ROWS; r++) put(12, r, T_SOLID), put(13, r, T_SOLID);
    place_player(60, FLOOR_TOP - 19);
    int s = add(KIND_FLYER, 20, 60, 19, 4);
    for (int i = 1; i <= 12; i++) {
        frame();
        ASSERT_EQ(at(s)->x, 20 + i);
        EXPECT_EQ(at(s)->y, 60 + 2 * i);
        EXPECT_EQ(at(s)->frame, 2);
    }
    place_player(0, 60);
    frame();
    EXPECT_EQ(at(s)->x, 31);
    EXPECT_EQ(at(s)->y, 82) << "rising toward 5 rows below the player's top";
    EXPECT_EQ(at(s)->frame, 1);
}

// It turns only once it is below row 165: from row 9 it passes through 165
// to 191, and is turned again at 177 before it rises above the line.
TEST_F(creatures, a_leaper_falls_below_the_playfield_and_leaps_back) {
    // These steps add up to 156. From row 16 that reaches 172 and the leap follows; from row 9 it
    // reaches exactly 165, which is not yet below the line, so one more fall of 26 comes first.
    // The fall passes the 14 at which apply_gravity stops adding, while the rise slows by only 1 a
    // frame.
    const std::vector<int> falls = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24};
    std::vector<int> from_16 = falls, from_9 = falls;
    for (int rise = -14; rise <= 0; rise++) from_16.push_back(rise);
    // The leap starts twice here: 191 - 14 = 177 is still below the line, so the speed is set to
    // -14 again, which leads to 163.
    from_9.insert(from_9.end(), {26, -14});
    for (int rise = -14; rise <= -2; rise++) from_9.push_back(rise);
    struct { int y; const std::vector<int>& steps; } cases[] = {{16, from_16}, {9, from_9}};
    for (const auto& c : cases) {
        SetUp();
        int s = add(KIND_LEAPER, 40, c.y, 21, 3);
        std::vector<int> steps;
        for (size_t i = 0; i < c.steps.size(); i++) {
            int y = at(s)->y;
            // Has to be the whole object loop and not update, because the loop decides whether an
            // object below row 165 is removed.
            frame();
            ASSERT_EQ(g->object_count, 2) << "never removed below the playfield";
            steps.push_back(at(s)->y - y);
            EXPECT_EQ(at(s)->frame, i % 2 == 0 ? 2 : 1);
        }
        EXPECT_EQ(steps, c.steps) << "from row " << c.y;
        EXPECT_EQ(at(s)->kind, KIND_LEAPER);
    }
}

TEST_F(creatures, a_flutterer_bounces_off_walls_rows_and_the_screen_sides) {
    struct case_ {
        const char* name;
        int x, y, dx, dy;
        int x_after, y_after, dx_after, dy_after;
        bool wall;
    } cases[] = {
        {"reaching the right side", 32, 60, 1, 4, 33, 64, -1, 4, false},
        {"short of the right side", 31, 60, 1, 4, 32, 64, 1, 4, false},
        {"reaching the left side", 11, 60, -1, 4, 10, 64, 1, 4, false},
        {"reaching row 5", 20, 9, 1, -4, 21, 5, 1, 4, false},
        {"short of row 145", 20, 121, 1, 4, 21, 125, 1, 4, false},
        {"stopped by a wall", 20, 60, 1, 4, 20, 64, -1, 4, true},
        {"stopped by the floor", 20, 128, 1, 4, 21, 128, 1, -4, false},
        {"at rest, toward the player", 20, 60, 0, 0, 20, 60, 1, 4, false},
    };
    for (const case_& c : cases) {
        SetUp();
        // The screen sides follow the scroll position: with 10 here, the flutterer turns at column
        // 10 on the left and 33 on the right.
        g->scroll_column = 10;
        place_player(30, FLOOR_TOP - 19);
        // Tile column 11 covers columns 22 and 23, next to the two columns the flutterer fills at
        // 20. Only dx is turned; the move down to row 64 still happens.
        if (c.wall) put(11, 3, T_SOLID), put(11, 4, T_SOLID);
        int s = add(KIND_FLUTTERER, c.x, c.y, 12, 1);
        at(s)->dx = int8_t(c.dx), at(s)->dy = int8_t(c.dy);
        update(s);
        EXPECT_EQ(at(s)->x, c.x_after) << c.name;
        EXPECT_EQ(at(s)->y, c.y_after) << c.name;
        EXPECT_EQ(at(s)->dx, c.dx_after) << c.name;
        EXPECT_EQ(at(s)->dy, c.dy_after) << c.name;
    }
    // The bottom row: a flutterer reaching row 145 in open air turns up.
    SetUp();
    // The floor would stop a 16-row flutterer at row 128, so it must go before row 145 can be
    // reached.
    for (int c = 0; c < FIXTURE_WIDTH; c++) put(c, 9, T_EMPTY);
    int s = add(KIND_FLUTTERER, 20, 141, 12, 1);
    at(s)->dx = 1, at(s)->dy = 4;
    update(s);
    EXPECT_EQ(at(s)->y, 145);
    EXPECT_EQ(at(s)->dy, -4);
}

TEST_F(creatures, a_flutterer_beats_its_wings_only_while_moving_sideways) {
    // Each side swings through four steps, 1 2 3 2 or 4 5 6 5, and eight turns cover two swings.
    // Frame 6 matches 3 on the right side, so after the change it goes on with 2 and then 1.
    struct { int dx, start; std::vector<int> frames; } cases[] = {
        {1, 1, {2, 3, 2, 1, 2, 3, 2, 1}},
        {-1, 4, {5, 6, 5, 4, 5, 6, 5, 4}},
        {1, 6, {2, 1, 2, 3, 2, 1, 2, 3}},  // from a left frame it joins the right cycle
    };
    for (const auto& c : cases) {
        SetUp();
        g->scroll_column = 0;
        place_player(c.dx > 0 ? 70 : 0, 0);
        int s = add(KIND_FLUTTERER, 30, 40, 12, 1, c.start);
        at(s)->dx = int8_t(c.dx), at(s)->dy = 4, at(s)->aux = 0;
        for (size_t i = 0; i < c.frames.size(); i++) {
            update(s);
            EXPECT_EQ(at(s)->frame, c.frames[i]) << "dx " << c.dx << ", frame " << i;
        }
    }
}

}  // namespace
