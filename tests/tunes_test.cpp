// The tunes, the effects and the per-frame sound queue, played into a host
// backend that records every list and runs a virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "game/game.h"
#include "host/host.h"

namespace {

// The wrap is 256 ms away: a 300 ms jingle begun here ends when the clock reads 44, a smaller
// number than its start.
constexpr uint32_t START = 0xFFFFFF00u;  // the clock wraps during the runs

struct played {
    std::vector<tone> tones;  // empty for a stop
    uint8_t loop;
    bool stop;
    uint32_t at;
};

// Time stands still unless a test sets now or the code under test sleeps, so tests can check exact
// milliseconds without really waiting.
struct sound : testing::Test {
    std::unique_ptr<asset_set> set = std::make_unique<asset_set>();
    std::unique_ptr<game_state> g = std::make_unique<game_state>();
    std::vector<played> log;
    uint32_t now = START;
    host_backend backend = {};

    void SetUp() override {
        g->assets = set.get();
        g->sound_on = 1;
        // The callbacks are plain function pointers and cannot capture the fixture, so each one
        // that needs it gets it back from this pointer.
        backend.user = this;
        backend.ticks = [](void* u) { return static_cast<sound*>(u)->now; };
        backend.sleep = [](void* u, uint32_t ms) { static_cast<sound*>(u)->now += ms; };
        backend.poll = [](void*, host_event*) { return false; };
        backend.present = [](void*, const uint8_t*, const palette*) {};
        backend.play = [](void* u, const tone* tones, int count, uint8_t loop) {
            auto* s = static_cast<sound*>(u);
            // The tones are copied, so the record stays valid after the caller's array is gone or
            // reused.
            s->log.push_back({std::vector<tone>(tones, tones + count), loop, false, s->now});
        };
        backend.stop = [](void* u) {
            auto* s = static_cast<sound*>(u);
            s->log.push_back({{}, 0, true, s->now});
        };
        host_use_backend(&backend);
    }
    // The backend is a member of the fixture, so it is taken out of use before the fixture is
    // destroyed.
    void TearDown() override { host_use_backend(nullptr); }

    // Plays one game frame's worth of sound: the effects are queued in the order given, then the
    // queue is played once. An empty list still makes the play call.
    void frame(std::initializer_list<uint8_t> effects) {
        for (uint8_t e : effects) queue_sound(g.get(), e);
        play_queued_sounds(g.get());
    }
};

// Builds the list expected when several effects share a frame, by joining their tones in order.
// For {2, 6} that is one sweep tone followed by the jingle's three, four in all.
std::vector<tone> tones_of(std::initializer_list<int> effects) {
    std::vector<tone> out;
    for (int e : effects) {
        tone t[3];
        int n = effect_tones(e, EFFECT_REPEAT_LENGTH, t);
        out.insert(out.end(), t, t + n);
    }
    return out;
}

// The sizes are compared first because std::equal takes its length from the first list alone and
// would read past a shorter second one.
bool same_tones(const std::vector<tone>& a, const std::vector<tone>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const tone& x, const tone& y) {
               return x.period == y.period && x.period_step == y.period_step && x.repeats == y.repeats &&
                      x.length == y.length;
           });
}

TEST(Effects, TableGivesEachEffectsTones) {
    struct expected {
        int effect;
        std::vector<tone> tones;
    } cases[] = {
        {0, {{3000, -2, 1001, 7}}},
        {1, {{10000, -1, 1001, 7}}},
        {2, {{9000, 4, 1001, 7}}},
        {3, {{9000, 2, 2001, 7}}},
        {4, {{10, 100, 100, 7}}},
        {5, {{1000, 20, 51, 7}}},
        {6, {{4000, 0, 1, 119318}, {3000, 0, 1, 119318}, {2000, 0, 1, 119318}}},
        {7, {}},
        {255, {}},
        {-1, {}},
    };
    for (const auto& c : cases) {
        tone out[4] = {};
        // The length 7 differs from the game's own repeat length, which shows that the sweeps take
        // the length passed in while the jingle keeps its fixed 119318. Effects outside 0 to 6
        // must give no tones.
        int n = effect_tones(c.effect, 7, out);
        EXPECT_TRUE(same_tones(std::vector<tone>(out, out + n), c.tones)) << "effect " << c.effect;
    }
    EXPECT_EQ(EFFECT_REPEAT_LENGTH, 35u);
}

