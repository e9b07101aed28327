// The video host: window size for a display, page conversion, and the dummy
// driver's window and failure report.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/assets.h"
#include "host/host.h"
#include "host/sdl_host.h"

namespace {

// The smaller sizes follow from nine tenths of the usable area, held to 4:3 and rounded down: 728
// high gives 655, and 655 * 4 / 3 gives 873. Otherwise the window is 960x720 times the scale, as
// 1.5 gives 1440x1080. A scale below 1 counts as 1, and 320x240 is the floor even on a 300x200
// display.
TEST(WindowSize, SuitsTheDisplay) {
    struct {
        float scale;
        bool known;
        int usable_w, usable_h;
        int w, h;
    } cases[] = {
        {1.0f, true, 1920, 1040, 960, 720},   {1.0f, true, 1366, 728, 873, 655},
        {2.0f, true, 3840, 2100, 1920, 1440}, {1.0f, true, 300, 200, 320, 240},
        {1.0f, true, 400, 300, 360, 270},     {1.0f, false, 0, 0, 960, 720},
        {0.5f, false, 0, 0, 960, 720},        {1.5f, true, 7680, 4320, 1440, 1080},
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        host_window_size(c.scale, c.known, c.usable_w, c.usable_h, &w, &h);
        EXPECT_EQ(w, c.w) << c.scale << " " << c.usable_w << "x" << c.usable_h;
        EXPECT_EQ(h, c.h) << c.scale << " " << c.usable_w << "x" << c.usable_h;
    }
}

// The refresh rate is rounded to whole hertz before it is compared: 59.94 becomes 60 and serves 60
// fps, while 59.4 becomes 59 and does not. The result is the display's rounded rate, not the
// game's, so 144 Hz at 30 fps gives 144; 0 means no waiting.
TEST(VsyncChoice, WaitsOnlyWhenTheFrameRateFitsTheDisplaysRate) {
    const struct {
        bool have_mode;
        float refresh_hz;
        uint32_t fps, rate;
    } cases[] = {
        {true, 59.94f, 60, 60},  {true, 60.0f, 75, 0},  {true, 60.0f, 60, 60},
        {true, 144.0f, 30, 144}, {true, 59.4f, 60, 0},  {true, 74.6f, 75, 75},
        {true, 0.0f, 30, 0},     {false, 60.0f, 30, 0}, {true, 0.4f, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host_vsync_rate(c.have_mode, c.refresh_hz, c.fps), c.rate)
            << c.have_mode << " " << c.refresh_hz << " Hz, " << c.fps << " fps";
}

TEST(PageConversion, WritesOpaquePixelsRowsFollowingThePitch) {
    palette pal;
    palette_reset(&pal);
    pal.rgb[255][0] = pal.rgb[255][1] = pal.rgb[255][2] = 255;
    pal.rgb[16][0] = 0x12, pal.rgb[16][1] = 0x34, pal.rgb[16][2] = 0x56;
    std::vector<uint8_t> page(SCREEN_W * SCREEN_H, 0);
    page[5] = 255;
    page[SCREEN_W * 199 + 319] = 16;
    page[SCREEN_W * 3 + 7] = 6;
    // The pitch counts pixels, not bytes, and is wider than the page, so a conversion that assumed
    // tightly packed rows would put everything after row 0 in the wrong place.
    const int pitch = SCREEN_W + 10;
    std::vector<uint32_t> out((size_t)pitch * SCREEN_H, 0xDEADBEEF);
    convert_page_xrgb(page.data(), &pal, out.data(), pitch);
    EXPECT_EQ(out[0], 0xFF000000u);
    EXPECT_EQ(out[5], 0xFFFFFFFFu);
    // Colour 6 was not set above, so this value comes from the palette that palette_reset loads.
    EXPECT_EQ(out[pitch * 3 + 7], 0xFFAA5500u);
    EXPECT_EQ(out[pitch * 199 + 319], 0xFF123456u);
    // The ten pixels past each row's end must keep their fill value, since the converter may write
    // only SCREEN_W pixels per row.
    for (int y = 0; y < SCREEN_H; y++)
        for (int x = SCREEN_W; x < pitch; x++) ASSERT_EQ(out[y * pitch + x], 0xDEADBEEFu) << x << "," << y;
}

// The browser converts and draws only these rows: a row missed at either end
// would stay stale on the canvas.
TEST(PageConversion, ChangedRowsSpanTheFirstToTheLastRowThatDiffers) {
    const struct {
        std::vector<int> changed;  // rows with one pixel changed
        // The end is exclusive: row 199 alone gives 199 to 200, and rows 3, 9 and 120 give 3 to
        // 121 with the unchanged rows between them included.
        int top, end;
    } cases[] = {
        {{}, 0, 0},          {{0}, 0, 1},          {{199}, 199, 200},       {{0, 199}, 0, 200},
        {{57}, 57, 58},      {{3, 9, 120}, 3, 121}, {{198, 199}, 198, 200},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> before(SCREEN_W * SCREEN_H, 4), page = before;
        // The changed pixel sits in a different column from row to row, for example column 63 in
        // row 9, so comparing only the start of a row would not find it.
        for (int y : c.changed) page[size_t(y) * SCREEN_W + (y * 7) % SCREEN_W] = 5;
        int top = -1, end = -1;
        changed_rows(page.data(), before.data(), &top, &end);
        std::string rows = ::testing::PrintToString(c.changed);
        if (c.changed.empty()) {
            // With no change only the emptiness of the span matters, not where it lies, so the
            // table's zeros are not compared here.
            EXPECT_EQ(top, end) << rows;
        } else {
            EXPECT_EQ(top, c.top) << rows;
            EXPECT_EQ(end, c.end) << rows;
        }
    }
    // Converting those rows alone gives what converting the whole page gives.
    palette pal;
    palette_reset(&pal);
    std::vector<uint8_t> before(SCREEN_W * SCREEN_H), page(SCREEN_W * SCREEN_H);
    for (size_t i = 0; i < page.size(); i++) before[i] = uint8_t(i * 31 % 17), page[i] = before[i];
    // Rows 40 and 122 differ in many pixels, which makes the span 40 to 123.
    for (int x = 0; x < SCREEN_W; x += 3) page[40 * SCREEN_W + x] = 14, page[122 * SCREEN_W + x] = 2;
    std::vector<uint32_t> whole(page.size()), rows(page.size());
    // The output starts as the old picture in full, because the partial conversion below leaves
    // the rows outside the span as they are.
    convert_page_xrgb(before.data(), &pal, rows.data(), SCREEN_W);
    int top = 0, end = 0;
    changed_rows(page.data(), before.data(), &top, &end);
    // Source and target both advance by top rows, and the count is end - top, here 83.
    convert_rows_xrgb(page.data() + top * SCREEN_W, &pal, rows.data() + top * SCREEN_W, SCREEN_W, end - top);
    convert_page_xrgb(page.data(), &pal, whole.data(), SCREEN_W);
    EXPECT_EQ(rows, whole);
}

TEST(VideoHost, OpensPresentsAndTearsDownOnTheDummyDriver) {
    // The driver hint has to be in place before host_open starts SDL's video, as the driver is
    // picked at that moment.
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "dummy");
    char msg[256] = "";
    ASSERT_TRUE(host_open("Brimwald test", msg, sizeof msg)) << msg;
    palette pal;
    palette_reset(&pal);
    std::vector<uint8_t> page(SCREEN_W * SCREEN_H, 9);
    platform_present(page.data(), &pal);
    // The dummy display reports no refresh rate: nothing to wait for.
    const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(SDL_GetPrimaryDisplay());
    ASSERT_NE(mode, nullptr);
    // The first check ties the choice to the rate SDL reports for this display, and the next one
    // pins the outcome to 0.
    EXPECT_EQ(host_choose_vsync(30), host_vsync_rate(true, mode->refresh_rate, 30));
    EXPECT_EQ(host_choose_vsync(30), 0u) << mode->refresh_rate << " Hz";
    host_teardown();
    EXPECT_EQ(host_choose_vsync(30), 0u);  // no renderer any more
    platform_present(page.data(), &pal);  // after teardown: nothing to draw to
    // A second teardown in a row must be harmless, as must the present before it.
    host_teardown();
}

// The window the settings ask for: the size as given when it fits the
// display, cut to the display's usable area when it does not, the display
// asked for or, when it is not there, the primary one; fullscreen from the
// start when asked, and the window's own size kept for coming back.
TEST(VideoHost, OpensTheWindowTheSettingsAskFor) {
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "dummy");
    // SDL is started briefly just to learn the display's usable area, from which the oversized
    // cases are built, and shut down again so that each case opens from a fresh start.
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    SDL_Rect usable = {};
    ASSERT_TRUE(SDL_GetDisplayUsableBounds(SDL_GetPrimaryDisplay(), &usable)) << SDL_GetError();
    SDL_Quit();
    // The first case expects 640x480 unchanged, which holds only if the display has room for it.
    ASSERT_GT(usable.w, 640);
    ASSERT_GT(usable.h, 480);
    const struct {
        host_window_choice asked;
        int32_t w, h;
        uint8_t fullscreen;
    } cases[] = {
        {{640, 480, 1, 0, 0}, 640, 480, 0},
        {{usable.w + 1000, 480, 0, 0, 0}, usable.w, 480, 0},
        {{640, usable.h + 1, 0, 0, 0}, 640, usable.h, 0},
        {{20000, 20000, 9, 0, 0}, usable.w, usable.h, 0},
        {{700, 500, 0, 1, 1}, 700, 500, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.asked.w) + "x" + std::to_string(c.asked.h));
        char msg[256] = "";
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "dummy");  // each teardown's SDL_Quit forgets it
        ASSERT_TRUE(host_open_window("Brimwald test", &c.asked, msg, sizeof msg)) << msg;
        host_window_choice now;
        host_window_state(&now);
        EXPECT_EQ(now.w, c.w);
        EXPECT_EQ(now.h, c.h);
        // Displays are reported counting from 1, so requests for 0, 1 and the absent 9 all come
        // back as 1.
        EXPECT_EQ(now.display, 1) << "the one display";
        EXPECT_EQ(now.fullscreen, c.fullscreen);
        EXPECT_EQ(now.integer_scaling, c.asked.integer_scaling);
        int count = 0;
        SDL_Window** windows = SDL_GetWindows(&count);
        ASSERT_EQ(count, 1);
        int w = 0, h = 0;
        SDL_GetWindowSize(windows[0], &w, &h);
        // SDL hands over the window array to the caller, who frees the array but not the windows
        // in it.
        SDL_free(windows);
        // In fullscreen the real window need not have the asked size; only the remembered 700x500
        // from host_window_state is checked then.
        if (!c.fullscreen) {
            EXPECT_EQ(w, c.w) << "the window itself";
            EXPECT_EQ(h, c.h) << "the window itself";
        }
        host_teardown();
    }
}

