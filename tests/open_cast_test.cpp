// The open cast fits the resource layout: frame counts, fixed sizes, the
// sprite area budget, the projectiles, the digits and the colours.
#include <gtest/gtest.h>

#include "assets/rsc_layout.h"
#include "open_art.h"

namespace {

// Indexed by sprite number, 0 to 32. Sprites from 33 up are not drawn but derived by recolouring,
// so they have no entry here. Frames count from 1 in the tables and messages but from 0 in the
// vectors.
const int FRAME_COUNTS[33] = {6, 13, 8, 8, 2, 1, 3, 8, 4, 4, 6, 1, 8, 4, 8, 6, 11,
                              4, 5, 4, 1, 2, 5, 4, 7, 1, 9, 7, 4, 11, 5, 8, 4};

// Draws the whole cast on the first call and hands out the same art afterwards, so the tests share
// one copy and may run in any order or alone.
const rsc_art& cast() {
    static rsc_art art;
    static bool drawn = false;
    if (!drawn) draw_cast(&art), drawn = true;
    return art;
}

// Image columns are 8 pixels wide, so 2 columns make 16 pixels; rows are single pixels.
int width(const ega_image& img) { return 8 * img.cols; }

TEST(OpenCast, EverySpriteHasItsFrameCount) {
    for (int s = 0; s < 33; s++)
        EXPECT_EQ(static_cast<int>(cast().sprites[s].size()), FRAME_COUNTS[s]) << "sprite " << s;
}

// Sizes that the levels and the game's drawing rely on. Frame 0 means every frame.
struct fixed_size {
    // The frame counts from 1, which leaves 0 free to stand for the whole sprite; cols is in units
    // of 8 pixels.
    int sprite, frame, cols, rows;
};
const fixed_size FIXED_SIZES[] = {
    {0, 0, 2, 16},  {1, 1, 2, 19},  {1, 2, 2, 19},  {1, 3, 2, 19},  {1, 4, 2, 19},
    {1, 5, 2, 19},  {1, 6, 2, 19},  {1, 7, 2, 19},  {1, 8, 2, 19},  {1, 9, 2, 19},
    {1, 10, 4, 19}, {1, 11, 2, 29}, {1, 12, 2, 29}, {1, 13, 2, 19},  {32, 0, 1, 10}, {17, 0, 3, 22}, {16, 0, 2, 16},
    {5, 0, 1, 18},  {4, 0, 4, 12},  {6, 0, 2, 16},  {13, 1, 2, 16}, {13, 2, 2, 32},
    {13, 3, 2, 48}, {13, 4, 2, 32}, {8, 0, 2, 12},  {15, 0, 2, 16}, {21, 0, 2, 16},
    {18, 0, 2, 16}, {20, 0, 1, 8},  {22, 0, 4, 32}, {23, 0, 2, 16}, {24, 0, 4, 32},
    {25, 0, 4, 16}, {27, 0, 4, 28}, {26, 0, 6, 44}, {30, 0, 2, 8},
};

TEST(OpenCast, FixedSizesHold) {
    for (const fixed_size& f : FIXED_SIZES) {
        const auto& frames = cast().sprites[f.sprite];
        for (int k = 0; k < static_cast<int>(frames.size()); k++) {
            // With frame 3, only k = 2 gets past this line; with frame 0, every k does. A row
            // naming a frame that doesn't exist would check nothing, so the frame count test has
            // to hold as well.
            if (f.frame != 0 && f.frame != k + 1) continue;
            EXPECT_EQ(frames[k].cols, f.cols) << "sprite " << f.sprite << " frame " << k + 1;
            EXPECT_EQ(frames[k].rows, f.rows) << "sprite " << f.sprite << " frame " << k + 1;
        }
    }
}

TEST(OpenCast, MapMarksAndTitleTorchesStayWithinTheirRoom) {
    const auto& marks = cast().sprites[31];
    // Must stop the test on failure, since the loops below index up to 7.
    ASSERT_EQ(marks.size(), 8u);
    for (int k : {0, 1, 2, 3, 4}) {
        EXPECT_LE(marks[k].cols, 2) << "mark " << k + 1;
        EXPECT_LE(marks[k].rows, 12) << "mark " << k + 1;
    }
    for (int k : {6, 7}) {
        EXPECT_LE(marks[k].cols, 2) << "torch " << k + 1;
        EXPECT_LE(marks[k].rows, 60) << "torch " << k + 1;
    }
}

TEST(OpenCast, SpriteAreaFillsTheBudgetExactly) {
    int sum = 0;
    for (const auto& sprite : cast().sprites)
        for (const ega_image& f : sprite) {
            EXPECT_GE(f.cols, 1);
            // 40 columns are 320 pixels, so the largest frame allowed is 320 by 200.
            EXPECT_LE(f.cols, 40);
            EXPECT_GE(f.rows, 1);
            EXPECT_LE(f.rows, 200);
            sum += f.cols * f.rows;
        }
    // The budget is worked out from the sprites themselves, so it is pinned to a number first; the
    // sum must then equal it, not merely stay below it.
    EXPECT_EQ(rsc_sprite_area_budget(cast().sprites), 13064);
    EXPECT_EQ(sum, rsc_sprite_area_budget(cast().sprites));
}

TEST(OpenCast, ProjectilesFillTheirRegion) {
    int sum = 0;
    for (const ega_image& p : cast().projectiles) sum += p.cols * p.rows;
    // Only the total area is fixed, in columns times rows; the split among the projectiles is
    // free.
    EXPECT_EQ(sum, 80);
}

TEST(OpenCast, DigitsAreOpaqueSixteenSquare) {
    for (int d = 0; d < 10; d++) {
        const ega_image& img = cast().digits[d];
        ASSERT_EQ(img.cols, 2) << "digit " << d;
        ASSERT_EQ(img.rows, 16) << "digit " << d;
        for (uint8_t p : img.px) ASSERT_LT(p, 16) << "digit " << d;
        // Comparing with the earlier digits alone still covers each pair once.
        for (int e = 0; e < d; e++) EXPECT_NE(img.px, cast().digits[e].px) << d << " and " << e;
    }
}

// Every masked frame: the right pixel count, EGA colours or clear, and
// something to see.
void expect_masked_frame(const ega_image& f, const std::string& what) {
    // A 2 by 16 frame needs 16 * 16 = 256 pixels. A failure here leaves only this helper, so the
    // caller goes on to the next frame.
    ASSERT_EQ(f.px.size(), static_cast<size_t>(width(f) * f.rows)) << what;
    bool seen = false;
    for (uint8_t p : f.px) {
        EXPECT_TRUE(p < 16 || p == TRANSPARENT_INDEX) << what << " has pixel " << int(p);
        if (p != TRANSPARENT_INDEX) seen = true;
    }
    EXPECT_TRUE(seen) << what << " is entirely clear";
}

TEST(OpenCast, FramesUseEgaColoursAndAreNeverBlank) {
    for (int s = 0; s < 33; s++)
        for (size_t k = 0; k < cast().sprites[s].size(); k++)
            expect_masked_frame(cast().sprites[s][k],
                                "sprite " + std::to_string(s) + " frame " + std::to_string(k + 1));
    for (int k = 0; k < 6; k++) expect_masked_frame(cast().projectiles[k], "projectile " + std::to_string(k));
}

// The derived sprites are recolourings of their sources: each living frame
// must show a change, or the game's damaged, invulnerable and variant looks
// vanish. (Bursts of sparks may come out alike.)
uint8_t remap(uint8_t p, const uint8_t codes[4]) {
    // Clear pixels stay clear, so they never count as a change.
    if (p == TRANSPARENT_INDEX) return p;
    int out = 0;
    for (int k = 0; k < 4; k++) {
        // Code 0 clears output bit k, 255 sets it, and 1 to 4 copy bit code - 1 of the old colour.
        // With codes {4, 0, 255, 1}, colour 9 (binary 1001) becomes 1 + 0 + 4 + 8 = 13.
        int bit = codes[k] == 0 ? 0 : codes[k] == 255 ? 1 : (p >> (codes[k] - 1)) & 1;
        out |= bit << k;
    }
    return static_cast<uint8_t>(out);
}

// Gives the length of the leading run of frames to check, so a sprite's living frames must come
// before its bursts.
int living_frames(int sprite) {
    switch (sprite) {
        case 1: return 12;   // 13 is the struck-down hero
        case 3: return 6;    // 7, 8 burst
        case 7: return 4;    // 5-8 burst
        case 9: return 1;    // 2-4 burst
        case 10: return 4;   // 5, 6 burst
        case 24: return 3;   // 4-7 crumble
        default: return static_cast<int>(cast().sprites[sprite].size());
    }
}

TEST(OpenCast, EveryRecolouringChangesEveryLivingFrameOfItsSource) {
    for (int d = 0; d < 11; d++) {
        const derived_sprite& ds = RSC_DERIVED[d];
        for (int k = 0; k < living_frames(ds.source); k++) {
            const ega_image& f = cast().sprites[ds.source][k];
            int changed = 0;
            for (uint8_t p : f.px) changed += remap(p, ds.codes) != p;
            // One changed pixel is enough. The derived sprites are numbered on from the drawn
            // ones, so d = 0 is sprite 33.
            EXPECT_GT(changed, 0) << "sprite " << 33 + d << " frame " << k + 1;
        }
    }
}

TEST(OpenCast, DrawingTwiceGivesTheSameArt) {
    // Needs its own art, as cast() would only return the first drawing; a difference would mean
    // that drawing depends on something left over from an earlier run.
    static rsc_art again;
    draw_cast(&again);
    for (int s = 0; s < 33; s++) {
        ASSERT_EQ(again.sprites[s].size(), cast().sprites[s].size());
        for (size_t k = 0; k < again.sprites[s].size(); k++)
            EXPECT_EQ(again.sprites[s][k].px, cast().sprites[s][k].px) << s << " " << k;
    }
}

}  // namespace
