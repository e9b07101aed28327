// Pages, fills, blits with their clipping and transparency, map drawing and the scroll-in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "render/render.h"
#include "test_art.h"

namespace {

// Checks drawing calls by filling the pages with this one value, drawing, and looking at what no
// longer holds it. The helper changed reduces a page to a bounding box and a pixel count, and
// expect_box compares that with the expected rectangle; loops over single pixels then check the
// colours. The fixture pages owns the screen, and maps and scroll_in build on its SetUp. Many
// tests call SetUp again between cases, since changes left by one case would widen the box of the
// next. A pixel drawn in the sentinel's own value would count as untouched, so the box tests draw
// other colours.
constexpr uint8_t SENTINEL = 0xEE;

struct pages : testing::Test {
    std::unique_ptr<screen> s = std::make_unique<screen>();
    void SetUp() override {
        // The clear resets both page indices to 0 but also zeroes the pages, so the sentinel fill
        // has to follow it.
        screen_clear(s.get());
        std::memset(s->pages, SENTINEL, sizeof s->pages);
    }
    uint8_t at(int page, int x, int y) const { return s->pages[page][y * 320 + x]; }
};

struct box {
    int x0, y0, x1, y1;  // inclusive; x0 > x1 when nothing changed
    // In a measured box this is the number of changed pixels; in an expected box it only says
    // whether anything should change, as rect sets it to 1 whatever the size.
    int count;
};

// The bounding box of the pixels of a page that differ from the sentinel.
box changed(const screen* s, int page) {
    // Starts inside out so that the first changed pixel sets all four edges. On an untouched page
    // it stays that way, and a loop from y0 to y1 does not run.
    box b = {320, 200, -1, -1, 0};
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            if (s->pages[page][y * 320 + x] != SENTINEL) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
                b.count++;
            }
    return b;
}

void expect_box(const box& got, const box& want) {
    if (want.count == 0) {
        EXPECT_EQ(got.count, 0);
        return;
    }
    EXPECT_EQ(got.x0, want.x0);
    EXPECT_EQ(got.y0, want.y0);
    EXPECT_EQ(got.x1, want.x1);
    EXPECT_EQ(got.y1, want.y1);
    // The area is worked out from the expected edges, so a hole inside the box shows as a missing
    // pixel. For rect(0, 10, 24, 39) it must be 25 * 30 = 750.
    EXPECT_EQ(got.count, (want.x1 - want.x0 + 1) * (want.y1 - want.y0 + 1)) << "not a filled rectangle";
}

box rect(int x0, int y0, int x1, int y1) { return {x0, y0, x1, y1, 1}; }
constexpr box NOTHING = {0, 0, 0, 0, 0};

}  // namespace

TEST_F(pages, ClearZeroesEveryPageAndBothIndices) {
    // Both indices leave 0 first, or the checks at the end would pass even if the clear ignored
    // them.
    s->drawing_page = 1;
    s->visible_page = 1;
    screen_clear(s.get());
    // The bound includes PAGE_COUNT itself: the screen holds one page more than can be chosen as
    // drawing or visible page.
    for (int p = 0; p <= PAGE_COUNT; p++) EXPECT_EQ(changed(s.get(), p).count, 320 * 200);
    for (int p = 0; p <= PAGE_COUNT; p++)
        for (int i = 0; i < PAGE_BYTES; i++) ASSERT_EQ(s->pages[p][i], 0);
    EXPECT_EQ(s->drawing_page, 0);
    EXPECT_EQ(s->visible_page, 0);
}

TEST_F(pages, PrimitivesDrawOnTheDrawingPageAndTheVisibleFrameFollowsItsIndex) {
    set_drawing_page(s.get(), 1);
    fill_rect(s.get(), 0, 0, 0, 0, 3);
    EXPECT_EQ(at(1, 0, 0), 3);
    EXPECT_EQ(at(0, 0, 0), SENTINEL);
    set_visible_page(s.get(), 1);
    EXPECT_EQ(visible_frame(s.get()), s->pages[1]);
    set_visible_page(s.get(), 0);
    EXPECT_EQ(visible_frame(s.get()), s->pages[0]);
}

