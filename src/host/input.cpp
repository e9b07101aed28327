// SDL's event queue, read as the host's key and quit events: keys translated,
// gamepads turned into the keys they stand for, and the host's own keys
// (Alt+Enter, F12) and window events handled here; and the host's sleep,
// which the first event ends.
#include <SDL3/SDL.h>

#include <cstdio>
#include <cstring>

#include "base/error_log.h"
#include "host/gamepad.h"
#include "host/keyboard.h"
#include "host/sdl_host.h"

namespace {

// Key events made by one gamepad event, handed out one per poll.
constexpr int PENDING_SLOTS = GAMEPAD_MAX_EVENTS;
host_event pending[PENDING_SLOTS];
int pending_next = 0, pending_count = 0;

gamepad_holds pads;
// Gamepads opened and not yet removed (SDL's own count allocates).
int pads_open = 0;

// The Enter keys whose press switched fullscreen: their releases are the
// host's too, so the game sees neither half of that Enter.
bool enter_taken[2];

bool take_pending(host_event* out) {
    if (pending_next == pending_count) return false;
    *out = pending[pending_next++];
    return true;
}

void hand_out(int count) {
    pending_next = 0;
    pending_count = count;
}

// Whether the host keeps this key event for itself.
bool host_key(const SDL_KeyboardEvent& key) {
    int enter = key.scancode == SDL_SCANCODE_RETURN ? 0 : key.scancode == SDL_SCANCODE_KP_ENTER ? 1 : -1;
    if (enter >= 0) {
        if (key.down && (key.mod & SDL_KMOD_ALT)) {
            if (!key.repeat) host_toggle_fullscreen();
            enter_taken[enter] = true;
            return true;
        }
        if (enter_taken[enter] && !key.down) {
            enter_taken[enter] = false;
            return true;
        }
        return enter_taken[enter];  // the held Enter's repeats
    }
    if (key.scancode == SDL_SCANCODE_F12) {
        if (key.down && !key.repeat) {
            char name[600], msg[1024];
            // Play goes on either way; the line (in the log too) says what happened.
            if (host_screenshot(name, sizeof name, msg, sizeof msg)) {
                print_out("brimwald: wrote %s\n", name);
            } else {
                print_error("brimwald: %s\n", msg);
            }
        }
        return true;
    }
    return false;
}

// ---- the sleep that the first event ends ----------------------------------

// Where the video driver cannot wait for events itself (the dummy driver,
// say), events pushed from other threads wake the sleep through a watch.
struct event_waker {
    bool tried;
    SDL_Mutex* lock;
    SDL_Condition* woken_cond;
    bool woken;
};
event_waker waker;

bool SDLCALL note_event(void*, SDL_Event*) {
    SDL_LockMutex(waker.lock);
    waker.woken = true;
    SDL_SignalCondition(waker.woken_cond);
    SDL_UnlockMutex(waker.lock);
    return true;
}

// SDL's own wait sleeps on the window system's connection with these drivers;
// with others it would poll every millisecond.
bool driver_waits() {
    const char* d = SDL_GetCurrentVideoDriver();
    if (!d) return false;
    static const char* const waiting[] = {"x11", "wayland", "windows", "cocoa"};
    for (const char* w : waiting)
        if (std::strcmp(d, w) == 0) return true;
    return false;
}

bool watch_events() {
    if (!waker.tried) {
        waker.tried = true;
        waker.lock = SDL_CreateMutex();
        waker.woken_cond = SDL_CreateCondition();
        if (waker.lock && waker.woken_cond && !SDL_AddEventWatch(note_event, nullptr)) {
            SDL_DestroyCondition(waker.woken_cond);
            SDL_DestroyMutex(waker.lock);
            waker.lock = nullptr;
            waker.woken_cond = nullptr;
        }
    }
    return waker.lock && waker.woken_cond;
}

// Called by the poll when the queue ran dry: what the watch saw is read.
void events_drained() {
    if (!waker.lock) return;
    SDL_LockMutex(waker.lock);
    waker.woken = false;
    SDL_UnlockMutex(waker.lock);
}

}  // namespace

// Changed from a plain SDL_Delay: the first input event ends the sleep, so
// that a key is read as it arrives, not at the end of a fixed step.
void platform_sleep(uint32_t ms) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Delay(ms);
        return;
    }
    // An open gamepad is read only when polled, and SDL's wait would wake
    // every millisecond to poll it: steps of at most 5 ms, as before.
    if (pads_open > 0) {
        SDL_Delay(ms < 5 ? ms : 5);
        return;
    }
    if (driver_waits()) {
        // Leaves the event in the queue for the poll that follows.
        SDL_WaitEventTimeout(nullptr, int32_t(ms));
        return;
    }
    if (!watch_events()) {
        SDL_Delay(ms);
        return;
    }
    uint64_t until = SDL_GetTicksNS() + SDL_MS_TO_NS(ms);
    SDL_LockMutex(waker.lock);
    while (!waker.woken) {
        uint64_t now = SDL_GetTicksNS();
        if (now >= until) break;
        SDL_WaitConditionTimeout(waker.woken_cond, waker.lock, int32_t((until - now + 999999) / 1000000));
    }
    SDL_UnlockMutex(waker.lock);
}

