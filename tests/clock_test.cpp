// The BIOS tick count, the frame pacer, and the tick wait, delay, key wait and
// scroll-in run on the virtual host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/clock.h"
#include "game/input.h"
#include "render/render.h"
#include "virtual_game.h"
#include "quit_status.h"

namespace {

using clock_waits = virtual_game;

// The low eight bits of a tick count, the form in which last_tick keeps it: tick 255 gives 255,
// tick 256 gives 0 and tick 257 gives 1.
uint8_t byte_of_tick(uint32_t tick) { return uint8_t(tick); }

// The virtual times at which the sleeps ended: the clock moves only by them.
std::vector<uint32_t> wakes(const std::vector<uint32_t>& sleeps) {
    // A running sum of the sleeps, counted from the start of the wait: sleeps of 50, 4, 46 and 9
    // ms end at 50, 54, 100 and 109. A test that needs the host's time adds its own start.
    std::vector<uint32_t> at;
    uint32_t t = 0;
    for (uint32_t ms : sleeps) at.push_back(t += ms);
    return at;
}

}  // namespace

TEST(BiosTicks, AreTheTimersTicksInSixtyFourBits) {
    // The rows come in pairs on both sides of a tick's start, as the count rounds down: 54 ms is
    // still tick 0 and 55 ms is tick 1. Those around 14061 ms cover the step from 255 to 256,
    // where the stored tick byte wraps.
    struct { uint32_t ms, ticks; } cases[] = {
        {0, 0}, {54, 0}, {55, 1}, {1000, 18}, {14005, 254}, {14006, 255}, {14060, 255}, {14061, 256},
        {3600000, 65543},          // an hour
        {0xFFFFFFFFu, 78196375u},  // the largest host time: a 32-bit product would overflow
    };
    for (auto& c : cases) EXPECT_EQ(bios_ticks(c.ms), c.ticks) << c.ms;
}

// ---- the frame pacer -------------------------------------------------------

namespace {

// Feeds the passes to a fresh pacer and returns those at which a frame was due. frame_due changes
// the pacer, so it is called exactly once a pass and in time order. The base is added only on the
// way in: the result stays relative to it, and one expected list serves for any base, even one
// from which the 32-bit time wraps.
std::vector<uint32_t> due_at(uint32_t fps, uint32_t refresh, const std::vector<uint32_t>& passes,
                             uint32_t base = 0) {
    frame_pacer p;
    pacer_init(&p, fps, refresh, base);
    std::vector<uint32_t> due;
    for (uint32_t t : passes)
        if (frame_due(&p, base + t)) due.push_back(t);
    return due;
}

// The end is included: 1040 gives 1041 passes, from 0 to 1040.
std::vector<uint32_t> every_ms(uint32_t until) {
    std::vector<uint32_t> t;
    for (uint32_t ms = 0; ms <= until; ms++) t.push_back(ms);
    return t;
}

// Passes that follow a display's vertical blanks at `hz`.
std::vector<uint32_t> blanks(uint32_t hz, int count) {
    std::vector<uint32_t> t;
    // Multiplies before it divides, so the rounding does not add up: at 60 Hz the blanks fall at
    // 0, 16, 33, 50 and 66, not at multiples of 16.
    for (int k = 0; k < count; k++) t.push_back(uint32_t(k * 1000 / int(hz)));
    return t;
}

// Evenly spaced passes, with no correction for the fraction: a step of 16 gives 0, 16, 32, 48,
// which drifts away from the true blanks of a 60 Hz display.
std::vector<uint32_t> every(uint32_t step, int count) {
    std::vector<uint32_t> t;
    for (int k = 0; k < count; k++) t.push_back(step * uint32_t(k));
    return t;
}

}  // namespace