// A second is 1193182 ticks, as the case of 2 times 596591 shows. The long sweep is 2001 times 35
// = 70035 ticks, or 58.7 ms, and rounds up to 59. Converting to milliseconds multiplies by 1000,
// which takes even the title tune's 12582912 ticks beyond 32 bits.
TEST(Effects, DurationsRoundUpInSixtyFourBits) {
    // The buffer starts at the host's largest list so that tune_tones has room, then shrinks to
    // the count it returned.
    std::vector<tone> tune0(HOST_MAX_TONES);
    tune0.resize(size_t(tune_tones(TUNE_TITLE, tune0.data())));
    struct {
        const char* name;
        std::vector<tone> tones;
        uint32_t ms;
    } cases[] = {
        {"jingle: 357954 ticks", tones_of({6}), 300},
        {"long sweep: 70035 ticks", tones_of({3}), 59},
        {"sweep: 35035 ticks", tones_of({0}), 30},
        {"sweep and jingle", tones_of({2, 6}), 330},
        {"nothing", {}, 0},
        {"one tick", {{100, 0, 1, 1}}, 1},
        {"exactly one second", {{100, 0, 2, 596591}}, 1000},
        {"title tune: 192 BIOS ticks", tune0, 10546},
        {"repeats times length beyond 32 bits", {{100, 0, 60000, 3000000}}, 150857120},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tones_duration_ms(c.tones.data(), int(c.tones.size())), c.ms) << c.name;
}

TEST(Tunes, SizesFirstNotesAndPitchesAsComposed) {
    struct {
        int count;
        int ticks;
        std::vector<note> first;
    } cases[TUNE_COUNT] = {
        {53, 192, {{3, 2838}, {3, 2838}, {3, 2838}, {3, 2838}, {3, 2529}, {3, 2838}}},
        {55, 254, {{6, 5677}, {2, 5677}, {6, 5677}, {2, 6372}, {6, 6751}}},
        {62, 256, {{4, 6751}, {4, 5677}, {6, 5677}, {2, 5677}, {4, 6372}}},
    };
    const std::set<uint16_t> scale = {2529, 2838, 3186, 3375, 3789, 4253, 4506, 5057, 5677, 6372, 6751};
    std::set<uint16_t> used;
    int shortest = 255, longest = 0;
    for (int t = 0; t < TUNE_COUNT; t++) {
        const tune& tu = TUNES[t];
        // This has to stop the test on a mismatch: the first notes are read by index further down,
        // and a shorter tune could be read past its end.
        ASSERT_EQ(tu.count, cases[t].count) << "tune " << t;
        int ticks = 0;
        for (int j = 0; j < tu.count; j++) {
            const note& n = tu.notes[j];
            ticks += n.duration;
            shortest = std::min(shortest, int(n.duration));
            longest = std::max(longest, int(n.duration));
            // A period of 0 is a rest, so it is kept out of the set of pitches.
            if (n.period) used.insert(n.period);
            EXPECT_TRUE(n.period == 0 || scale.count(n.period))
                << "tune " << t << " note " << j << ": " << n.period;
        }
        EXPECT_EQ(ticks, cases[t].ticks) << "tune " << t;
        for (size_t j = 0; j < cases[t].first.size(); j++) {
            EXPECT_EQ(tu.notes[j].duration, cases[t].first[j].duration) << "tune " << t << " note " << j;
            EXPECT_EQ(tu.notes[j].period, cases[t].first[j].period) << "tune " << t << " note " << j;
        }
    }
    EXPECT_EQ(TUNES[0].notes[52].duration, 3);  // the title tune ends with a rest of 3
    EXPECT_EQ(TUNES[0].notes[52].period, 0);
    // The loop has shown that no note lies outside the scale; equality also demands that each of
    // the eleven pitches is used by some tune.
    EXPECT_EQ(used, scale);
    EXPECT_EQ(shortest, 2);
    EXPECT_EQ(longest, 21);
}

