// The browser's sound: the desktop's tone player, its samples pulled by the
// page's Web Audio processor. Both run on the page's one thread, so the
// player needs no lock.
#include <emscripten.h>

#include "host/platform.h"
#include "web/web_host.h"

namespace {

tone_player player;

}  // namespace

void platform_audio_play(const tone* tones, int count, uint8_t loop) { tone_player_load(&player, tones, count, loop); }

// With soft edges the cut wave fades over 4 ms, as on the desktop.
void platform_audio_stop() { tone_player_stop(&player); }

void audio_set_soft(uint8_t on) { player.soft = on; }

void audio_close() { player.tone_count = 0; }

extern "C" EMSCRIPTEN_KEEPALIVE void web_audio_fill(int16_t* out, int32_t n, int32_t rate) {
    tone_player_make(&player, rate, out, n);
}
