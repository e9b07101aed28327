// The bosses and their parts, run through the object loop's order on a small
// fixture level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/level_table.h"
#include "creature_fixture.h"

namespace {

// Runs the four bosses and their parts through single updates or whole frames and checks place,
// picture, speed, kind and table size after them. Where a boss draws random numbers, the test
// seeds a dice with the same number and makes the draws it expects, then compares generator
// states, so an extra or a missing draw fails even if the outcome looks right. Tests that loop
// over seeds or cases call SetUp again for a fresh world. The player holds slot 1, so the first
// object added is slot 2. The sprite sizes are set after the base SetUp and are those the expected
// places count on.
struct bosses : creature_world {
    void SetUp() override {
        creature_world::SetUp();
        size_sprite(22, 4, 32);  // hopping boss
        size_sprite(24, 4, 32);  // bobbing boss
        size_sprite(37, 4, 32);  // its damaged picture
        size_sprite(25, 4, 16);  // its base
        size_sprite(26, 6, 44);  // final boss
        size_sprite(27, 4, 28);  // cannon boss
        size_sprite(30, 2, 8);   // homing shot
    }
    // The boss of level 8 standing on the floor, with its four segments.
    void hopping_boss_with_segments() {
        // The boss is 32 high, so this y puts its feet on the floor. Call this on a fresh world:
        // the tests expect the boss in slot 2 and its segments, which start on the very same spot,
        // in slots 3 to 6.
        add(KIND_HOPPING_BOSS, 30, FLOOR_TOP - 32, 22, 10);
        for (int i = 0; i < 4; i++) add(KIND_BOSS_SEGMENT, 30, FLOOR_TOP - 32, 23, 0);
    }
};

TEST_F(bosses, the_hopping_boss_sets_off_the_other_way_from_its_first_draw) {
    bool went[2] = {false, false};
    for (uint32_t seed = 0; seed < 12; seed++) {
        SetUp();
        int s = add(KIND_HOPPING_BOSS, 30, FLOOR_TOP - 32, 22, 10);
        g->random_state = seed;
        dice d(seed);
        // A draw of 0 or 1 becomes -1 or 1. The boss keeps it in saved_dx and sets off with the
        // opposite sign: a draw of 1 saves 1, gives dx -1 and picture 2, and the second update
        // takes it from 30 to 29.
        int saved = 2 * d(2) - 1;
        update(s);
        EXPECT_EQ(g->random_state, d.state());
        EXPECT_EQ(at(s)->saved_dx, saved) << "seed " << seed;
        EXPECT_EQ(at(s)->dx, -saved) << "seed " << seed;
        EXPECT_EQ(at(s)->x, 30) << "no step in its first frame";
        EXPECT_EQ(at(s)->frame, -saved <= 0 ? 2 : 1);
        EXPECT_EQ(at(s)->dy, -12) << "it bounces at once";
        went[saved > 0] = true;
        // Once moving it draws no more.
        uint32_t after = g->random_state;
        update(s);
        EXPECT_EQ(g->random_state, after);
        EXPECT_EQ(at(s)->x, 30 - saved);
    }
    // Both directions must have come up among the twelve seeds, or half of the sign rule would
    // have gone untested.
    EXPECT_TRUE(went[0] && went[1]);
}

TEST_F(bosses, the_hopping_boss_bounces_on_every_landing_and_turns_at_walls) {
    int s = add(KIND_HOPPING_BOSS, 20, FLOOR_TOP - 32, 22, 10);
    // A dx that is already set skips the starting draw, so the boss moves in its first frame and
    // the path depends on no seed.
    at(s)->dx = 1;
    // A landing sets dy to -12, and 2 is added before the next move, so the steps are -10, -8, -6,
    // -4, -2, 0 and then back up to 10. From 112 it rises 30 to 82 and lands again 11 frames
    // later.
    const int ys[] = {112, 102, 94, 88, 84, 82, 82, 84, 88, 94, 102, 112, 102};
    for (int i = 0; i < 13; i++) {
        frame();
        EXPECT_EQ(at(s)->y, ys[i]) << "frame " << i;
        EXPECT_EQ(at(s)->x, 21 + i) << "frame " << i;
        if (ys[i] == 112) {
            EXPECT_EQ(at(s)->dy, -12) << "frame " << i;
        }
    }
    // A wall just right of it sends it back.
    SetUp();
    // The boss covers columns 30 to 33, and this wall begins right after them. Turning costs a
    // whole update: x stays 30 while dx and the picture flip, and the step to 29 comes with the
    // next one.
    put(17, 7, T_SOLID), put(17, 8, T_SOLID);
    s = add(KIND_HOPPING_BOSS, 30, FLOOR_TOP - 32, 22, 10);
    at(s)->dx = 1;
    update(s);
    EXPECT_EQ(at(s)->x, 30);
    EXPECT_EQ(at(s)->dx, -1);
    EXPECT_EQ(at(s)->frame, 2);
    update(s);
    EXPECT_EQ(at(s)->x, 29);
}

// Each segment takes the place its predecessor had a frame before.
TEST_F(bosses, the_segments_trail_the_hopping_boss_one_frame_per_link) {
    hopping_boss_with_segments();
    at(2)->dx = -1;
    std::vector<std::vector<std::pair<int, int>>> places;
    for (int t = 0; t < 16; t++) {
        frame();
        std::vector<std::pair<int, int>> now;
        for (int s = 2; s <= 6; s++) now.push_back({at(s)->x, at(s)->y});
        places.push_back(now);
    }
    // Starts at the second frame because a link is compared with its predecessor's place one frame
    // earlier. Index 0 is the boss in slot 2, index 4 the last segment in slot 6.
    for (int t = 1; t < 16; t++)
        for (int k = 1; k < 5; k++)
            EXPECT_EQ(places[t][k], places[t - 1][k - 1]) << "frame " << t << ", slot " << k + 2;
    // The loop above would also hold if nothing moved at all. By its rule the tail now stands
    // where the boss was four frames ago, so the two places must differ.
    EXPECT_NE(places[15][0], places[15][4]) << "the boss has moved away from its tail";
}

TEST_F(bosses, the_hopping_boss_dies_opening_the_passage_and_its_segments_burst_in_turn) {
    // Pairs of column and row. The map is stored column by column, so {15, 7} is tile 15 *
    // MAP_ROWS + 7.
    const int passage[5][2] = {{15, 7}, {16, 6}, {16, 7}, {17, 6}, {17, 7}};
    hopping_boss_with_segments();
    frames(3);
    // Death is noticed in the object's own update: one frame after the energy reaches 0 the boss,
    // the flag, the tiles and all four segments have changed together.
    at(2)->energy = 0;
    frame();
    EXPECT_EQ(at(2)->kind, KIND_DYING);
    EXPECT_EQ(at(2)->frame, 3);
    EXPECT_EQ(at(2)->box_class, BOX_DEADLY);
    EXPECT_EQ(g->item_flags[1], 0);
    EXPECT_EQ(g->item_flags[2], 1);
    for (const auto& p : passage) EXPECT_EQ(g->map.tiles[p[0] * MAP_ROWS + p[1]], 34) << p[0] << ", " << p[1];
    for (int s = 3; s <= 6; s++) {
        EXPECT_EQ(at(s)->kind, KIND_DELAYED_BLAST) << "slot " << s;
        EXPECT_EQ(at(s)->aux, s - 2) << "slot " << s;
    }
    // Slot 3 bursts two frames later, slot 6 five; the remains stay deadly.
    for (int later = 1; later <= 5; later++) {
        frame();
        for (int s = 3; s <= 6; s++) {
            // The delay in aux is s - 2 and the burst comes one frame after it has run out: slot 4
            // holds 2 and bursts on the third frame. The slot numbers stay good only while no
            // object before them leaves the table, which must hold for these five frames.
            bool burst = later >= s - 1;
            EXPECT_EQ(at(s)->kind, burst ? KIND_DYING : KIND_DELAYED_BLAST) << "slot " << s << ", " << later << " later";
            if (later == s - 1) {
                EXPECT_EQ(at(s)->frame, 2);
            }
            EXPECT_EQ(at(s)->box_class, BOX_DEADLY);
        }
    }
}

TEST_F(bosses, the_bobbing_boss_opens_its_mouth_and_may_release_a_bomber) {
    int released = 0, kept = 0;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SetUp();
        int s = add(KIND_BOBBING_BOSS, 30, 85, 24, 15);
        g->random_state = seed;
        dice d(seed);
        const int frames_seen[] = {2, 3, 2, 1, 2, 3, 2, 1, 2, 3, 2, 1};
        const int ys[] = {83, 81, 79, 77, 75, 73, 71, 69, 71, 73, 75, 77};
        for (int i = 0; i < 12; i++) {
            int before = at(s)->frame, y = at(s)->y, count = g->object_count;
            // The draw is made only when the mouth was at picture 1 before the update, here at i =
            // 0, 4 and 8. The short circuit matters: drawing in the other frames would put the
            // dice out of step with the game.
            bool bomber = before == 1 && d(4) == 0;
            update(s);
            ASSERT_EQ(g->random_state, d.state()) << "seed " << seed << ", frame " << i;
            EXPECT_EQ(at(s)->frame, frames_seen[i]);
            EXPECT_EQ(at(s)->y, ys[i]);
            ASSERT_EQ(g->object_count, count + (bomber ? 1 : 0));
            if (!bomber) {
                kept += before == 1;
                continue;
            }
            released++;
            const object* b = at(g->object_count);
            EXPECT_EQ(b->kind, KIND_BOMBER);
            EXPECT_EQ(b->x, 29);
            // The bomber's row comes from the boss's y before its move: released in the first
            // update it starts at 85 + 5 = 90, though the boss is at 83 by then.
            EXPECT_EQ(b->y, y + 5);
            EXPECT_EQ(b->sprite, 10);
            EXPECT_EQ(b->energy, 2);
            EXPECT_EQ(b->box_class, BOX_CREATURE);
        }
    }
    EXPECT_GT(released, 0);
    EXPECT_GT(kept, 0);
    // A full table keeps the bomber in; the mouth goes on.
    SetUp();
    int s = add(KIND_BOBBING_BOSS, 30, 85, 24, 15);
    while (g->object_count < OBJECT_SLOTS - 1) add(KIND_STILL, 2, 2, 8, 0);
    // Picture 1 is restored before each update so that all twenty could let a bomber out; with
    // this many seeds a missing check for a full table would show.
    for (uint32_t seed = 0; seed < 20; seed++) {
        at(s)->frame = 1;
        g->random_state = seed;
        update(s);
        EXPECT_EQ(g->object_count, 15);
        EXPECT_EQ(at(s)->frame, 2);
    }
}

