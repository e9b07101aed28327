// Screenshots: the frame on screen (through its palette, the notice included)
// as a 320 by 200 PNG at the first free brimwald-NNNN.png, never overwriting;
// the host's own keys, Alt+Enter and F12, through SDL's event queue.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/input.h"
#include "host/host.h"
#include "render/text.h"
#include "test_art.h"
#include "test_files.h"

namespace {

// Binary mode keeps the PNG's bytes as they are. A file that cannot be opened gives an empty
// string, so the caller's comparison fails instead of this helper.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// F_OK asks only whether the name is there, so a folder counts as well as a file.
bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Runs in a folder of its own, the current folder being where screenshots go.
struct screenshots : testing::Test {
    temp_folder dir;
    std::string home;
    // A clock that moves only when the backend's sleep adds to it, so waits cost no real time and
    // ticks gives the same values on each run.
    uint32_t now = 0;
    host_backend backend = {};

    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        home = cwd;
        ASSERT_EQ(chdir(dir.path.c_str()), 0);
        // The callbacks are lambdas without captures, as plain function pointers must be; the
        // fixture reaches them through user instead.
        backend.user = this;
        backend.ticks = [](void* u) { return static_cast<screenshots*>(u)->now; };
        backend.sleep = [](void* u, uint32_t ms) { static_cast<screenshots*>(u)->now += ms; };
        backend.poll = [](void*, host_event*) { return false; };
        // The frame is dropped here, so the picture in a shot has to come from what the host
        // itself kept.
        backend.present = [](void*, const uint8_t*, const palette*) {};
        host_use_backend(&backend);
    }
    void TearDown() override {
        // The backend is a member of this fixture and dies with it, so the host must let go of it
        // first.
        host_use_backend(nullptr);
        ASSERT_EQ(chdir(home.c_str()), 0);
    }
    // Gives the file name or "failed: " and the reason, so one string comparison checks both the
    // outcome and its wording.
    std::string shoot() {
        char name[64] = "", msg[512] = "";
        if (!host_screenshot(name, sizeof name, msg, sizeof msg)) return std::string("failed: ") + msg;
        return name;
    }
};

}  // namespace

TEST_F(screenshots, TheShotIsTheFrameOnScreenThroughItsPaletteWithTheNotice) {
    test_art art;
    auto g = std::make_unique<game_state>();
    g->assets = art.set.get();
    palette* pal = &art.set->palette;
    // Red alone makes all 256 entries differ, and the other two channels run differently, so a
    // wrong index or swapped channels show. Entry 100 is 100, 155, 188 (700 wraps past 256 twice).
    for (int i = 0; i < 256; i++) pal->rgb[i][0] = uint8_t(i), pal->rgb[i][1] = uint8_t(255 - i), pal->rgb[i][2] = uint8_t(i * 7);
    uint8_t* page = g->screen.pages[0];
    // Each row starts 3 higher than the one above, so a picture shifted by a row or a column does
    // not match: x 10 in row 2 holds 10 + 6 = 16.
    for (int i = 0; i < SCREEN_W * SCREEN_H; i++) page[i] = uint8_t((i % 320 + i / 320 * 3) % 256);
    g->screen.visible_page = 0;
    show_notice(g.get(), "ORIGINAL");
    present_frame(g.get(), visible_frame(&g->screen));
    // What the window got: the page with the notice drawn over a copy.
    std::vector<uint8_t> shown(page, page + SCREEN_W * SCREEN_H);
    draw_notice(shown.data(), "ORIGINAL");

    ASSERT_EQ(shoot(), "brimwald-0001.png");
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // An empty string from the decoder means success; anything else is printed by the failed
    // assertion.
    ASSERT_EQ(strict_png_rgba(read_file(dir.file("brimwald-0001.png")), &w, &h, &rgba), "");
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 200);
    // Counted rather than checked pixel by pixel, so a bad picture gives one failure and not
    // thousands.
    int wrong = 0;
    for (int i = 0; i < SCREEN_W * SCREEN_H; i++) {
        const uint8_t* c = pal->rgb[shown[i]];
        if (rgba[4 * i] != c[0] || rgba[4 * i + 1] != c[1] || rgba[4 * i + 2] != c[2] || rgba[4 * i + 3] != 255)
            wrong++;
    }
    EXPECT_EQ(wrong, 0);
    // Pixel x 67, y 24. Without this check the comparison above would also pass if draw_notice
    // drew nothing at all.
    EXPECT_NE(shown[24 * 320 + 67], page[24 * 320 + 67]) << "the notice covers this pixel";
}