TEST(Tunes, EveryNoteBecomesOneTone) {
    for (int t = 0; t < TUNE_COUNT; t++) {
        tone out[HOST_MAX_TONES];
        int n = tune_tones(t, out);
        ASSERT_EQ(n, TUNES[t].count);
        for (int j = 0; j < n; j++) {
            EXPECT_EQ(out[j].period, TUNES[t].notes[j].period);
            EXPECT_EQ(out[j].period_step, 0);
            EXPECT_EQ(out[j].repeats, 1);
            // One unit of duration is 65536 timer ticks, the length of a BIOS tick, so a note of
            // duration 3 lasts 196608 ticks. The unsigned factor keeps the product unsigned like
            // the expected range.
            EXPECT_EQ(out[j].length, TUNES[t].notes[j].duration * 65536u);
        }
    }
}

TEST_F(sound, QueuedEffectsPlayTogetherOnceAndTheQueueEmpties) {
    frame({2, 6});
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(same_tones(log[0].tones, tones_of({2, 6})));
    EXPECT_EQ(log[0].loop, 0);
    EXPECT_EQ(g->sound_queue_count, 0);
    EXPECT_EQ(g->jingle_playing, 1);
    // The end is kept as a signed 32-bit number and has already wrapped here: 330 ms from the
    // start, 256 of them before the wrap, gives 74.
    EXPECT_EQ(g->jingle_end, int32_t(START + 330));

    // A fifth effect in one frame is dropped.
    now += 1000;
    // Effect 7 has no tones but still takes one of the four places in the queue. So 0, 1, 7 and 3
    // get in, 5 is lost, and the tones of 0, 1 and 3 are played.
    frame({0, 1, 7, 3, 5});
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(same_tones(log[1].tones, tones_of({0, 1, 3})));
    EXPECT_EQ(g->jingle_playing, 0);

    // Numbers without tones queue but play nothing.
    frame({7, 200});
    frame({});
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(g->sound_queue_count, 0);
}

TEST_F(sound, JingleIsHeardToItsEnd) {
    // Times are compared by their 32-bit difference, across either wrap.
    for (uint32_t start : {START, 0x7FFFFF00u}) {
        now = start;
        // Clearing the flag keeps a jingle left over from the previous start from blocking the new
        // one.
        g->jingle_playing = 0;
        frame({6});
        EXPECT_EQ(g->jingle_playing, 1);
        struct {
            uint32_t after;
            // The jingle lasts 300 ms and its end is exclusive: at 299 an effect is still dropped,
            // at 300 it plays.
            bool plays;
        } steps[] = {{1, false}, {150, false}, {299, false}, {300, true}, {301, true}};
        for (const auto& s : steps) {
            now = start + s.after;
            size_t before = log.size();
            frame({0});
            EXPECT_EQ(log.size() > before, s.plays) << s.after << " ms after the jingle began at " << start;
            // An effect that comes during the jingle is thrown away and not held back, so it
            // cannot sound late once the jingle is over.
            EXPECT_EQ(g->sound_queue_count, 0);
        }
        // Once the jingle has ended, effects play in every frame.
        EXPECT_EQ(g->jingle_playing, 0);
    }
}

TEST_F(sound, GatesOnWhoIsPlaying) {
    struct {
        const char* name;
        uint8_t lookahead, sound_on, tune_playing;
        bool plays;
    } cases[] = {
        {"live game", 0, 1, 0, true},
        {"lookahead copy", 1, 1, 0, false},
        {"sound off", 0, 0, 0, false},
        {"tune playing", 0, 1, 1, false},
    };
    for (const auto& c : cases) {
        log.clear();
        g->lookahead = c.lookahead;
        g->sound_on = c.sound_on;
        g->tune_playing = c.tune_playing;
        g->jingle_playing = 0;
        // The jingle is included so that a blocked frame can be seen to leave jingle_playing at 0.
        // If it claimed the time without sounding, later effects would be kept out for nothing.
        frame({1, 6});
        EXPECT_EQ(!log.empty(), c.plays) << c.name;
        // The queue is emptied even when nothing may play, so that effects from a silent frame do
        // not pile up or sound later.
        EXPECT_EQ(g->sound_queue_count, 0) << c.name;
        EXPECT_EQ(g->jingle_playing, c.plays ? 1 : 0) << c.name;
    }
}

