// The sound effects and tunes the world asks for, read from the sound queue
// and the host's tone lists. They need the sound module: until it records its
// queue these tests are skipped.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/doors.h"
#include "game/items.h"
#include "render/text.h"
#include "world_fixture.h"

namespace {

// Worlds are set up by hand, stepped, and then checked in two places. Effects are read in order
// from the sound queue through queued(), while tunes, the jingle and stops are found in w.plays,
// where an empty tone list means silence. Tests that look at several frames set sound_queue_count
// to 0 before each one, so that a reading covers that frame alone.
constexpr int EMPTY_LEVEL = 7;

#define NEEDS_SOUND() \
    if (!sound_queue_records()) GTEST_SKIP() << "queue_sound records nothing yet"

// Each case gets a fresh world and exactly one frame. The whole queue is compared, so a surplus or
// misplaced effect fails as well; walking must queue nothing.
TEST(world_sounds, each_event_queues_its_effect) {
    NEEDS_SOUND();
    const struct {
        const char* name;
        std::function<void(world&)> set_up;
        std::vector<int> queued;
    } cases[] = {
        {"landing", [](world& w) { w.enter(EMPTY_LEVEL, 10, STAND_Y - 2, POSE_FALL_RIGHT); }, {SOUND_LANDING}},
        {"walking", [](world& w) { w.enter(EMPTY_LEVEL, 10), w.hold(KEY_RIGHT); }, {}},
        {"stomp",
         [](world& w) {
             // The hero is 19 rows high, so at y 91 its feet are at 110, two rows above the
             // creature's top at 112, and the fall closes that gap within the frame.
             w.enter(EMPTY_LEVEL, 10, 112 - 19 - 2, POSE_FALL_RIGHT);
             w.add(KIND_STILL, SPRITE_CREATURE, 1, 10, 112, 5, true);
         },
         {SOUND_STOMP}},
        {"shot fired",
         [](world& w) {
             w.enter(EMPTY_LEVEL, 10);
             w.g->carried[CARRIED_WEAPON] = 1;
             w.hold(KEY_SPACE);
         },
         {SOUND_SHOT}},
        {"shot hit, then a stomp",
         [](world& w) {
             w.enter(EMPTY_LEVEL, 10, 112 - 19 - 2, POSE_FALL_RIGHT);
             w.add(KIND_STILL, SPRITE_CREATURE, 1, 10, 112, 5, true);
             w.add(KIND_STILL, SPRITE_CREATURE, 1, 30, 60, 5, true);
             w.g->shot_count = 1;
             // The shot starts right on the second creature, far from the player. Its hit is
             // queued before the stomp although the stomped creature was added first.
             w.g->shots[0] = {30, 60, 0, 0, 2, 80};
         },
         {SOUND_HIT, SOUND_STOMP}},
        {"last frame of a death",
         [](world& w) {
             w.enter(EMPTY_LEVEL, 10);
             w.add(KIND_DYING, SPRITE_CREATURE, 5, 20, 40, 0, true);
         },
         {SOUND_DYING}},
        {"two deaths",
         [](world& w) {
             w.enter(EMPTY_LEVEL, 10);
             w.add(KIND_DYING, SPRITE_CREATURE, 1, 20, 40, 0, true);
             // Two creatures at different stages of dying give two entries: equal effects are not
             // merged in the queue.
             w.add(KIND_DYING, SPRITE_CREATURE, 2, 24, 40, 0, true);
         },
         {SOUND_DYING, SOUND_DYING}},
        {"locked door",
         [](world& w) {
             w.enter(EMPTY_LEVEL, 10);
             int d = w.add(KIND_DOOR, 17, 1, 10, 106, 0, true);
             w.g->objects[d].aux = WARP_NEEDS_KEY;
             w.hold(KEY_DOWN);
         },
         {SOUND_LOCKED}},
        {"energy with full energy",
         [](world& w) {
             w.enter(EMPTY_LEVEL, 10);
             // The effect depends on the lives already held: at five, picking up energy sounds
             // like an extra life.
             set_lives(w.g, 5);
             w.add(KIND_ITEM, SPRITE_ITEMS, ITEM_ENERGY, 10, 112, 1, true);
         },
         {SOUND_EXTRA_LIFE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world w;
        c.set_up(w);
        w.frame();
        EXPECT_EQ(queued(w.g), c.queued);
    }
}

TEST(world_sounds, a_locked_door_sounds_every_frame_while_down_is_held) {
    NEEDS_SOUND();
    world w;
    w.enter(EMPTY_LEVEL, 10);
    int d = w.add(KIND_DOOR, 17, 1, 10, 106, 0, true);
    w.g->objects[d].aux = WARP_NEEDS_COMPANION;
    w.hold(KEY_DOWN);
    for (int frame = 0; frame < 3; frame++) {
        w.g->sound_queue_count = 0;
        w.frame();
        EXPECT_EQ(queued(w.g), std::vector<int>{SOUND_LOCKED}) << "frame " << frame;
    }
    // With the key up the same door must be silent, which ties the sound to the key and not just
    // to standing there.
    w.release(KEY_DOWN);
    w.g->sound_queue_count = 0;
    w.frame();
    EXPECT_EQ(queued(w.g), std::vector<int>{});
}

TEST(world_sounds, a_death_animation_sounds_in_every_frame_including_its_last) {
    NEEDS_SOUND();
    world w;
    w.enter(EMPTY_LEVEL, 10);
    // Starting at frame 3 leaves frames 3, 4 and 5, one for each pass of the loop; the fourth
    // frame afterwards must be silent.
    w.add(KIND_DYING, SPRITE_CREATURE, 3, 20, 40, 0, true);
    for (int frame = 0; frame < 3; frame++) {
        w.g->sound_queue_count = 0;
        w.frame();
        EXPECT_EQ(queued(w.g), std::vector<int>{SOUND_DYING}) << "frame " << frame;
    }
    EXPECT_EQ(w.g->object_count, 1);
    w.g->sound_queue_count = 0;
    w.frame();
    EXPECT_EQ(queued(w.g), std::vector<int>{});
}

TEST(world_sounds, a_smooth_landing_sounds_once) {
    NEEDS_SOUND();
    world w;
    // These values are set by hand because no frame has been drawn yet; the assertion after
    // stepping_check makes sure that smooth stepping really began.
    w.g->stepping.smooth_stepping = 1;
    w.g->scenes.finished_count = 1;
    w.enter(EMPTY_LEVEL, 10, STAND_Y - 6, POSE_FALL_RIGHT);
    stepping_check(w.g);
    ASSERT_TRUE(stepping_is_active(w.g));
    int landings = 0;
    for (int i = 0; i < 8; i++) {
        w.g->sound_queue_count = 0;
        // Moves the clock to the moment the current sub-step is due. Four sub-steps share 110 ms,
        // so sub-step 2 is due 55 ms after step_clock.
        w.now = uint32_t(w.g->stepping.step_clock + w.g->stepping.sub_step * 110 / 4);
        run_sub_steps(w.g);
        // Counts whatever was queued, so any other effect during the fall would also spoil the
        // total of 1.
        landings += int(queued(w.g).size());
    }
    EXPECT_TRUE(is_standing(w.player()));
    EXPECT_EQ(landings, 1);
    EXPECT_EQ(w.player()->frame, POSE_STAND_RIGHT);
}

TEST(world_sounds, an_extra_life_plays_its_jingle_at_the_end_of_the_frame) {
    NEEDS_SOUND();
    world w;
    w.enter(12, 3);
    // The item's 1000 points take the score from 9500 to 10500, and the life gained on the way
    // makes five.
    w.g->score = 9500;
    set_lives(w.g, 4);
    w.add(KIND_ITEM, SPRITE_ITEMS, ITEM_1000, 3, 112, 1);
    w.hold(KEY_LEFT);
    // Runs the level's own loop instead of a single w.frame(), so the queue is also played and
    // emptied, as the last check expects.
    play_level(w.g);
    ASSERT_EQ(w.g->lives, 5);
    // The jingle is known by its shape: three tones, periods 4000 first and 2000 last, not looped.
    // The size is tested first so that the indexing stays in range.
    bool jingle = false;
    for (const played& p : w.plays)
        jingle = jingle || (p.tones.size() == 3 && p.tones[0].period == 4000 && p.tones[2].period == 2000 && !p.loop);
    EXPECT_TRUE(jingle);
    EXPECT_EQ(w.g->sound_queue_count, 0);
}

TEST(world_sounds, ctrl_s_stops_everything_and_brings_the_tune_back_in_the_lobby) {
    NEEDS_SOUND();
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        world w;
        w.enter(level, 10);
        // Set by hand so that switching off has a tune to clear in level 2 as well.
        w.g->tune_playing = 1;
        w.hold(KEY_CTRL);
        w.type(KEY_S);
        w.frame();
        EXPECT_EQ(w.g->sound_on, 0);
        EXPECT_EQ(w.g->tune_playing, 0);
        ASSERT_FALSE(w.plays.empty());
        EXPECT_TRUE(w.plays.back().tones.empty()) << "stopped";
        // Counted after the stop, so that only what the second key press starts is measured: one
        // looped tune in level 1, nothing in level 2.
        size_t before = w.plays.size();
        w.type(KEY_S);
        w.frame();
        EXPECT_EQ(w.g->sound_on, 1);
        EXPECT_EQ(w.g->tune_playing, level == 1);
        if (level == 1) {
            ASSERT_EQ(w.plays.size(), before + 1);
            EXPECT_EQ(w.plays.back().loop, 1);
            EXPECT_EQ(w.g->tune_number, TUNE_TITLE);
        } else {
            EXPECT_EQ(w.plays.size(), before);
        }
    }
}

TEST(world_sounds, the_high_score_door_plays_its_tune_then_the_title_tune) {
    NEEDS_SOUND();
    world w;
    w.enter(EMPTY_LEVEL, 10);
    int d = w.add(KIND_DOOR, 17, 1, 10, 106, 0, true);
    w.g->objects[d].aux = WARP_HIGH_SCORES;
    w.hold(KEY_DOWN);
    w.frame();
    // Looped plays are taken as tunes and told apart by their number of tones. Only the last two
    // matter, since entering the level may have started one earlier.
    std::vector<size_t> tunes;
    for (const played& p : w.plays)
        if (p.loop) tunes.push_back(p.tones.size());
    ASSERT_GE(tunes.size(), 2u);
    EXPECT_EQ(tunes[tunes.size() - 2], size_t(TUNES[TUNE_HIGH_SCORE].count));
    EXPECT_EQ(tunes.back(), size_t(TUNES[TUNE_TITLE].count));
    EXPECT_EQ(w.g->tune_number, TUNE_TITLE);
}

}  // namespace