TEST(FramePacer, SpacesFramesByTheClockOrByTheDisplay) {
    // Frame k is due at k * 1000 / 30, rounded down. The list runs on past 1000 to show that the
    // spacing holds when one second's window gives way to the next.
    const std::vector<uint32_t> thirty = {0,   33,  66,  100, 133, 166, 200, 233, 266, 300, 333,
                                          366, 400, 433, 466, 500, 533, 566, 600, 633, 666, 700,
                                          733, 766, 800, 833, 866, 900, 933, 966, 1000, 1033};
    struct {
        const char* name;
        uint32_t fps, refresh;
        std::vector<uint32_t> passes, due;
        // Added to the passes. 0xFFFFFE00 lies 512 ms before the 32-bit time wraps, so that row
        // wraps about half way through its passes.
        uint32_t base;
    } cases[] = {
        {"30 fps by the clock", 30, 0, every_ms(1040), thirty, 0},
        {"the same across the clock's wrap", 30, 0, every_ms(1040), thirty, 0xFFFFFE00u},
        {"60 fps on 60 Hz draws at every blank", 60, 60, blanks(60, 12), blanks(60, 12), 0},
        {"30 fps on 60 Hz draws at every second blank", 30, 60, blanks(60, 12),
         {0, 33, 66, 100, 133, 166}, 0},
        // Aligned, the display decides even when its blanks drift from the clock.
        {"30 fps on blanks 16 ms apart", 30, 60, every(16, 20), every(32, 10), 0},
        // Not aligned: the clock decides, a quarter interval (1 ms) early at most.
        {"60 fps on 144 Hz", 60, 144, blanks(144, 15), {0, 20, 34, 55, 69, 83}, 0},
    };
    // In the 144 Hz row the passes fall at 0, 6, 13, 20, 27, 34, 41, 48 and 55, and frames are due
    // at 16, 33 and 50. The pass at 13 is too early for 16, so 20 draws; 48 is 2 ms early for 50,
    // more than the 1 ms allowed, so 55 draws.
    for (auto& c : cases) EXPECT_EQ(due_at(c.fps, c.refresh, c.passes, c.base), c.due) << c.name;
}

// In the second run the frame of 33 is drawn at 66, which is 33 ms late. The window stays, so the
// frame of 66 goes out on the next pass, 67, and the one after it keeps its old place at 100, not
// 33 ms after 67.
TEST(FramePacer, AFrameMoreThanAnIntervalLateStartsANewWindow) {
    // Due at 0; the pass at 200 is 167 ms late for the frame of 33: no burst
    // of the five frames missed, the next one comes 33 ms after it.
    EXPECT_EQ(due_at(30, 0, {0, 200, 201, 232, 233, 234, 266}), (std::vector<uint32_t>{0, 200, 233, 266}));
    // Exactly one interval late keeps the window: the frame of 66 follows at once.
    EXPECT_EQ(due_at(30, 0, {0, 66, 67, 68, 99, 100}), (std::vector<uint32_t>{0, 66, 67, 100}));
}

TEST(FramePacer, AMissedBlankMakesThePassesShortForTenSeconds) {
    // An interval at 60 Hz is 16.67 ms, so a miss lies above 25 ms and below 83.3 ms: 83 still
    // counts and 84 does not.
    struct { uint32_t gap; bool missed; } cases[] = {
        {16, false}, {25, false},  // 1.5 intervals exactly is not yet a miss
        {26, true}, {83, true}, {84, false},  // 5 intervals and more: a pause, not a miss
    };
    for (auto& c : cases) {
        frame_pacer p;
        pacer_init(&p, 60, 60, 1000);
        frame_due(&p, 1000);
        frame_due(&p, 1000 + c.gap);
        // 600 is ten seconds of passes at 60 a second; the count is in passes, not in
        // milliseconds.
        EXPECT_EQ(p.unstable, c.missed ? 600u : 0u) << c.gap;
        // After a miss a pass sleeps only 1 ms; otherwise it sleeps 8, half of the 16 ms between
        // blanks.
        EXPECT_EQ(pacer_wait(&p, 1000 + c.gap), c.missed ? 1u : 8u) << c.gap;
    }
    frame_pacer p;
    pacer_init(&p, 60, 60, 0);
    frame_due(&p, 0);
    frame_due(&p, 33);
    // The gap of 33 ms sets the count to 600. These 599 passes, 16 ms apart and so not misses
    // themselves, take one off each and leave 1; the pass after the loop takes the last.
    for (int k = 1; k < 600; k++) frame_due(&p, 33 + 16 * uint32_t(k));
    EXPECT_EQ(p.unstable, 1u);
    EXPECT_EQ(pacer_wait(&p, 0), 1u);
    frame_due(&p, 33 + 16 * 600);
    EXPECT_EQ(pacer_wait(&p, 0), 8u);
}