TEST(PageChecks, PageTwoAndAboveAreProgrammingErrors) {
    // Static because a screen holds several whole pages of pixels, which is a lot to put on the
    // stack.
    static screen s;
    EXPECT_DEATH(set_drawing_page(&s, 2), "src/render/render.cpp:[0-9]+: assertion failed: page < PAGE_COUNT");
    EXPECT_DEATH(set_visible_page(&s, 255), "src/render/render.cpp:[0-9]+: assertion failed: page < PAGE_COUNT");
}

struct fill_case {
    const char* name;
    bool columns;
    // Here a0 and a1 are 8-pixel columns when columns is set and pixels otherwise, with both ends
    // included. Columns -5 to 2 are cut to 0 to 2, which is pixels 0 to 2 * 8 + 7 = 23.
    int a0, y0, a1, y1;
    box want;
};

TEST_F(pages, FillsClipToTheScreenAtEveryEdge) {
    // The limits matter at the top of the int range too: 0x7FFFFFF0 times 8 does not fit an int,
    // and neither does 0x7FFFFFFF plus 1, so clipping must not depend on such a result.
    const fill_case cases[] = {
        {"whole width in columns", true, 0, 0, 39, 199, rect(0, 0, 319, 199)},
        {"negative first column", true, -5, 10, 2, 12, rect(0, 10, 23, 12)},
        {"columns past the right edge", true, 38, 0, 100, 0, rect(304, 0, 319, 0)},
        {"rows past the bottom", true, 1, 190, 1, 250, rect(8, 190, 15, 199)},
        {"rows above the top", true, 1, -7, 1, 2, rect(8, 0, 15, 2)},
        {"one column", true, 5, 5, 5, 5, rect(40, 5, 47, 5)},
        {"columns reversed", true, 3, 0, 2, 10, NOTHING},
        {"columns all off the left", true, -10, 0, -1, 10, NOTHING},
        {"columns all off the right", true, 40, 0, 45, 10, NOTHING},
        {"huge columns", true, 0x7FFFFFF0, 0, 0x7FFFFFFF, 10, NOTHING},
        {"rect inside", false, 3, 4, 5, 6, rect(3, 4, 5, 6)},
        {"rect y1 250", false, 0, 198, 0, 250, rect(0, 198, 0, 199)},
        {"rect past every edge", false, -50, -50, 400, 400, rect(0, 0, 319, 199)},
        {"rect right edge", false, 319, 0, 319, 0, rect(319, 0, 319, 0)},
        {"rect off the right", false, 320, 0, 330, 5, NOTHING},
        {"rect off the bottom", false, 0, 200, 5, 210, NOTHING},
        {"rect empty", false, 10, 10, 9, 10, NOTHING},
        {"rect to the int limit", false, 300, 190, 0x7FFFFFFF, 0x7FFFFFFF, rect(300, 190, 319, 199)},
    };
    for (const fill_case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.columns)
            fill_columns(s.get(), c.a0, c.y0, c.a1, c.y1, 9);
        else
            fill_rect(s.get(), c.a0, c.y0, c.a1, c.y1, 9);
        expect_box(changed(s.get(), 0), c.want);
        // Page 0 is the drawing page after SetUp, so the other page must stay untouched.
        EXPECT_EQ(changed(s.get(), 1).count, 0);
    }
}

struct blit_case {
    const char* name;
    // The screen position of the image's top left corner; it may be negative or past the clip.
    int x, y;
    clip_rect clip;
    box want;
};

TEST_F(pages, BlitsClipAtEveryEdgeAndReadOnlyTheVisiblePart) {
    test_art art;
    // A 40 by 30 image whose every pixel names its place: the drawn part must
    // show the source pixel that belongs there.
    image_view v = add_image(&art, 40, 30, [](int x, int y) { return uint8_t(x + 40 * (y % 5)); });
    // The play area covers 16,16 to 207,175. An image at 0,0 therefore loses its first 16 columns
    // and rows and shows the remaining 24 by 14 pixels.
    const blit_case cases[] = {
        {"inside", 100, 50, FULL_SCREEN, rect(100, 50, 139, 79)},
        {"off the left", -15, 10, FULL_SCREEN, rect(0, 10, 24, 39)},
        {"off the top", 10, -29, FULL_SCREEN, rect(10, 0, 49, 0)},
        {"off the right", 300, 10, FULL_SCREEN, rect(300, 10, 319, 39)},
        {"off the bottom", 10, 190, FULL_SCREEN, rect(10, 190, 49, 199)},
        {"wholly left", -40, 10, FULL_SCREEN, NOTHING},
        {"wholly below", 10, 200, FULL_SCREEN, NOTHING},
        {"play area left and top", 0, 0, PLAY_AREA, rect(16, 16, 39, 29)},
        {"play area right and bottom", 190, 160, PLAY_AREA, rect(190, 160, 207, 175)},
        {"beside the play area", 210, 50, PLAY_AREA, NOTHING},
    };
    for (const blit_case& c : cases)
        for (blit_mode mode : {BLIT_MASKED, BLIT_OPAQUE}) {
            SCOPED_TRACE(c.name);
            SetUp();
            blit(s.get(), c.x, c.y, &v, mode, c.clip);
            box got = changed(s.get(), 0);
            expect_box(got, c.want);
            // Screen pixel x must show source column x - c.x: with the image at -15, screen column
            // 0 shows source column 15. When nothing was drawn the box is inside out and the loops
            // are skipped.
            for (int y = got.y0; y <= got.y1; y++)
                for (int x = got.x0; x <= got.x1; x++)
                    ASSERT_EQ(at(0, x, y), uint8_t(x - c.x + 40 * ((y - c.y) % 5)));
        }
}

