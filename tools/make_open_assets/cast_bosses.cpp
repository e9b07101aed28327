// The bosses and their parts.
#include <cmath>

#include "cast_kit.h"

namespace {

// Hopping boss: the head of a great caterpillar, facing right.
ega_image caterpillar_head() {
    ega_image img = blank_frame(4, 32);
    // Legs under the head.
    for (int k = 0; k < 3; k++) {
        int x = 9 + 6 * k;
        draw_line(&img, x, 24, x - 2, 30, 6);
        draw_line(&img, x + 1, 24, x - 1, 30, 6);
        fill_box(&img, x - 3, 30, x - 1, 31, 6);
    }
    fill_disc(&img, 15.5, 16.0, 12.0, 2);
    fill_ellipse(&img, 12.0, 11.0, 7.0, 5.5, 10);
    fill_ellipse(&img, 10.0, 9.0, 3.0, 2.0, 15);
    // Antennae.
    draw_line(&img, 17, 5, 21, 0, 6);
    draw_line(&img, 22, 6, 27, 1, 6);
    fill_disc(&img, 21.5, 1.0, 1.5, 14);
    fill_disc(&img, 27.5, 1.5, 1.5, 14);
    // Eye and jaws at the front.
    fill_ellipse(&img, 22.0, 13.0, 3.5, 4.0, 15);
    fill_disc(&img, 23.5, 13.5, 2.0, 12);
    fill_ellipse(&img, 24.5, 22.5, 4.0, 2.5, 0);
    fill_ellipse(&img, 24.0, 23.0, 2.0, 1.0, 4);
    // Two pincers closing in front of the mouth.
    draw_line(&img, 25, 18, 29, 18, 14);
    draw_line(&img, 25, 19, 29, 19, 14);
    draw_line(&img, 30, 19, 30, 21, 14);
    draw_line(&img, 25, 26, 29, 26, 14);
    draw_line(&img, 25, 27, 29, 27, 14);
    draw_line(&img, 30, 26, 30, 24, 14);
    outline(&img, 0);
    plot(&img, 24, 13, 0);
    plot(&img, 24, 14, 0);
    // Stripes of the armour.
    for (int x = 6; x < 18; x += 5) draw_line(&img, x, 6 + (x - 6) / 3, x - 2, 25, 0);
    return img;
}

// One armoured body ring of the caterpillar.
ega_image caterpillar_ring() {
    ega_image img = blank_frame(2, 16);
    draw_line(&img, 5, 12, 4, 15, 6);
    draw_line(&img, 10, 12, 11, 15, 6);
    fill_disc(&img, 8.0, 8.0, 6.5, 2);
    fill_ellipse(&img, 6.5, 6.0, 3.5, 2.5, 10);
    fill_triangle(&img, 6.0, 2.5, 10.0, 2.5, 8.0, -0.5, 14);
    outline(&img, 0);
    draw_line(&img, 4, 4, 4, 11, 0);
    draw_line(&img, 11, 4, 11, 11, 0);
    plot(&img, 5, 5, 15);
    return img;
}

// Bobbing boss: a floating violet mask on its storm cloud. `mouth` 0 shut,
// 1 opening, 2 open. Bombers leave from its left.
ega_image stone_mask(int mouth) {
    ega_image img = blank_frame(4, 32);
    fill_ellipse(&img, 16.0, 13.0, 12.0, 13.0, 5);
    fill_ellipse(&img, 9.5, 5.5, 3.5, 2.2, 13);
    // Shade the lower right with a dither of blue.
    for (int y = 14; y < 27; y++)
        for (int x = 16; x < 29; x++) {
            double u = (x + 0.5 - 16.0) / 12.0, v = (y + 0.5 - 13.0) / 13.0;
            if (u * u + v * v > 0.75 && u * u + v * v <= 1.0 && (x + y) % 2 == 0) plot(&img, x, y, 1);
        }
    // Horns of the crown.
    fill_triangle(&img, 6.0, 5.0, 10.0, 2.5, 3.0, -0.5, 13);
    fill_triangle(&img, 22.0, 2.5, 26.0, 5.0, 29.0, -0.5, 13);
    fill_triangle(&img, 14.0, 1.0, 18.0, 1.0, 16.0, -0.5, 13);
    // Eyes.
    fill_ellipse(&img, 11.0, 10.5, 3.0, 2.0, 0);
    fill_ellipse(&img, 21.0, 10.5, 3.0, 2.0, 0);
    fill_box(&img, 10, 10, 12, 11, 14);
    fill_box(&img, 20, 10, 22, 11, 14);
    draw_line(&img, 7, 7, 14, 8, 0);
    draw_line(&img, 18, 8, 25, 7, 0);
    // The mouth.
    double open = mouth * 2.3;
    fill_ellipse(&img, 16.0, 19.5 + open / 2.0, 7.0, 1.0 + open, 0);
    for (int x = 11; x <= 21; x += 2) plot(&img, x, 18, 15);
    if (mouth > 0)
        for (int x = 12; x <= 20; x += 2)
            plot(&img, x, static_cast<int>(19.5 + open * 1.5), 15);
    if (mouth == 2) fill_ellipse(&img, 16.0, 22.5, 3.0, 1.5, 4);
    outline(&img, 0);
    return img;
}

ega_image storm_cloud() {
    ega_image img = blank_frame(4, 16);
    fill_ellipse(&img, 16.0, 9.0, 15.5, 5.5, 8);
    fill_ellipse(&img, 7.0, 6.0, 6.0, 4.0, 7);
    fill_ellipse(&img, 25.0, 6.0, 6.0, 4.0, 7);
    fill_ellipse(&img, 16.0, 5.0, 8.0, 4.0, 7);
    fill_ellipse(&img, 16.0, 12.0, 12.0, 2.5, 8);
    draw_line(&img, 8, 13, 6, 15, 14);
    draw_line(&img, 24, 13, 26, 15, 14);
    plot(&img, 15, 14, 15);
    plot(&img, 16, 15, 14);
    outline(&img, 0);
    return img;
}

// Final boss: a horned red dragon facing left. `pose` 0 head high,
// 1 coiled, 2 head low, 3 jaws wide (the fire ball leaves at row 28).
ega_image dragon(int pose) {
    ega_image img = blank_frame(6, 44);
    const double head_x[4] = {10.0, 15.0, 10.0, 9.0};
    const double head_y[4] = {9.0, 15.0, 22.0, 27.0};
    double hx = head_x[pose], hy = head_y[pose];
    // The wing, behind everything.
    fill_triangle(&img, 26.0, 18.0, 44.0, 1.0, 46.0, 20.0, 6);
    fill_triangle(&img, 30.0, 20.0, 41.0, 5.0, 44.0, 20.0, 4);
    draw_line(&img, 26, 18, 44, 1, 14);
    // Tail curling round at the right.
    fill_ellipse(&img, 41.0, 38.0, 6.5, 4.5, 4);
    fill_triangle(&img, 44.0, 34.0, 47.5, 28.0, 47.5, 35.0, 12);
    // Body and belly.
    fill_ellipse(&img, 31.0, 30.0, 12.5, 11.0, 4);
    fill_ellipse(&img, 28.0, 33.0, 7.0, 7.5, 14);
    for (int y = 28; y < 41; y += 3) draw_line(&img, 23, y, 33, y, 6);
    // Neck to the head.
    for (int k = 0; k <= 12; k++) {
        double t = k / 12.0;
        double nx = 24.0 + (hx + 5.0 - 24.0) * t, ny = 24.0 + (hy - 24.0) * t;
        fill_disc(&img, nx, ny, 5.0 - 1.5 * t, 4);
        fill_disc(&img, nx + 1.5, ny + 2.0, 1.8 - t, 14);
    }
    // Legs and claws.
    fill_box(&img, 22, 38, 26, 42, 4);
    fill_box(&img, 34, 38, 38, 42, 4);
    for (int k = 0; k < 3; k++) {
        plot(&img, 21 + 2 * k, 43, 15);
        plot(&img, 33 + 2 * k, 43, 15);
    }
    // The head: skull, snout, horns, eye.
    fill_ellipse(&img, hx + 4.0, hy - 1.0, 5.5, 4.5, 4);
    fill_ellipse(&img, hx - 1.0, hy + 0.5, 5.5, 2.8, 4);
    fill_triangle(&img, hx + 6.0, hy - 4.0, hx + 9.0, hy - 3.0, hx + 14.0, hy - 10.0, 15);
    fill_triangle(&img, hx + 3.0, hy - 4.5, hx + 5.5, hy - 4.5, hx + 6.0, hy - 10.0, 7);
    if (pose == 3) {
        fill_triangle(&img, hx - 6.5, hy + 0.5, hx + 3.0, hy + 1.0, hx + 2.0, hy + 3.5, 0);
        fill_ellipse(&img, hx - 2.0, hy + 4.5, 5.0, 1.6, 4);
        fill_disc(&img, hx - 5.0, hy + 2.0, 1.6, 14);
        plot(&img, static_cast<int>(hx - 4), static_cast<int>(hy + 1), 15);
    }
    outline(&img, 0);
    fill_box(&img, static_cast<int>(hx + 3), static_cast<int>(hy - 3),
             static_cast<int>(hx + 4), static_cast<int>(hy - 2), 14);
    plot(&img, static_cast<int>(hx + 3), static_cast<int>(hy - 3), 0);
    plot(&img, static_cast<int>(hx - 5), static_cast<int>(hy - 1), 0);
    if (pose != 3)
        for (int k = 0; k < 3; k++)
            plot(&img, static_cast<int>(hx - 4 + 2 * k), static_cast<int>(hy + 2), 15);
    return img;
}

// Cannon boss: a bronze cannon beast facing left. `state` 0 loaded,
// 1 firing, 2 recoil.
ega_image cannon(int state) {
    ega_image img = blank_frame(4, 28);
    int back = state == 2 ? 3 : 0;
    // The barrel.
    fill_box(&img, 1 + back, 5, 20, 14, 6);
    fill_box(&img, 1 + back, 5, 20, 6, 14);
    fill_box(&img, 0 + back, 3, 4 + back, 16, 6);
    fill_box(&img, 0 + back, 3, 4 + back, 4, 14);
    fill_box(&img, 10, 5, 11, 14, 4);
    if (state == 0) fill_disc(&img, 2.5 + back, 9.5, 2.5, 8);
    // The beast's body and face.
    fill_ellipse(&img, 21.0, 17.0, 10.5, 10.0, 6);
    fill_ellipse(&img, 16.0, 10.5, 3.5, 2.0, 14);
    fill_box(&img, 8, 22, 30, 25, 8);
    for (int k = 0; k < 3; k++) fill_disc(&img, 11.0 + 8 * k, 25.0, 2.8, 8);
    fill_triangle(&img, 24.0, 8.0, 28.0, 8.0, 30.0, 1.0, 14);
    outline(&img, 0);
    // Angry eyes under heavy brows, and a grin of teeth.
    fill_box(&img, 16, 15, 18, 16, 14);
    fill_box(&img, 23, 15, 25, 16, 14);
    plot(&img, 16, 16, 0);
    plot(&img, 23, 16, 0);
    draw_line(&img, 15, 13, 19, 14, 0);
    draw_line(&img, 26, 13, 22, 14, 0);
    draw_line(&img, 15, 19, 27, 19, 0);
    for (int x = 16; x <= 26; x += 2) plot(&img, x, 20, 15);
    draw_line(&img, 15, 21, 27, 21, 0);
    for (int k = 0; k < 3; k++) plot(&img, 11 + 8 * k, 25, 7);
    if (state == 0) plot(&img, 2 + back, 9, 7);
    if (state == 1) {
        // Muzzle flash.
        fill_ellipse(&img, 1.5, 9.5, 2.5, 6.0, 14);
        fill_ellipse(&img, 1.0, 9.5, 1.2, 3.0, 15);
        plot(&img, 0, 2, 12);
        plot(&img, 1, 17, 12);
    }
    if (state == 2) {
        fill_disc(&img, 1.5, 7.0, 1.8, 7);
        fill_disc(&img, 2.0, 12.0, 1.5, 8);
    }
    return img;
}

// The dragon's fire ball, growing from a spark to a flaring ball with a
// tail behind it (it flies left).
ega_image fire_ball(int step) {
    ega_image img = blank_frame(2, 8);
    double r = 1.2 + 0.6 * step;
    double cx = 4.5;
    for (int k = 0; k < step + 1; k++)
        plot(&img, static_cast<int>(cx + r + 1 + 2 * k), 3 + (k % 2), k % 2 ? 12 : 4);
    fill_disc(&img, cx, 4.0, r, 12);
    fill_disc(&img, cx - 0.4, 3.8, r * 0.6, 14);
    fill_disc(&img, cx - 0.7, 3.6, r * 0.25 + 0.3, 15);
    if (step >= 3) {
        plot(&img, static_cast<int>(cx + r + 2), 1, 14);
        plot(&img, static_cast<int>(cx + r + 3), 6, 14);
    }
    return img;
}

}  // namespace

