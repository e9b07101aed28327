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

// With soft edges single tones fade in and out over 4 ms, and sweeps fade
// out over their last 4 ms; a sweep still starts at full strength.
int64_t amplitude(const tone_player* p, int32_t rate) {
    if (!p->soft || p->tone_count == 0) return AUDIO_AMPLITUDE;
    const tone* t = &p->tones[p->current_tone];
    int64_t repeat_units = int64_t(rate) * t->length;
    int64_t left_now = p->started ? p->repeat_left : repeat_units;
    int64_t left = left_now + repeat_units * (t->repeats - 1 - p->current_repeat);
    int64_t edge = left;
    if (t->repeats <= 1 && repeat_units - left < edge) edge = repeat_units - left;
    int64_t ramp = int64_t(rate) * PIT_HZ / 1000 * SOFT_EDGE_MS;
    if (edge >= ramp) return AUDIO_AMPLITUDE;
    return edge * AUDIO_AMPLITUDE / ramp;
}

// Hands the wave that sounds now to the tail, which lets it fall silent.
void cut(tone_player* p) {
    if (!p->soft || p->tone_count == 0 || !p->started || p->rate == 0) return;
    int64_t period = effective_period(&p->tones[p->current_tone], p->current_repeat);
    if (period <= 0) return;
    int32_t total = int32_t(int64_t(p->rate) * SOFT_EDGE_MS / 1000);
    p->tail = {period, p->half_left, p->high, int32_t(amplitude(p, p->rate)), total, total};
}

int64_t tail_sample(tone_tail* t, int32_t rate) {
    if (t->left <= 0) return 0;
    int64_t sum = 0;
    for (int64_t budget = SAMPLE_UNITS; budget > 0;) {
        int64_t u = budget < t->half_left ? budget : t->half_left;
        sum += t->high ? u : -u;
        budget -= u;
        t->half_left -= u;
        if (t->half_left == 0) {
            t->high = !t->high;
            t->half_left = half_units(t->period, t->high, rate);
        }
    }
    int64_t a = int64_t(t->from) * t->left / t->total;
    t->left--;
    return sum * a / SAMPLE_UNITS;
}

int16_t make_sample(tone_player* p, int32_t rate) {
    int64_t tail = tail_sample(&p->tail, rate);
    if (p->tone_count == 0) return int16_t(tail);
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
    int64_t v = sum * a / SAMPLE_UNITS + tail;
    return int16_t(v > INT16_MAX ? INT16_MAX : v < INT16_MIN ? INT16_MIN : v);
}

}  // namespace

void tone_player_load(tone_player* p, const tone* tones, int count, uint8_t loop) {
    cut(p);
    uint8_t soft = p->soft;
    int32_t rate = p->rate;
    tone_tail tail = p->tail;
    std::memset(p, 0, sizeof *p);
    p->soft = soft;
    p->rate = rate;
    p->tail = tail;
    p->loop = loop;
    for (int i = 0; i < count && p->tone_count < HOST_MAX_TONES; i++)
        if (tones[i].repeats != 0 && tones[i].length != 0) p->tones[p->tone_count++] = tones[i];
}

void tone_player_make(tone_player* p, int32_t rate, int16_t* out, int n) {
    p->rate = rate;
    // Most of the time nothing sounds: the audio thread's every wake need not walk the samples.
    if (p->tone_count == 0 && p->tail.left <= 0) {
        std::memset(out, 0, size_t(n) * sizeof *out);
        return;
    }
    for (int i = 0; i < n; i++) out[i] = make_sample(p, rate);
}

void tone_player_stop(tone_player* p) {
    cut(p);
    p->tone_count = 0;
}
