// The props of the cast: item icons, the door, the cloud, the energy cell,
// the map flags and the title torches.
#include <cmath>

#include "cast_kit.h"

namespace {

ega_image shield_icon() {
    return frame_from_text(2, 16, {
        "................",
        ".00000000000000.",
        ".0eeeeeeeeeeee0.",
        ".0e9999ff9991e0.",
        ".0e9999ff9991e0.",
        ".0e9999ff9911e0.",
        ".0effffffffffe0.",
        ".0effffffffffe0.",
        ".0e9999ff9911e0.",
        "..0e999ff991e0..",
        "..0e999ff911e0..",
        "...0e99ff91e0...",
        "....0e9ff1e0....",
        ".....0effe0.....",
        "......0ee0......",
        ".......00.......",
    });
}

ega_image wand_icon() {
    ega_image img = blank_frame(2, 16);
    draw_line(&img, 2, 14, 9, 7, 6);
    draw_line(&img, 3, 14, 10, 7, 14);
    draw_line(&img, 2, 13, 9, 6, 6);
    fill_disc(&img, 11.5, 4.5, 3.0, 10);
    fill_disc(&img, 11.0, 4.0, 1.5, 15);
    outline(&img, 0);
    plot(&img, 14, 0, 15);
    plot(&img, 15, 1, 11);
    plot(&img, 7, 2, 11);
    plot(&img, 13, 9, 15);
    return img;
}

ega_image boot_icon() {
    return frame_from_text(2, 16, {
        "................",
        ".00.............",
        "0ff0............",
        "0f7f0...00000...",
        ".0f7f0.0cccc40..",
        ".0ff7f00cccc40..",
        "..0ff7f0cccc40..",
        "..0fff70cccc40..",
        "...0ff70cccc40..",
        "....0000ccccc400",
        ".......0cccccc40",
        ".......0ccfccc40",
        ".......0cccccc40",
        ".......066666660",
        "........0000000.",
        "................",
    });
}

// The heart curve, (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, shaded.
ega_image heart_icon() {
    ega_image img = blank_frame(2, 16);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            double u = (x + 0.5 - 8.0) / 6.2, v = -(y + 0.5 - 7.6) / 6.2;
            double a = u * u + v * v - 1.0;
            if (a * a * a - u * u * v * v * v > 0) continue;
            plot(&img, x, y, (u + v * 0.3 > 0.45) ? 4 : 12);
        }
    plot(&img, 4, 4, 15);
    plot(&img, 5, 4, 15);
    plot(&img, 4, 5, 15);
    outline(&img, 0);
    return img;
}

ega_image bomb_icon() {
    ega_image img = blank_frame(2, 16);
    fill_disc(&img, 7.0, 9.5, 5.5, 8);
    fill_disc(&img, 5.5, 8.0, 1.5, 7);
    fill_box(&img, 6, 3, 8, 4, 8);
    outline(&img, 0);
    draw_line(&img, 9, 2, 11, 1, 6);
    plot(&img, 12, 0, 14);
    plot(&img, 13, 1, 12);
    plot(&img, 12, 2, 15);
    plot(&img, 14, 0, 15);
    return img;
}

ega_image key_icon() {
    return frame_from_text(2, 16, {
        "................",
        "................",
        "................",
        "..00000.........",
        ".0eeeee0........",
        "0ee000ee0.......",
        "0e0...0e00000000",
        "0e0...0eeeeeeee0",
        "0e0...0e66666660",
        "0ee000ee0000e0e0",
        ".0eeeee0...0e0e0",
        "..00000....0600.",
        "............00..",
        "................",
        "................",
        "................",
    });
}

// The companion's sign: a big paw print over a red collar.
ega_image paw_icon() {
    ega_image img = blank_frame(2, 16);
    fill_box(&img, 0, 13, 15, 14, 12);
    fill_box(&img, 0, 15, 15, 15, 4);
    fill_ellipse(&img, 8.0, 9.0, 3.6, 2.8, 6);
    fill_disc(&img, 2.5, 5.5, 1.4, 6);
    fill_disc(&img, 6.0, 2.5, 1.4, 6);
    fill_disc(&img, 10.0, 2.5, 1.4, 6);
    fill_disc(&img, 13.5, 5.5, 1.4, 6);
    outline(&img, 0);
    fill_box(&img, 7, 13, 8, 14, 14);
    plot(&img, 6, 8, 14);
    plot(&img, 7, 8, 14);
    plot(&img, 5, 2, 14);
    plot(&img, 9, 2, 14);
    return img;
}

// A cut gem: half width h, light, middle and dark faces.
ega_image gem_icon(int h, uint8_t light, uint8_t mid, uint8_t dark) {
    ega_image img = blank_frame(2, 16);
    int crown = (h + 1) / 2 + 1, pavilion = h + 2;
    int top = (16 - crown - pavilion) / 2;
    for (int j = 0; j < crown + pavilion; j++) {
        int y = top + j;
        int half = j < crown ? h - (crown - 1 - j) : (h * (pavilion - 1 - (j - crown))) / (pavilion - 1);
        for (int x = 7 - half; x <= 8 + half; x++) {
            uint8_t c;
            if (j < crown) c = x < 8 ? light : mid;
            else c = x < 7 ? mid : dark;
            if (j == crown - 1) c = x % 2 ? 15 : light;
            plot(&img, x, y, c);
        }
    }
    outline(&img, 0);
    plot(&img, 6, top + 1, 15);
    return img;
}