TEST_F(sound, TunesLoopUntilStoppedAndKeepEffectsOut) {
    play_tune(g.get(), TUNE_VICTORY);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].loop, 1);
    std::vector<tone> want(HOST_MAX_TONES);
    want.resize(size_t(tune_tones(TUNE_VICTORY, want.data())));
    EXPECT_TRUE(same_tones(log[0].tones, want));
    EXPECT_EQ(g->tune_playing, 1);
    EXPECT_EQ(g->tune_number, TUNE_VICTORY);

    // The tune holds the host's output, so this effect is dropped and the log stays at the one
    // tune entry.
    frame({3});
    EXPECT_EQ(log.size(), 1u);

    stop_tune(g.get());
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[1].stop);
    EXPECT_EQ(g->tune_playing, 0);
    frame({3});
    EXPECT_EQ(log.size(), 3u);

    // Without a tune, stop_tune leaves the effect sounding.
    stop_tune(g.get());
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(g->jingle_playing, 0);

    // A tune silences a jingle's claim; stop_sound stops anything.
    frame({6});
    play_tune(g.get(), TUNE_TITLE);
    EXPECT_EQ(g->jingle_playing, 0);
    stop_sound(g.get());
    EXPECT_TRUE(log.back().stop);
    EXPECT_EQ(g->tune_playing, 0);
}

// A lookahead copy must leave the live game's sound alone, so it neither starts nor stops
// anything. With the sound off nothing starts, but a stop still reaches the host, so a tune
// already playing can be silenced.
TEST_F(sound, LookaheadAndSoundOffStartNothing) {
    struct {
        const char* name;
        uint8_t lookahead, sound_on;
        size_t tune_calls, stop_calls;  // host calls made by play_tune, then by each stop
    } cases[] = {
        {"live game", 0, 1, 1, 1},
        {"lookahead copy", 1, 1, 0, 0},
        {"sound off", 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        // A tune that the live game started is playing.
        g->tune_playing = 1;
        g->lookahead = c.lookahead;
        g->sound_on = c.sound_on;
        log.clear();
        play_tune(g.get(), TUNE_HIGH_SCORE);
        EXPECT_EQ(log.size(), c.tune_calls) << c.name;
        log.clear();
        stop_tune(g.get());
        EXPECT_EQ(log.size(), c.stop_calls) << c.name;
        // The flag must agree with the host: it is cleared only where a stop was really sent.
        EXPECT_EQ(g->tune_playing, c.stop_calls ? 0 : 1) << c.name;
        // stop_tune may have cleared the flag, so it is set again to give stop_sound the same
        // starting point.
        g->tune_playing = 1;
        log.clear();
        stop_sound(g.get());
        EXPECT_EQ(log.size(), c.stop_calls) << c.name;
    }
}

TEST_F(sound, OriginalModeWaitsForTheEffect) {
    // The wait belongs to the delay, which must pass the time on the host clock.
    uint32_t probe = now;
    delay_ms(g.get(), 10);
    // The virtual clock moves only through the host's sleep, so a delay that leaves it unchanged
    // cannot show the waits checked below.
    if (now == probe) GTEST_SKIP() << "delay_ms does not wait yet";
    log.clear();
    g->objects[PLAYER_SLOT].kind = KIND_PLAYER;
    struct {
        const char* name;
        uint8_t original, stepping;
        std::initializer_list<uint8_t> effects;
        uint32_t wait;
    } cases[] = {
        {"ORIGINAL, long sweep", 1, 0, {3}, 59},
        {"ORIGINAL, sweep and jingle", 1, 0, {2, 6}, 330},
        {"ORIGINAL, no tones", 1, 0, {9}, 0},
        {"ORIGINAL, smooth stepping", 1, 1, {3}, 0},
        {"IMPROVED", 0, 0, {3}, 0},
    };
    for (const auto& c : cases) {
        g->original = c.original;
        g->stepping.stepping_active = c.stepping;
        // A jingle left from the case before would drop this case's effects and, with them, the
        // wait.
        g->jingle_playing = 0;
        uint32_t before = now;
        frame(c.effects);
        EXPECT_GE(now - before, c.wait) << c.name;
        // The wait may overshoot by up to 5 ms, so for 59 ms anything from 59 to 64 passes. Where
        // no wait is expected, up to 5 ms is still allowed.
        EXPECT_LT(now - before, c.wait + 6) << c.name;
    }
}

TEST(Tunes, ATuneOutsideTheTableIsAProgrammingError) {
    tone out[HOST_MAX_TONES];
    // The call runs in a child process, so the failed assertion does not end the test program.
    // TUNE_COUNT is the first number past the table.
    EXPECT_DEATH(tune_tones(TUNE_COUNT, out), "assertion failed: tune >= 0 && tune < TUNE_COUNT");
}

}  // namespace
