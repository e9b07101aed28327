// The open assets' tile sets and pictures fit the resource layout and the
// roles the levels rely on.
#include <gtest/gtest.h>

#include <vector>

#include "assets/rsc_layout.h"
#include "tiles.h"
#include "world_art.h"
#include "world_paint.h"

namespace {

// Draws the complete art once for the suite and then inspects the result, so the tests share one
// static object and only read from it. The checks on tile sets cover counts, sizes and attributes
// first, then how single tiles look. The font is put through two recolourings that work on colour
// bits, and the letters must stay distinct in each. The help picture is searched for its texts,
// and the positions found are compared with each other.
struct world_art_fixture : ::testing::Test {
    static rsc_art* art;
    static void SetUpTestSuite() {
        art = new rsc_art;
        draw_tile_sets(art);
        draw_pictures(art);
    }
    static void TearDownTestSuite() {
        delete art;
        art = nullptr;
    }
};
rsc_art* world_art_fixture::art = nullptr;

// Columns are eight pixels wide and each pixel takes one byte, so a tile of 2 by 16 must hold 8 *
// 2 * 16 = 256 bytes. Values above 15 are no EGA colour and count as not opaque.
bool is_opaque_ega(const ega_image& img, int cols, int rows) {
    if (img.cols != cols || img.rows != rows) return false;
    if (img.px.size() != static_cast<size_t>(8 * cols * rows)) return false;
    for (uint8_t p : img.px)
        if (p > 15) return false;
    return true;
}

// The extractor's two recolourings of the font: bits 0 and 2 swapped, and bit 2 := bit 0.
uint8_t swap_bits_0_2(uint8_t c) {
    // The mask 0xA keeps bits 1 and 3, and the other two trade places: colour 6 (binary 0110)
    // becomes 3 (0011).
    return static_cast<uint8_t>((c & 0xA) | ((c & 1) << 2) | ((c >> 2) & 1));
}
// Bit 2 is dropped by the mask and refilled from bit 0, so colour 1 becomes 5 and colour 4 becomes
// 0.
uint8_t bit2_from_bit0(uint8_t c) { return static_cast<uint8_t>((c & 0xB) | ((c & 1) << 2)); }

std::vector<uint8_t> recoloured(const ega_image& img, uint8_t (*f)(uint8_t)) {
    std::vector<uint8_t> out;
    for (uint8_t p : img.px) out.push_back(f(p));
    return out;
}

TEST_F(world_art_fixture, EverySetHasExactlyItsTilesAndFramesAndFillsItsRegion) {
    static const int tiles[6] = {47, 44, 19, 29, 37, 51};
    static const int frames[6] = {71, 64, 31, 29, 58, 58};
    for (int s = 0; s < 6; s++) {
        SCOPED_TRACE(s + 1);
        const std::vector<rsc_tile>& set = art->tile_sets[s];
        ASSERT_EQ(static_cast<int>(set.size()), tiles[s]);
        int total = 0;
        for (size_t t = 0; t < set.size(); t++) {
            SCOPED_TRACE(t);
            // A tile needs at least one frame because the other tests read frames[0] without
            // asking.
            ASSERT_GE(set[t].frames.size(), 1u);
            ASSERT_LE(set[t].frames.size(), 4u);
            total += static_cast<int>(set[t].frames.size());
            for (const ega_image& f : set[t].frames) EXPECT_TRUE(is_opaque_ega(f, 2, 16));
        }
        EXPECT_EQ(total, frames[s]);
        // Count byte, then per tile a frame count, its plane images and an attribute.
        uint32_t bytes = 1 + 2 * static_cast<uint32_t>(set.size()) + RSC_PLANE_IMAGE_BYTES * static_cast<uint32_t>(total);
        // The region's size is the distance to the next start, so the table needs a seventh entry
        // to close the sixth set. The first set, for example, has 1 + 2 * 47 bytes besides its 71
        // frames.
        EXPECT_EQ(bytes, RSC_TILE_SET_AT[s + 1] - RSC_TILE_SET_AT[s]);
    }
}

TEST_F(world_art_fixture, AnimatedTilesChangeFromFrameToFrame) {
    for (int s = 0; s < 6; s++)
        for (size_t t = 0; t < art->tile_sets[s].size(); t++) {
            // Every pair is compared, not only neighbours: four frames give six comparisons, a
            // single frame none.
            const std::vector<ega_image>& f = art->tile_sets[s][t].frames;
            for (size_t i = 0; i < f.size(); i++)
                for (size_t j = i + 1; j < f.size(); j++)
                    EXPECT_NE(f[i].px, f[j].px) << "set " << s + 1 << " tile " << t << " frames " << i << " and " << j;
        }
}

TEST_F(world_art_fixture, AttributesFollowTheHeaderAndTheSharedRoles) {
    static const uint8_t roles[10] = {0, 1, 1, 1, 4, 5, 0, 0, 1, 0};
    for (int s = 0; s < 6; s++) {
        // Stops the test on a wrong count, since the loop below indexes the set and the attribute
        // table up to that count.
        ASSERT_EQ(static_cast<int>(art->tile_sets[s].size()), TILE_SET_TILES[s]);
        for (int t = 0; t < TILE_SET_TILES[s]; t++) {
            uint8_t a = art->tile_sets[s][t].attribute;
            EXPECT_EQ(a, TILE_SET_ATTRIBUTES[s][t]) << "set " << s + 1 << " tile " << t;
            EXPECT_TRUE(a == 0 || a == 1 || a == 4 || a == 5) << "set " << s + 1 << " tile " << t;
            // The first ten tiles share their roles in all sets but the one at index 3, which
            // holds the font.
            if (s != 3 && t < 10) {
                EXPECT_EQ(a, roles[t]) << "set " << s + 1 << " tile " << t;
            }
        }
    }
    EXPECT_EQ(art->tile_sets[3][LOBBY_GROUND].attribute, TA_SOLID);
}

TEST_F(world_art_fixture, CavePassageIsPlainAndLooksLikeTheDarkness) {
    // The pixel loop covers 12 rows of 16 pixels, so the lowest 4 rows of the tile are free to
    // differ.
    const rsc_tile& passage = art->tile_sets[1][CAVE_PASSAGE];
    const rsc_tile& dark = art->tile_sets[1][CAVE_DARK];
    EXPECT_EQ(CAVE_PASSAGE, 34);
    EXPECT_EQ(passage.attribute, 0);
    // Only a little rubble on its lowest rows tells the two apart.
    for (int i = 0; i < 12 * 16; i++) EXPECT_EQ(passage.frames[0].px[i], dark.frames[0].px[i]) << i;
}

TEST_F(world_art_fixture, LettersAreDistinctAndReadableInAllThreeColourings) {
    const std::vector<rsc_tile>& font = art->tile_sets[3];
    for (uint8_t p : font[LOBBY_BLACK].frames[0].px) ASSERT_EQ(p, 0);
    std::vector<std::vector<uint8_t>> seen;
    for (int t = LOBBY_ALEF; t <= LOBBY_TAV; t++) {
        SCOPED_TRACE(t);
        const ega_image& g = font[t].frames[0];
        ASSERT_EQ(font[t].frames.size(), 1u);
        int ink = 0;
        // Bits 0 and 2 of an ink colour must differ. Colour 4 becomes 1 and 0 in the two
        // recolourings, giving three looks, while colour 5 would stay 5 in both.
        for (uint8_t p : g.px) {
            if (p == 0) continue;
            ink++;
            // A colour the recolourings leave alone would give three identical fonts.
            EXPECT_NE(p & 1, (p >> 2) & 1) << "colour " << int(p);
        }
        EXPECT_GT(ink, 20);
        EXPECT_LT(ink, 200);  // a black background around the stroke
        std::vector<uint8_t> a = g.px, b = recoloured(g, swap_bits_0_2), c = recoloured(g, bit2_from_bit0);
        EXPECT_NE(a, b);
        EXPECT_NE(a, c);
        EXPECT_NE(b, c);
        // Comparing with all earlier letters covers each pair once.
        for (const std::vector<uint8_t>& other : seen) EXPECT_NE(g.px, other);
        seen.push_back(g.px);
    }
    // The floor keeps its look in every colouring: greys and black only change nothing.
    const ega_image& floor = font[LOBBY_GROUND].frames[0];
    // Colours whose bits 0 and 2 are equal, such as 0, 7 and 8, pass through both recolourings
    // unchanged.
    EXPECT_EQ(recoloured(floor, swap_bits_0_2), floor.px);
    EXPECT_EQ(recoloured(floor, bit2_from_bit0), floor.px);
}

TEST_F(world_art_fixture, PicturesAreFullOpaquePlayAreas) {
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        const ega_image& pic = art->pictures[i];
        EXPECT_TRUE(is_opaque_ega(pic, 24, 160));
        // A picture, not a blank: several colours in use.
        bool used[16] = {};
        int colours = 0;
        // The check for values above 15 does not end the test, so the bound keeps such a value
        // from indexing past the array.
        for (uint8_t p : pic.px)
            if (p < 16 && !used[p]) {
                used[p] = true;
                colours++;
            }
        EXPECT_GE(colours, 5);
    }
}

