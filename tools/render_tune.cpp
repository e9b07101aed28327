// Renders a tune through the desktop's tone player, as the audio callback
// would, for the page's test that its AudioWorklet plays the same samples.
//
//     render_tune TUNE SAMPLES RATE SOFT   (16-bit little-endian samples on stdout)
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "game/tunes.h"
#include "host/audio.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fputs("usage: render_tune TUNE SAMPLES RATE SOFT\n", stderr);
        return 2;
    }
    int tune = std::atoi(argv[1]), samples = std::atoi(argv[2]), rate = std::atoi(argv[3]);
    if (tune < 0 || tune >= TUNE_COUNT || samples <= 0 || rate <= 0) {
        std::fputs("render_tune: no such tune, or no samples\n", stderr);
        return 2;
    }
    tone tones[HOST_MAX_TONES];
    int n = tune_tones(tune, tones);
    auto player = std::make_unique<tone_player>();
    player->soft = uint8_t(std::atoi(argv[4]) != 0);
    tone_player_load(player.get(), tones, n, 1);
    // In the callback's chunks, in case a chunk's end mattered.
    int16_t chunk[256];
    for (int left = samples; left > 0;) {
        int k = left < 256 ? left : 256;
        tone_player_make(player.get(), rate, chunk, k);
        for (int i = 0; i < k; i++) {
            std::putchar(chunk[i] & 0xFF);
            std::putchar((chunk[i] >> 8) & 0xFF);
        }
        left -= k;
    }
    return 0;
}
