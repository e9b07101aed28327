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
#include "host/audio.h"
#include "replay.h"
#include "replay_script.h"
#include "test_art.h"

namespace {

// Wipes and fills one static game_state, so a later call in the same process resets the state the
// earlier pointer names. The zeros from memset are what the dumps below print as x=0, pose=0 or
// objects=0, and the rate set here is their fps=30.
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

// Counts its frames and adds up the codes of the keys typed, until a quit.
int frame_counter(const asset_set* set, const game_options* o) {
    // Level and lives are set to values other than zero so that the dump lines show they were read
    // from this state.
    game_state* g = fresh_state(set, o);
    g->level = 1;
    g->lives = 6;
    return play_until_quit(
        [](void* state) {
            game_state* s = static_cast<game_state*>(state);
            for (;;) {
                // Keys are read after the wait and the frame is counted last. A key typed at 500
                // is therefore added when the wait ending at 550 returns, and the next wait starts
                // with tick_counter 5.
                tick_wait(s, 0);
                while (key_waiting(&s->keyboard)) s->score += key_read(&s->keyboard);
                s->tick_counter++;
            }
        },
        g);
}

[[noreturn]] int fails_a_check(const asset_set* set, const game_options* o) {
    game_state* g = fresh_state(set, o);
    // With the count at OBJECT_SLOTS - 1, add_object is expected to abort on its check, which the
    // case table sees as signal 6. Status 3 is reached just when add_object returns.
    g->object_count = OBJECT_SLOTS - 1;
    add_object(g, 0, 0, 1, 1, KIND_STILL, 1);
    std::_Exit(3);
}

[[noreturn]] int never_waits(const asset_set*, const game_options*) {
    // The volatile accesses count as side effects, so the compiler may not drop the endless loop,
    // and unsigned arithmetic wraps without undefined behaviour.
    volatile unsigned n = 0;
    for (;;) n = n + 1;
}

[[noreturn]] int pumps_without_sleeping(const asset_set* set, const game_options* o) {
    game_state* g = fresh_state(set, o);
    // Nothing here sleeps, so virtual time stands still and the count of polls has to end the run,
    // not a time limit.
    for (;;) pump_input(g);
}

// Starts a tune, plays an effect, stops, then counts frames.
int sounds_then_counts(const asset_set* set, const game_options* o) {
    tone t = {1000, 0, 1, 65536};
    audio_play(&t, 1, 1);
    audio_play(&t, 1, 0);
    audio_stop();
    // The state is wiped after the sounds were played, yet the dump still reports plays=2 stops=1,
    // so those counts live outside game_state.
    return frame_counter(set, o);
}

// Calls a wait's hook with a state that says it is the lookahead copy.
[[noreturn]] int hook_in_a_copy(const asset_set* set, const game_options* o) {
    game_state* g = fresh_state(set, o);
    // One whole wait passes first, which is why the expected message says t=110.
    tick_wait(g, 0);
    g->lookahead = 1;
    // The replay's own hook, which fresh_state copied from the options, is called directly while
    // the lookahead mark is set.
    g->tick_hook(g, 0, g->user_data);
    std::_Exit(3);
}

bool score_reached_30(const game_state* g, int) { return g->score >= 30; }
// The comma operator adds first and then yields false. With that answer the waits keep their 110
// ms length.
bool add_100(game_state* g, int) { return g->score += 100, false; }
std::string lives_and_level(const game_state* g) {
    return "lives " + std::to_string(g->lives) + " on level " + std::to_string(g->level);
}

struct replays : testing::Test {
    test_art art;
    std::string blank_frame;

