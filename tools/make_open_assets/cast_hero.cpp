// The hero, the scarf behind them and the dog that follows them.
#include "cast_kit.h"

namespace {

// The hero facing right, drawn in parts; the back is at the left edge so
// that the scarf, drawn beside the body, meets the neck.
ega_image hero_head() {
    return frame_from_text(2, 9, {
        "...000000.......",
        "..0aaa2220......",
        ".0aa2222220.....",
        ".0a22200000.....",
        ".0a22066660.....",
        ".0a22060660.....",
        ".0a22066660.....",
        "..0a2206600.....",
        "..004444400.....",
    });
}

ega_image hero_torso() {
    return frame_from_text(2, 5, {
        ".0a22222220.....",
        "0a2222a22220....",
        "0a2222a22220....",
        "06666e6a6660....",
        "0a22222660......",
    });
}

// Legs from row 14 down, for standing, walking, rising and falling.
ega_image hero_legs(int kind) {
    switch (kind) {
        case 0:
            return frame_from_text(2, 5, {
                ".0a2222220......",
                "..08800880......",
                "..08800880......",
                "..06600660......",
                ".0666006660.....",
            });
        case 1:
            return frame_from_text(2, 5, {
                ".0a2222220......",
                ".0880.0880......",
                "0880...0880.....",
                "0660....0660....",
                "0660....06660...",
            });
        case 2:
            return frame_from_text(2, 5, {
                ".0a2222220......",
                "..0880088880....",
                ".0880..06660....",
                ".0660...000.....",
                "..00............",
            });
        default:
            return frame_from_text(2, 5, {
                ".0a2222220......",
                ".08800.0880.....",
                "0880....0880....",
                "0660.....0660...",
                "000.......000...",
            });
    }
}

ega_image hero_pose(int legs) {
    ega_image img = blank_frame(2, 19);
    stamp(&img, hero_legs(legs), 0, 14);
    stamp(&img, hero_torso(), 0, 9);
    stamp(&img, hero_head(), 0, 0);
    // In the air the near arm swings up: forward when rising, high when falling.
    if (legs == 2) {
        draw_line(&img, 8, 10, 11, 8, 10);
        draw_line(&img, 8, 11, 11, 9, 2);
        fill_box(&img, 12, 7, 13, 8, 6);
        outline(&img, 0);
    } else if (legs == 3) {
        draw_line(&img, 9, 9, 11, 5, 10);
        draw_line(&img, 10, 9, 12, 5, 2);
        fill_box(&img, 12, 3, 13, 4, 6);
        outline(&img, 0);
    }
    return img;
}

}  // namespace

// The wand held out in front at shoulder height.
ega_image hero_firing() {
    ega_image img = hero_pose(0);
    ega_image arm = frame_from_text(2, 4, {
        "0a222222200.....",
        "0a2222666666600f",
        "0a22222000000.af",
        "06666e6660......",
    });
    stamp(&img, arm, 0, 9);
    return img;
}