TEST_F(pages, TransparentPixelsAreKeptByMaskedAndBlackenedByOpaque) {
    test_art art;
    image_view clear = add_image(&art, 20, 10, [](int, int) { return uint8_t(TRANSPARENT_INDEX); });
    image_view holes = add_image(&art, 20, 10, [](int x, int y) {
        return (x + y) % 3 ? uint8_t(5) : uint8_t(TRANSPARENT_INDEX);
    });
    blit(s.get(), 30, 30, &clear, BLIT_MASKED, FULL_SCREEN);
    EXPECT_EQ(changed(s.get(), 0).count, 0);
    blit(s.get(), 30, 30, &clear, BLIT_OPAQUE, FULL_SCREEN);
    expect_box(changed(s.get(), 0), rect(30, 30, 49, 39));
    EXPECT_EQ(at(0, 30, 30), 0);
    // The opaque blit left zeros at this very place, so without a new sentinel the holes of the
    // masked blit would read 0.
    SetUp();
    blit(s.get(), 30, 30, &holes, BLIT_MASKED, FULL_SCREEN);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 20; x++) ASSERT_EQ(at(0, 30 + x, 30 + y), (x + y) % 3 ? 5 : SENTINEL);
    // Needs no reset, because an opaque blit writes each pixel of its rectangle, the holes as 0.
    blit(s.get(), 30, 30, &holes, BLIT_OPAQUE, FULL_SCREEN);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 20; x++) ASSERT_EQ(at(0, 30 + x, 30 + y), (x + y) % 3 ? 5 : 0);
}

TEST_F(pages, EmptyViewDrawsNothing) {
    image_view empty = {nullptr, 0, 0, 0};
    blit(s.get(), 10, 10, &empty, BLIT_OPAQUE, FULL_SCREEN);
    // This view has a size but no pixels, so a check for zero width or height alone would not keep
    // the blit from reading through null.
    image_view flat = {nullptr, 16, 16, 0};
    blit(s.get(), 10, 10, &flat, BLIT_MASKED, FULL_SCREEN);
    EXPECT_EQ(changed(s.get(), 0).count, 0);
}

// The plain rule, pixel by pixel: what the fast rows must equal.
void reference_blit(uint8_t* page, int x, int y, const image_view* v, blit_mode mode, clip_rect clip) {
    // The drawn part is where the image and the clip overlap, with right and bottom exclusive.
    // Without an overlap left is not below right, or top not below bottom, and nothing is drawn.
    int left = std::max(x, clip.x0), top = std::max(y, clip.y0);
    int right = std::min(x + v->w, clip.x1), bottom = std::min(y + v->h, clip.y1);
    for (int r = top; r < bottom; r++)
        for (int c = left; c < right; c++) {
            // Rows are stride apart, not w, because a view can be a window into a wider image.
            uint8_t p = v->pixels[(r - y) * v->stride + (c - x)];
            if (p != TRANSPARENT_INDEX)
                page[r * 320 + c] = p;
            else if (mode == BLIT_OPAQUE)
                page[r * 320 + c] = 0;
        }
}