bool platform_poll(host_event* out) {
    if (take_pending(out)) return true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_EVENT_QUIT:
                *out = {HOST_QUIT, 0};
                return true;
            case SDL_EVENT_KEY_DOWN:
            case SDL_EVENT_KEY_UP: {
                if (host_key(e.key) || e.key.repeat) break;
                uint8_t code = xt_code_of_key_event(uint32_t(e.key.scancode), e.type == SDL_EVENT_KEY_DOWN,
                                                    (e.key.mod & SDL_KMOD_CTRL) != 0);
                if (code == 0) break;
                *out = {e.type == SDL_EVENT_KEY_DOWN ? HOST_KEY_DOWN : HOST_KEY_UP, code};
                return true;
            }
            case SDL_EVENT_MOUSE_MOTION:
            case SDL_EVENT_MOUSE_BUTTON_DOWN:
            case SDL_EVENT_MOUSE_BUTTON_UP: {
                if (!host_pointer_taken()) break;
                bool motion = e.type == SDL_EVENT_MOUSE_MOTION;
                int x = 0, y = 0;
                host_page_point(motion ? e.motion.x : e.button.x, motion ? e.motion.y : e.button.y, &x, &y);
                auto clamp = [](int v) { return int16_t(v < -1000 ? -1000 : v > 1000 ? 1000 : v); };
                int32_t kind = motion ? HOST_POINTER_MOVE
                                      : e.type == SDL_EVENT_MOUSE_BUTTON_DOWN ? HOST_POINTER_DOWN : HOST_POINTER_UP;
                uint8_t button = motion || e.button.button > HOST_BUTTON_RIGHT ? 0 : uint8_t(e.button.button);
                if (!motion && button == 0) break;  // the side buttons mean nothing here
                *out = {kind, button, clamp(x), clamp(y)};
                return true;
            }
            case SDL_EVENT_WINDOW_MOUSE_LEAVE:
                if (!host_pointer_taken()) break;
                *out = {HOST_POINTER_MOVE, 0, -1000, -1000};  // off the picture
                return true;
            case SDL_EVENT_GAMEPAD_ADDED:
                // Opening it is what makes SDL send its buttons and sticks.
                if (SDL_OpenGamepad(e.gdevice.which)) pads_open++;
                break;
            case SDL_EVENT_GAMEPAD_REMOVED:
                hand_out(gamepad_removed(&pads, e.gdevice.which, pending));
                if (SDL_Gamepad* pad = SDL_GetGamepadFromID(e.gdevice.which)) {
                    SDL_CloseGamepad(pad);
                    if (pads_open > 0) pads_open--;
                }
                break;
            case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
            case SDL_EVENT_GAMEPAD_BUTTON_UP:
                hand_out(gamepad_button(&pads, e.gbutton.which, e.gbutton.button, e.gbutton.down, pending));
                break;
            case SDL_EVENT_GAMEPAD_AXIS_MOTION:
                hand_out(gamepad_axis(&pads, e.gaxis.which, e.gaxis.axis, e.gaxis.value, pending));
                break;
            case SDL_EVENT_WINDOW_ENTER_FULLSCREEN:
            case SDL_EVENT_WINDOW_LEAVE_FULLSCREEN:
                host_fullscreen_changed(e.type == SDL_EVENT_WINDOW_ENTER_FULLSCREEN);
                host_picture_lost();
                break;
            // An unchanged picture is never presented again by itself: every
            // way the window can lose it must be here or above.
            case SDL_EVENT_WINDOW_RESIZED:
            case SDL_EVENT_WINDOW_DISPLAY_CHANGED:
                host_window_moved();
                host_picture_lost();
                break;
            case SDL_EVENT_WINDOW_EXPOSED:
            case SDL_EVENT_WINDOW_SHOWN:
            case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
            case SDL_EVENT_WINDOW_RESTORED:
            case SDL_EVENT_RENDER_TARGETS_RESET:
            case SDL_EVENT_RENDER_DEVICE_RESET:
                host_picture_lost();
                break;
            default:
                break;
        }
        if (take_pending(out)) return true;
    }
    events_drained();
    return false;
}