TEST(FramePacer, WaitsUntilTheNextFrame) {
    frame_pacer p;
    pacer_init(&p, 30, 0, 0);
    ASSERT_TRUE(frame_due(&p, 0));  // the next frame is due at 33
    // The sleep is the time left until 33, but at least 1 ms: at the due time and after it the
    // answer is still 1, so a waiting loop lets the host's time move on.
    struct { uint32_t now, wait; } by_clock[] = {{0, 33}, {29, 4}, {30, 3}, {32, 1}, {33, 1}, {50, 1}};
    for (auto& c : by_clock) EXPECT_EQ(pacer_wait(&p, c.now), c.wait) << c.now;

    // Half the whole milliseconds between blanks, at least 1: 1000 / 144 is 6 and gives 3, while
    // 1000 / 600 is 1, whose half rounds to 0 and is raised to 1.
    struct { uint32_t refresh, wait; } by_display[] = {{60, 8}, {144, 3}, {500, 1}, {600, 1}, {1000, 1}};
    for (auto& c : by_display) {
        pacer_init(&p, 60, c.refresh, 0);
        EXPECT_EQ(pacer_wait(&p, 0), c.wait) << c.refresh;
    }
}

TEST_F(clock_waits, APassSleepsUntilTheFirstThingDue) {
    // Ticks last 54 or 55 ms, so the length of this one is asserted before the table relies on it.
    const uint32_t tick = 100, at = tick_begins(tick);  // the next tick begins 55 ms later
    ASSERT_EQ(tick_begins(tick + 1) - at, 55u);
    struct {
        const char* name;
        uint32_t refresh;
        int32_t frame_in;  // from now
        int32_t sub_step_in;  // 0: no smooth stepping
        int32_t repeat_in;  // 0: no key held
        // Two ticks behind the present one means that the wait is already over; the same tick
        // means that it has just begun.
        uint32_t last_tick;  // of the wait the pass belongs to
        uint32_t wait;
    } cases[] = {
        {"the next frame", 0, 20, 0, 0, tick, 20},
        {"the next tick before the frame", 0, 80, 0, 0, tick, 55},
        {"a sub-step before the frame", 0, 20, 7, 0, tick, 7},
        {"a key's repeat before the frame", 0, 20, 0, 3, tick, 3},
        {"a repeat already due: the least sleep", 0, 20, 0, -5, tick, 1},
        {"the wait already over: the least sleep", 0, 20, 0, 0, tick - 2, 1},
        {"presents that wait for the blank keep their sleep", 60, 20, 2, 1, tick, 8},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_at(at);
        g->last_tick = byte_of_tick(c.last_tick);
        // A pacer's first frame is due at the time it is started with, so starting it in the
        // future puts the next frame exactly frame_in ms away.
        pacer_init(&g->pacer, 30, c.refresh, at + uint32_t(c.frame_in));
        g->objects[PLAYER_SLOT].kind = KIND_PLAYER;
        g->stepping.stepping_active = c.sub_step_in != 0;
        g->stepping.sub_step = 0;
        g->stepping.step_clock = int32_t(at) + c.sub_step_in;
        g->repeat_key = c.repeat_in != 0 ? KEY_A : 0;
        g->repeat_due = int32_t(at) + c.repeat_in;
        // The nearest deadline wins, down to 1 ms: with the frame in 20, the tick in 55 and the
        // sub-step in 7, the pass sleeps 7. The 60 Hz row leaves these out and sleeps half a blank
        // interval, 8, though a repeat is due in 1.
        EXPECT_EQ(pass_wait(g.get(), at), c.wait);
    }
}

TEST(FramePacer, SettingTheRateRestartsTheWindowAtTheHostsTime) {
    virtual_host host;
    host.reset(12345);
    host_backend b = host.backend();
    host_use_backend(&b);
    auto g = std::make_unique<game_state>();
    // Values left from an earlier rate, so that the zeros expected below can only come from the
    // restart.
    g->pacer.frames_done = 7;
    g->pacer.unstable = 3;
    set_frame_rate(g.get(), 45);
    // The virtual host is local to this test, so it is taken out of use before it goes away.
    host_use_backend(nullptr);
    EXPECT_EQ(g->pacer.fps, 45u);
    EXPECT_EQ(g->pacer.refresh, 0u) << "without a window there is no blank to wait for";
    EXPECT_EQ(g->pacer.second_start, 12345);
    EXPECT_EQ(g->pacer.last_call, 12345);
    EXPECT_EQ(g->pacer.frames_done, 0u);
    EXPECT_EQ(g->pacer.unstable, 0u);
}

// ---- the tick wait ---------------------------------------------------------

