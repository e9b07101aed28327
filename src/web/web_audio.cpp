// The browser's sound: the desktop's tone player, its samples made on the
// page's thread when the page's AudioWorklet asks for them (page.js), so the
// player needs no lock.
#include <emscripten.h>

#include "host/platform.h"
#include "web/web_host.h"

// The worklet plays a queue made ahead: what it holds of the old sound goes.
EM_JS(void, page_restart_sound, (), { Module.page.restartSound(); });

namespace {

tone_player player;

}  // namespace

void platform_audio_play(const tone* tones, int count, uint8_t loop) {
    tone_player_load(&player, tones, count, loop);
    page_restart_sound();
}

// With soft edges the cut wave fades over 4 ms, as on the desktop.
void platform_audio_stop() {
    tone_player_stop(&player);
    page_restart_sound();
}

void audio_set_soft(uint8_t on) { player.soft = on; }

void audio_close() { player.tone_count = 0; }

extern "C" EMSCRIPTEN_KEEPALIVE void web_audio_fill(int16_t* out, int32_t n, int32_t rate) {
    tone_player_make(&player, rate, out, n);
}
