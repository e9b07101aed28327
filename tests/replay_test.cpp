// The replay harness itself, on stand-in games, and the replays of the game.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/check.h"
#include "game/clock.h"
#include "game/game.h"
#include "game/input.h"
#include "replay.h"
#include "test_art.h"

namespace {

game_state* fresh_state(const asset_set* set, const game_options* o) {
    static game_state g;
    std::memset(static_cast<void*>(&g), 0, sizeof g);
    g.assets = set;
    g.user_data = o->user_data;
    g.tick_hook = o->tick_hook;
    g.key_hook = o->key_hook;
    g.key_repeat = o->key_repeat;
    g.original = o->original;
    g.smooth = o->smooth;
    set_frame_rate(&g, 30);
    return &g;
}

// Counts its frames and adds up the codes of the keys typed.
[[noreturn]] void frame_counter(const asset_set* set, const game_options* o) {
    game_state* g = fresh_state(set, o);
    g->level = 1;
    g->lives = 6;
    for (;;) {
        tick_wait(g, 0);
        while (key_waiting(&g->keyboard)) g->score += key_read(&g->keyboard);
        g->tick_counter++;
    }
}

[[noreturn]] void fails_a_check(const asset_set* set, const game_options* o) {
    game_state* g = fresh_state(set, o);
    g->object_count = OBJECT_SLOTS - 1;
    add_object(g, 0, 0, 1, 1, KIND_STILL, 1);
    std::_Exit(3);
}

[[noreturn]] void never_waits(const asset_set*, const game_options*) {
    volatile unsigned n = 0;
    for (;;) n = n + 1;
}

[[noreturn]] void pumps_without_sleeping(const asset_set* set, const game_options* o) {
    game_state* g = fresh_state(set, o);
    for (;;) pump_input(g);
}

bool score_reached_30(const game_state* g, int) { return g->score >= 30; }

struct replays : testing::Test {
    test_art art;
    std::string blank_frame;

    void SetUp() override {
        std::vector<uint8_t> zeros(PAGE_BYTES);
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08x", frame_hash(zeros.data()));
        blank_frame = hex;
    }
    replay_options stand_in(void (*entry)(const asset_set*, const game_options*)) {
        replay_options o;
        o.set = art.set.get();
        o.original = true;
        o.entry = entry;
        return o;
    }
};

}  // namespace

TEST_F(replays, DumpTheStateAtTheirTimeWithTheKeysDeliveredOnVirtualTime) {
    replay_options o = stand_in(frame_counter);
    o.dump_at = 1000;
    // Frames end every two ticks (110 ms on this clock); A (30) is typed at 500.
    EXPECT_EQ(run_replay({{500, 30, true}, {600, 30, false}}, o),
              "t=1000 at=poll level=1 x=0 y=0 pose=0 kind=0 energy=0 lives=6 score=30 exit=0 objects=0 "
              "tick=9 scroll=0 mode=original smooth=1 fps=30 presents=28 frame=" + blank_frame);
}

TEST_F(replays, DumpWhenTheirConditionHoldsAtAWait) {
    replay_options o = stand_in(frame_counter);
    o.dump_when = score_reached_30;
    EXPECT_EQ(run_replay({{500, 30, true}, {600, 30, false}}, o),
              "t=550 at=tick0 level=1 x=0 y=0 pose=0 kind=0 energy=0 lives=6 score=30 exit=0 objects=0 "
              "tick=5 scroll=0 mode=original smooth=1 fps=30 presents=15 frame=" + blank_frame);
}

TEST_F(replays, TellHowTheChildEndedWithoutADump) {
    struct {
        const char* name;
        void (*entry)(const asset_set*, const game_options*);
        std::vector<replay_key> script;
        uint32_t virtual_limit;
        const char* result;
    } cases[] = {
        {"the window closed", frame_counter, {{700, REPLAY_CLOSE, true}}, 600000, "exit 0"},
        {"a failed check", fails_a_check, {}, 600000, "signal 6"},
        {"a loop that never reaches a wait", never_waits, {}, 600000,
         "timeout: no wait reached within 300 ms"},
        {"a wait that never sleeps", pumps_without_sleeping, {}, 600000,
         "spinning: 100000 polls without a sleep at t=1"},
        {"no dump in virtual time", frame_counter, {}, 2000, "virtual limit: no dump by t=2000"},
    };
    for (auto& c : cases) {
        replay_options o = stand_in(c.entry);
        o.virtual_limit = c.virtual_limit;
        o.real_limit_ms = 300;
        EXPECT_EQ(run_replay(c.script, o), c.result) << c.name;
    }
}

TEST_F(replays, LoadTheAssetsFolderTheyAreGiven) {
    replay_options o = stand_in(frame_counter);
    o.set = nullptr;  // the build's open assets
    o.dump_at = 0;
    EXPECT_EQ(run_replay({}, o).substr(0, 16), "t=0 at=tick0 lev");
    o.assets = "/nonexistent/assets";
    EXPECT_EQ(run_replay({}, o).substr(0, 8), "assets: ");
}

TEST(GameReplays, TheWindowsCloseButtonQuitsTheGameWithStatusZero) {
    for (bool original : {false, true}) {
        replay_options o;
        o.original = original;
        EXPECT_EQ(run_replay({{0, REPLAY_CLOSE, true}}, o), "exit 0") << original;
        EXPECT_EQ(run_replay({{2000, REPLAY_CLOSE, true}}, o), "exit 0") << original;
    }
}