namespace {

// The wand raised above the head.
ega_image hero_firing_up() {
    ega_image img = hero_pose(0);
    ega_image arm = frame_from_text(2, 11, {
        ".........0f0....",
        "........0faf0...",
        ".........060....",
        ".........060....",
        "........06660...",
        "........06660...",
        "........0a20....",
        "........0a20....",
        ".........a20....",
        "........0a220...",
        "........0a220...",
    });
    stamp(&img, arm, 0, 0);
    return img;
}

// A longer wand: a shaft outlined in black from (x, y) for `length` pixels
// towards the tip, then the glowing tip. Along x when `across`, else along y
// (both run towards smaller coordinates).
void extend_wand(ega_image* img, int x, int y, int length, bool across) {
    auto at = [&](int along, int side, uint8_t c) {
        if (across)
            plot(img, x - along, y + side, c);
        else
            plot(img, x + side, y - along, c);
    };
    for (int i = 0; i < length; i++) {
        at(i, -1, 0);
        at(i, 0, 6);
        at(i, 1, 0);
    }
    at(length, 0, 10);
    at(length, -1, 15);
    at(length, 1, 15);
    at(length + 1, 0, 15);
    at(length + 2, 0, 0);
}

// Firing left is drawn two columns further left and firing upward ten rows
// higher, so those frames are larger, with the wand in the extra room and the
// body where the standing frames have it.
ega_image hero_firing_left() {
    ega_image img = resized(mirrored(hero_firing()), 4, 19, 16, 0);
    extend_wand(&img, 18, 10, 8, true);
    return img;
}

ega_image hero_firing_upward() {
    ega_image img = resized(hero_firing_up(), 2, 29, 0, 10);
    extend_wand(&img, 10, 11, 5, false);
    return img;
}

ega_image hero_struck() {
    return frame_from_text(2, 19, {
        "..00........00..",
        ".0660......0660.",
        ".0660.0000.0660.",
        "..0a00aaaa00a0..",
        "..0a0a2222a0a0..",
        "..0a0266662a0a..",
        "...0a606606a0...",
        "...0a266662a0...",
        "....0a4444a0....",
        "....0a2222a0....",
        "....0a2222a0....",
        "....06666e60....",
        "....0a2222a0....",
        "...0880..0880...",
        "..0880....0880..",
        ".0880......0880.",
        ".0660......0660.",
        "0660........0660",
        "000..........000",
    });
}

// The scarf's tail: two flutters, for the hero facing right (the knot at
// the right edge, by the neck).
ega_image scarf(int flutter) {
    if (flutter == 0)
        return frame_from_text(1, 10, {
            "........",
            "........",
            "........",
            "........",
            "........",
            "0.......",
            "c00.....",
            "4cc000..",
            "044cc400",
            ".0044440",
        });
    return frame_from_text(1, 10, {
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        "00.000..",
        "c4cc4c00",
        "04444440",
    });
}

// The dog facing right: body and head, then trot, trot, leap.
ega_image dog_body() {
    return frame_from_text(2, 14, {
        "................",
        "................",
        "................",
        "..........0..0..",
        ".........060060.",
        ".........0666660",
        ".........0660660",
        ".0.......06666e0",
        "060......066eee0",
        "060.....0cce000.",
        ".0600000666660..",
        ".06666666666e0..",
        ".0e666666666e0..",
        "..0ee6666eee0...",
    });
}

ega_image dog(int pose) {
    ega_image img = blank_frame(2, 16);
    if (pose == 0) {
        stamp(&img, frame_from_text(2, 2, {".060060..060060.", ".000000..000000."}), 0, 14);
    } else if (pose == 1) {
        stamp(&img, frame_from_text(2, 2, {"..0660....0660..", "..0000....0000.."}), 0, 14);
    }
    if (pose == 2) {
        ega_image legs = blank_frame(2, 16);
        draw_line(&legs, 3, 11, 0, 14, 6);
        draw_line(&legs, 4, 11, 1, 14, 6);
        draw_line(&legs, 11, 11, 14, 13, 6);
        draw_line(&legs, 12, 11, 15, 13, 6);
        outline(&legs, 0);
        stamp(&img, legs, 0, 0);
        stamp(&img, dog_body(), 0, -1);
    } else {
        stamp(&img, dog_body(), 0, 0);
    }
    return img;
}

}  // namespace

void draw_hero_sprites(rsc_art* art) {
    ega_image stand = hero_pose(0), walk = hero_pose(1);
    ega_image rise = hero_pose(2), fall = hero_pose(3);
    ega_image fire = hero_firing(), fire_up = hero_firing_upward();
    art->sprites[1] = {stand,           walk,           rise,           fall,
                       mirrored(stand), mirrored(walk), mirrored(rise), mirrored(fall),
                       fire,            hero_firing_left(), fire_up,    mirrored(fire_up),
                       hero_struck()};
    art->sprites[32] = {scarf(0), scarf(1), mirrored(scarf(0)), mirrored(scarf(1))};
    art->sprites[0] = {dog(0), dog(1), dog(2), mirrored(dog(0)), mirrored(dog(1)),
                       mirrored(dog(2))};
}