TEST_F(clock_waits, TickWaitEndsWhenTheTickByteIsTwoAwayByThePlainDifference) {
    // The difference is not taken modulo 256. From 254, tick 255 is 1 away and tick 256, whose
    // byte is 0, is 254 away, so the wait takes two ticks. From 255, tick 256 is already 255 away,
    // where a wrapping difference would give 1, so that wait is one tick long.
    struct {
        const char* name;
        uint32_t enter_tick;
        uint8_t last_tick;
        uint32_t end_tick;
    } cases[] = {
        {"two ticks on", 10, 10, 12},
        {"the first wait after start-up", 0, 0, 2},
        {"254 waits for two ticks", 254, 254, 256},
        {"after 255 the next tick already ends it", 255, 255, 256},
        {"entered two ticks late", 12, 10, 12},
        {"entered far past the stored byte", 257, 255, 257},
    };
    // Original mode and smooth stepping switched off must wait alike, so both run the same table
    // with the same expectations.
    for (bool original : {true, false}) {
        for (auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (original ? ", ORIGINAL" : ", SMOOTH OFF"));
            g->original = original;
            g->smooth = 0;
            g->last_tick = c.last_tick;
            start_at(tick_begins(c.enter_tick));
            EXPECT_FALSE(tick_wait(g.get(), 0));
            EXPECT_EQ(host.now, tick_begins(c.end_tick)) << "wakes at the tick itself";
            EXPECT_EQ(g->last_tick, byte_of_tick(c.end_tick));
            EXPECT_EQ(uint32_t(g->tick_start), tick_begins(c.end_tick));
            // Asleep from one deadline to the next: a tick's start or a keep-alive present.
            for (uint32_t at : wakes(sleeps)) {
                // The wakes and the presents count from the start of the wait, while a tick's
                // start is a host time, so the start is added for the first comparison only.
                uint32_t t = tick_begins(c.enter_tick) + at;
                // True just for the first millisecond of a tick: turning the time into a tick and
                // back gives the same time only there.
                bool tick = tick_begins(bios_ticks(t)) == t;
                bool present = std::find(shown.begin(), shown.end(), at) != shown.end();
                EXPECT_TRUE(tick || present) << "woke at " << at;
            }
            if (c.end_tick == c.enter_tick) {
                EXPECT_TRUE(sleeps.empty()) << "a late wait does not loop";
                EXPECT_EQ(shown, (std::vector<uint32_t>{0}));
                EXPECT_EQ(polls, 1u);
            }
        }
    }
}

TEST_F(clock_waits, TickWaitShowsThePageEveryFiftyMilliseconds) {
    g->original = 1;
    g->last_tick = byte_of_tick(40);
    start_at(tick_begins(40));
    tick_wait(g.get(), 0);
    // Tick 41 begins 54 ms after tick 40 and tick 42 begins 55 ms after that, 109 in all.
    EXPECT_EQ(host.elapsed(), 109u);
    EXPECT_EQ(shown, (std::vector<uint32_t>{0, 50, 100}));
    // The presents, the next tick at 54 and the one that ends the wait.
    EXPECT_EQ(wakes(sleeps), (std::vector<uint32_t>{50, 54, 100, 109}));
    EXPECT_EQ(g->slide.running, 0);
}

// Held for the rewind: the same two ticks and keep-alive presents, asleep from
// one to the next.
TEST_F(clock_waits, TheRewindsWaitSleepsToTheNextTickOrPresentAndEndsAfterTwoTicks) {
    g->last_tick = byte_of_tick(40);
    start_at(tick_begins(40));
    rewind_wait(g.get());
    EXPECT_EQ(host.elapsed(), 109u);
    EXPECT_EQ(shown, (std::vector<uint32_t>{0, 50, 100}));
    EXPECT_EQ(wakes(sleeps), (std::vector<uint32_t>{50, 54, 100, 109}));
    // The rewind's wait stores the new tick as tick_wait does, so a wait that follows counts from
    // tick 42.
    EXPECT_EQ(g->last_tick, byte_of_tick(42));
    EXPECT_EQ(uint32_t(g->tick_start), tick_begins(42));
}

