// The video host: the window, presenting pages through the palette, vertical-
// blank waiting, fullscreen, failure reports, teardown, and the millisecond
// clock.
#include <SDL3/SDL.h>

#include <cstdio>
#include <cstring>

#include "assets/assets.h"
#include "base/error_log.h"
#include "host/sdl_host.h"

namespace {

SDL_Window* window = nullptr;
const uint32_t* icon_pixels = nullptr;
int icon_side = 0;

void apply_icon() {
    if (!window || !icon_pixels) return;
    SDL_Surface* icon = SDL_CreateSurfaceFrom(icon_side, icon_side, SDL_PIXELFORMAT_ARGB8888,
                                              const_cast<uint32_t*>(icon_pixels), icon_side * 4);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);  // SDL keeps its own copy
    SDL_DestroySurface(icon);
}
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
// The game's vertical-blank waiting is on: its repeated presents pace it.
bool vsync_paces = false;
// Fullscreen as the player asked for it, and whether the window covers the
// display by itself because no window manager carried the request out.
bool want_fullscreen = false;
bool covering = false;
SDL_Rect windowed = {};  // the size and place to come back to
// Whole multiples of the picture in fullscreen, as the player asked.
bool integer_in_fullscreen = false;
// The window's size as a window and its display, for the settings.
int32_t last_w = 0, last_h = 0, last_display = 0;
host_window_hook window_hook = nullptr;
void* window_hook_user = nullptr;

constexpr int LOGICAL_W = 320;
constexpr int LOGICAL_H = 240;
// The longest word the Windows message box shows whole, with room to spare:
// it showed 52 of a digest's 64 digits.
[[maybe_unused]] constexpr int MESSAGE_BOX_LONGEST_WORD = 40;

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
    integer_in_fullscreen = false;
    window_hook = nullptr;
}

// 1 for the first display in SDL's list; 0 when it is not there.
int32_t display_number(SDL_DisplayID id) {
    int count = 0;
    SDL_DisplayID* ids = SDL_GetDisplays(&count);
    int32_t number = 0;
    for (int i = 0; ids && i < count; i++)
        if (ids[i] == id) number = i + 1;
    SDL_free(ids);
    return number;
}

SDL_DisplayID display_of_number(int32_t number) {
    int count = 0;
    SDL_DisplayID* ids = SDL_GetDisplays(&count);
    SDL_DisplayID id = ids && number >= 1 && number <= count ? ids[number - 1] : 0;
    SDL_free(ids);
    return id != 0 ? id : SDL_GetPrimaryDisplay();
}

void set_presentation(bool fullscreen) {
    if (!renderer) return;
    SDL_RendererLogicalPresentation mode = fullscreen && integer_in_fullscreen
                                               ? SDL_LOGICAL_PRESENTATION_INTEGER_SCALE
                                               : SDL_LOGICAL_PRESENTATION_LETTERBOX;
    SDL_SetRenderLogicalPresentation(renderer, LOGICAL_W, LOGICAL_H, mode);
}

void tell_window_hook(bool fullscreen_switched) {
    if (window_hook) window_hook(fullscreen_switched, window_hook_user);
}

// A window larger than the display's usable area comes back within it.
void fit_window(int32_t usable_w, int32_t usable_h, int32_t* w, int32_t* h) {
    if (usable_w > 0 && *w > usable_w) *w = usable_w;
    if (usable_h > 0 && *h > usable_h) *h = usable_h;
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

namespace {

// SDL gives a window the input focus itself under a window manager without the
// desktop hints (evilwm, for one); when the manager has not made the window
// viewable yet, the X server answers BadMatch, and Xlib's default handler ends
// the program. The manager gives the focus all the same, so that one error is
// let pass; any other goes to the handler that was there. Xlib's records,
// written out: the host does not build against its headers.
struct x_error_event {
    int type;
    void* display;
    unsigned long resource_id;
    unsigned long serial;
    unsigned char error_code;
    unsigned char request_code;
    unsigned char minor_code;
};
using x_error_handler = int (*)(void* display, x_error_event* error);
x_error_handler previous_x_error_handler = nullptr;

int pass_focus_errors(void* display, x_error_event* error) {
    constexpr unsigned char BAD_MATCH = 8, X_SET_INPUT_FOCUS = 42;
    if (error->error_code == BAD_MATCH && error->request_code == X_SET_INPUT_FOCUS) return 0;
    return previous_x_error_handler ? previous_x_error_handler(display, error) : 0;
}

void pass_x_focus_errors() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0 || previous_x_error_handler) return;
    // SDL has libX11 loaded already; this only finds it again.
    SDL_SharedObject* x11 = SDL_LoadObject("libX11.so.6");
    if (!x11) return;
    auto set_handler =
        reinterpret_cast<x_error_handler (*)(x_error_handler)>(SDL_LoadFunction(x11, "XSetErrorHandler"));
    if (set_handler) previous_x_error_handler = set_handler(pass_focus_errors);
}

}  // namespace

