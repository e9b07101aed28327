// The playfield frame, status panels, game text and the notice over a presented frame.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/game.h"
#include "host/host.h"
#include "render/text.h"
#include "test_art.h"

namespace {

// The drawn values differ from one another and from the frame's 0, 7 and 8, so a failed square
// check tells which picture landed there.
constexpr uint8_t DIGIT_BASE = 100;  // digit d is a square of 100 + d
constexpr uint8_t LIFE = 120;
constexpr uint8_t CELL = 121;
// Item n is frame n - 1 and is painted ITEM_BASE + n, so show_item with item 3 must leave 133.
constexpr uint8_t ITEM_BASE = 130;

// Several tests call SetUp again to get clean pages between cases. It clears and redraws the
// screen and repoints the pictures, but keeps the same game_state, so fields such as lives and
// score carry over. `art` is declared before `g` because g->assets points into it and members are
// destroyed in reverse order.
struct panel : testing::Test {
    test_art art;
    std::unique_ptr<game_state> g = std::make_unique<game_state>();
    screen* s = &g->screen;

    void SetUp() override {
        asset_set* set = art.set.get();
        for (int d = 0; d < 10; d++) {
            set->digits[d].view = add_image(&art, 16, 16, [d](int, int) { return uint8_t(DIGIT_BASE + d); });
            set->digits[d].dx = 5;  // ignored by the text and the score
        }
        set->sprites[1].frame_count = 1;
        set->sprites[1].frames[0].view = add_image(&art, 16, 16, [](int, int) { return LIFE; });
        set->sprites[5].frame_count = 1;
        set->sprites[5].frames[0].view = add_image(&art, 8, 16, [](int, int) { return CELL; });
        set->sprites[16].frame_count = 5;
        for (int f = 0; f < 5; f++)
            set->sprites[16].frames[f].view = add_image(&art, 16, 16, [f](int x, int) {
                // The four transparent columns at the left let the item test tell a masked draw
                // from an opaque one, which would overwrite the panel there.
                return x < 4 ? uint8_t(TRANSPARENT_INDEX) : uint8_t(ITEM_BASE + f + 1);
            });
        // Colour 2 of the last letter code used here, 0x9A, needs tile 2 + 26 + 2 * 28 = 84, so 85
        // tiles are just enough.
        add_tile_set(&art, FONT_TILE_SET, 85);
        g->assets = set;
        screen_clear(s);
        draw_playfield_frame(s);
    }
    uint8_t at(int page, int x, int y) const { return s->pages[page][y * 320 + x]; }
    // Whether every pixel of the square is v on both display pages.
    bool square_is(int x0, int y0, int w, int h, uint8_t v, int page = -1) const {
        // A page of -1 checks both pages. Pass only -1, 0 or 1: with another number the loop
        // compares nothing and the answer is true.
        for (int p = 0; p < 2; p++) {
            if (page >= 0 && p != page) continue;
            for (int y = y0; y < y0 + h; y++)
                for (int x = x0; x < x0 + w; x++)
                    if (at(p, x, y) != v) return false;
        }
        return true;
    }
};

}  // namespace

TEST_F(panel, PlayfieldFrameIsGreyWithBorderedBlackPanelsOnBothPages) {
    // The frame is drawn on both pages, yet page 1 must be left as the drawing page. The panel
    // functions tested below are held to the same rule.
    EXPECT_EQ(s->drawing_page, 1);
    EXPECT_EQ(s->visible_page, 0);
    struct { int x0, y0, x1, y1; } panels[] = {
        {224, 16, 303, 56}, {224, 76, 303, 97}, {224, 117, 303, 136}, {224, 156, 303, 174}};
    for (int p = 0; p < 2; p++)
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++) {
                // Later rules override earlier ones: grey 7 everywhere, then 8 for the play area
                // with its two-pixel border (192 by 160 from 16,16 gives 14..209 by 14..177), then
                // each panel's border, then its black inside. Panel corners are inclusive.
                uint8_t want = 7;
                if (x >= 14 && x <= 209 && y >= 14 && y <= 177) want = 8;
                for (auto& b : panels) {
                    if (x >= b.x0 - 2 && x <= b.x1 + 2 && y >= b.y0 - 2 && y <= b.y1 + 2) want = 8;
                    if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1) want = 0;
                }
                ASSERT_EQ(at(p, x, y), want) << "page " << p << " at " << x << "," << y;
            }
}

