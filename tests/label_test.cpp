// The viewer's small font: a glyph of its own for every character, small
// letters unlike capitals; labels placed apart never cover one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "render/label.h"

namespace {

std::vector<uint8_t> drawn(const std::string& text, int x = 10, int y = 10) {
    auto s = std::make_unique<screen>();
    screen_clear(s.get());
    draw_label(s.get(), x, y, 15, text.c_str(), FULL_SCREEN);
    const uint8_t* page = s->pages[s->drawing_page];
    return std::vector<uint8_t>(page, page + 320 * 200);
}

TEST(Label, EveryCharacterHasAGlyphOfItsOwnInItsCase) {
    std::set<std::vector<uint8_t>> glyphs;
    for (char c = ' '; c <= '~'; c++) glyphs.insert(drawn(std::string(1, c)));
    EXPECT_EQ(glyphs.size(), size_t('~' - ' ' + 1));
    EXPECT_NE(drawn("my-levels/levels/lev02.txt"), drawn("MY-LEVELS/LEVELS/LEV02.TXT"));
    // Letters that reach below the line stay within the label's rectangle.
    clip_rect r = label_rect(10, 10, "gjpqy");
    std::vector<uint8_t> low = drawn("gjpqy");
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            if (low[y * 320 + x] == 15) {
                EXPECT_TRUE(x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) << x << "," << y;
            }
}

// Many labels asked for at nearly one place, as the numbers and warps of a
// door that several warps enter: each lands where no other one is, inside the
// clip, and reads as if drawn alone.
TEST(Label, LabelsPlacedApartNeverOverlap) {
    const clip_rect clip = {16, 16, 208, 176};
    const struct {
        int x, y;
        const char* text;
    } asked[] = {
        {96, 122, "1"}, {96, 124, "w1,2,3,4"}, {97, 123, "2"}, {90, 120, "s"}, {96, 122, "w5"},
        {17, 17, "0"},  {17, 17, "1"},          {200, 170, "14"}, {96, 122, "12"}, {94, 126, "w11"},
    };
    auto s = std::make_unique<screen>();
    screen_clear(s.get());
    auto room = std::make_unique<label_room>();
    room->count = 0;
    std::vector<clip_rect> taken;
    for (const auto& a : asked) taken.push_back(draw_label_apart(s.get(), room.get(), a.x, a.y, 15, a.text, clip));
    EXPECT_EQ(taken[0].x0, 96);
    EXPECT_EQ(taken[0].y0, 122) << "the first goes where it was asked";
    const uint8_t* page = s->pages[s->drawing_page];
    for (size_t i = 0; i < taken.size(); i++) {
        const clip_rect& a = taken[i];
        // One asked for at the clip's edge may stay there, cut; the rest move within.
        clip_rect want = label_rect(asked[i].x, asked[i].y, asked[i].text);
        if (want.x1 <= clip.x1 && want.y1 <= clip.y1) {
            EXPECT_TRUE(a.x0 >= clip.x0 && a.y0 >= clip.y0 && a.x1 <= clip.x1 && a.y1 <= clip.y1) << asked[i].text;
        }
        for (size_t j = 0; j < i; j++) {
            const clip_rect& b = taken[j];
            EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1)
                << asked[i].text << " over " << asked[j].text;
        }
        std::vector<uint8_t> alone = drawn(asked[i].text, a.x0, a.y0);
        for (int y = a.y0; y < std::min(a.y1, clip.y1); y++)
            for (int x = a.x0; x < std::min(a.x1, clip.x1); x++)
                ASSERT_EQ(page[y * 320 + x], alone[y * 320 + x]) << asked[i].text << " at " << x << "," << y;
    }
}

}  // namespace