void draw_boss_sprites(rsc_art* art) {
    ega_image head = caterpillar_head();
    auto& hopper = art->sprites[22];
    hopper = {head, mirrored(head)};
    for (int k = 0; k < 3; k++) hopper.push_back(dying_frame(head, k, 3));

    ega_image ring = caterpillar_ring();
    auto& rings = art->sprites[23];
    rings = {ring};
    for (int k = 0; k < 3; k++) rings.push_back(dying_frame(ring, k, 3));

    auto& mask = art->sprites[24];
    mask = {stone_mask(0), stone_mask(1), stone_mask(2)};
    for (int k = 1; k <= 4; k++) mask.push_back(dying_frame(stone_mask(2), k, 5));
    art->sprites[25] = {storm_cloud()};

    auto& boss = art->sprites[26];
    boss = {dragon(0), dragon(1), dragon(2), dragon(3)};
    for (int k = 0; k < 5; k++) boss.push_back(dying_frame(dragon(1), k, 5));

    auto& gun = art->sprites[27];
    gun = {cannon(0), cannon(1), cannon(2)};
    for (int k = 0; k < 4; k++) gun.push_back(dying_frame(cannon(0), k, 4));

    auto& shot = art->sprites[30];
    for (int k = 0; k < 5; k++) shot.push_back(fire_ball(k));
}
