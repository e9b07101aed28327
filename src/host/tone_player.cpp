// The tone player's sample maker: PC-speaker square waves integrated exactly
// over every output sample.
#include "host/audio.h"

// Placeholders until the sound lands: silence.
void tone_player_load(tone_player* p, const tone*, int, uint8_t loop) {
    p->tone_count = 0;
    p->loop = loop;
}
void tone_player_make(tone_player*, int32_t, int16_t* out, int n) {
    for (int i = 0; i < n; i++) out[i] = 0;
}