TEST_F(bosses, the_bobbing_boss_shows_its_damage_below_seven) {
    // Energies 7 and 6 pin both sides of the limit. The picture must already be right after a
    // single update.
    struct { int energy, sprite; } cases[] = {{15, 24}, {7, 24}, {6, 37}, {1, 37}};
    for (auto c : cases) {
        SetUp();
        int s = add(KIND_BOBBING_BOSS, 30, 85, 24, c.energy);
        update(s);
        EXPECT_EQ(at(s)->sprite, c.sprite) << "energy " << c.energy;
    }
}

TEST_F(bosses, the_base_rides_under_the_bobbing_boss_and_goes_when_it_dies) {
    add(KIND_BOBBING_BOSS, 30, 85, 24, 15);
    add(KIND_BOSS_BASE, 30, 100, 25, 0);
    add(KIND_DOOR, 40, 106, 17, 0);
    for (int t = 0; t < 20; t++) {
        int y = at(2)->y, dy = at(2)->dy;
        frame();
        // The base's row follows from the boss's y and dy as they were before the frame: y 80 and
        // dy -2 would put it at 80 - 2 + 17 = 95.
        EXPECT_EQ(at(3)->y, y + dy + 17) << "frame " << t;
    }
    // Bombers are added at the end of the table, behind the door in slot 4, so cutting the count
    // drops them and leaves the player, boss, base and door.
    g->object_count = 4;  // without the bombers it let out
    at(2)->energy = 0;
    frame();
    EXPECT_EQ(at(2)->kind, KIND_DYING);
    EXPECT_EQ(at(2)->frame, 3);
    EXPECT_EQ(at(2)->aux, 255) << "a slow death";
    EXPECT_EQ(g->item_flags[2], 0);
    ASSERT_EQ(g->object_count, 4) << "the base stays this frame";
    // The base goes one frame after the boss has turned into a dying object. Its removal closes
    // the gap, which moves the door from slot 4 to slot 3.
    frame();
    EXPECT_EQ(g->object_count, 3);
    EXPECT_EQ(at(3)->kind, KIND_DOOR);
}