TEST_F(screenshots, EachShotTakesTheFirstFreeNumberAndNothingIsOverwritten) {
    palette pal;
    palette_reset(&pal);
    std::vector<uint8_t> page(SCREEN_W * SCREEN_H, 1);
    // Must come before the first host_present here, and needs the host to hold no frame from an
    // earlier test in the same process.
    EXPECT_EQ(shoot(), "failed: there is no picture on the screen to save yet.");
    host_present(page.data(), &pal);
    write_text(dir.file("brimwald-0001.png"), "mine");
    ASSERT_EQ(mkdir(dir.file("brimwald-0003.png").c_str(), 0700), 0);  // a folder is taken too
    // With 1 and 3 taken, the shots fill the gap at 2, then step over the folder to 4, then 5.
    EXPECT_EQ(shoot(), "brimwald-0002.png");
    EXPECT_EQ(shoot(), "brimwald-0004.png");
    EXPECT_EQ(shoot(), "brimwald-0005.png");
    EXPECT_EQ(read_file(dir.file("brimwald-0001.png")), "mine");
    EXPECT_FALSE(exists(dir.file("brimwald-0000.png")));
}

TEST_F(screenshots, AFolderThatCannotBeWrittenOrIsFullFailsWithOneSentence) {
    palette pal;
    palette_reset(&pal);
    std::vector<uint8_t> page(SCREEN_W * SCREEN_H, 1);
    host_present(page.data(), &pal);
    // Empty files are enough, since a name counts as taken whatever it holds.
    for (int n = 1; n <= 9999; n++) {
        char name[32];
        std::snprintf(name, sizeof name, "brimwald-%04d.png", n);
        std::FILE* f = std::fopen(dir.file(name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    EXPECT_EQ(shoot(), "failed: cannot save a screenshot: brimwald-0001.png to brimwald-9999.png all exist.");
    // The current folder gone (even root cannot write there).
    temp_folder gone;
    // Entered first and removed after, which leaves the process in a folder without a name. No
    // numbered file is found there, so the message speaks of 0001. TearDown still gets out because
    // home is an absolute path.
    ASSERT_EQ(chdir(gone.path.c_str()), 0);
    ASSERT_EQ(rmdir(gone.path.c_str()), 0);
    EXPECT_EQ(shoot(), "failed: cannot write the screenshot brimwald-0001.png: No such file or directory.");
}

// ---- the host's keys in SDL's event queue ---------------------------------------

namespace {

struct window_keys : testing::Test {
    temp_folder dir;
    std::string home;
    SDL_Window* window = nullptr;

    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        home = cwd;
        ASSERT_EQ(chdir(dir.path.c_str()), 0);
        // Has to be set before host_open starts SDL's video; the dummy driver needs no real
        // display.
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "dummy");
        char msg[256] = "";
        ASSERT_TRUE(host_open("Brimwald test", msg, sizeof msg)) << msg;
        int count = 0;
        // The window is looked up through SDL, and the count of one makes sure it is the host's.
        // Only the array is freed, not the window.
        SDL_Window** windows = SDL_GetWindows(&count);
        ASSERT_EQ(count, 1);
        window = windows[0];
        SDL_free(windows);
        // Throws away whatever opening the window queued, so the first key's result holds that key
        // alone.
        drain();
    }
    void TearDown() override {
        host_teardown();
        ASSERT_EQ(chdir(home.c_str()), 0);
    }
    // The events the game gets, as "+28 -28 ".
    std::string drain() {
        std::string s;
        // Reads until host_poll has nothing more. The codes are the game's, not SDL's scancodes,
        // and "?" makes any other kind of event spoil the comparison.
        host_event e;
        while (host_poll(&e)) s += (e.kind == HOST_KEY_DOWN ? "+" : e.kind == HOST_KEY_UP ? "-" : "?") + std::to_string(e.code) + " ";
        return s;
    }
    // Pushes one key event and returns what comes through to the game; "" means the host kept it.
    // The modifiers are given by hand because a pushed event does not change SDL's own keyboard
    // state.
    std::string key(SDL_Scancode sc, bool down, SDL_Keymod mod = SDL_KMOD_NONE, bool repeat = false) {
        SDL_Event e = {};
        e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
        e.key.scancode = sc;
        e.key.mod = mod;
        e.key.down = down;
        e.key.repeat = repeat;
        e.key.windowID = SDL_GetWindowID(window);
        SDL_PushEvent(&e);
        return drain();
    }
    bool fullscreen() { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }
    std::string size() {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        return std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(x) + "," + std::to_string(y);
    }
};

}  // namespace

TEST_F(window_keys, AltEnterSwitchesFullscreenBothWaysAndTheGameNeverSeesThatEnter) {
    std::string windowed = size();
    SDL_Rect display;
    ASSERT_TRUE(SDL_GetDisplayBounds(SDL_GetDisplayForWindow(window), &display));
    // Both Enter keys and both Alts get a turn; the game sees either Enter as code 28.
    const struct {
        SDL_Scancode enter;
        SDL_Keymod alt;
    } ways[] = {{SDL_SCANCODE_RETURN, SDL_KMOD_LALT}, {SDL_SCANCODE_KP_ENTER, SDL_KMOD_RALT}};
    for (const auto& way : ways) {
        SCOPED_TRACE(testing::Message() << "scancode " << way.enter);
        // Alt itself still reaches the game, since an Enter may not follow. Both rounds press the
        // left Alt's scancode; only the modifier differs.
        EXPECT_EQ(key(SDL_SCANCODE_LALT, true, way.alt), "+56 ");
        EXPECT_EQ(key(way.enter, true, way.alt), "");
        EXPECT_TRUE(fullscreen());
        EXPECT_EQ(size(), std::to_string(display.w) + "x" + std::to_string(display.h) + " at 0,0");
        EXPECT_EQ(key(way.enter, true, way.alt, true), "") << "a repeat switches nothing";
        EXPECT_TRUE(fullscreen());
        // Alt let go first: the Enter's release is still the host's.
        EXPECT_EQ(key(SDL_SCANCODE_LALT, false), "-56 ");
        // The modifiers no longer tell whose Enter this is, so the host has to remember that it
        // took the press.
        EXPECT_EQ(key(way.enter, true, SDL_KMOD_NONE, true), "") << "the held Enter's repeat";
        EXPECT_EQ(key(way.enter, false), "");
        EXPECT_EQ(key(way.enter, true, SDL_KMOD_ALT), "");
        EXPECT_FALSE(fullscreen());
        EXPECT_EQ(size(), windowed) << "back at the former size and place";
        EXPECT_EQ(key(way.enter, false, SDL_KMOD_ALT), "");
        // Enter alone is the game's.
        EXPECT_EQ(key(way.enter, true), "+28 ");
        // The round ends windowed with no key held, so the second pair starts from the same state
        // as the first.
        EXPECT_EQ(key(way.enter, false), "-28 ");
    }
}

TEST_F(window_keys, F12SavesTheFrameOnScreenAndPlayGoesOn) {
    palette pal;
    palette_reset(&pal);
    std::vector<uint8_t> page(SCREEN_W * SCREEN_H, 14);
    host_present(page.data(), &pal);
    testing::internal::CaptureStdout();
    EXPECT_EQ(key(SDL_SCANCODE_F12, true), "");
    EXPECT_EQ(key(SDL_SCANCODE_F12, true, SDL_KMOD_NONE, true), "") << "a held F12 takes one shot";
    EXPECT_EQ(key(SDL_SCANCODE_F12, false), "");
    EXPECT_EQ(key(SDL_SCANCODE_F12, true), "");
    EXPECT_EQ(key(SDL_SCANCODE_F12, false), "");
    // Three key-down events but two files: the repeat took no shot, and the release in between
    // made the second press count.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "brimwald: wrote brimwald-0001.png\nbrimwald: wrote brimwald-0002.png\n");
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_EQ(strict_png_rgba(read_file(dir.file("brimwald-0002.png")), &w, &h, &rgba), "");
    EXPECT_EQ(w * h, SCREEN_W * SCREEN_H);
    // The page is all colour 14, so the first pixel is enough to show that the reset palette was
    // applied.
    EXPECT_EQ(rgba[0], EGA_RGB[14][0]);
    EXPECT_EQ(rgba[1], EGA_RGB[14][1]);
    EXPECT_EQ(rgba[2], EGA_RGB[14][2]);
    EXPECT_FALSE(exists(dir.file("brimwald-0003.png")));

    // A failure is one line on standard error; the keys after it still come.
    temp_folder gone;
    ASSERT_EQ(chdir(gone.path.c_str()), 0);
    ASSERT_EQ(rmdir(gone.path.c_str()), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(key(SDL_SCANCODE_F12, true), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "brimwald: cannot write the screenshot brimwald-0001.png: No such file or directory.\n");
    // F12 was never released after the failed shot, and Space must reach the game all the same.
    EXPECT_EQ(key(SDL_SCANCODE_SPACE, true), "+57 ");
}