TEST_F(pages, FastBlitsEqualThePixelRuleOnRandomViewsAndClips) {
    // The seed is fixed and the generator's sequence is set by the standard, but the
    // distribution's results may differ between standard libraries, so a round number repeats a
    // failure only with the same library.
    std::mt19937 rng(1234);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<uint8_t> source(400 * 300);
    for (uint8_t& p : source) {
        int roll = pick(0, 9);
        // Three rolls in ten give a transparent pixel and one gives 254, so runs of both kinds of
        // pixel are common; evenly spread bytes would rarely hold two transparent ones in a row.
        p = roll < 3 ? uint8_t(TRANSPARENT_INDEX) : roll == 3 ? uint8_t(254) : uint8_t(pick(0, 255));
    }
    auto reference = std::make_unique<uint8_t[]>(PAGE_BYTES);
    // The fixed width, the kind of clip and the mode repeat every 5, 3 and 2 rounds, so any 30
    // rounds in a row meet each combination of them.
    for (int round = 0; round < 3000; round++) {
        image_view v;
        v.w = round % 5 == 0 ? 16 : pick(0, 340);  // tile rows take a path of their own
        v.h = pick(0, 220);
        // The stride runs from w up to 400, so rows may touch or have a gap between them.
        v.stride = v.w + pick(0, 400 - std::max(v.w, 1));
        // These limits keep the view inside the 400 by 300 source: rows step by at most 400, so
        // starting no lower than row 300 - h leaves room for h of them.
        int ox = pick(0, 400 - v.stride), oy = pick(0, 300 - v.h);
        v.pixels = source.data() + oy * 400 + ox;
        clip_rect clip = FULL_SCREEN;
        if (round % 3 == 1) clip = PLAY_AREA;
        if (round % 3 == 2) {
            // The second edge is picked from the first one up, so a clip can be empty but never
            // reversed.
            clip.x0 = pick(0, 320), clip.x1 = pick(clip.x0, 320);
            clip.y0 = pick(0, 200), clip.y1 = pick(clip.y0, 200);
        }
        // The ranges reach past the screen on each side, so some views miss it altogether.
        int x = pick(-360, 330), y = pick(-230, 210);
        blit_mode mode = round % 2 ? BLIT_OPAQUE : BLIT_MASKED;
        // The background changes from pixel to pixel and with the round, so that a stray write or
        // a wrongly kept pixel is unlikely to match by chance.
        for (int i = 0; i < PAGE_BYTES; i++) s->pages[0][i] = uint8_t(i * 7 + round);
        std::memcpy(reference.get(), s->pages[0], PAGE_BYTES);
        blit(s.get(), x, y, &v, mode, clip);
        reference_blit(reference.get(), x, y, &v, mode, clip);
        ASSERT_EQ(std::memcmp(reference.get(), s->pages[0], PAGE_BYTES), 0)
            << "round " << round << " view " << v.w << "x" << v.h << " at " << x << "," << y;
    }
}

TEST_F(pages, PlacementsPutGameCoordinatesOntoThePlayArea) {
    test_art art;
    sprite_frame f = {};
    f.view = add_image(&art, 24, 24, [](int, int) { return uint8_t(6); });
    // The offset is added to the position: in the first case below the top row is 3 + 20 + 16 =
    // 39.
    f.dx = -4;
    f.dy = 3;
    // Level column 10 with the scroll at column 4: x = -4 + 48 + 16.
    draw_sprite_at_column(s.get(), &f, 10, 20, 4);
    expect_box(changed(s.get(), 0), rect(60, 39, 83, 62));
    SetUp();
    // Left is 180 - 4 + 16 = 192 and top 150 + 3 + 16 = 169; the 24 by 24 image is then cut at the
    // play area's last column and row.
    draw_sprite_at_pixel(s.get(), &f, 180, 150);  // past the right and bottom edges
    expect_box(changed(s.get(), 0), rect(192, 169, 207, 175));
    SetUp();
    // The image starts at x = -10 - 4 + 16 = 2 and y = -20 + 3 + 16 = -1, so it ends at 25 and 22
    // and loses what lies before 16.
    draw_sprite_at_pixel(s.get(), &f, -10, -20);
    expect_box(changed(s.get(), 0), rect(16, 16, 25, 22));
    SetUp();
    // Here the column counts from the screen's edge, 39 * 8 = 312, and the clip is the whole
    // screen, not the play area.
    blit_at_column(s.get(), 39, 190, &f.view, BLIT_OPAQUE);
    expect_box(changed(s.get(), 0), rect(312, 190, 319, 199));
    SetUp();
    image_view picture = add_image(&art, 300, 250, [](int, int) { return uint8_t(4); });
    draw_picture(s.get(), &picture);
    expect_box(changed(s.get(), 0), rect(16, 16, 207, 175));
}