// The expected cells are the first five characters of the number padded with zeros to width five,
// so 123456 loses its last digit and -42 becomes -0042.
TEST_F(panel, ScoreShowsFiveDigitsOnBothPages) {
    struct { int32_t score; const char* cells; } cases[] = {
        {42, "00042"}, {123456, "12345"}, {0, "00000"}, {99999, "99999"}, {-42, "-0042"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.score);
        // Without fresh panels the 9 left by 99999 would still stand in the first cell when -42 is
        // drawn, since the sign draws nothing.
        SetUp();
        g->score = c.score;
        draw_score(g.get());
        for (int k = 0; k < 5; k++) {
            if (c.cells[k] == '-')
                EXPECT_TRUE(square_is(224 + 16 * k, 78, 16, 16, 0)) << "the sign's cell is left";
            else
                EXPECT_TRUE(square_is(224 + 16 * k, 78, 16, 16, uint8_t(DIGIT_BASE + c.cells[k] - '0'))) << k;
        }
        EXPECT_EQ(s->drawing_page, 1);
    }
}

// The life being played has no icon, so a count of 6 gives five icons, which fill the 80-pixel
// panel from x 224 to 303.
TEST_F(panel, LivesShowOneIconLessThanTheCountAndLoseTheLast) {
    set_lives(g.get(), 6);
    EXPECT_EQ(g->lives, 6);
    for (int i = 0; i < 5; i++) EXPECT_TRUE(square_is(224 + 16 * i, 156, 16, 16, LIFE)) << i;
    EXPECT_EQ(at(0, 224, 172), 0);  // the icon is 16 rows, the panel 19
    lose_life_icon(g.get());
    EXPECT_EQ(g->lives, 5);
    // Going from 6 to 5 removes the fifth icon, at 224 + 16 * 4 = 288, over the panel's full 19
    // rows.
    EXPECT_TRUE(square_is(288, 156, 16, 19, 0));
    EXPECT_TRUE(square_is(272, 156, 16, 16, LIFE));

    SetUp();
    set_lives(g.get(), 1);
    EXPECT_TRUE(square_is(224, 156, 80, 19, 0)) << "the current life has no icon";
    // With one life there is no icon to remove, so the count falls to 0 while page 0 must stay the
    // same byte for byte.
    auto page0 = std::vector<uint8_t>(s->pages[0], s->pages[0] + PAGE_BYTES);
    lose_life_icon(g.get());
    EXPECT_EQ(g->lives, 0);
    EXPECT_EQ(std::memcmp(page0.data(), s->pages[0], PAGE_BYTES), 0);

    SetUp();
    set_lives(g.get(), 2);
    set_lives(g.get(), 3);  // raising the count by one adds one icon
    EXPECT_TRUE(square_is(224, 156, 32, 16, LIFE));
    EXPECT_TRUE(square_is(256, 156, 48, 16, 0));
}

// Each cell sits one row lower on one page than on the other, odd and even cells in opposition, so
// showing the pages in turn makes the row shimmer.
TEST_F(panel, EnergyCellsShimmerBetweenThePages) {
    refill_energy(g.get());
    EXPECT_EQ(g->objects[PLAYER_SLOT].energy, 10);
    EXPECT_EQ(s->drawing_page, 1);
    for (int p = 0; p < 2; p++)
        for (int i = 1; i <= 10; i++) {
            // Cell 1 is at row 119 on page 0 and row 118 on page 1; cell 2 is the other way round.
            // Cells count from 1 here, so the first is at x 224.
            int x = 216 + 8 * i, top = 118 + (p != i % 2);
            SCOPED_TRACE(testing::Message() << "page " << p << " cell " << i);
            EXPECT_TRUE(square_is(x, top, 8, 16, CELL, p));
            // The cell is 16 rows high and has 17 to move in, so the one row it leaves free must
            // be black: 134 under a cell at 118, or 118 above a cell at 119.
            EXPECT_EQ(at(p, x, top == 118 ? 134 : 118), 0);
        }
}