TEST_F(bosses, the_cannon_boss_fires_a_ball_each_time_it_opens) {
    bool fired_up = false, fired_down = false;
    for (uint32_t seed = 0; seed < 8; seed++) {
        SetUp();
        int s = add(KIND_CANNON_BOSS, 22, 84, 27, 20);
        g->random_state = seed;
        dice d(seed);
        for (int i = 0; i < 30; i++) {
            int before = at(s)->frame, count = g->object_count;
            // The ball's speed is drawn from -10 to 9 on leaving picture 1, and the chance of one
            // in seven to reopen is drawn at picture 3. Picture 2 draws nothing, so no update
            // draws twice.
            int ball_dy = before == 1 ? d(20) - 10 : 0;
            bool reopens = before == 3 && d(7) == 0;
            update(s);
            ASSERT_EQ(g->random_state, d.state()) << "seed " << seed << ", frame " << i;
            EXPECT_EQ(at(s)->x, 22);
            EXPECT_EQ(at(s)->y, 84);
            int expected = before == 1 ? 2 : before == 2 ? 3 : reopens ? 1 : 3;
            EXPECT_EQ(at(s)->frame, expected);
            ASSERT_EQ(g->object_count, count + (before == 1 ? 1 : 0));
            if (before != 1) continue;
            const object* b = at(g->object_count);
            EXPECT_EQ(b->kind, KIND_BALL);
            EXPECT_EQ(b->x, 22);
            EXPECT_EQ(b->y, 84);
            EXPECT_EQ(b->sprite, 8);
            EXPECT_EQ(b->energy, 0);
            EXPECT_EQ(b->dx, -1);
            EXPECT_EQ(b->dy, ball_dy);
            EXPECT_EQ(b->saved_dy, ball_dy);
            (ball_dy < 0 ? fired_up : fired_down) = true;
            g->object_count = uint8_t(count);  // keep the table from filling
        }
    }
    EXPECT_TRUE(fired_up && fired_down);
    // With a full table no ball is made and no speed drawn.
    SetUp();
    int s = add(KIND_CANNON_BOSS, 22, 84, 27, 20);
    while (g->object_count < OBJECT_SLOTS - 1) add(KIND_STILL, 2, 2, 8, 0);
    g->random_state = 5;
    update(s);
    EXPECT_EQ(at(s)->frame, 2);
    EXPECT_EQ(g->object_count, 15);
    // The unchanged state shows that room in the table is checked before the speed is drawn. The
    // other order would shift all later random numbers whenever the table is full.
    EXPECT_EQ(g->random_state, 5u);
}

