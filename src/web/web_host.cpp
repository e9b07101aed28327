// The browser host: the canvas, the clock and sleep, keys and gamepads, the
// screenshot download and failure reports, behind the same host interface
// as the desktop's window. The present gate, the key and gamepad tables and
// the screenshot's encoder are the desktop's own.
#include <emscripten.h>

#include <cstdio>
#include <cstring>

#include "assets/assets.h"
#include "host/gamepad.h"
#include "host/keyboard.h"
#include "host/platform.h"
#include "web/web_host.h"

// The page's side, in page.js (Module.page).
EM_JS(void, page_open_canvas, (), { Module.page.openCanvas(); });
EM_JS(void, page_show, (const uint32_t* rgba, int top, int rows), { Module.page.show(rgba, top, rows); });
EM_JS(void, page_fail, (const char* sentence), { Module.page.fail(UTF8ToString(sentence)); });
EM_JS(void, page_say, (const char* sentence), { Module.page.say(UTF8ToString(sentence)); });
EM_JS(int, page_toggle_fullscreen, (), { return Module.page.toggleFullscreen(); });
EM_JS(void, page_download, (const char* name), { Module.page.download(UTF8ToString(name)); });
EM_JS(void, page_poll_gamepads, (), { Module.page.pollGamepads(); });
EM_JS(int, page_fullscreen, (), { return document.fullscreenElement ? 1 : 0; });
// Resolves after ms, or at once when page_wake is called first.
EM_ASYNC_JS(void, page_sleep, (uint32_t ms), { await Module.page.sleep(ms); });
EM_JS(void, page_wake, (), { Module.page.wake(); });