// A word over the limit is split into the fewest pieces that fit, all about equally long: 64
// characters at a limit of 21 need four pieces, so 16 each. The limit applies to words, not lines,
// so "has sha256 " may stand before a 32-character piece although that line exceeds 40. Words
// exactly at the limit stay whole, and spaces and line breaks are copied unchanged.
TEST(MessageBoxText, LongWordsAreBrokenIntoEvenLinesTheRestKept) {
    const std::string digest = "57963c726c4546087fb83299877c869770f16b9bfde54e797dca03798007bfc9";
    const std::string path = "C:\\Users\\Juergen\\Spiele\\Brimwald\\orig\\TORVEN.RSC";  // 48 characters
    struct row {
        std::string text;
        int longest;
        std::string shown;
    } rows[] = {
        {"has sha256 " + digest + ", but", 40, "has sha256 " + digest.substr(0, 32) + "\n" + digest.substr(32) + ", but"},
        {"sha256 " + digest + "\nnext", 64, "sha256 " + digest + "\nnext"},
        {digest, 21, "57963c726c454608\n7fb83299877c8697\n70f16b9bfde54e79\n7dca03798007bfc9"},
        {path + " is missing", 40, "C:\\Users\\Juergen\\Spiele\\\nBrimwald\\orig\\TORVEN.RSC is missing"},
        {path, 48, path},
        {"short  words\n\nstay as\nthey are ", 5, "short  words\n\nstay as\nthey are "},
        {"", 40, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        char out[512];
        break_long_words(r.text.c_str(), r.longest, out, sizeof out);
        EXPECT_EQ(out, r.shown);
    }
    // Cut to the buffer, and terminated.
    char small[8];
    break_long_words(digest.c_str(), 40, small, sizeof small);
    // Seven characters and the terminator fill the 8 bytes, and the text ends before the first
    // break at 32.
    EXPECT_EQ(std::string(small), digest.substr(0, 7));
}

TEST(VideoHost, FailureReportGoesToStandardErrorWithTheDummyDriver) {
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "dummy");
    // Capturing must begin before the report is made. The comparison is exact, so the program's
    // prefix and a single closing newline are part of what is required, and any other output to
    // standard error would fail the test.
    testing::internal::CaptureStderr();
    host_report_failure("no manifest here");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "brimwald: no manifest here\n");
}

}  // namespace