TEST_F(clock_waits, TickStartIsTheStartOfTheCurrentTickAcrossTheClocksRange) {
    // The host time near its top: the tick arithmetic must not overflow.
    uint32_t tick = bios_ticks(0xFFFFF000u) + 1;
    g->original = 1;
    g->last_tick = byte_of_tick(tick);
    // Entered 3 ms into the tick, so a tick_start taken from the time of entry would differ from
    // the one expected. About 4096 ms remain before the host time wraps, far more than two ticks.
    start_at(tick_begins(tick) + 3);
    tick_wait(g.get(), 0);
    EXPECT_EQ(uint32_t(g->tick_start), tick_begins(tick + 2));
    // The millisecond before tick_start still belongs to the previous tick, so tick_start is the
    // first of its own.
    EXPECT_EQ(bios_ticks(uint32_t(g->tick_start) - 1), tick + 1);
}

TEST_F(clock_waits, LateSmoothTickWaitMakesOneRenderStepAndReturns) {
    g->original = 0;
    g->smooth = 1;
    g->last_tick = byte_of_tick(20);
    // Tick 22 is already two past the stored 20, so the wait is over before it begins; the 7 ms
    // put it inside the tick.
    start_at(tick_begins(22) + 7);
    EXPECT_FALSE(tick_wait(g.get(), 0));
    EXPECT_FALSE(host.spun);
    EXPECT_EQ(polls, 2u) << "the pump before the wait and the render step's, nothing more";
    EXPECT_EQ(sleeps, std::vector<uint32_t>{1}) << "the wait is over: the render step sleeps the least it may";
    EXPECT_EQ(g->last_tick, byte_of_tick(22));
}

namespace {

// What the hook was given and what it saw. The starting values are ones the test does not expect,
// such as mode -1 and marks of 1, so a hook that never ran cannot pass for one that saw a clean
// keyboard.
struct hook_log {
    int calls = 0;
    int mode = -1;
    void* user = nullptr;
    bool answer = false;
    uint8_t hit_seen = 1, down_seen = 1;
};

// A plain function pointer can capture nothing, so the log comes in through user. The key marks
// are copied during the call, because the keyboard may change again before tick_wait returns.
bool log_tick_hook(game_state* g, int mode, void* user) {
    hook_log* log = static_cast<hook_log*>(user);
    log->calls++;
    log->mode = mode;
    log->user = user;
    log->hit_seen = g->keyboard.hit[KEY_B];
    log->down_seen = g->keyboard.down[KEY_A];
    return log->answer;
}

}  // namespace

TEST_F(clock_waits, TickHookRunsAfterTheFrameEndAndTrueEndsTheWaitAtOnce) {
    for (bool answer : {true, false}) {
        for (int mode : {0, 1}) {
            SCOPED_TRACE(std::string(answer ? "true" : "false") + ", mode " + std::to_string(mode));
            hook_log log;
            log.answer = answer;
            g->tick_hook = log_tick_hook;
            g->user_data = &log;
            g->original = 1;
            // Set to the opposite of the mode under test, so that the value found afterwards must
            // have been written by the wait.
            g->slide.wait_mode = uint8_t(1 - mode);
            g->keyboard = {};
            key_press(&g->keyboard, KEY_B);  // a mark of the frame that ends now
            key_press(&g->keyboard, KEY_A);
            key_release(&g->keyboard, KEY_A);  // held back until the frame end
            host.script.clear();
            key(0, KEY_SPACE);
            g->last_tick = byte_of_tick(30);
            start_at(tick_begins(30));

            EXPECT_EQ(tick_wait(g.get(), mode), answer);
            EXPECT_EQ(log.calls, 1);
            EXPECT_EQ(log.mode, mode);
            EXPECT_EQ(log.user, &log);
            EXPECT_EQ(log.hit_seen, 0) << "the frame ended before the hook";
            EXPECT_EQ(log.down_seen, 0) << "the held-back release took effect";
            // The press is scripted for time 0, so it arrives even when the hook ends the wait
            // before any sleep or present.
            EXPECT_EQ(g->keyboard.down[KEY_SPACE], 1) << "the events were pumped";
            if (answer) {
                EXPECT_TRUE(sleeps.empty());
                EXPECT_TRUE(shown.empty());
                EXPECT_EQ(g->last_tick, byte_of_tick(30)) << "a stopped wait keeps the frame's tick";
            } else {
                EXPECT_EQ(bios_ticks(host.now), 32u);
                EXPECT_EQ(g->slide.wait_mode, mode == 1);
            }
        }
    }
}

// ---- delay and key wait ----------------------------------------------------

