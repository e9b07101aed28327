// The video host: the window, presenting pages through the palette, vertical-
// blank waiting, fullscreen, failure reports, teardown, and the millisecond
// clock.
#include <SDL3/SDL.h>

#include <cstdio>
#include <cstring>

#include "assets/assets.h"
#include "host/sdl_host.h"

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
// The game's vertical-blank waiting is on: its repeated presents pace it.
bool vsync_paces = false;
// Fullscreen as the player asked for it, and whether the window covers the
// display by itself because no window manager carried the request out.
bool want_fullscreen = false;
bool covering = false;
SDL_Rect windowed = {};  // the size and place to come back to

constexpr int LOGICAL_W = 320;
constexpr int LOGICAL_H = 240;

void destroy_video() {
    audio_close();  // first, so its callback stops before anything else goes
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    vsync_paces = false;
    want_fullscreen = covering = false;
}

}  // namespace

void host_window_size(float content_scale, bool bounds_known, int usable_w, int usable_h, int* w, int* h) {
    float s = (content_scale > 1.0f ? content_scale : 1.0f) * 3.0f;
    if (bounds_known) {
        float fit_w = (float)usable_w / (float)LOGICAL_W;
        float fit_h = (float)usable_h / (float)LOGICAL_H;
        float fit = (fit_w < fit_h ? fit_w : fit_h) * 0.9f;
        if (fit < s) s = fit;
        if (s < 1.0f) s = 1.0f;
    }
    *w = (int)(s * (float)LOGICAL_W);
    *h = (int)(s * (float)LOGICAL_H);
}

bool host_open(const char* title, char* msg, size_t size) {
    // Before SDL starts: desktops match the window to its desktop entry by
    // this id.
    SDL_SetAppMetadata("Brimwald", nullptr, HOST_APP_ID);
    bool ok = SDL_Init(SDL_INIT_VIDEO);
    // Gamepads are welcome but not needed: a system without them still plays.
    if (ok) SDL_InitSubSystem(SDL_INIT_GAMEPAD);
    if (ok) {
        SDL_DisplayID display = SDL_GetPrimaryDisplay();
        SDL_Rect bounds = {};
        bool known = display != 0 && SDL_GetDisplayUsableBounds(display, &bounds);
        int w = 0, h = 0;
        host_window_size(SDL_GetDisplayContentScale(display), known, bounds.w, bounds.h, &w, &h);
        window = SDL_CreateWindow(title, w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY);
        ok = window != nullptr;
    }
    if (ok) {
        renderer = SDL_CreateRenderer(window, nullptr);
        ok = renderer != nullptr &&
             SDL_SetRenderLogicalPresentation(renderer, LOGICAL_W, LOGICAL_H, SDL_LOGICAL_PRESENTATION_LETTERBOX);
    }
    if (ok) {
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, SCREEN_W,
                                    SCREEN_H);
        ok = texture != nullptr && SDL_SetTextureScaleMode(texture, SDL_SCALEMODE_NEAREST);
    }
    if (ok) {
        host_picture_lost();  // a new window shows nothing yet
        return true;
    }
    std::snprintf(msg, size, "cannot open a window: %s", SDL_GetError());
    destroy_video();
    SDL_Quit();
    return false;
}

uint32_t host_vsync_rate(bool have_mode, float refresh_hz, uint32_t fps) {
    uint32_t rate = have_mode ? (uint32_t)(refresh_hz + 0.5f) : 0;
    // A display that reports no rate cannot be paced by: waiting stays off.
    return rate != 0 && fps <= rate ? rate : 0;
}

namespace {

uint32_t choose_vsync(uint32_t fps) {
    if (!renderer) return 0;
    const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(SDL_GetDisplayForWindow(window));
    uint32_t rate = host_vsync_rate(mode != nullptr, mode ? mode->refresh_rate : 0.0f, fps);
    if (rate != 0 && SDL_SetRenderVSync(renderer, 1)) return rate;
    SDL_SetRenderVSync(renderer, 0);
    return 0;
}

}  // namespace

uint32_t sdl_choose_vsync(uint32_t fps) {
    uint32_t rate = choose_vsync(fps);
    vsync_paces = rate != 0;
    return rate;
}

uint32_t host_viewer_vsync() {
    // Any rate will do: the viewer's picture changes at most 25 times a second.
    uint32_t rate = choose_vsync(1);
    vsync_paces = false;
    return rate;
}

bool sdl_presents_pace() { return vsync_paces; }

void convert_page_xrgb(const uint8_t* page, const palette* pal, uint32_t* out, int pitch_pixels) {
    uint32_t colour[PALETTE_SIZE];
    for (int i = 0; i < PALETTE_SIZE; i++)
        colour[i] = 0xFF000000u + pal->rgb[i][0] * 65536u + pal->rgb[i][1] * 256u + pal->rgb[i][2];
    for (int y = 0; y < SCREEN_H; y++) {
        const uint8_t* src = page + y * SCREEN_W;
        uint32_t* dst = out + (size_t)y * (size_t)pitch_pixels;
        for (int x = 0; x < SCREEN_W; x++) dst[x] = colour[src[x]];
    }
}

void sdl_present(const uint8_t* page, const palette* pal) {
    if (!renderer) return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch)) {
        convert_page_xrgb(page, pal, (uint32_t*)pixels, pitch / 4);
        SDL_UnlockTexture(texture);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderTexture(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

bool host_toggle_fullscreen() {
    if (!window) return false;
    want_fullscreen = !want_fullscreen;
    host_picture_lost();
    if (want_fullscreen) {
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        SDL_GetWindowSize(window, &windowed.w, &windowed.h);
        // With no display mode set, fullscreen is the borderless desktop kind:
        // no mode change, and the logical presentation keeps the letterbox.
        // The window manager carries it out, and SDL restores the window's
        // size and place on the way back.
        SDL_SetWindowFullscreen(window, true);
        SDL_SyncWindow(window);
        if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) return true;
        // A bare X server has no window manager to do it: the window covers
        // the display itself, without its border.
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(SDL_GetDisplayForWindow(window), &bounds)) {
            covering = true;
            SDL_SetWindowBordered(window, false);
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
        }
        return true;
    }
    SDL_SetWindowFullscreen(window, false);
    if (covering) {
        covering = false;
        SDL_SetWindowBordered(window, true);
        SDL_SetWindowSize(window, windowed.w, windowed.h);
        SDL_SetWindowPosition(window, windowed.x, windowed.y);
    }
    return false;
}

void host_fullscreen_changed(bool fullscreen) {
    // The window manager's own fullscreen key, or its refusal, counts too.
    if (!covering) want_fullscreen = fullscreen;
}

void host_report_failure(const char* message) {
    std::fprintf(stderr, "brimwald: %s\n", message);
    const char* driver = SDL_GetHint(SDL_HINT_VIDEO_DRIVER);
    if (driver && std::strcmp(driver, "dummy") == 0) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Brimwald", message, window);
}

void host_teardown() {
    destroy_video();
    SDL_Quit();
}

uint32_t sdl_ticks() { return (uint32_t)SDL_GetTicks(); }

void sdl_sleep(uint32_t ms) { SDL_Delay(ms); }