// The final boss: frame 2 between each of 1, 3 and 4; after 1 or 4 always 3,
// then a draw: 0 gives 1, anything else 4 and a homing shot.
TEST_F(bosses, the_final_boss_shifts_and_fires_a_homing_shot_after_frame_four) {
    bool fired = false, held = false;
    for (uint32_t seed = 0; seed < 10; seed++) {
        SetUp();
        int s = add(KIND_FINAL_BOSS, 65, 83, 26, 25);
        g->random_state = seed;
        dice d(seed);
        std::vector<int> frames_seen, expected;
        for (int i = 0; i < 24; i++) {
            int before = at(s)->frame, y = at(s)->y, count = g->object_count;
            // A nonzero aux at picture 2 means that 3 comes next without a draw. From the start
            // the pictures run 2, 3, 2 and then a draw, so one update in four draws: six in these
            // 24.
            bool draws = before == 2 && at(s)->aux == 0;
            int next = before != 2 ? 2 : !draws ? 3 : d(2) == 0 ? 1 : 4;
            update(s);
            ASSERT_EQ(g->random_state, d.state()) << "seed " << seed << ", frame " << i;
            frames_seen.push_back(at(s)->frame);
            expected.push_back(next);
            // Indexed by picture, with entry 0 unused: the boss leans one column left of 64 in
            // picture 4 and one right in picture 1.
            const int x_of[5] = {0, 65, 64, 64, 63};
            EXPECT_EQ(at(s)->x, x_of[at(s)->frame]) << "in frame " << int(at(s)->frame);
            EXPECT_LE(std::abs(at(s)->y - y), 2);
            EXPECT_GE(at(s)->y, 64);
            // The boss starts at 83, outside this range, so its first step has to go up.
            EXPECT_LE(at(s)->y, 82);
            ASSERT_EQ(g->object_count, count + (next == 4 ? 1 : 0));
            if (next == 4) {
                fired = true;
                const object* shot = at(g->object_count);
                EXPECT_EQ(shot->kind, KIND_HOMING_SHOT);
                EXPECT_EQ(shot->x, 63) << "one column before the boss's 64";
                EXPECT_EQ(shot->y, y + 28);
                EXPECT_EQ(shot->frame, 1);
                EXPECT_EQ(shot->sprite, 30);
                EXPECT_EQ(shot->energy, 3);
                EXPECT_EQ(shot->dy, 8);
                EXPECT_EQ(shot->box_class, BOX_CREATURE);
                g->object_count = uint8_t(count);
            } else if (draws) {
                held = true;
            }
        }
        EXPECT_EQ(frames_seen, expected) << "seed " << seed;
        EXPECT_EQ(std::vector<int>(frames_seen.begin(), frames_seen.begin() + 3), (std::vector<int>{2, 3, 2}));
    }
    EXPECT_TRUE(fired && held);
}