TEST_F(panel, DrainBlanksTheTopCells) {
    // A drain larger than the energy stops at 0 instead of wrapping in the unsigned byte: 2 less 3
    // leaves 0, and so does 10 less 255.
    struct { uint8_t energy, n, left; int first_blank; } cases[] = {
        {2, 3, 0, 0}, {10, 3, 7, 7}, {10, 0, 10, 10}, {5, 5, 0, 0}, {10, 255, 0, 0}, {0, 4, 0, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "energy " << int(c.energy) << " drain " << int(c.n));
        SetUp();
        refill_energy(g.get());
        // The refill has drawn ten cells, and lowering the energy by hand leaves them on screen.
        // This shows which cells the drain itself touches.
        g->objects[PLAYER_SLOT].energy = c.energy;
        drain_energy(g.get(), c.n);
        EXPECT_EQ(g->objects[PLAYER_SLOT].energy, c.left);
        for (int cell = 0; cell < 10; cell++) {
            // Only cells from the new energy up to the old one are blanked. With energy 2 and
            // drain 3, cells 0 and 1 go black while 2 to 9 keep the refill's picture.
            bool blank = cell >= c.first_blank && cell < c.energy;
            for (int p = 0; p < 2; p++)
                EXPECT_EQ(square_is(224 + 8 * cell, 117, 8, 20, 0, p), blank)
                    << "cell " << cell << " page " << p;
        }
    }
}

TEST_F(panel, ItemsShowMaskedInTheirSlotsAndEraseFromOnePage) {
    show_item(g.get(), 3, 1, 1);  // slot (1, 1): x 256, y 37
    // The carried flag's index is column + 3 * row, so slot (1, 1) is 4, slot (2, 0) is 2 and slot
    // (0, 1) is 3.
    EXPECT_EQ(g->carried[4], 1);
    EXPECT_TRUE(square_is(260, 37, 12, 16, ITEM_BASE + 3));
    EXPECT_TRUE(square_is(256, 37, 4, 16, 0)) << "transparent columns keep the panel";
    show_item(g.get(), 1, 2, 0);  // x 280, y 18
    EXPECT_TRUE(square_is(284, 18, 12, 16, ITEM_BASE + 1));
    show_item(g.get(), 0, 0, 0);  // no frame 0: nothing drawn, the flag still set
    show_item(g.get(), 6, 0, 1);  // past the last frame
    EXPECT_TRUE(square_is(224, 16, 32, 41, 0));
    EXPECT_EQ(g->carried[0], 1);
    EXPECT_EQ(g->carried[3], 1);

    // The last argument is the page. Taking an item off the screen needs one erase for each page,
    // and the flag goes with the page 1 erase.
    erase_item(g.get(), 1, 1, 1);
    EXPECT_EQ(s->drawing_page, 1);
    EXPECT_EQ(g->carried[4], 0);
    EXPECT_TRUE(square_is(256, 37, 16, 16, 0, 1));
    EXPECT_TRUE(square_is(260, 37, 12, 16, ITEM_BASE + 3, 0));
    erase_item(g.get(), 2, 0, 0);
    EXPECT_EQ(s->drawing_page, 0) << "the erased page stays the drawing page";
    EXPECT_EQ(g->carried[2], 1) << "only the page 1 erase clears the flag";
    EXPECT_TRUE(square_is(280, 18, 16, 16, 0, 0));
    EXPECT_TRUE(square_is(284, 18, 12, 16, ITEM_BASE + 1, 1));

    // Unlike erase_item, this clears both pages whichever one is the drawing page, and it leaves
    // the panel's border alone.
    clear_items_panel(g.get());
    EXPECT_TRUE(square_is(224, 16, 80, 41, 0));
    EXPECT_EQ(at(0, 222, 16), 8);
}