// Ctrl+Q quits only in the lobby; elsewhere it starts a new game, and the
// help says so on the key's row and the one under it.
TEST_F(world_art_fixture, HelpSaysWhatEachKeyDoes) {
    const ega_image& help = art->pictures[0];
    struct line {
        const char* key;
        const char* does;
    };
    const line lines[] = {
        {"CTRL+P", "PAUSE"},    {"CTRL+Q", "NEW GAME,"}, {"CTRL+S", "SOUND ON/OFF"},
        {"F1", "THIS HELP"},    {"F9", "ORIGINAL/IMPROVED"},
    };
    for (const line& l : lines) {
        SCOPED_TRACE(l.key);
        int kx, ky, dx, dy;
        // The searches must end the test when they fail, because the coordinates have no starting
        // value.
        ASSERT_TRUE(find_picture_text(help, l.key, world_paint::BLACK, &kx, &ky));
        ASSERT_TRUE(find_picture_text(help, l.does, world_paint::WHITE, &dx, &dy));
        EXPECT_EQ(dy, ky);
        EXPECT_GT(dx, kx);
    }
    int qx, qy, nx, ny, x, y;
    ASSERT_TRUE(find_picture_text(help, "CTRL+Q", world_paint::BLACK, &qx, &qy));
    ASSERT_TRUE(find_picture_text(help, "NEW GAME,", world_paint::WHITE, &nx, &ny));
    ASSERT_TRUE(find_picture_text(help, "QUITS IN THE LOBBY", world_paint::WHITE, &x, &y));
    // The second line of the explanation starts at the same x as the first and lies at most 10
    // pixels lower, so the two read as one entry.
    EXPECT_EQ(x, nx);
    EXPECT_GT(y, ny);
    EXPECT_LE(y - ny, 10);
    // The text has 18 characters of 6 pixels, 108 in all, so it may start at x = 80 at the latest.
    EXPECT_LE(x + 6 * 18, 188) << "inside the frame";
}

}  // namespace
