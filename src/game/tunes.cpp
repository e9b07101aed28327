// The tune and effect tables, their tones, and the per-frame sound queue.
#include "game/tunes.h"

#include "base/check.h"
#include "game/game.h"
#include "host/host.h"

namespace {

// The speaker divisors of the tunes' scale, named by the note each is nearest.
constexpr uint16_t F3 = 6751, GB3 = 6372, AB3 = 5677, BB3 = 5057, C4 = 4506, DB4 = 4253, EB4 = 3789,
                   F4 = 3375, GB4 = 3186, AB4 = 2838, BB4 = 2529, REST = 0;

// Title and new game: a bright eighth-note figure that comes home to a long
// tonic and a breath before it loops.
constexpr note TITLE_NOTES[] = {
    {3, AB4}, {3, AB4}, {3, AB4}, {3, AB4}, {3, BB4}, {3, AB4}, {3, F4},  {3, DB4},
    {3, EB4}, {3, F4},  {3, EB4}, {3, DB4}, {6, C4},  {6, AB3},
    {3, AB4}, {3, AB4}, {3, AB4}, {3, AB4}, {3, BB4}, {3, AB4}, {3, F4},  {3, AB4},
    {3, GB4}, {3, F4},  {3, EB4}, {3, C4},  {6, DB4}, {3, F4},  {3, AB4},
    {6, BB4}, {3, AB4}, {3, GB4}, {6, F4},  {3, EB4}, {3, DB4},
    {3, EB4}, {3, EB4}, {3, F4},  {3, EB4}, {3, DB4}, {3, C4},  {3, BB3}, {3, C4},
    {3, DB4}, {3, F4},  {3, AB4}, {3, F4},  {3, GB4}, {3, EB4}, {3, C4},  {3, EB4},
    {21, DB4}, {3, REST},
};

// High-score entry: an unhurried dotted tune in the minor that climbs an
// octave over four phrases and settles on its low tonic.
constexpr note HIGH_SCORE_NOTES[] = {
    {6, AB3}, {2, AB3}, {6, AB3}, {2, GB3}, {6, F3},  {2, GB3}, {4, AB3}, {4, BB3},
    {6, C4},  {2, BB3}, {6, DB4}, {2, C4},  {12, BB3}, {4, F3},
    {6, DB4}, {2, DB4}, {6, DB4}, {2, C4},  {6, BB3}, {2, C4},  {4, DB4}, {4, EB4},
    {6, F4},  {2, EB4}, {6, DB4}, {2, C4},  {16, AB3},
    {6, F4},  {2, F4},  {6, GB4}, {2, F4},  {6, EB4}, {2, DB4}, {4, C4},  {4, DB4},
    {6, EB4}, {2, DB4}, {6, C4},  {2, BB3}, {4, C4},  {4, DB4}, {8, EB4},
    {6, F4},  {2, GB4}, {6, AB4}, {2, GB4}, {6, F4},  {2, EB4}, {4, DB4}, {4, C4},
    {6, BB3}, {2, C4},  {4, DB4}, {4, C4},  {14, BB3},
};

// Victory: a march whose opening figure returns an octave higher before the
// close on the major tonic.
constexpr note VICTORY_NOTES[] = {
    {4, F3},  {4, AB3}, {6, AB3}, {2, AB3}, {4, GB3}, {4, F3},  {4, GB3}, {4, AB3},
    {4, BB3}, {4, DB4}, {6, DB4}, {2, DB4}, {4, C4},  {4, BB3}, {4, C4},  {4, DB4},
    {4, EB4}, {4, F4},  {6, F4},  {2, F4},  {4, GB4}, {4, F4},  {4, EB4}, {4, DB4},
    {4, C4},  {4, DB4}, {4, EB4}, {4, C4},  {6, AB3}, {2, AB3}, {4, BB3}, {4, C4},
    {4, F4},  {4, AB4}, {6, AB4}, {2, AB4}, {4, GB4}, {4, F4},  {4, GB4}, {4, AB4},
    {4, BB4}, {4, AB4}, {6, GB4}, {2, F4},  {4, EB4}, {4, F4},  {4, GB4}, {4, EB4},
    {4, F4},  {4, DB4}, {6, EB4}, {2, F4},  {4, GB4}, {4, EB4}, {4, C4},  {4, AB3},
    {4, BB3}, {4, C4},  {4, EB4}, {4, C4},  {12, DB4}, {4, REST},
};

constexpr uint32_t BIOS_TICK = 65536;  // timer ticks

struct sweep {
    uint16_t period;
    int16_t period_step;
    uint16_t repeats;
};

// Effects 0 to 5, one sweep each.
constexpr sweep SWEEPS[] = {
    {3000, -2, 1001}, {10000, -1, 1001}, {9000, 4, 1001}, {9000, 2, 2001}, {10, 100, 100}, {1000, 20, 51},
};
constexpr int SWEEP_COUNT = int(sizeof SWEEPS / sizeof SWEEPS[0]);

// The extra-life jingle: three rising notes of 100 ms.
constexpr uint16_t JINGLE_PERIODS[] = {4000, 3000, 2000};
constexpr uint32_t JINGLE_LENGTH = 119318;
constexpr int MAX_EFFECT_TONES = 3;

}  // namespace