bool host_open(const char* title, char* msg, size_t size) {
    host_window_choice choice = {};
    return host_open_window(title, &choice, msg, size);
}

bool host_open_window(const char* title, const host_window_choice* choice, char* msg, size_t size) {
    // Before SDL starts: desktops match the window to its desktop entry by
    // this id.
    SDL_SetAppMetadata("Brimwald", nullptr, HOST_APP_ID);
    bool ok = SDL_Init(SDL_INIT_VIDEO);
    // Gamepads are welcome but not needed: a system without them still plays.
    if (ok) SDL_InitSubSystem(SDL_INIT_GAMEPAD);
    if (ok) pass_x_focus_errors();
    if (ok) {
        SDL_DisplayID display = choice->display > 0 ? display_of_number(choice->display) : SDL_GetPrimaryDisplay();
        SDL_Rect bounds = {};
        bool known = display != 0 && SDL_GetDisplayUsableBounds(display, &bounds);
        int w = choice->w, h = choice->h;
        if (w <= 0 || h <= 0)
            host_window_size(SDL_GetDisplayContentScale(display), known, bounds.w, bounds.h, &w, &h);
        else if (known)
            fit_window(bounds.w, bounds.h, &w, &h);
        SDL_PropertiesID props = SDL_CreateProperties();
        SDL_SetStringProperty(props, SDL_PROP_WINDOW_CREATE_TITLE_STRING, title);
        SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_WIDTH_NUMBER, w);
        SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_HEIGHT_NUMBER, h);
        SDL_SetBooleanProperty(props, SDL_PROP_WINDOW_CREATE_RESIZABLE_BOOLEAN, true);
        SDL_SetBooleanProperty(props, SDL_PROP_WINDOW_CREATE_HIGH_PIXEL_DENSITY_BOOLEAN, true);
        // Shown once it has its icon: a task bar that saw it first kept a blank.
        SDL_SetBooleanProperty(props, SDL_PROP_WINDOW_CREATE_HIDDEN_BOOLEAN, true);
        if (choice->display > 0) {
            // Only a display asked for places the window; else the system does.
            SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_X_NUMBER, SDL_WINDOWPOS_CENTERED_DISPLAY(display));
            SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_Y_NUMBER, SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        }
        window = SDL_CreateWindowWithProperties(props);
        SDL_DestroyProperties(props);
        ok = window != nullptr;
        last_w = w;
        last_h = h;
        last_display = display_number(display);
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
    // Shown last: a renderer that needs another kind of window makes SDL
    // replace the first, and a window already shown would flash and vanish.
    if (ok) {
        apply_icon();
        ok = SDL_ShowWindow(window);
    }
    if (ok) {
        host_picture_lost();  // a new window shows nothing yet
        integer_in_fullscreen = choice->integer_scaling != 0;
        if (choice->fullscreen) host_toggle_fullscreen();
        return true;
    }
    std::snprintf(msg, size, "cannot open a window: %s", SDL_GetError());
    destroy_video();
    SDL_Quit();
    return false;
}

void host_page_point(float window_x, float window_y, int* x, int* y) {
    float lx = window_x, ly = window_y;
    if (renderer) SDL_RenderCoordinatesFromWindow(renderer, window_x, window_y, &lx, &ly);
    // The page fills the logical picture, stretched from 200 rows to 240.
    *x = int(SDL_floorf(lx * float(SCREEN_W) / float(LOGICAL_W)));
    *y = int(SDL_floorf(ly * float(SCREEN_H) / float(LOGICAL_H)));
}

