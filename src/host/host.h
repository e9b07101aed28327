// The platform host: window and presentation, clock and sleep, key events.
// This header names no SDL type, so game and render code can call the host.
#pragma once

#include <cstddef>
#include <cstdint>

struct palette;
struct tone;

// ---- video (called by the start-up of both programs) -----------------------

constexpr int SCREEN_W = 320;
constexpr int SCREEN_H = 200;

// The application id of both programs: SDL's app metadata, the desktop entry
// and the AppStream metainfo all carry it.
constexpr const char* HOST_APP_ID = "org.brimwald.Brimwald";

// Called once at start-up, after the assets loaded. On failure the buffer holds
// "cannot open a window: ..." and nothing is left open.
bool host_open(const char* title, char* msg, size_t size);

// How the game's window opens; all zero is host_open's window.
struct host_window_choice {
    int32_t w, h;             // 0 and 0: the size that suits the display
    int32_t display;          // 1 for the first display; 0 or one not there: the primary
    uint8_t fullscreen;
    uint8_t integer_scaling;  // in fullscreen, whole multiples of the picture only
};
// host_open with that choice, called by the game's start-up. A window larger
// than the display's usable area is made to fit it.
bool host_open_window(const char* title, const host_window_choice* choice, char* msg, size_t size);
// The window as the player left it: the size it has (or had, while
// fullscreen) as a window, its display and whether it is fullscreen.
void host_window_state(host_window_choice* out);
// Called by the event poll when the player switched fullscreen
// (`fullscreen_switched`) or the window was resized or moved to another
// display; set by the game's start-up after the window opened.
typedef void (*host_window_hook)(bool fullscreen_switched, void* user);
void host_on_window_change(host_window_hook hook, void* user);

// Called by the game's start-up: physical keys (USB usage numbers, which
// SDL's scancodes are) that give the XT codes of the game's actions in place
// of their own. Every other key keeps its own code, and a key pressed with
// Ctrl held gives its own too, so that Ctrl+P, Ctrl+Q and Ctrl+S stay.
void host_bind_keys(const uint16_t* usages, const uint8_t* codes, int count);
// Called by the frame pacer's set-up and at every frame-rate change: returns the
// refresh rate in Hz when presenting now waits for the vertical blank, else 0.
uint32_t host_choose_vsync(uint32_t fps);
// The choice itself: the refresh rate rounded to whole Hz when `fps` frames a
// second fit it, else 0; also 0 when the display has no mode or reports no
// rate, since nothing can be paced by that.
uint32_t host_vsync_rate(bool have_mode, float refresh_hz, uint32_t fps);
// Called by the viewer before its loop: presents wait for the vertical blank
// where the display has a rate. Unlike the game's choice above, an unchanged
// picture is still not presented again, since the viewer paces itself by
// its sleep, not by the blank. Returns the rate, or 0 when waiting stays off.
uint32_t host_viewer_vsync();
// Called whenever a page is to be shown: 64000 palette indices, row-major.
// An unchanged picture (page and palette as last shown, a notice being part
// of the page) is skipped however long ago it was shown, unless the window
// lost its picture or the game's vertical-blank waiting paces its frames by
// repeated presents.
void host_present(const uint8_t* page, const palette* pal);
// Called by the start-up of both programs before host_open: `side` by `side`
// pixels, 0xAARRGGBB, become the window's icon (task bars and window lists
// show it), given before the window is first shown; called later, they
// replace it. The pixels must last while the window does. Nothing happens
// when SDL refuses.
void host_set_icon(const uint32_t* argb, int side);
// Called by the event poll when the window was exposed, resized, switched to
// or from fullscreen, or shown or restored after being hidden or minimised,
// and by the window's opening: the next present goes through.
void host_picture_lost();
// Presents that reached the window, and those the host skipped, since start.
struct host_present_counts {
    uint64_t shown;
    uint64_t skipped;
};
host_present_counts host_presents();
// Called by the event poll for F12, and by tests: writes the last presented
// frame (through its palette, a notice included) as a 320 by 200 PNG to the
// first free brimwald-NNNN.png (0001 to 9999) of the current folder (on
// Windows of Pictures\Brimwald, made when missing), never overwriting a file.
// True with the path written; false with one sentence.
bool host_screenshot(char* name, size_t name_size, char* msg, size_t msg_size);
// The window size that suits a display of that content scale and, when they
// are known, those usable bounds.
void host_window_size(float content_scale, bool bounds_known, int usable_w, int usable_h, int* w, int* h);
// Converts a page through the palette into 0xFFRRGGBB pixels, rows
// `pitch_pixels` apart.
void convert_page_xrgb(const uint8_t* page, const palette* pal, uint32_t* out, int pitch_pixels);
// The same for `count` rows of a page from `rows` on.
void convert_rows_xrgb(const uint8_t* rows, const palette* pal, uint32_t* out, int pitch_pixels, int count);
// The rows from the first to the last in which two pages differ, as [*top, *end);
// empty (top equal to end) when they are the same.
void changed_rows(const uint8_t* page, const uint8_t* before, int* top, int* end);
// Called for start-up failures: standard error, and a message box unless the
// video driver hint is "dummy".
void host_report_failure(const char* message);
// Called by host_report_failure on Windows, whose message box cuts off a word
// wider than itself, and by tests: the text with every word (a run without
// spaces or line breaks) longer than `longest` broken into lines of at most
// that many characters, as even as they come; cut to fit `size`.
void break_long_words(const char* text, int longest, char* out, size_t size);
// Called by the event poll for Alt+Enter: between the window and borderless
// desktop fullscreen, the 4:3 letterbox kept; the window comes back at its
// former size and place. Returns whether the window is now fullscreen.
bool host_toggle_fullscreen();
// Called by the start-up as the program ends, once the game has returned, and
// by the viewer.
void host_teardown();