const tune TUNES[TUNE_COUNT] = {
    {TITLE_NOTES, int(sizeof TITLE_NOTES / sizeof TITLE_NOTES[0])},
    {HIGH_SCORE_NOTES, int(sizeof HIGH_SCORE_NOTES / sizeof HIGH_SCORE_NOTES[0])},
    {VICTORY_NOTES, int(sizeof VICTORY_NOTES / sizeof VICTORY_NOTES[0])},
};

int effect_tones(int effect, uint32_t repeat_length, tone* out) {
    if (effect >= 0 && effect < SWEEP_COUNT) {
        const sweep* s = &SWEEPS[effect];
        out[0] = {s->period, s->period_step, s->repeats, repeat_length};
        return 1;
    }
    if (effect == SOUND_EXTRA_LIFE) {
        for (int i = 0; i < MAX_EFFECT_TONES; i++) out[i] = {JINGLE_PERIODS[i], 0, 1, JINGLE_LENGTH};
        return MAX_EFFECT_TONES;
    }
    return 0;
}

int tune_tones(int tune, tone* out) {
    CHECK(tune >= 0 && tune < TUNE_COUNT);
    const ::tune* tunes = TUNES;
    CHECK(tunes[tune].count <= HOST_MAX_TONES);
    for (int j = 0; j < tunes[tune].count; j++) {
        const note* n = &tunes[tune].notes[j];
        out[j] = {n->period, 0, 1, n->duration * BIOS_TICK};
    }
    return tunes[tune].count;
}

uint32_t tones_duration_ms(const tone* tones, int count) {
    uint64_t ticks = 0;
    for (int i = 0; i < count; i++) ticks += uint64_t(tones[i].repeats) * tones[i].length;
    return uint32_t((ticks * 1000 + (PIT_HZ - 1)) / PIT_HZ);
}

void queue_sound(game_state* g, uint8_t effect) {
    if (g->sound_queue_count < SOUND_QUEUE_SLOTS) g->sound_queue[g->sound_queue_count++] = effect;
}

void play_queued_sounds(game_state* g) {
    tone list[SOUND_QUEUE_SLOTS * MAX_EFFECT_TONES];
    int count = 0;
    bool jingle = false;
    for (int i = 0; i < g->sound_queue_count && i < SOUND_QUEUE_SLOTS; i++) {
        count += effect_tones(g->sound_queue[i], EFFECT_REPEAT_LENGTH, list + count);
        if (g->sound_queue[i] == SOUND_EXTRA_LIFE) jingle = true;
    }
    g->sound_queue_count = 0;
    if (g->lookahead || count == 0 || !g->sound_on || g->tune_playing) return;
    uint32_t now = host_ticks();
    // The jingle is heard to its end: effects during it are dropped.
    if (g->jingle_playing && int32_t(uint32_t(g->jingle_end) - now) > 0) return;
    uint32_t d = tones_duration_ms(list, count);
    g->jingle_playing = jingle;
    g->jingle_end = int32_t(now + d);
    audio_play(list, count, 0);
    // The speaker used to hold the game while it sounded.
    if (g->original && !stepping_is_active(g)) delay_ms(g, d);
}

void play_tune(game_state* g, int tune) {
    if (g->lookahead || !g->sound_on) return;
    tone list[HOST_MAX_TONES];
    int count = tune_tones(tune, list);
    g->tune_playing = 1;
    g->tune_number = uint8_t(tune);
    g->jingle_playing = 0;
    audio_play(list, count, 1);
}

void stop_sound(game_state* g) {
    if (g->lookahead) return;
    g->tune_playing = 0;
    g->jingle_playing = 0;
    audio_stop();
}

void stop_tune(game_state* g) {
    if (g->lookahead || !g->tune_playing) return;
    stop_sound(g);
}