namespace {

double started_ms = 0;

// While the page stands still (its tab hidden, a panel over the picture) the
// clock stops, so the game sees no time pass, and the sleeps wake only this
// often to look whether it goes on.
constexpr uint32_t STILL_WAKE_MS = 500;
bool still = false;
double still_since = 0, still_total = 0;

// Key events from the page's listeners and gamepads, waiting for the game's
// polls. The page runs its listeners only while the game sleeps.
constexpr int QUEUE_SLOTS = 128;
host_event queue[QUEUE_SLOTS];
int queue_head = 0, queue_tail = 0;

gamepad_holds pads;
bool enter_taken[2];

// The palette with red and blue swapped, so that convert_page_xrgb writes
// the canvas's byte order (R, G, B, A in memory).
palette canvas_palette;
uint32_t canvas_pixels[SCREEN_W * SCREEN_H];
// The page and palette the canvas shows: a present converts and hands over
// only the rows between the first and the last that changed.
uint8_t canvas_page[SCREEN_W * SCREEN_H];
palette canvas_source_palette;
bool canvas_valid = false;

void push(host_event e) {
    int next = (queue_tail + 1) % QUEUE_SLOTS;
    if (next == queue_head) return;  // a full queue drops the newest
    queue[queue_tail] = e;
    queue_tail = next;
    // A sleeping game reads it now, not when its sleep would have ended.
    page_wake();
}

void push_all(const host_event* events, int count) {
    for (int i = 0; i < count; i++) push(events[i]);
}

// USB usages of the keys the host keeps for itself (SDL's scancode numbers).
constexpr uint32_t USAGE_ENTER = 40, USAGE_F12 = 69, USAGE_KP_ENTER = 88;

// Alt+Enter and F12, as on the desktop: neither half of that Enter reaches the game.
bool host_key(uint32_t usage, bool down, bool repeat, bool alt) {
    int enter = usage == USAGE_ENTER ? 0 : usage == USAGE_KP_ENTER ? 1 : -1;
    if (enter >= 0) {
        if (down && alt) {
            if (!repeat) host_toggle_fullscreen();
            enter_taken[enter] = true;
            return true;
        }
        if (enter_taken[enter] && !down) {
            enter_taken[enter] = false;
            return true;
        }
        return enter_taken[enter];
    }
    if (usage == USAGE_F12) {
        if (down && !repeat) {
            char name[32], msg[512];
            // The file is made in the page's memory, then handed to the browser's downloads.
            if (host_screenshot(name, sizeof name, msg, sizeof msg)) {
                page_download(name);
            } else {
                page_say(msg);
            }
        }
        return true;
    }
    return false;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int web_key(uint32_t usage, int down, int repeat, int alt, int ctrl) {
    if (host_key(usage, down != 0, repeat != 0, alt != 0)) return 1;
    uint8_t code = xt_code_of_key_event(usage, down != 0, ctrl != 0);
    if (code == 0) return 0;
    if (!repeat) push({down ? HOST_KEY_DOWN : HOST_KEY_UP, code});
    return 1;
}

EMSCRIPTEN_KEEPALIVE void web_stand_still(int on) {
    double now = emscripten_get_now();
    if (on && !still) still_since = now;
    if (!on && still) still_total += now - still_since;
    still = on != 0;
}

EMSCRIPTEN_KEEPALIVE void web_gamepad_button(uint32_t pad, int32_t button, int down) {
    host_event out[GAMEPAD_MAX_EVENTS];
    push_all(out, gamepad_button(&pads, pad, button, down != 0, out));
}

EMSCRIPTEN_KEEPALIVE void web_gamepad_axis(uint32_t pad, int32_t axis, int32_t value) {
    host_event out[GAMEPAD_MAX_EVENTS];
    int32_t sdl_axis = axis == 0 ? SDL_GAMEPAD_AXIS_LEFTX : SDL_GAMEPAD_AXIS_LEFTY;
    push_all(out, gamepad_axis(&pads, pad, sdl_axis, value, out));
}

EMSCRIPTEN_KEEPALIVE void web_gamepad_removed(uint32_t pad) {
    host_event out[GAMEPAD_MAX_EVENTS];
    push_all(out, gamepad_removed(&pads, pad, out));
}

}  // extern "C"

void web_say(const char* sentence) { page_say(sentence); }

void web_push_quit() { push({HOST_QUIT, 0}); }

// ---- host.h and the platform side of the present gate ------------------------

bool host_open(const char*, char*, size_t) {
    started_ms = emscripten_get_now();
    page_open_canvas();
    host_picture_lost();
    return true;
}

// A browser paces nothing by presents: the game's own sleeps pace it.
uint32_t platform_choose_vsync(uint32_t) { return 0; }
uint32_t host_viewer_vsync() { return 0; }
bool platform_presents_pace() { return false; }

void platform_present(const uint8_t* page, const palette* pal) {
    int top = 0, end = SCREEN_H;
    if (canvas_valid && std::memcmp(pal->rgb, canvas_source_palette.rgb, sizeof pal->rgb) == 0) {
        changed_rows(page, canvas_page, &top, &end);
    } else {
        canvas_source_palette = *pal;
        for (int i = 0; i < PALETTE_SIZE; i++) {
            canvas_palette.rgb[i][0] = pal->rgb[i][2];
            canvas_palette.rgb[i][1] = pal->rgb[i][1];
            canvas_palette.rgb[i][2] = pal->rgb[i][0];
        }
        canvas_valid = true;
    }
    if (top == end) return;
    std::memcpy(canvas_page + top * SCREEN_W, page + top * SCREEN_W, size_t(end - top) * SCREEN_W);
    convert_rows_xrgb(page + top * SCREEN_W, &canvas_palette, canvas_pixels + top * SCREEN_W, SCREEN_W, end - top);
    page_show(canvas_pixels, top, end - top);
}

bool host_toggle_fullscreen() { return page_toggle_fullscreen() != 0; }

void host_report_failure(const char* message) {
    std::fprintf(stderr, "brimwald: %s\n", message);
    page_fail(message);
}

void host_teardown() { audio_close(); }

// The page's own window: its size is the browser's, and nothing watches it.
void host_window_state(host_window_choice* out) {
    *out = {};
    out->fullscreen = uint8_t(page_fullscreen());
}

void host_on_window_change(host_window_hook, void*) {}

uint32_t platform_ticks() {
    double now = still ? still_since : emscripten_get_now();
    return uint32_t(now - started_ms - still_total);
}

// Under ASYNCIFY the page runs its listeners, timers and drawing meanwhile.
// Changed from emscripten_sleep: the first key, touch or gamepad event ends
// the sleep (page.js), so that the waits can sleep to their next deadline.
// While the page stands still nothing wakes it but the look at the clock.
void platform_sleep(uint32_t ms) {
    page_sleep(ms);
    while (still) emscripten_sleep(STILL_WAKE_MS);
}

bool platform_poll(host_event* out) {
    page_poll_gamepads();
    if (queue_head == queue_tail) return false;
    *out = queue[queue_head];
    queue_head = (queue_head + 1) % QUEUE_SLOTS;
    return true;
}