void host_set_icon(const uint32_t* argb, int side) {
    icon_pixels = argb;
    icon_side = side;
    apply_icon();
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

uint32_t platform_choose_vsync(uint32_t fps) {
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

bool platform_presents_pace() { return vsync_paces; }

void platform_present(const uint8_t* page, const palette* pal) {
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

namespace {

void switch_fullscreen() {
    want_fullscreen = !want_fullscreen;
    host_picture_lost();
    set_presentation(want_fullscreen);
    if (want_fullscreen) {
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        SDL_GetWindowSize(window, &windowed.w, &windowed.h);
        // With no display mode set, fullscreen is the borderless desktop kind:
        // no mode change, and the logical presentation keeps its black bars.
        // The window manager carries it out, and SDL restores the window's
        // size and place on the way back.
        SDL_SetWindowFullscreen(window, true);
        SDL_SyncWindow(window);
        if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) return;
        // A bare X server has no window manager to do it: the window covers
        // the display itself, without its border.
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(SDL_GetDisplayForWindow(window), &bounds)) {
            covering = true;
            SDL_SetWindowBordered(window, false);
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
        }
        return;
    }
    SDL_SetWindowFullscreen(window, false);
    if (covering) {
        covering = false;
        SDL_SetWindowBordered(window, true);
        SDL_SetWindowSize(window, windowed.w, windowed.h);
        SDL_SetWindowPosition(window, windowed.x, windowed.y);
    }
}

}  // namespace

bool host_toggle_fullscreen() {
    if (!window) return false;
    switch_fullscreen();
    tell_window_hook(true);
    return want_fullscreen;
}

void host_fullscreen_changed(bool fullscreen) {
    // The window manager's own fullscreen key, or its refusal, counts too.
    if (covering || want_fullscreen == fullscreen) return;
    want_fullscreen = fullscreen;
    set_presentation(fullscreen);
    tell_window_hook(true);
}

void host_window_moved() {
    if (!window) return;
    last_display = display_number(SDL_GetDisplayForWindow(window));
    // A fullscreen window's size is the display's, not the one to come back to.
    if (!want_fullscreen && !covering && !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)) {
        int w = 0, h = 0;
        if (SDL_GetWindowSize(window, &w, &h)) {
            last_w = w;
            last_h = h;
        }
    }
    tell_window_hook(false);
}

void host_window_state(host_window_choice* out) {
    *out = {};
    out->w = last_w;
    out->h = last_h;
    out->display = last_display;
    out->fullscreen = want_fullscreen ? 1 : 0;
    out->integer_scaling = integer_in_fullscreen ? 1 : 0;
}

void host_on_window_change(host_window_hook hook, void* user) {
    window_hook = hook;
    window_hook_user = user;
}

void break_long_words(const char* text, int longest, char* out, size_t size) {
    if (size == 0) return;
    size_t n = 0;
    auto put = [&](char c) {
        if (n + 1 < size) out[n++] = c;
    };
    for (const char* p = text; *p;) {
        if (*p == ' ' || *p == '\n') {
            put(*p++);
            continue;
        }
        int length = int(std::strcspn(p, " \n"));
        int lines = (length + longest - 1) / longest;
        for (int i = 0; i < lines; i++) {
            if (i > 0) put('\n');
            int from = length * i / lines, to = length * (i + 1) / lines;
            for (int k = from; k < to; k++) put(p[k]);
        }
        p += length;
    }
    out[n] = 0;
}

void host_report_failure(const char* message) {
    print_error("brimwald: %s\n", message);
    const char* driver = SDL_GetHint(SDL_HINT_VIDEO_DRIVER);
    if (driver && std::strcmp(driver, "dummy") == 0) return;
#ifdef _WIN32
    // A SHA-256 digest is 64 digits without a space: the box would cut it.
    static char shown[4096];
    break_long_words(message, MESSAGE_BOX_LONGEST_WORD, shown, sizeof shown);
    message = shown;
#endif
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Brimwald", message, window);
}

void host_teardown() {
    destroy_video();
    SDL_Quit();
}

uint32_t platform_ticks() { return (uint32_t)SDL_GetTicks(); }
