// The video host: the window, presenting pages through the palette, failure
// reports, teardown, and the millisecond clock.
#include <SDL3/SDL.h>

#include <cstdio>
#include <cstring>

#include "assets/assets.h"
#include "host/sdl_host.h"

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;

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
    bool ok = SDL_Init(SDL_INIT_VIDEO);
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
    if (ok) return true;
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

uint32_t host_choose_vsync(uint32_t fps) {
    if (!renderer) return 0;
    const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(SDL_GetDisplayForWindow(window));
    uint32_t rate = host_vsync_rate(mode != nullptr, mode ? mode->refresh_rate : 0.0f, fps);
    if (rate != 0 && SDL_SetRenderVSync(renderer, 1)) return rate;
    SDL_SetRenderVSync(renderer, 0);
    return 0;
}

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