// An arched wooden door with iron bands. `open` 0 shut to 3 wide open:
// the leaf swings in, leaving a dark passage.
ega_image door(int open) {
    ega_image img = blank_frame(3, 22);
    // Stone jamb and the arch.
    for (int y = 0; y < 22; y++)
        for (int x = 0; x < 24; x++) {
            double dx = x + 0.5 - 12.0, dy = y + 0.5 - 11.0;
            bool in_arch = y >= 11 || dx * dx + dy * dy <= 12.0 * 12.0;
            if (!in_arch) continue;
            plot(&img, x, y, 8);
        }
    int lx0 = 3, lx1 = 20;  // the leaf's span
    for (int y = 0; y < 22; y++)
        for (int x = lx0; x <= lx1; x++) {
            double dx = x + 0.5 - 12.0, dy = y + 0.5 - 11.0;
            if (y < 11 && dx * dx + dy * dy > 9.0 * 9.0) continue;
            plot(&img, x, y, 0);
        }
    // The leaf hinged on the right, narrowing as it swings.
    const int widths[4] = {18, 12, 7, 2};
    int w = widths[open];
    for (int y = 0; y < 22; y++)
        for (int x = lx1 - w + 1; x <= lx1; x++) {
            if (pixel_at(img, x, y) != 0) continue;
            int k = x - (lx1 - w + 1);
            bool seam = open == 0 ? (k % 4 == 3) : (k % 3 == 2);
            uint8_t c = seam ? 0 : 6;
            if (y == 7 || y == 16) c = 8;
            if ((y == 7 || y == 16) && k % 4 == 1) c = 7;
            if (k == 0 && open > 0) c = 14;
            plot(&img, x, y, c);
        }
    if (open == 0) {
        fill_box(&img, 6, 11, 7, 12, 14);
        plot(&img, 6, 13, 6);
    }
    // Jamb stones lit from the left.
    for (int y = 0; y < 22; y += 4) {
        plot(&img, 1, y, 7);
        plot(&img, 22, y + 2, 7);
    }
    outline(&img, 0);
    return img;
}

ega_image cloud(int puff) {
    ega_image img = blank_frame(4, 12);
    fill_ellipse(&img, 16.0, 8.0, 14.0, 3.5, 7);
    fill_ellipse(&img, 9.0, 6.5, 6.0, 4.5, 15);
    fill_ellipse(&img, 17.0 + puff, 5.0, 7.0, 5.0, 15);
    fill_ellipse(&img, 25.0 - puff, 7.0, 5.0 + puff * 0.5, 3.5, 15);
    fill_ellipse(&img, 16.0, 9.5, 11.0, 1.5, 7);
    return img;
}

// Drawn opaque side by side on the panel's black: a gap on the right.
ega_image energy_cell() {
    ega_image img = make_ega_image(1, 18, 0);
    for (int y = 1; y <= 16; y++) {
        uint8_t c = y < 5 ? 14 : y < 11 ? 12 : 4;
        fill_box(&img, 1, y, 5, y, c);
        plot(&img, 2, y, y < 5 ? 15 : 14);
    }
    return img;
}

ega_image map_flag(uint8_t cloth, uint8_t shade) {
    ega_image img = blank_frame(2, 12);
    fill_box(&img, 3, 0, 3, 11, 7);
    // The cloth waves: each column of it sits a little higher or lower.
    for (int x = 4; x <= 12; x++) {
        int wave = static_cast<int>(std::lround(std::sin((x - 4) * 0.8)));
        for (int y = 1; y <= 5; y++) plot(&img, x, y + wave, y == 5 || x == 12 ? shade : cloth);
    }
    fill_box(&img, 1, 11, 5, 11, 8);
    outline(&img, 0);
    plot(&img, 3, 0, 14);
    return img;
}

// A tall torch post; `lean` varies the flame.
ega_image torch(int lean) {
    ega_image img = blank_frame(2, 60);
    fill_box(&img, 6, 16, 9, 56, 6);
    fill_box(&img, 6, 16, 6, 56, 14);
    for (int y = 22; y < 56; y += 9) fill_box(&img, 5, y, 10, y + 1, 8);
    fill_box(&img, 3, 57, 12, 59, 8);
    fill_box(&img, 3, 11, 12, 13, 8);
    fill_box(&img, 4, 14, 11, 15, 8);
    plot(&img, 4, 11, 7);
    plot(&img, 11, 11, 7);
    fill_ellipse(&img, 8.0 + lean * 0.5, 7.0, 4.0, 5.5, 12);
    fill_ellipse(&img, 8.0 + lean, 4.0, 2.5, 4.0, 12);
    fill_ellipse(&img, 8.0 + lean * 0.5, 8.0, 2.5, 3.5, 14);
    fill_ellipse(&img, 8.0, 9.0, 1.2, 1.8, 15);
    plot(&img, 8 + 2 * lean, 0, 12);
    outline(&img, 0);
    return img;
}

}  // namespace

void draw_prop_sprites(rsc_art* art) {
    // Item types 1 to 11; the gems grow with their worth.
    art->sprites[16] = {
        shield_icon(),          wand_icon(),           boot_icon(), heart_icon(),
        bomb_icon(),            key_icon(),            paw_icon(),  gem_icon(4, 10, 10, 2),
        gem_icon(5, 11, 9, 1),  gem_icon(6, 12, 12, 4), gem_icon(7, 15, 11, 7),
    };
    art->sprites[17] = {door(0), door(1), door(2), door(3)};
    art->sprites[4] = {cloud(0), cloud(1)};
    art->sprites[5] = {energy_cell()};
    // Frame 6 is unused by the game; it is drawn last, at the size the budget leaves.
    art->sprites[31] = {map_flag(12, 4), map_flag(10, 2), map_flag(9, 1), map_flag(13, 5),
                        map_flag(14, 6), blank_frame(1, 1), torch(1), torch(-1)};
}