TEST(SpriteLookup, MissingFramesAreTheEmptyFrame) {
    test_art art;
    art.set->sprites[16].frame_count = 3;
    art.set->sprites[16].frames[2].view.w = 16;
    // Frame numbers start at 1, so frame 3 is frames[2] and frame 0 is a missing one.
    EXPECT_EQ(sprite_frame_of(art.set.get(), 16, 3), &art.set->sprites[16].frames[2]);
    EXPECT_EQ(sprite_frame_of(art.set.get(), 16, 1), &art.set->sprites[16].frames[0]);
    for (auto [sprite, frame] : {std::pair{16, 0}, {16, 4}, {16, -1}, {44, 1}, {-1, 1}, {1, 1}}) {
        // A miss gives a frame of size zero and not a null pointer, so the result can be read
        // without a check.
        const sprite_frame* f = sprite_frame_of(art.set.get(), sprite, frame);
        EXPECT_EQ(f->view.w, 0) << sprite << "," << frame;
        EXPECT_EQ(f->view.h, 0);
        EXPECT_EQ(f->dx, 0);
        EXPECT_EQ(f->cols, 0);
    }
}

// The windows' icon is the player's firing frame (sprite 1, frame 9), scaled
// whole by the largest factor that fits and centred, clear around it.
TEST(WindowIcon, IsTheFiringFrameScaledWholeAndCentred) {
    // The scale is the icon's side of 64 divided by the larger dimension, rounded down. For 16 by
    // 19 that is 3, giving 48 by 57 pixels with margins of 16 / 2 = 8 and 7 / 2 = 3.
    const struct {
        int w, h, frames;
        bool made;
        int scale, x0, y0;
    } cases[] = {
        {16, 19, 13, true, 3, 8, 3},   // the player's own size
        {32, 16, 9, true, 2, 0, 16},   // wider than high
        {64, 64, 9, true, 1, 0, 0},    // just fits
        {16, 19, 8, false, 0, 0, 0},   // no ninth frame
        {80, 10, 9, false, 0, 0, 0},   // wider than the icon
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << ", " << c.frames << " frames");
        test_art art;
        art.set->palette.rgb[7][0] = 0x12, art.set->palette.rgb[7][1] = 0x34, art.set->palette.rgb[7][2] = 0x56;
        art.set->sprites[1].frame_count = c.frames;
        // Opaque colour 7 on the diagonal band, clear elsewhere.
        image_view v = add_image(&art, c.w, c.h, [](int x, int y) {
            return uint8_t(std::abs(x - y) < 3 ? 7 : TRANSPARENT_INDEX);
        });
        for (int f = 0; f < c.frames; f++) art.set->sprites[1].frames[f].view = v;
        // Filled with a value that is neither clear nor the expected colour, so a pixel left
        // unwritten fails the check.
        std::vector<uint32_t> icon(WINDOW_ICON_SIDE * WINDOW_ICON_SIDE, 0xDEADBEEF);
        ASSERT_EQ(window_icon(art.set.get(), icon.data(), WINDOW_ICON_SIDE), c.made);
        if (!c.made) continue;
        for (int y = 0; y < WINDOW_ICON_SIDE; y++)
            for (int x = 0; x < WINDOW_ICON_SIDE; x++) {
                int sx = x - c.x0, sy = y - c.y0;
                // Tested before the division below, because -1 / 3 rounds to 0 and would pass for
                // the first source pixel.
                bool inside = sx >= 0 && sy >= 0 && sx < c.scale * c.w && sy < c.scale * c.h;
                // Dividing by the scale finds the source pixel of each block: at scale 3 with x0
                // at 8, x = 13 gives 5 / 3 = 1.
                bool inked = inside && std::abs(sx / c.scale - sy / c.scale) < 3;
                ASSERT_EQ(icon[size_t(y * WINDOW_ICON_SIDE + x)], inked ? 0xFF123456u : 0u) << x << "," << y;
            }
    }
}

// ---- maps --------------------------------------------------------------------