TEST_F(clock_waits, DelaySleepsExactlyItsTimeWakingOnlyForTheKeepAlivePresents) {
    // A present comes at once and then every 50 ms, so even a delay of 0 shows the page once,
    // without a sleep. For 52 ms the present at 50 splits the sleep into 50 and 2.
    struct {
        uint32_t ms;
        std::vector<uint32_t> shown, wakes;
    } cases[] = {
        {0, {0}, {}}, {3, {0}, {3}}, {15, {0}, {15}}, {52, {0, 50}, {50, 52}}, {120, {0, 50, 100}, {50, 100, 120}},
    };
    // The second base is 16 ms before the host time wraps: the 15 ms row ends on the last value,
    // and the 52 and 120 ms rows run across zero.
    for (uint32_t base : {0u, 0xFFFFFFF0u}) {
        for (auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.ms) + " ms from " + std::to_string(base));
            start_at(base);
            g->slide.running = 1;
            delay_ms(g.get(), c.ms);
            EXPECT_EQ(host.elapsed(), c.ms);
            EXPECT_EQ(shown, c.shown);
            EXPECT_EQ(wakes(sleeps), c.wakes);
            EXPECT_EQ(g->slide.running, 0);
        }
    }
}

TEST_F(clock_waits, AKeyEndsTheSleepAndAHeldKeysRepeatIsWokenFor) {
    // A key at 23 is read at 23, not at the end of a step; the key held from
    // 70 repeats at 570 and 661, each read at its time.
    key(23, KEY_A);
    // A is released before B goes down, so B alone is left to repeat: first after 500 ms, at 570,
    // then 91 ms later at 661.
    key(24, KEY_A, false);
    key(70, KEY_B);
    start_at(0);
    delay_ms(g.get(), 700);
    EXPECT_EQ(host.elapsed(), 700u);
    std::vector<uint32_t> at = wakes(sleeps);
    for (uint32_t t : {23u, 24u, 70u, 570u, 661u})
        EXPECT_NE(std::find(at.begin(), at.end(), t), at.end()) << "no wake at " << t;
    EXPECT_EQ(g->repeat_key, KEY_B);
    // The next repeat, 661 + 91, lies past the end of the delay, so it stays pending.
    EXPECT_EQ(uint32_t(g->repeat_due), 752u);
    EXPECT_FALSE(host.spun);
}

namespace {

struct key_hook_log {
    int calls = 0;
    void* user = nullptr;
};

void log_key_hook(game_state*, void* user) {
    auto* log = static_cast<key_hook_log*>(user);
    log->calls++;
    log->user = user;
}

}  // namespace

TEST_F(clock_waits, KeyWaitReturnsTheNextTypedKey) {
    struct {
        const char* name;
        std::vector<replay_key> script;
        // Puts Q in the keyboard before the wait starts: it is returned at time 0 and the scripted
        // Enter at 100 is never reached.
        bool buffered_before;
        uint8_t key;
        uint32_t ends_at;
        std::vector<uint32_t> shown;
        // A key that is not typed still wakes the sleep and does not end the wait: the modifiers
        // wake it at 10 and 20, then M ends it at 60.
        std::vector<uint32_t> wakes;
    } cases[] = {
        {"a key at 200", {{200, KEY_ENTER, true}}, false, KEY_ENTER, 200, {0, 50, 100, 150}, {50, 100, 150, 200}},
        {"a key already typed", {{100, KEY_ENTER, true}}, true, KEY_Q, 0, {0}, {}},
        {"a key pressed as the wait begins", {{0, KEY_M, true}}, false, KEY_M, 0, {0}, {}},
        {"held modifiers are not typed", {{10, KEY_ALT, true}, {20, KEY_LSHIFT, true}, {60, KEY_M, true}},
         false, KEY_M, 60, {0, 50}, {10, 20, 50, 60}},
        {"option keys are not typed", {{10, KEY_F8, true}, {15, KEY_F8, false}, {30, KEY_ESCAPE, true}},
         false, KEY_ESCAPE, 30, {0}, {10, 15, 30}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        key_hook_log log;
        g->key_hook = log_key_hook;
        g->user_data = &log;
        g->keyboard = {};
        if (c.buffered_before) key_press(&g->keyboard, KEY_Q);
        g->scenes.finished_count = 2;
        host.script = c.script;
        start_at(0);
        EXPECT_EQ(key_wait(g.get()), c.key);
        EXPECT_EQ(host.elapsed(), c.ends_at);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(wakes(sleeps), c.wakes);
        EXPECT_EQ(log.calls, 1);
        EXPECT_EQ(log.user, &log);
        EXPECT_EQ(g->scenes.finished_count, 0) << "a key wait starts the scenes afresh";
    }
}

// ---- quitting from every wait ----------------------------------------------

TEST_F(clock_waits, TheWindowsCloseButtonQuitsFromEveryWaitWithStatusZero) {
    struct {
        const char* name;
        std::function<void(game_state*)> wait;
    } cases[] = {
        {"tick wait", [](game_state* s) { tick_wait(s, 0); }},
        {"smooth tick wait", [](game_state* s) { s->original = 0, s->smooth = 1, tick_wait(s, 0); }},
        {"title screen's tick wait", [](game_state* s) { tick_wait(s, 1); }},
        {"delay", [](game_state* s) { delay_ms(s, 1000); }},
        {"key wait", [](game_state* s) { key_wait(s); }},
        {"scroll-in", [](game_state* s) { scroll_in(s); }},
    };
    // At 0 the close is waiting when the wait begins; 30 ms falls inside each of the waits, the
    // shortest of which lasts about two ticks.
    for (uint32_t at : {0u, 30u}) {
        for (auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(at));
            host.script.clear();
            close_window(at);
            // Set again for each row, because the smooth row switches it off in the shared game
            // state.
            g->original = 1;
            g->last_tick = byte_of_tick(50);
            start_at(tick_begins(50));
            // The quit returns to where the games run, for the start-up to end the program.
            EXPECT_EQ(quit_status([&] { c.wait(g.get()); }), 0);
        }
    }
}