// ---- clock and sleep -------------------------------------------------------

// Milliseconds since the host started, as an unsigned 32-bit count.
uint32_t host_ticks();
// Called by the waits with the time to their next deadline: sleeps that long,
// or less when an input event arrives first (a key, a gamepad, the close
// button), so that the caller reads it at once. The caller finds out which
// by polling.
void host_sleep(uint32_t ms);

// ---- key events ------------------------------------------------------------

enum : int32_t {
    HOST_KEY_DOWN = 0,
    HOST_KEY_UP = 1,
    HOST_QUIT = 2,
    HOST_POINTER_MOVE = 3,  // only while the pointer is taken (below)
    HOST_POINTER_DOWN = 4,
    HOST_POINTER_UP = 5,
};
enum : uint8_t { HOST_BUTTON_LEFT = 1, HOST_BUTTON_MIDDLE = 2, HOST_BUTTON_RIGHT = 3 };

struct host_event {
    int32_t kind;
    uint8_t code;  // XT scan code; 0 for a quit request; a pointer's HOST_BUTTON_*, 0 for a move
    int16_t x, y;  // a pointer's place in page pixels; off the picture, outside 0-319 and 0-199
};

// Called by the viewer around its loop: while taken, the pointer's moves and
// buttons over the window come through host_poll. Never taken by the game, so
// that neither its keys nor its recordings see a pointer.
void host_take_pointer(bool taken);
bool host_pointer_taken();

// Called from every wait after each sleep: one translated event, or false
// when the queue is empty. Gamepads come through as the keys they stand for
// (host/gamepad.h); Alt+Enter (fullscreen) and F12 (screenshot) are the
// host's own and never reach the caller.
bool host_poll(host_event* out);

// ---- replacing the host ----------------------------------------------------

// What a backend's present sees: every present (the default, for tests of
// what the loops present), or only those that pass the window's gate, the
// window's presents either free or waiting for the vertical blank.
enum : uint8_t { HOST_EVERY_PRESENT = 0, HOST_WINDOW_GATE = 1, HOST_WINDOW_GATE_VSYNC = 2 };

// A test or an embedding host can take over the clock, sleep, events and
// presentation, so the real loops run on virtual time with scripted keys.
struct host_backend {
    void* user;
    uint32_t (*ticks)(void* user);
    // May end early at an input, as the platform's sleep does.
    void (*sleep)(void* user, uint32_t ms);
    bool (*poll)(void* user, host_event* out);
    void (*present)(void* user, const uint8_t* page, const palette* pal);
    // Sound, optional: while a backend is in use, a null one leaves the game silent.
    void (*play)(void* user, const tone* tones, int count, uint8_t loop);
    void (*stop)(void* user);
    uint8_t gate;  // HOST_EVERY_PRESENT unless set
    // The frame pacer's vertical-blank choice, optional: null asks the window.
    uint32_t (*choose_vsync)(void* user, uint32_t fps);
};

// Null puts the platform (SDL, or the browser's page) back.
void host_use_backend(const host_backend* backend);

// ---- watching the host -----------------------------------------------------

// Sees, in call order and whichever backend serves them, every clock reading,
// every poll and every vertical-blank choice the host hands the game: what a
// recording needs to play the game again.
struct host_tap {
    void* user;
    void (*ticks)(void* user, uint32_t ms);
    void (*poll)(void* user, bool got, const host_event* event);
    void (*vsync)(void* user, uint32_t rate);
};

// Called by the recorder as it starts and stops, and by a test host around
// host calls of its own that are no part of the game; null watches nothing.
// Returns the tap it replaces.
const host_tap* host_use_tap(const host_tap* tap);