struct maps : pages {
    // Has to be declared before map and tiles, whose initialisers take addresses inside it.
    test_art art;
    level_map* map = &art.set->levels[0];
    const tile_set* tiles = &art.set->tile_sets[0];
    void SetUp() override {
        pages::SetUp();
        // Tests call SetUp repeatedly, so the tile set is added just the first time, while the
        // level is refilled each time because tests overwrite its tiles.
        if (!tiles->tile_count) add_tile_set(&art, 0, 9);
        fill_level(map, 30, 9, 0);
    }
    void expect_map(int scroll_x, uint32_t anim) {
        for (int py = 0; py < PLAY_H; py++)
            for (int px = 0; px < PLAY_W; px++)
                ASSERT_EQ(at(0, PLAY_X + px, PLAY_Y + py), expected_map_pixel(map, scroll_x, anim, px, py))
                    << "scroll " << scroll_x << " anim " << anim << " at " << px << "," << py;
        // The loop above covers the play area; the box shows that nothing was drawn outside it.
        box b = changed(s.get(), 0);
        EXPECT_GE(b.x0, PLAY_X);
        EXPECT_LE(b.x1, PLAY_X + PLAY_W - 1);
        EXPECT_GE(b.y0, PLAY_Y);
        EXPECT_LE(b.y1, PLAY_Y + PLAY_H - 1);
    }
};

TEST_F(maps, EveryScrollFillsThePlayAreaFromTheRightColumnsAndNothingElse) {
    // Takes in tile edges, places within a tile and both ends; a 30-column map ends at (30 - 12) *
    // 16 = 288.
    for (int scroll_x : {0, 1, 8, 15, 16, 40, 17 * 16 + 9, (30 - 12) * 16})
        for (uint32_t anim : {0u, 1u, 7u, 0xFFFFFFFFu}) {
            SetUp();
            draw_map(s.get(), tiles, map, scroll_x, anim);
            expect_map(scroll_x, anim);
        }
}

TEST_F(maps, HalfTileScrollShowsThirteenColumnsCutAtThePlayAreaEdges) {
    // Columns of one tile each, so the cut points are visible as tile changes.
    for (int c = 0; c < 30; c++)
        for (int r = 0; r < MAP_ROWS; r++) map->tiles[c * MAP_ROWS + r] = uint8_t(c % 2 ? 4 : 8);
    draw_map(s.get(), tiles, map, 8, 0);
    // The first column shows its right half from x 16 to 23; the thirteenth
    // column (level column 12) its left half from x 200 to 207.
    int band_start = 16;
    for (int i = 0; i < 13; i++) {
        int level_col = i;
        // Column i begins at 8 + 16 * i: column 0 covers 8 to 23 and is cut to start at 16, column
        // 12 covers 200 to 215 and is cut to end at 207.
        int first_x = std::max(16, 16 + 16 * i - 8), last_x = std::min(207, 16 + 16 * i - 8 + 15);
        // Each column must begin where the last one ended, so there is neither a gap nor an
        // overlap.
        EXPECT_EQ(first_x, band_start);
        for (int x = first_x; x <= last_x; x++) {
            uint8_t want = tile_pixel(level_col % 2 ? 4 : 8, 0, x - (16 + 16 * i - 8), 0);
            ASSERT_EQ(at(0, x, 16), want == TRANSPARENT_INDEX ? 0 : want) << "column " << i << " x " << x;
        }
        band_start = last_x + 1;
    }
    EXPECT_EQ(band_start, 208);
    EXPECT_EQ(at(0, 15, 16), SENTINEL);
    EXPECT_EQ(at(0, 208, 16), SENTINEL);
}

TEST_F(maps, AnimatedTilesShowCounterModuloFrameCount) {
    // Tile 2 has 3 frames: counter 7 shows frame 1. Tile 0 has one frame.
    map->tiles[0] = 2;
    // Tiles are stored column by column, so index 1 is the tile below index 0 and appears 16
    // pixels further down, at y 32.
    map->tiles[1] = 0;
    const struct {
        uint32_t anim;
        int frame;  // of tile 2
    } cases[] = {{7, 1}, {8, 2}, {9, 0}, {1000, 1}};
    for (const auto& c : cases) {
        // No reset is needed between counters, because drawing the map overwrites the whole play
        // area.
        draw_map(s.get(), tiles, map, 0, c.anim);
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) {
                uint8_t want2 = tile_pixel(2, c.frame, x, y), want0 = tile_pixel(0, 0, x, y);
                // The map is drawn opaque, so a transparent tile pixel comes out as 0.
                ASSERT_EQ(at(0, 16 + x, 16 + y), want2 == TRANSPARENT_INDEX ? 0 : want2) << c.anim;
                ASSERT_EQ(at(0, 16 + x, 32 + y), want0 == TRANSPARENT_INDEX ? 0 : want0) << c.anim;
            }
    }
}