// Fired at column 63, a homing shot drifts one column left per update and is
// removed by its 23rd, the first to find it left of column 42.
TEST_F(bosses, a_homing_shot_follows_the_players_row_and_expires) {
    place_player(30, 90);
    int s = add(KIND_HOMING_SHOT, 63, 100, 30, 3);
    // After the first four updates the shot closes in on the player's row by one a step: 106 at
    // the fourth, 90 at the twentieth, where it stays. The picture climbs from 1 to 5 in those
    // first four and then holds.
    const int ys[] = {103, 106, 105, 106, 105, 104, 103, 102, 101, 100, 99, 98, 97, 96, 95, 94, 93, 92, 91, 90, 90, 90};
    const int fs[] = {2, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    for (int i = 0; i < 22; i++) {
        update(s);
        ASSERT_EQ(g->object_count, 2) << "update " << i + 1;
        EXPECT_EQ(at(s)->x, 62 - i);
        EXPECT_EQ(at(s)->y, ys[i]) << "update " << i + 1;
        EXPECT_EQ(at(s)->frame, fs[i]) << "update " << i + 1;
    }
    EXPECT_EQ(at(s)->x, 41);
    update(s);
    EXPECT_EQ(g->object_count, 1) << "removed at its 23rd update";

    // With no energy left the shot leaves the table in its first update, without turning into a
    // dying object first.
    s = add(KIND_HOMING_SHOT, 63, 100, 30, 0);
    update(s);
    EXPECT_EQ(g->object_count, 1) << "shot down";
}

// Every boss clears its own flag as it dies, so that its level no longer
// places it; the two slow deaths and the victory countdown are set here.
TEST_F(bosses, each_boss_clears_its_flag_and_is_not_placed_again) {
    struct case_ {
        int level;
        int8_t kind;
        int flag, death_frame, aux;
    } cases[] = {
        {8, KIND_HOPPING_BOSS, 1, 3, -1},
        {12, KIND_BOBBING_BOSS, 2, 3, 255},
        {16, KIND_CANNON_BOSS, 3, 4, 255},
        {20, KIND_FINAL_BOSS, 4, 5, 255},
    };
    // Only slot 2 is updated after the level is set up, so the flags and the countdown checked
    // below are the boss's own doing. An aux of -1 in the table means that the value isn't
    // checked.
    for (const case_& c : cases) {
        SetUp();
        g->level = uint8_t(c.level);
        set_up_level(g);
        ASSERT_GE(g->object_count, 2) << "level " << c.level;
        ASSERT_EQ(at(2)->kind, c.kind) << "level " << c.level;
        int placed = g->object_count;
        at(2)->energy = 0;
        update(2);
        EXPECT_EQ(at(2)->kind, KIND_DYING) << "level " << c.level;
        EXPECT_EQ(at(2)->frame, c.death_frame) << "level " << c.level;
        EXPECT_EQ(at(2)->box_class, BOX_DEADLY) << "level " << c.level;
        if (c.aux >= 0) {
            EXPECT_EQ(at(2)->aux, c.aux) << "level " << c.level;
        }
        for (int f = 1; f <= 4; f++) EXPECT_EQ(g->item_flags[f], f == c.flag ? 0 : 1) << "level " << c.level;
        EXPECT_EQ(g->victory_countdown, c.kind == KIND_FINAL_BOSS ? 20 : 0);
        if (c.kind == KIND_FINAL_BOSS) {
            EXPECT_EQ(at(2)->x, 65);
        }

        // Setting up the same level again with the flag now 0 must leave the boss out, and the
        // table must come out shorter than the first time.
        set_up_level(g);
        for (int s = 2; s <= g->object_count; s++) EXPECT_NE(at(s)->kind, c.kind) << "level " << c.level;
        EXPECT_LT(g->object_count, placed) << "level " << c.level;
    }
}

}  // namespace
