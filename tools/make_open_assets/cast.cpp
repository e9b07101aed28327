// The cast of the open assets: every sprite, the projectiles and the digits.
//
// Sprites by number; frames counted from 1; sizes in 8-pixel columns x rows.
//  0 companion, a small brown dog with a yellow belly and a red collar, 2x16:
//      1,2 trot right; 3 leap right; 4,5 trot left; 6 leap left.
//  1 the hero, a wanderer in a green hooded tunic with a wand, 2x19:
//      1 stand R; 2 walk R; 3 rise R; 4 fall R; 5 stand L; 6 walk L; 7 rise L;
//      8 fall L; 9 wand out R; 10 wand out L; 11 wand up (R); 12 wand up (L);
//      13 struck down, arms thrown up. Frame 1 is also the lives icon.
//      (41, every bit 3 taken from bit 1: the glowing invulnerable hero.)
//  2 stepper of the woods, a shell beetle in blue and violet, 2x14:
//      1,2 step R; 3,4 step L; 5-8 bursting.
//  3 flutterer, a blue bat with white eyes, 3x12:
//      1-3 wings up, level, down, flying R; 4-6 the same flying L; 7,8 bursting.
//      (42 a green bat, 43 a violet bat.)
//  4 cloud, a white cloud with grey underside, 4x12: 1,2 two puffs of it.
//  5 energy cell, a red-to-yellow bar on black, 1x18.
//  6 flame, a fire jet from the floor, 2x16: 1 embers; 2 burst; 3 burst high.
//  7 stepper imp, a horned imp in red and brown, 2x18:
//      1,2 step R; 3,4 step L; 5-8 bursting. (33 an all-red imp, 38 a green one.)
//  8 ball, an iron ball with a turning seam, 2x12: 1-4 rolling.
//  9 hopper, a green frog, 2x14: 1 hop; 2-4 bursting. (34 a blue frog.)
// 10 bomber, a cyan wasp-drone carrying a bomb, 3x16:
//      1 flying R; 2 flying L; 3 letting go R; 4 letting go L (claws open,
//      the bomb gone: it falls as sprite 11); 5,6 bursting.
//      (35 a green drone.)
// 11 bomber's bomb, a round black bomb with a lit fuse, 1x10. (36 the green drone's.)
// 12 flutterer moth, a brown and yellow moth, 3x14: frames as sprite 3.
// 13 piston, a spiked iron ram rising from its socket:
//      1 2x16 down; 2 2x32 rising; 3 2x48 out; 4 2x32 going back.
// 14 walker, a purple troll with a club, 2x20: 1,2 step R; 3,4 step L; 5-8 bursting.
// 15 pacer, a wind-up beetle on wheels, 2x16: 1-3 rolling L; 4-6 rolling R.
// 16 items, 2x16 icons: 1 invulnerability (shield); 2 weapon (wand);
//      3 high jump (winged boot); 4 energy (heart); 5 bomb; 6 key;
//      7 companion (paw on a collar); 8-11 gems worth 250, 500, 1000, 2000
//      (green, blue, red, white; each bigger than the one before).
// 17 door, an arched wooden door with iron bands, 3x22:
//      1 shut; 2 ajar; 3 half open; 4 open (dark passage).
//      (40 the same door in steel.)
// 18 dropper, a ceiling spider on its thread, 2x16:
//      1 waiting; 2 spitting; 3-5 bursting.
// 19 flyer, a wisp ghost that passes walls, 2x16: 1 facing L; 2 facing R; 3,4 fading.
// 20 dropper's bomb, a green drop of venom, 1x8.
// 21 leaper, a fire fish, 2x16: 1,2 tail flicks.
// 22 hopping boss, a great caterpillar head, 4x32: 1 facing R; 2 facing L; 3-5 bursting.
// 23 its segments, round armoured body rings, 2x16: 1 ring; 2-4 bursting.
// 24 bobbing boss, a floating horned violet mask, 4x32:
//      1 mouth shut; 2 opening; 3 open; 3-7 crumbling (frame 3 is both).
//      (37, bits 0 and 1 swapped: the damaged mask, gone brown and yellow.)
// 25 its base, a swirling storm cloud, 4x16.
// 26 final boss, a horned dragon facing left, 6x44:
//      1 head high; 2 coiled; 3 head low; 4 jaws wide (fires); 5-9 bursting.
// 27 cannon boss, a bronze cannon beast facing left, 4x28:
//      1 loaded; 2 firing; 3 recoil; 4-7 bursting.
// 28 ball of the caves, a spiked rock ball, 2x16: 1-4 rolling.
// 29 jumper, a horned brute, 3x20:
//      1,2 walk R; 3 leap R; 4,5 walk L; 6 leap L; 7-11 bursting.
// 30 homing shot, a dragon's fire ball, 2x8: 1-5 growing and flaring.
// 31 marks: 1-5 map flags of the five regions (red, green, blue, violet,
//      yellow), 2x12; 6 unused by the game: the Brimwald banner, sized to fill
//      the sprite area exactly; 7,8 title torches on tall posts, 2x60.
// 32 the hero's scarf, red, streaming behind, 1x10:
//      1,2 flutter when facing R; 3,4 when facing L. (39 its glowing twin.)
// Projectiles: green-white magic bolts: 1,2 right 2x4; 3,4 left 2x4;
//      5,6 up 1x24. Digits: yellow with a brown shadow on black, 2x16.
#include "open_art.h"