TEST_F(maps, ColumnScrollIsEightPixelsAColumn) {
    draw_map_at_column(s.get(), tiles, map, 5, 3);
    expect_map(40, 3);
}

TEST_F(maps, ScrollsOutsideTheMapAreProgrammingErrors) {
    const char* text =
        "src/render/render.cpp:[0-9]+: assertion failed: scroll_x >= 0 && scroll_x <= "
        "\\(map->width - MIN_MAP_COLS\\) \\* TILE_SIZE";
    draw_map(s.get(), tiles, map, 18 * 16, 0);  // the right end is allowed
    expect_map(18 * 16, 0);
    EXPECT_DEATH(draw_map(s.get(), tiles, map, 18 * 16 + 1, 0), text);
    EXPECT_DEATH(draw_map(s.get(), tiles, map, -1, 0), text);
    // A map of 12 columns is as wide as the play area, so 0 is its one allowed scroll, and even
    // one 8-pixel column is too far.
    fill_level(map, 12, 9, 0);
    draw_map(s.get(), tiles, map, 0, 0);
    EXPECT_DEATH(draw_map(s.get(), tiles, map, 1, 0), text);
    EXPECT_DEATH(draw_map_at_column(s.get(), tiles, map, 1, 0), text);
}

// ---- scroll-in -----------------------------------------------------------------

struct scroll_in : pages {
    std::unique_ptr<screen> before = std::make_unique<screen>();
    void SetUp() override {
        pages::SetUp();
        // The two pages get different patterns, so that a pixel taken from the wrong page or row
        // is likely to show.
        for (int i = 0; i < PAGE_BYTES; i++) {
            s->pages[0][i] = uint8_t(i * 13 % 251);
            s->pages[1][i] = uint8_t(i * 17 % 241 + 3);
        }
        // Both indices point at page 1, although the steps write to page 0, so a step that
        // followed or changed them would be caught.
        s->drawing_page = 1;
        s->visible_page = 1;
        *before = *s;
    }
    bool in_play_area(int x, int y) { return x >= 16 && x <= 207 && y >= 16 && y <= 175; }
};

TEST_F(scroll_in, FirstStepBringsThebottomBandInAtTheTop) {
    scroll_in_step(s.get(), 0);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            uint8_t want = before->pages[0][y * 320 + x];
            // Rows 16 to 23 come from rows 168 to 175 of page 1, and the rows below are page 0's
            // own, moved down by 8: row 24 shows the old row 16.
            if (in_play_area(x, y))
                want = y < 24 ? before->pages[1][(y + 152) * 320 + x] : before->pages[0][(y - 8) * 320 + x];
            ASSERT_EQ(at(0, x, y), want) << x << "," << y;
        }
    EXPECT_EQ(std::memcmp(s->pages[1], before->pages[1], PAGE_BYTES), 0);
    EXPECT_EQ(std::memcmp(s->pages[2], before->pages[2], PAGE_BYTES), 0);
    EXPECT_EQ(s->drawing_page, 1);
    EXPECT_EQ(s->visible_page, 1);
}

TEST_F(scroll_in, TwentyStepsLeavePageOnesPlayAreaOnPageZero) {
    // Each step shifts what the one before left on page 0, so they run in order from 0. Twenty
    // steps of 8 rows make up the play area's 160.
    for (int step = 0; step < SCROLL_IN_STEPS; step++) scroll_in_step(s.get(), step);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            ASSERT_EQ(at(0, x, y), in_play_area(x, y) ? before->pages[1][y * 320 + x] : before->pages[0][y * 320 + x])
                << x << "," << y;
    EXPECT_EQ(std::memcmp(s->pages[1], before->pages[1], PAGE_BYTES), 0);
}

TEST_F(scroll_in, StepsOutsideTheTwentyAreProgrammingErrors) {
    const char* text = "src/render/render.cpp:[0-9]+: assertion failed: step >= 0 && step < SCROLL_IN_STEPS";
    EXPECT_DEATH(scroll_in_step(s.get(), 20), text);
    EXPECT_DEATH(scroll_in_step(s.get(), -1), text);
}