TEST_F(panel, TextUsesDigitsAndTheFontTilesByColour) {
    // draw_text writes to the drawing page alone, so the test picks page 0 and later checks that
    // page 1 still has the frame's 8.
    s->drawing_page = 0;
    const char text[] = {'7', char(0x9A), char(0x9B), ' ', char(0x80), 0};
    // The arguments are column, row and colour. Cells are 16 pixels and start at 16,16, so column
    // 1, row 2 is at 32,48.
    draw_text(g.get(), 1, 2, 1, text);  // x 32 + 16 k, y 48
    const tile_set* font = &art.set->tile_sets[FONT_TILE_SET];
    // Compares text cell k with a picture. Transparent pixels must have become 0, since text is
    // drawn opaque.
    auto shows = [&](int k, const image_view* v) {
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) {
                uint8_t p = v->pixels[y * v->stride + x];
                if (at(0, 32 + 16 * k + x, 48 + y) != (p == TRANSPARENT_INDEX ? 0 : p)) return false;
            }
        return true;
    };
    EXPECT_TRUE(shows(0, &art.set->digits[7].view));
    // Letter codes start at 0x80 on tile 2, and each colour is 28 tiles further on: 0x9A in colour
    // 1 is 2 + 26 + 28 = 56. The code after it, 0x9B, and the space both give the blank tile 0.
    EXPECT_TRUE(shows(1, &font->tiles[56].frames[0]));
    EXPECT_TRUE(shows(2, &font->tiles[0].frames[0]));
    EXPECT_TRUE(shows(3, &font->tiles[0].frames[0]));
    EXPECT_TRUE(shows(4, &font->tiles[30].frames[0]));
    EXPECT_EQ(at(1, 32, 48), 8) << "only the drawing page";
    draw_text(g.get(), 0, 0, 0, "\x80");
    EXPECT_TRUE([&] {
        const image_view* v = &font->tiles[2].frames[0];
        uint8_t p = v->pixels[1];
        return at(0, 17, 16) == (p == TRANSPARENT_INDEX ? 0 : p);
    }());
    draw_text(g.get(), 0, 0, 2, "\x9A");
    // Pixel (1, 0) of tile 84 is not transparent, as (3 + 84) % 11 is 10, so it can be compared
    // without the transparent case.
    EXPECT_EQ(at(0, 17, 16), tile_pixel(84, 0, 1, 0));
}

// ---- the notice ------------------------------------------------------------------

namespace {

// Starts as an inside-out box, so the first pixel found sets all four sides; a colour that is
// absent leaves x1 and y1 at -1.
struct extent {
    int x0 = 320, x1 = -1, y0 = 200, y1 = -1;
};

extent extent_of(const uint8_t* frame, uint8_t colour) {
    extent e;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            if (frame[y * 320 + x] == colour) {
                e.x0 = std::min(e.x0, x), e.x1 = std::max(e.x1, x);
                e.y0 = std::min(e.y0, y), e.y1 = std::max(e.y1, y);
            }
    return e;
}

}  // namespace

// A glyph is 10 pixels wide with a gap of 2, and a space advances 6 instead of 12. ORIGINAL is 8 *
// 12 - 2 = 94 wide and starts at 16 + (192 - 94) / 2 = 65. The shadow reaches one pixel further on
// each side.
TEST(Notice, TextIsCentredOverThePlayAreaWithItsShadow) {
    struct { const char* text; int width, x; } cases[] = {
        {"ORIGINAL", 94, 65}, {"SMOOTH OFF", 112, 56},
        {"60 FPS", 64, 80}, {"30 FPS", 64, 80}, {"SMOOTH ON", 100, 62}, {"SCORES NOT SAVED", 178, 23},
        {"PAUSED", 70, 77}};
    auto frame = std::make_unique<uint8_t[]>(PAGE_BYTES);
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::memset(frame.get(), 3, PAGE_BYTES);
        draw_notice(frame.get(), c.text);
        extent white = extent_of(frame.get(), 15), black = extent_of(frame.get(), 0);
        EXPECT_EQ(white.x0, c.x);
        EXPECT_EQ(white.x1, c.x + c.width - 1);
        EXPECT_EQ(white.y0, 24);
        EXPECT_EQ(white.y1, 37);
        EXPECT_EQ(black.x0, c.x - 1);
        EXPECT_EQ(black.x1, c.x + c.width);
        EXPECT_EQ(black.y0, 23);
        EXPECT_EQ(black.y1, 38);
    }
}

TEST(Notice, GlyphsAreDoubledDotsAndUnknownCharactersLeaveAGap) {
    auto frame = std::make_unique<uint8_t[]>(PAGE_BYTES);
    std::memset(frame.get(), 3, PAGE_BYTES);
    // The unknown character still advances 12 pixels, so the second L starts at 95 + 24 = 119 and
    // its shadow at 118.
    draw_notice(frame.get(), "LxL");  // w 34, x 95; 'x' is not in the font
    // L: the left column of dots all the way down, the bottom row across.
    for (int j = 0; j < 7; j++) EXPECT_EQ(frame[(24 + 2 * j) * 320 + 95], 15);
    for (int k = 0; k < 10; k++) EXPECT_EQ(frame[37 * 320 + 95 + k], 15);
    EXPECT_EQ(frame[24 * 320 + 97], 0) << "shadow beside the dot";
    for (int y = 23; y <= 38; y++)  // from past the first L's shadow to the second L's
        for (int x = 106; x < 118; x++) EXPECT_EQ(frame[y * 320 + x], 3) << x << "," << y;
    EXPECT_EQ(frame[37 * 320 + 105], 0);
    EXPECT_EQ(frame[24 * 320 + 118], 0);
    EXPECT_EQ(frame[24 * 320 + 119], 15);
}