#include "cast_kit.h"
#include "base/check.h"

namespace {

// 5 by 7 glyphs for the digits and the banner's letters, '#' set.
struct glyph {
    char ch;
    const char* rows[7];
};
const glyph GLYPHS[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "..##.", ".#...", "#....", "#####"}},
    {'3', {".###.", "#...#", "....#", "..##.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
};

const glyph& glyph_of(char ch) {
    for (const glyph& g : GLYPHS)
        if (g.ch == ch) return g;
    CHECK(!"a glyph for every character drawn");
    return GLYPHS[0];
}

// A glyph at (x, y), each dot scale by scale pixels.
void draw_glyph(ega_image* img, char ch, int x, int y, int scale, uint8_t c) {
    const glyph& g = glyph_of(ch);
    for (int j = 0; j < 7; j++)
        for (int k = 0; k < 5; k++)
            if (g.rows[j][k] == '#')
                fill_box(img, x + k * scale, y + j * scale, x + k * scale + scale - 1,
                         y + j * scale + scale - 1, c);
}

// Digits: doubled dots in yellow with a brown shadow, on the panel's black.
void draw_digits(rsc_art* art) {
    for (int d = 0; d < 10; d++) {
        ega_image img = make_ega_image(2, 16, 0);
        draw_glyph(&img, static_cast<char>('0' + d), 4, 2, 2, 6);
        draw_glyph(&img, static_cast<char>('0' + d), 3, 1, 2, 14);
        // A lit top edge on each stroke.
        for (int y = 1; y < 15; y++)
            for (int x = 3; x < 13; x++)
                if (pixel_at(img, x, y) == 14 && pixel_at(img, x, y - 1) != 14 && y < 8)
                    plot(&img, x, y, 15);
        art->digits[d] = img;
    }
}

// Magic bolts: a white core in a green glow, with sparks trailing.
void draw_projectiles(rsc_art* art) {
    ega_image right_1 = frame_from_text(2, 4, {
        "......2.aaaa....",
        "..2.aaaaafffaa..",
        ".2.2aaaaaffffffa",
        "......2.aaaa....",
    });
    ega_image right_2 = frame_from_text(2, 4, {
        ".....2..aaaa.2..",
        ".2.2aaaaaffffa..",
        "..2.aaaaaffffffa",
        "...2....aaaa....",
    });
    ega_image up_1 = frame_from_text(1, 24, {
        "...aa...", "..afaa..", "..affa..", ".aaffaa.", ".affffa.", ".affffa.",
        "..affa..", "..aaaa..", "..aaaa..", "..a2a...", "...aa...", "..a.2...",
        "...a....", "...2a...", "....2...", "..2.....", "...2....", "........",
        "....2...", "........", "..2.....", "........", "........", "...2....",
    });
    ega_image up_2 = frame_from_text(1, 24, {
        "...aa...", "..aafa..", "..affa..", ".aaffaa.", ".affffa.", ".affffa.",
        "..affa..", "..aaaa..", "..aaaa..", "...a2a..", "...aa...", "...2.a..",
        "....a...", "...a2...", "...2....", ".....2..", "....2...", "........",
        "...2....", "........", ".....2..", "........", "...2....", "........",
    });
    art->projectiles[0] = right_1;
    art->projectiles[1] = right_2;
    art->projectiles[2] = mirrored(right_1);
    art->projectiles[3] = mirrored(right_2);
    art->projectiles[4] = up_1;
    art->projectiles[5] = up_2;
}

int frames_area(const std::vector<ega_image> (&sprites)[33]) {
    int sum = 0;
    for (const auto& sprite : sprites)
        for (const ega_image& f : sprite) sum += f.cols * f.rows;
    return sum;
}

// The banner: red cloth on a brown rod, a gold hem, the name if it fits.
ega_image draw_banner(int cols, int rows) {
    ega_image img = blank_frame(cols, rows);
    int w = 8 * cols;
    int cloth_top = rows >= 8 ? 3 : 0;
    fill_box(&img, 0, cloth_top, w - 1, rows - 1, 4);
    for (int x = 3; x < w; x += 6) fill_box(&img, x, cloth_top, x, rows - 1, 12);
    if (rows >= 8) {
        fill_box(&img, 0, 0, w - 1, 1, 6);
        plot(&img, 0, 0, 14);
        plot(&img, w - 1, 0, 14);
        fill_box(&img, 1, cloth_top, w - 2, cloth_top, 14);
    }
    if (rows >= 12) {
        // Gold hem along the sides and a notched lower edge.
        fill_box(&img, 1, cloth_top, 1, rows - 3, 14);
        fill_box(&img, w - 2, cloth_top, w - 2, rows - 3, 14);
        fill_box(&img, 1, rows - 3, w - 2, rows - 3, 14);
        for (int x = 0; x < w; x++)
            if (x % 4 == 2) plot(&img, x, rows - 1, CLEAR), plot(&img, x, rows - 2, 6);
    }
    // Eight letters of five dots with one between: 47 dots across.
    int scale = w >= 2 * 47 + 8 && rows >= 40 ? 2 : 1;
    int name_w = 47 * scale;
    if (w - 8 >= name_w && rows >= 7 * scale + 10) {
        const char* name = "BRIMWALD";
        int x = (w - name_w) / 2;
        int y = rows / 2 - 7 * scale / 2;
        for (int k = 0; k < 8; k++) {
            draw_glyph(&img, name[k], x + k * 6 * scale + 1, y + 1, scale, 0);
            draw_glyph(&img, name[k], x + k * 6 * scale, y, scale, 14);
        }
        if (rows >= 7 * scale + 40) {
            // A gold star above and below the name.
            for (int s = -1; s <= 1; s += 2) {
                int cy = rows / 2 + s * (7 * scale / 2 + 12);
                int cx = w / 2;
                draw_line(&img, cx - 5, cy, cx + 5, cy, 14);
                draw_line(&img, cx, cy - 5, cx, cy + 5, 14);
                draw_line(&img, cx - 3, cy - 3, cx + 3, cy + 3, 15);
                draw_line(&img, cx - 3, cy + 3, cx + 3, cy - 3, 15);
            }
        }
    }
    return img;
}

// The frame shape of `area` closest to twice as wide as high, or none.
bool banner_shape(int area, int* cols, int* rows) {
    double best = 1e9;
    bool found = false;
    for (int c = 1; c <= 40; c++) {
        if (area % c != 0) continue;
        int r = area / c;
        if (r < 1 || r > 200) continue;
        double aspect = 8.0 * c / r;
        double miss = aspect > 2.0 ? aspect / 2.0 : 2.0 / aspect;
        if (miss < best) best = miss, *cols = c, *rows = r, found = true;
    }
    return found;
}

// Frame 6 of sprite 31 takes what the budget leaves; when no frame shape
// holds that exactly, the last map flag gives up a row and we try again.
void fill_budget(rsc_art* art) {
    std::vector<ega_image>& marks = art->sprites[31];
    CHECK(marks.size() == 8);
    marks[5] = ega_image{};
    int left = rsc_sprite_area_budget(art->sprites) - frames_area(art->sprites);
    int cols = 0, rows = 0;
    if (!banner_shape(left, &cols, &rows)) {
        ega_image& flag = marks[4];
        flag = resized(flag, flag.cols, flag.rows - 1, 0, 0);
        left += flag.cols;
        CHECK(banner_shape(left, &cols, &rows));
    }
    marks[5] = draw_banner(cols, rows);
}

}  // namespace

void draw_cast(rsc_art* art) {
    for (auto& sprite : art->sprites) sprite.clear();
    draw_hero_sprites(art);
    draw_creature_sprites(art);
    draw_boss_sprites(art);
    draw_prop_sprites(art);
    fill_budget(art);
    draw_projectiles(art);
    draw_digits(art);
}