// ---- the scroll-in ---------------------------------------------------------

TEST_F(clock_waits, ScrollInBringsPageOneDownInTwentyStepsOfFifteenMilliseconds) {
    screen* s = &g->screen;
    // Page 0 holds values from 0 to 6 and page 1 values from 100 to 112, so no pixel of one page
    // can pass for a pixel of the other.
    for (int i = 0; i < PAGE_BYTES; i++) {
        s->pages[0][i] = uint8_t(i % 7);
        s->pages[1][i] = uint8_t(100 + i % 13);
    }
    const std::vector<uint8_t> page1(s->pages[1], s->pages[1] + PAGE_BYTES);
    std::vector<uint8_t> page0(s->pages[0], s->pages[0] + PAGE_BYTES);
    set_visible_page(s, 0);
    std::vector<std::vector<uint8_t>> frames;
    // Takes the place of the present callback, so it records the time in shown itself. The frame
    // is copied because later steps draw over the page.
    host.on_present = [&](const uint8_t* f) {
        shown.push_back(host.elapsed());
        frames.emplace_back(f, f + PAGE_BYTES);
    };
    g->redraw = 0;
    start_at(0);
    scroll_in(g.get());

    EXPECT_EQ(g->redraw, 1);
    EXPECT_EQ(host.elapsed(), 300u);
    EXPECT_EQ(sleeps, std::vector<uint32_t>(20, 15)) << "each step sleeps once, to its end";
    ASSERT_EQ(shown.size(), 20u);
    // The band moves up page 1 as the steps go on: step 0 brings its rows 168 to 175 to the top at
    // row 16, and step 19 brings its rows 16 to 23. Twenty bands of 8 rows make up the 160 rows of
    // the play area.
    for (int step = 0; step < 20; step++) {
        EXPECT_EQ(shown[size_t(step)], 15u * uint32_t(step));
        // Each present shows the band that step brought in at the top.
        for (int y = 16; y < 24; y++)
            EXPECT_EQ(std::memcmp(&frames[size_t(step)][size_t(y * 320 + 16)],
                                  &page1[size_t((y + 152 - 8 * step) * 320 + 16)], 192), 0)
                << "step " << step << " row " << y;
    }
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            // Only the play area, 192 by 160 pixels at 16,16, changes hands; the border around it
            // must still be page 0's own.
            bool play = x >= 16 && x < 208 && y >= 16 && y < 176;
            ASSERT_EQ(s->pages[0][y * 320 + x], play ? page1[size_t(y * 320 + x)] : page0[size_t(y * 320 + x)])
                << x << "," << y;
        }
    // The scroll only reads page 1.
    EXPECT_EQ(std::memcmp(s->pages[1], page1.data(), PAGE_BYTES), 0);
}
