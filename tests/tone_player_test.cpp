// The tone player's sample maker, checked against a model that knows the wave's
// level at every timer tick and averages it over each output sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/audio.h"

namespace {

constexpr int32_t RATE = 48000;
constexpr int64_t SAMPLE_UNITS = PIT_HZ;  // a tick is `rate` units, a sample PIT_HZ

struct tone_span {
    int64_t start, end;  // timer ticks from the list's start
    uint16_t repeats;
};

struct tick_wave {
    std::vector<int8_t> level;  // +1, -1 or 0 at every timer tick of the list
    std::vector<tone_span> tones;
};

// The speaker's wave tick by tick: it starts high on every tone, each half
// lasts (d + 1) / 2 ticks high or d / 2 low (at least 1), where d is the period
// of the repeat in which the half begins, and periods of 0 or less are silent
// with the half's count held.
tick_wave wave_of(const std::vector<tone>& list) {
    tick_wave w;
    for (const tone& t : list) {
        if (t.repeats == 0 || t.length == 0) continue;
        int64_t n = int64_t(t.repeats) * t.length;
        int64_t start = int64_t(w.level.size());
        w.tones.push_back({start, start + n, t.repeats});
        auto period_at = [&](int64_t tick) {
            return int64_t(t.period) + int64_t(t.period_step) * (tick / t.length);
        };
        auto half = [](int64_t d, bool high) {
            int64_t h = (d + (high ? 1 : 0)) / 2;
            return h > 0 ? h : 1;
        };
        bool high = true;
        int64_t left = half(period_at(0), true);
        for (int64_t i = 0; i < n; i++) {
            if (period_at(i) <= 0) {
                w.level.push_back(0);
                continue;
            }
            w.level.push_back(high ? 1 : -1);
            if (--left == 0) {
                high = !high;
                left = half(period_at(i + 1), high);
            }
        }
    }
    return w;
}

// Every sample is the wave's mean over its span times the amplitude, which
// soft edges scale down within 4 ms of either end of a single tone and of the
// end of a sweep.
std::vector<int16_t> model_samples(const std::vector<tone>& list, bool loop, bool soft, int n, int32_t rate) {
    tick_wave w = wave_of(list);
    const int64_t ticks = int64_t(w.level.size());
    const int64_t list_units = ticks * rate;
    const int64_t ramp = int64_t(rate) * PIT_HZ / 1000 * 4;
    std::vector<int16_t> out(size_t(n), 0);
    for (int k = 0; k < n; k++) {
        int64_t from = int64_t(k) * SAMPLE_UNITS, to = from + SAMPLE_UNITS;
        if (ticks == 0 || (!loop && from >= list_units)) continue;
        int64_t sum = 0;
        for (int64_t t = from / rate; t * rate < to; t++) {
            if (!loop && t >= ticks) break;
            int64_t lo = t * rate > from ? t * rate : from;
            int64_t hi = (t + 1) * rate < to ? (t + 1) * rate : to;
            sum += (hi - lo) * w.level[size_t(t % ticks)];
        }
        int64_t a = AUDIO_AMPLITUDE;
        int64_t at = from % list_units;
        for (const tone_span& s : w.tones)
            if (soft && s.start * rate <= at && at < s.end * rate) {
                int64_t edge = s.end * rate - at;
                if (s.repeats <= 1) edge = std::min(edge, at - s.start * rate);
                if (edge < ramp) a = edge * AUDIO_AMPLITUDE / ramp;
            }
        out[size_t(k)] = int16_t(sum * a / SAMPLE_UNITS);
    }
    return out;
}

std::unique_ptr<tone_player> player_with(const std::vector<tone>& list, bool loop, bool soft) {
    auto p = std::make_unique<tone_player>();
    p->soft = soft;
    tone_player_load(p.get(), list.data(), int(list.size()), loop);
    return p;
}

// Made in uneven pieces, as the audio callback asks for them.
std::vector<int16_t> make(tone_player* p, int n, int32_t rate = RATE) {
    std::vector<int16_t> out(size_t(n), 0x5555);
    for (int done = 0, piece = 1; done < n; piece = piece % 300 + 37) {
        int k = std::min(piece, n - done);
        tone_player_make(p, rate, out.data() + done, k);
        done += k;
    }
    return out;
}

int64_t samples_covering(int64_t ticks, int32_t rate = RATE) {
    return (ticks * rate + SAMPLE_UNITS - 1) / SAMPLE_UNITS;
}

int last_nonzero(const std::vector<int16_t>& s) {
    for (int i = int(s.size()) - 1; i >= 0; i--)
        if (s[size_t(i)] != 0) return i;
    return -1;
}

// Where a full-amplitude wave of half periods longer than a sample changes
// level, in samples: a sample between the two levels holds its edge at the
// fraction its mix of high and low tells.
std::vector<double> edges_of(const std::vector<int16_t>& s, int end) {
    std::vector<double> edges;
    int level = 1;
    for (int k = 0; k < end; k++) {
        int v = s[size_t(k)];
        if (v == level * AUDIO_AMPLITUDE) continue;
        if (v == -level * AUDIO_AMPLITUDE) {
            edges.push_back(k);
        } else {
            double high = (v + AUDIO_AMPLITUDE) / (2.0 * AUDIO_AMPLITUDE);
            edges.push_back(k + (level > 0 ? high : 1.0 - high));
        }
        level = -level;
    }
    return edges;
}

const std::vector<tone> TONE_1000_HZ = {{1193, 0, 1, 119318}};
const std::vector<tone> SWEEP_UP = {{3000, -2, 1001, 35}};
const std::vector<tone> JINGLE = {{4000, 0, 1, 119318}, {3000, 0, 1, 119318}, {2000, 0, 1, 119318}};

TEST(TonePlayer, MatchesTheTickModelInEveryCase) {
    struct {
        const char* name;
        std::vector<tone> tones;
        bool loop, soft;
        int samples;
        int32_t rate;
    } cases[] = {
        {"1000 Hz tone", TONE_1000_HZ, false, false, 5000, RATE},
        {"1000 Hz tone, soft", TONE_1000_HZ, false, true, 5000, RATE},
        {"tune note longer than 32 bits of units, soft", {{2838, 0, 1, 3 * 65536}}, false, true, 8000, RATE},
        {"sweep up, soft", SWEEP_UP, false, true, 1500, RATE},
        {"sweep from far above hearing", {{10, 100, 100, 35}}, false, false, 200, RATE},
        {"sweep running into rests", {{300, -100, 6, 1000}, {1193, 0, 1, 5000}}, false, false, 500, RATE},
        {"rest, then a tone, soft", {{0, 0, 1, 119318}, {1193, 0, 1, 119318}}, false, true, 9700, RATE},
        {"period 1", {{1, 0, 1, 119318}}, false, false, 4900, RATE},
        {"jingle looping, soft", JINGLE, true, true, 30000, RATE},
        {"dropped tones",
         {{1193, 0, 0, 5000}, {2000, 0, 1, 0}, {1500, 3, 2, 20000}},
         false,
         false,
         1700,
         RATE},
        {"44100 Hz, soft", {{1193, 0, 1, 119318}, {3000, -2, 1001, 35}}, false, true, 6000, 44100},
    };
    for (const auto& c : cases) {
        auto p = player_with(c.tones, c.loop, c.soft);
        std::vector<int16_t> got = make(p.get(), c.samples, c.rate);
        std::vector<int16_t> want = model_samples(c.tones, c.loop, c.soft, c.samples, c.rate);
        int wrong = 0;
        for (int k = 0; k < c.samples && wrong < 5; k++)
            if (got[size_t(k)] != want[size_t(k)]) {
                ADD_FAILURE() << c.name << ": sample " << k << " is " << got[size_t(k)] << ", not "
                              << want[size_t(k)];
                wrong++;
            }
    }
}

TEST(TonePlayer, ThousandHertzToneAlternatesAtFullAmplitude) {
    auto p = player_with(TONE_1000_HZ, false, false);
    std::vector<int16_t> s = make(p.get(), 6000);
    const int covered = int(samples_covering(119318));
    ASSERT_EQ(covered, 4800);
    EXPECT_EQ(last_nonzero(s), covered - 1);
    EXPECT_EQ(s[0], AUDIO_AMPLITUDE);  // every tone starts high
    int full = 0, between = 0;
    for (int k = 0; k < covered; k++) {
        if (std::abs(s[size_t(k)]) == AUDIO_AMPLITUDE)
            full++;
        else
            between++;
    }
    // About 200 half periods of 24 samples: one sample in 24 holds an edge.
    EXPECT_GT(full, 4550);
    EXPECT_GT(between, 150);
    EXPECT_EQ(full + between, covered);
    // The timer's square wave: high for 597 ticks, low for 596.
    std::vector<double> edges = edges_of(s, covered - 1);
    ASSERT_GT(edges.size(), 190u);
    for (size_t i = 0; i < edges.size(); i++) {
        double ticks = (edges[i] - (i ? edges[i - 1] : 0.0)) * SAMPLE_UNITS / RATE;
        EXPECT_NEAR(ticks, i % 2 ? 596 : 597, 0.01) << "half " << i;
    }
    EXPECT_EQ(p->tone_count, 0);
}

TEST(TonePlayer, SoftEdgesShapeSingleTonesAndEndSweeps) {
    auto hard = player_with(TONE_1000_HZ, false, false);
    auto soft = player_with(TONE_1000_HZ, false, true);
    std::vector<int16_t> h = make(hard.get(), 4800), s = make(soft.get(), 4800);
    constexpr int RAMP = 192;  // 4 ms at 48 kHz
    for (int k = 0; k < 4800; k++) {
        if (std::abs(h[size_t(k)]) != AUDIO_AMPLITUDE) continue;  // an edge inside the sample
        int sign = h[size_t(k)] > 0 ? 1 : -1;
        if (k < RAMP)
            EXPECT_EQ(s[size_t(k)], sign * (k * AUDIO_AMPLITUDE / RAMP)) << k;
        else if (k < 4800 - RAMP)
            EXPECT_EQ(s[size_t(k)], h[size_t(k)]) << k;
        else
            EXPECT_LE(std::abs(s[size_t(k)]), (4800 - k) * AUDIO_AMPLITUDE / RAMP + 1) << k;
    }
    EXPECT_EQ(s[0], 0);
    int tail = 0;
    for (int k = 4790; k < 4800; k++) tail = std::max(tail, std::abs(int(s[size_t(k)])));
    EXPECT_LT(tail, 250);

    // A sweep starts at full strength and falls silent over its last 4 ms.
    for (const std::vector<tone>& sweep : {SWEEP_UP, std::vector<tone>{{9000, 2, 2001, 35}}}) {
        auto swept = player_with(sweep, false, true);
        const int end = int(samples_covering(int64_t(sweep[0].repeats) * sweep[0].length));
        std::vector<int16_t> w = make(swept.get(), end + 10);
        EXPECT_EQ(w[0], AUDIO_AMPLITUDE);
        EXPECT_EQ(std::abs(w[size_t(end - RAMP - 40)]), AUDIO_AMPLITUDE);
        for (int k = end - RAMP; k < end + 10; k++)
            EXPECT_LE(std::abs(w[size_t(k)]), std::max(0, end - k) * AUDIO_AMPLITUDE / RAMP + 1) << k;
    }
}

// Soft edges: a stop, or a new list, in the middle of a wave lets the old wave
// fall silent over 4 ms instead of cutting it at full strength; without them
// the cut is immediate. The new list plays on time beneath the fall.
TEST(TonePlayer, AStopOrACutFallsSilentOverFourMilliseconds) {
    constexpr int RAMP = 192;
    const std::vector<tone> title = {{2400, 0, 1, 300000}};  // held well past the cut
    for (bool soft : {false, true})
        for (bool stop : {true, false}) {
            SCOPED_TRACE(std::string(soft ? "soft" : "hard") + (stop ? " stop" : " cut"));
            auto p = player_with(title, false, soft);
            std::vector<int16_t> before = make(p.get(), 1000);
            ASSERT_EQ(std::abs(before.back()), AUDIO_AMPLITUDE) << "mid-wave at full strength";
            const std::vector<tone> next = {{0, 0, 1, 119318}};  // a rest: only the fall is heard
            if (stop)
                tone_player_stop(p.get());
            else
                tone_player_load(p.get(), next.data(), 1, 0);
            std::vector<int16_t> after = make(p.get(), 400);
            if (!soft) {
                EXPECT_EQ(after, std::vector<int16_t>(400, 0));
                continue;
            }
            // The wave goes on where it was, then every sample keeps under the ramp.
            EXPECT_EQ(after[0], before.back());
            int largest_step = 0;
            for (int k = 0; k < 400; k++) {
                ASSERT_LE(std::abs(after[size_t(k)]), std::max(0, RAMP - k) * AUDIO_AMPLITUDE / RAMP + 1) << k;
                if (k > 0) largest_step = std::max(largest_step, std::abs(after[size_t(k)] - after[size_t(k) - 1]));
            }
            EXPECT_GT(std::abs(after[100]), 0) << "still falling halfway";
            EXPECT_EQ(after[RAMP], 0);
            // Edges inside the fall are as large as the fall allows, and no more.
            EXPECT_LE(largest_step, 2 * AUDIO_AMPLITUDE);
            EXPECT_EQ(std::abs(after[RAMP - 1] - after[RAMP]), std::abs(after[RAMP - 1]));
            EXPECT_LE(std::abs(after[RAMP - 1]), AUDIO_AMPLITUDE / RAMP + 1) << "the last step is tiny";
        }

    // A new tone under the fall starts on time, as it would from silence.
    auto p = player_with(title, false, true);
    make(p.get(), 1000);
    tone_player_load(p.get(), TONE_1000_HZ.data(), 1, 0);
    std::vector<int16_t> got = make(p.get(), 2000);
    auto fresh = player_with(TONE_1000_HZ, false, true);
    std::vector<int16_t> alone = make(fresh.get(), 2000);
    for (int k = RAMP; k < 2000; k++) ASSERT_EQ(got[size_t(k)], alone[size_t(k)]) << k;
}

TEST(TonePlayer, RestsAndEmptyTones) {
    // A rest lasts its length in silence; the tone after it starts where it ends.
    auto rest = player_with({{0, 0, 1, 119318}, {1193, 0, 1, 119318}}, false, false);
    std::vector<int16_t> r = make(rest.get(), 9700);
    const int rest_end = int(int64_t(119318) * RATE / SAMPLE_UNITS);  // the sample it ends in
    for (int k = 0; k < rest_end; k++) ASSERT_EQ(r[size_t(k)], 0) << k;
    EXPECT_GT(r[size_t(rest_end)], 0);
    EXPECT_LT(r[size_t(rest_end)], AUDIO_AMPLITUDE);
    EXPECT_EQ(r[size_t(rest_end) + 1], AUDIO_AMPLITUDE);
    EXPECT_EQ(last_nonzero(r), int(samples_covering(2 * 119318)) - 1);

    // Tones of 0 repeats or 0 length are not kept at all.
    std::vector<tone> with_empty = {{1193, 0, 0, 5000}, {700, 0, 1, 0}, {1500, 3, 2, 20000}, {0, 0, 0, 0}};
    auto p = player_with(with_empty, false, false);
    ASSERT_EQ(p->tone_count, 1);
    EXPECT_EQ(p->tones[0].period, 1500);
    auto plain = player_with({{1500, 3, 2, 20000}}, false, false);
    EXPECT_EQ(make(p.get(), 1700), make(plain.get(), 1700));
    auto none = player_with({{1193, 0, 0, 5000}, {700, 0, 1, 0}}, true, false);
    EXPECT_EQ(none->tone_count, 0);
    EXPECT_EQ(make(none.get(), 100), std::vector<int16_t>(100, 0));
}

TEST(TonePlayer, SweepIsOneContinuousWave) {
    // 1001 repeats of 35 ticks: each half takes the period of the repeat it
    // begins in, and the wave runs straight across the repeat boundaries.
    auto p = player_with(SWEEP_UP, false, false);
    std::vector<int16_t> s = make(p.get(), 1500);
    const int covered = int(samples_covering(1001 * 35));
    EXPECT_EQ(last_nonzero(s), covered - 1);
    for (int k = 1; k < covered; k++)
        ASSERT_FALSE(s[size_t(k) - 1] == 0 && s[size_t(k)] == 0) << "gap at " << k;
    std::vector<double> edges = edges_of(s, covered - 1);
    int64_t start = 0;
    bool high = true;
    ASSERT_GT(edges.size(), 30u);
    for (size_t i = 0; i < edges.size(); i++) {
        int64_t period = 3000 - 2 * (start / 35);
        int64_t half = (period + (high ? 1 : 0)) / 2;
        double ticks = (edges[i] - (i ? edges[i - 1] : 0.0)) * SAMPLE_UNITS / RATE;
        EXPECT_NEAR(ticks, double(half), 0.01) << "half " << i;
        start += half;
        high = !high;
    }
    // The halves shorten from 1500 ticks to about 500 at the sweep's end.
    EXPECT_LT((edges.back() - edges[edges.size() - 2]) * SAMPLE_UNITS / RATE, 560);
}

TEST(TonePlayer, ListWithoutLoopFallsSilentAndALoopRepeatsExactly) {
    // 300000 + 296591 ticks make exactly 24000 samples.
    const std::vector<tone> list = {{2000, 0, 1, 300000}, {3000, -1, 5, 59318}, {0, 0, 1, 1}};
    auto once = player_with(list, false, true);
    std::vector<int16_t> a = make(once.get(), 72000);
    EXPECT_GT(last_nonzero(a), 23000);
    EXPECT_LT(last_nonzero(a), 24000);
    EXPECT_EQ(once->tone_count, 0);
    EXPECT_EQ(make(once.get(), 1000), std::vector<int16_t>(1000, 0));

    auto looped = player_with(list, true, true);
    std::vector<int16_t> b = make(looped.get(), 72000);
    for (int k = 0; k < 24000; k++) {
        ASSERT_EQ(b[size_t(k)], a[size_t(k)]) << k;
        ASSERT_EQ(b[size_t(k) + 24000], b[size_t(k)]) << k;
        ASSERT_EQ(b[size_t(k) + 48000], b[size_t(k)]) << k;
    }
    EXPECT_EQ(looped->tone_count, 3);
}

TEST(TonePlayer, PeriodOneAlternatesEveryTick) {
    // Halves of 1 and 0 ticks; the 0 is raised to 1. A sample spans 24.86 ticks,
    // so it holds at most one tick's worth of level.
    auto p = player_with({{1, 0, 1, 119318}}, false, false);
    std::vector<int16_t> s = make(p.get(), 4900);
    const int most = int(int64_t(RATE) * AUDIO_AMPLITUDE / SAMPLE_UNITS);
    for (int k = 0; k < 4900; k++) ASSERT_LE(std::abs(s[size_t(k)]), most) << k;
    // The first 24 ticks cancel; what is left of the sample is high.
    EXPECT_EQ(s[0], (SAMPLE_UNITS - 24 * RATE) * AUDIO_AMPLITUDE / SAMPLE_UNITS);
    EXPECT_EQ(p->tone_count, 0);
}

TEST(TonePlayer, NewListReplacesTheOldMidToneStartingHigh) {
    auto p = player_with({{5000, 0, 1, 119318}}, true, false);
    std::vector<int16_t> old = make(p.get(), 150);  // well into the tone's low half
    ASSERT_LT(old[149], 0);
    tone_player_load(p.get(), TONE_1000_HZ.data(), 1, 0);
    EXPECT_EQ(p->soft, 0);  // survives every new list
    EXPECT_EQ(p->loop, 0);
    auto fresh = player_with(TONE_1000_HZ, false, false);
    std::vector<int16_t> got = make(p.get(), 5000);
    EXPECT_EQ(got, make(fresh.get(), 5000));
    EXPECT_EQ(got[0], AUDIO_AMPLITUDE);
}

TEST(TonePlayer, KeepsTheFirst192UsableTones) {
    std::vector<tone> list;
    for (int i = 0; i < 210; i++) {
        list.push_back({uint16_t(100 + i), 0, 1, 10});
        if (i % 7 == 0) list.push_back({9, 0, 0, 10});
    }
    auto p = player_with(list, false, false);
    ASSERT_EQ(p->tone_count, HOST_MAX_TONES);
    for (int i = 0; i < HOST_MAX_TONES; i++) ASSERT_EQ(p->tones[i].period, 100 + i) << i;
}

}  // namespace