TEST(Notice, LongTextIsCutAtTheScreenEdges) {
    // The 64 bytes after the page are a guard that shows any write past its end.
    auto frame = std::make_unique<uint8_t[]>(PAGE_BYTES + 64);
    std::memset(frame.get(), 3, PAGE_BYTES + 64);
    draw_notice(frame.get(), "MMMMMMMMMMMMMMMMMMMMMMM");  // 23 glyphs: 274 wide, from x -25
    for (int i = 0; i < 64; i++) EXPECT_EQ(frame[PAGE_BYTES + i], 3);
    // The third M starts at -25 + 24 = -1, so its first doubled dot covers columns -1 and 0 and
    // only the second half shows.
    EXPECT_EQ(extent_of(frame.get(), 15).x0, 0);  // the third M's first dot, half cut
    // Without clipping, x -1 on row 23 would be the byte of column 319 on row 22.
    EXPECT_EQ(frame[22 * 320 + 319], 3) << "nothing wraps onto the row above";
    EXPECT_EQ(frame[39 * 320 + 0], 3);
}

namespace {

// What the fake host saw. The pointer tells whether the page itself or an overlay was presented,
// and the copy keeps the pixels for after the call.
struct capture {
    uint32_t now = 0;
    int presents = 0;
    const uint8_t* page = nullptr;
    const palette* pal = nullptr;
    std::vector<uint8_t> copy;
};

// The callbacks are plain functions without captures, so they reach their state through `user`;
// `c` must outlive the backend's use. Sleeping only moves the fake clock on, so no test waits.
host_backend capture_backend(capture* c) {
    host_backend b = {};
    b.user = c;
    b.ticks = [](void* u) { return static_cast<capture*>(u)->now; };
    b.sleep = [](void* u, uint32_t ms) { static_cast<capture*>(u)->now += ms; };
    b.poll = [](void*, host_event*) { return false; };
    b.present = [](void* u, const uint8_t* page, const palette* pal) {
        auto* cap = static_cast<capture*>(u);
        cap->presents++;
        cap->page = page;
        cap->pal = pal;
        cap->copy.assign(page, page + PAGE_BYTES);
    };
    return b;
}

}  // namespace

TEST_F(panel, PresentDrawsTheNoticeForFifteenHundredMillisecondsOverACopy) {
    capture c;
    host_backend b = capture_backend(&c);
    host_use_backend(&b);
    std::strcpy(g->notice_text, "ORIGINAL");
    // The age is an unsigned difference and must be under 1500: 1499 shows, 1500 does not. From
    // 0xFFFFFF00 to 0x100 is 512 across the wrap. A clock behind the set time gives a huge age, so
    // nothing shows.
    struct { uint32_t set, now; bool shown; } cases[] = {
        {1000, 1000, true}, {1000, 2499, true}, {1000, 2500, false}, {1000, 90000, false},
        {0xFFFFFF00u, 0x100, true},   // across the wrap of the clock
        {0xFFFFFF00u, 1500 - 0x100, false}, {5000, 4000, false}};
    const uint8_t* page = visible_frame(s);
    auto before = std::vector<uint8_t>(page, page + PAGE_BYTES);
    for (auto& t : cases) {
        SCOPED_TRACE(testing::Message() << "set " << t.set << " now " << t.now);
        g->notice_time = int32_t(t.set);
        c.now = t.now;
        present_frame(g.get(), page);
        EXPECT_EQ(c.pal, &art.set->palette);
        // ORIGINAL starts at x 65 and dots are two pixels wide, so 67 is the second dot of the O's
        // top row.
        EXPECT_EQ(c.copy[24 * 320 + 67] == 15, t.shown);  // a dot of the O
        if (!t.shown) {
            EXPECT_EQ(c.page, page);
        }
        EXPECT_EQ(std::memcmp(page, before.data(), PAGE_BYTES), 0) << "the page itself never changes";
    }
    // Twice while it lasts: the page stays free of it, the overlay shows it each time.
    g->notice_time = 0;
    c.now = 10;
    present_frame(g.get(), page);
    present_frame(g.get(), page);
    EXPECT_EQ(c.copy[24 * 320 + 67], 15);
    EXPECT_EQ(std::memcmp(page, before.data(), PAGE_BYTES), 0);
    // The clock is still within the notice's time, so only the empty text can keep it from being
    // drawn.
    g->notice_text[0] = 0;
    present_frame(g.get(), page);
    EXPECT_EQ(c.page, page) << "an empty notice is never drawn";
    // Each present_frame call reaches the host exactly once, with or without a notice.
    EXPECT_EQ(c.presents, int(std::size(cases)) + 3);
    // The backend's state is a local of this test, so it is taken out of use before the test
    // returns.
    host_use_backend(nullptr);
}

