// SDL's event queue, read as the host's key and quit events.
#include <SDL3/SDL.h>

#include "host/keyboard.h"
#include "host/sdl_host.h"

bool sdl_poll(host_event* out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_EVENT_QUIT) {
            *out = {HOST_QUIT, 0};
            return true;
        }
        if ((e.type == SDL_EVENT_KEY_DOWN || e.type == SDL_EVENT_KEY_UP) && !e.key.repeat) {
            uint8_t code = xt_code_of_scancode(uint32_t(e.key.scancode));
            if (code == 0) continue;
            *out = {e.type == SDL_EVENT_KEY_DOWN ? HOST_KEY_DOWN : HOST_KEY_UP, code};
            return true;
        }
    }
    return false;
}