    void SetUp() override {
        // The small games draw nothing, so the frame= field of their dumps must be the hash of a
        // page of zeros.
        std::vector<uint8_t> zeros(PAGE_BYTES);
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08x", frame_hash(zeros.data()));
        blank_frame = hex;
    }
    // The options borrow the asset set from art, so the fixture must outlive the run.
    replay_options stand_in(int (*entry)(const asset_set*, const game_options*)) {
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
    // 1000 falls inside the wait that began at 990, hence at=poll, with nine waits finished.
    o.dump_at = 1000;
    // Frames end every two ticks (110 ms on this clock); A (30) is typed at 500.
    EXPECT_EQ(run_replay({{500, 30, true}, {600, 30, false}}, o),
              "t=1000 at=poll level=1 x=0 y=0 pose=0 kind=0 energy=0 lives=6 score=30 exit=0 objects=0 "
              "tick=9 scroll=0 mode=original smooth=1 fps=30 presents=28 frame=" + blank_frame + " plays=0 stops=0");
}

TEST_F(replays, DumpWhenTheirConditionHoldsAtAWait) {
    replay_options o = stand_in(frame_counter);
    // The condition is tested at waits: the key comes at 500, but the score first reads 30 at the
    // wait that starts at 550.
    o.dump_when = score_reached_30;
    EXPECT_EQ(run_replay({{500, 30, true}, {600, 30, false}}, o),
              "t=550 at=tick0 level=1 x=0 y=0 pose=0 kind=0 energy=0 lives=6 score=30 exit=0 objects=0 "
              "tick=5 scroll=0 mode=original smooth=1 fps=30 presents=15 frame=" + blank_frame + " plays=0 stops=0");
}

TEST_F(replays, TakeADumpAtEachTimeInOneRunAndTellWhyOnesAreMissing) {
    replay_options o = stand_in(frame_counter);
    o.dumps_at = {300, 1000, 2000};
    o.on_tick = add_100;
    o.describe = lives_and_level;
    std::vector<std::string> lines = run_replay_dumps({{500, 30, true}, {600, 30, false}, {1500, REPLAY_CLOSE, true}}, o);
    // There is one line for each requested time, even for 2000, which the close at 1500 cuts off.
    ASSERT_EQ(lines.size(), 3u);
    // The hook adds 100 at each tick wait, every 110 ms from 0.
    EXPECT_EQ(lines[0], "t=300 at=poll level=1 x=0 y=0 pose=0 kind=0 energy=0 lives=6 score=300 exit=0 objects=0 "
                        "tick=2 scroll=0 mode=original smooth=1 fps=30 presents=8 frame=" + blank_frame +
                        " plays=0 stops=0 lives 6 on level 1");
    // Ten waits have started by 1000, at 0, 110 and so on up to 990, and the A typed at 500 adds
    // 30, which makes 1030.
    EXPECT_EQ(dump_field(lines[1], "score"), 100 * 10 + 30) << lines[1];
    EXPECT_EQ(lines[2], "exit 0") << "the close came before the last time";
}

TEST_F(replays, CountTheSoundsAndDumpTheStateAsTheProcessEnds) {
    replay_options o = stand_in(sounds_then_counts);
    // The dump follows the exit status. At the close at 700 the last finished wait ended at 660,
    // so tick is 6.
    o.dump_at_exit = true;
    EXPECT_EQ(run_replay({{500, 30, true}, {600, 30, false}, {700, REPLAY_CLOSE, true}}, o),
              "exit 0: t=700 at=exit level=1 x=0 y=0 pose=0 kind=0 energy=0 lives=6 score=30 exit=0 objects=0 "
              "tick=6 scroll=0 mode=original smooth=1 fps=30 presents=19 frame=" + blank_frame +
              " plays=2 stops=1");
}

TEST_F(replays, TellHowTheChildEndedWithoutADump) {
    struct {
        const char* name;
        int (*entry)(const asset_set*, const game_options*);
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
        {"a hook that runs in the lookahead copy", hook_in_a_copy, {}, 600000,
         "lookahead: a wait's hook ran in the lookahead copy at t=110"},
        {"no dump in virtual time", frame_counter, {}, 2000, "virtual limit: no dump by t=2000"},
    };
    for (auto& c : cases) {
        replay_options o = stand_in(c.entry);
        // The last case lowers this to 2000 to make the virtual limit itself the answer; the other
        // cases must end long before 600000.
        o.virtual_limit = c.virtual_limit;
        // Short only where the timeout is the answer: the others end by
        // themselves, and a sanitizer build on two busy cores plays slowly.
        o.real_limit_ms = c.entry == never_waits ? 300 : 60000;
        EXPECT_EQ(run_replay(c.script, o), c.result) << c.name;
    }
}

TEST_F(replays, LoadTheAssetsFolderTheyAreGiven) {
    replay_options o = stand_in(frame_counter);
    o.set = nullptr;  // the build's open assets
    // Time 0 is the first tick wait, so a game that started answers with at=tick0 and not with a
    // load error.
    o.dump_at = 0;
    EXPECT_EQ(run_replay({}, o).substr(0, 16), "t=0 at=tick0 lev");
    o.assets = "/nonexistent/assets";
    EXPECT_EQ(run_replay({}, o).substr(0, 8), "assets: ");
}

TEST(GameReplays, TheWindowsCloseButtonQuitsTheGameWithStatusZero) {
    for (bool original : {false, true}) {
        // No entry is set, so the game itself runs, on the default assets.
        replay_options o;
        o.original = original;
        EXPECT_EQ(run_replay({{0, REPLAY_CLOSE, true}}, o), "exit 0") << original;
        // The close at 0 meets the game as it starts, the one at 2000 once it has been running for
        // a while.
        EXPECT_EQ(run_replay({{2000, REPLAY_CLOSE, true}}, o), "exit 0") << original;
    }
}
