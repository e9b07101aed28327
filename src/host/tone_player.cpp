// The tone player's sample maker: PC-speaker square waves integrated exactly
// over every output sample.
#include <cstring>

#include "host/audio.h"

namespace {

// Units are 1 / (PIT_HZ * rate) s: a timer tick is `rate` units and an output
// sample PIT_HZ units. Every product below widens an operand first, since
// rate * length and rate * PIT_HZ overflow 32 bits.
constexpr int64_t SAMPLE_UNITS = PIT_HZ;
constexpr int64_t SOFT_EDGE_MS = 4;

int64_t effective_period(const tone* t, int32_t repeat) {
    return int64_t(t->period) + int64_t(t->period_step) * repeat;
}

// The timer's square-wave mode: a period d is high for (d + 1) / 2 ticks and
// low for d / 2; a half of 0 ticks still lasts one, so period 1 alternates.
int64_t half_units(int64_t period, uint8_t high, int32_t rate) {
    int64_t h = (period + high) / 2;
    return int64_t(rate) * (h > 0 ? h : 1);
}

// Advances by at most `budget` units; returns the units used and sets the
// level over them (+1, -1, or 0 for a rest).
int64_t advance(tone_player* p, int32_t rate, int64_t budget, int* level) {
    const tone* t = &p->tones[p->current_tone];
    if (!p->started) {
        p->started = 1;
        p->repeat_left = int64_t(rate) * t->length;
        p->high = 1;
        p->half_left = half_units(effective_period(t, p->current_repeat), 1, rate);
    }
    int64_t u = budget < p->repeat_left ? budget : p->repeat_left;
    if (effective_period(t, p->current_repeat) <= 0) {
        // A rest: the half period stands still.
        *level = 0;
        p->repeat_left -= u;
    } else {
        if (p->half_left < u) u = p->half_left;
        *level = p->high ? 1 : -1;
        p->repeat_left -= u;
        p->half_left -= u;
    }
    if (p->repeat_left == 0) {
        p->current_repeat++;
        if (p->current_repeat < t->repeats) {
            // The wave runs on across the boundary; only later halves take the new period.
            p->repeat_left = int64_t(rate) * t->length;
        } else {
            p->current_repeat = 0;
            p->started = 0;
            p->current_tone++;
            if (p->current_tone == p->tone_count) {
                p->current_tone = 0;
                if (!p->loop) p->tone_count = 0;
            }
        }
    }
    if (p->started && p->half_left == 0) {
        p->high = !p->high;
        p->half_left = half_units(effective_period(t, p->current_repeat), p->high, rate);
    }
    return u;
}

// Single tones fade in and out over 4 ms when soft edges are on; sweeps never do.
int64_t amplitude(const tone_player* p, int32_t rate) {
    if (!p->soft || p->tone_count == 0) return AUDIO_AMPLITUDE;
    const tone* t = &p->tones[p->current_tone];
    if (t->repeats > 1) return AUDIO_AMPLITUDE;
    int64_t total = int64_t(rate) * t->length;
    int64_t left = p->started ? p->repeat_left : total;
    int64_t edge = total - left < left ? total - left : left;
    int64_t ramp = int64_t(rate) * PIT_HZ / 1000 * SOFT_EDGE_MS;
    if (edge >= ramp) return AUDIO_AMPLITUDE;
    return edge * AUDIO_AMPLITUDE / ramp;
}

int16_t make_sample(tone_player* p, int32_t rate) {
    if (p->tone_count == 0) return 0;
    int64_t a = amplitude(p, rate);
    int64_t sum = 0;
    int64_t budget = SAMPLE_UNITS;
    while (p->tone_count > 0) {
        int level = 0;
        int64_t u = advance(p, rate, budget, &level);
        budget -= u;
        sum += u * level;
        if (budget <= 0) break;
    }
    return int16_t(sum * a / SAMPLE_UNITS);
}

}  // namespace

void tone_player_load(tone_player* p, const tone* tones, int count, uint8_t loop) {
    uint8_t soft = p->soft;
    std::memset(p, 0, sizeof *p);
    p->soft = soft;
    p->loop = loop;
    for (int i = 0; i < count && p->tone_count < HOST_MAX_TONES; i++)
        if (tones[i].repeats != 0 && tones[i].length != 0) p->tones[p->tone_count++] = tones[i];
}

void tone_player_make(tone_player* p, int32_t rate, int16_t* out, int n) {
    for (int i = 0; i < n; i++) out[i] = make_sample(p, rate);
}