// The band under the play area and the panel is the frame's own grey: the
// timer draws there and nowhere else, in IMPROVED mode only, the run's time
// at the left and the level's at the right.
TEST_F(panel, TheRunTimerDrawsOnlyOnTheFrameUnderThePlayAreaInImprovedMode) {
    capture c;
    host_backend b = capture_backend(&c);
    host_use_backend(&b);
    draw_playfield_frame(s);
    const uint8_t* page = visible_frame(s);
    const std::vector<uint8_t> before(page, page + PAGE_BYTES);
    struct {
        const char* name;
        uint8_t original, timer;
        uint32_t game_frames, level_frames;
        bool shown;
    } cases[] = {
        {"off", 0, 0, 500, 20, false},
        {"on", 0, 1, 500, 20, true},
        {"on at the start", 0, 1, 0, 0, true},
        {"on, past ten hours", 0, 1, 400000, 300000, true},
        {"on, the longest count", 0, 1, 4294967295u, 4294967295u, true},
        {"on in ORIGINAL", 1, 1, 500, 20, false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        g->original = t.original;
        g->timer = t.timer;
        g->run.game_frames = t.game_frames;
        g->run.level_frames = t.level_frames;
        present_frame(g.get(), page);
        EXPECT_EQ(std::memcmp(page, before.data(), PAGE_BYTES), 0) << "the page itself never changes";
        if (!t.shown) {
            EXPECT_EQ(c.page, page) << "nothing drawn over the page";
            continue;
        }
        int changed = 0;
        for (int i = 0; i < PAGE_BYTES; i++) {
            if (c.copy[i] == before[i]) continue;
            changed++;
            int y = i / SCREEN_W;
            // A changed pixel must lie in the timer's rows and have been grey 7 before, so the
            // darker borders and the black panels may not be touched even by the longest times.
            ASSERT_TRUE(y >= RUN_TIMER_TOP && y <= RUN_TIMER_BOTTOM && before[i] == 7)
                << "drawn at " << i % SCREEN_W << "," << y << " over colour " << int(before[i]);
        }
        // Keeps the loop above from passing when nothing was drawn at all.
        EXPECT_GT(changed, 100);
    }
    // Each time has its side.
    g->original = 0;
    g->timer = 1;
    // Returns its own copy of the presented pixels, because the next present overwrites c.copy.
    auto picture = [&](uint32_t run, uint32_t level) {
        g->run.game_frames = run;
        g->run.level_frames = level;
        present_frame(g.get(), page);
        return c.copy;
    };
    // Against `start`, each of the other two pictures changes one count only, so a differing pixel
    // belongs to that time.
    std::vector<uint8_t> start = picture(100, 100), run_on = picture(200, 100), level_on = picture(100, 200);
    for (int i = 0; i < PAGE_BYTES; i++) {
        bool left = i % SCREEN_W < SCREEN_W / 2;
        if (run_on[i] != start[i]) {
            EXPECT_TRUE(left) << "the run's time changed pixel " << i;
        }
        if (level_on[i] != start[i]) {
            EXPECT_FALSE(left) << "the level's time changed pixel " << i;
        }
    }
    // Had a count changed no pixel, the side checks above would have passed without testing
    // anything.
    EXPECT_NE(run_on, start);
    EXPECT_NE(level_on, start);
    host_use_backend(nullptr);
}
