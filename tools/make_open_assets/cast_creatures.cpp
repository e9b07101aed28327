// The creatures and fixtures of the levels, facing right unless mirrored.
#include <cmath>

#include "cast_kit.h"

namespace {

// Draws small pixel pictures of creatures, hazards and projectiles, and stores them as numbered
// lists of sprite frames. Each drawing helper starts from a fresh blank_frame, paints from back to
// front so that later shapes cover earlier ones, and returns its image by value, so the helpers
// share no state. Where outline is used it follows the large shapes, and small details such as
// eyes and teeth are plotted over its result. draw_creature_sprites is the entry point: it calls
// the helpers for each pose, adds mirrored copies where a list needs both directions, and puts
// dying frames last.
constexpr double PI = 3.14159265358979;

// A death in `steps` frames, from the creature's living look.
void add_dying(std::vector<ega_image>* frames, const ega_image& base, int steps) {
    // The base must not be an element of frames: push_back may reallocate the vector and leave the
    // reference dangling for the next round. The callers below pass a freshly drawn temporary
    // instead.
    for (int k = 0; k < steps; k++) frames->push_back(dying_frame(base, k, steps));
}

// Stepper of the woods: a shell beetle. `step` moves its legs.
ega_image beetle(int step) {
    ega_image img = blank_frame(2, 14);
    for (int k = 0; k < 3; k++) {
        int x = 4 + 4 * k;
        // Neighbouring legs lean opposite ways, and the other step flips them all. With step 0 the
        // feet move by -1, 1, -1 from x 4, 8 and 12; with step 1 by 1, -1, 1.
        int reach = (k + step) % 2 ? 1 : -1;
        draw_line(&img, x, 9, x + reach, 13, 0);
    }
    // The shell goes over the legs, which start at row 9 inside it, so that just their lower ends
    // stick out.
    fill_ellipse(&img, 7.0, 7.0, 6.0, 4.8, 1);
    fill_ellipse(&img, 5.5, 5.5, 3.8, 2.6, 9);
    fill_ellipse(&img, 4.5, 4.5, 1.5, 1.0, 11);
    draw_line(&img, 7, 3, 8, 11, 5);
    fill_disc(&img, 13.0, 8.5, 2.3, 5);
    outline(&img, 0);
    plot(&img, 14, 7, 15);
    plot(&img, 15, 9, 13);
    plot(&img, 15, 11, 13);
    return img;
}

// Flutterer: a bat. Wings 0 up, 1 level, 2 down.
ega_image bat(int wings) {
    ega_image img = blank_frame(3, 12);
    // The row of the wing tips for each pose, counted downwards from the top. The index is used
    // unchecked, so wings must be 0, 1 or 2.
    double tip_y[3] = {0.5, 4.5, 10.5};
    double ty = tip_y[wings];
    for (int side = -1; side <= 1; side += 2) {
        // The two passes mirror the wing about x 12, giving tips at 0.5 and 23.5, the two edges of
        // the 24 pixel frame.
        double tx = 12.0 + side * 11.5;
        fill_triangle(&img, 12.0, 4.0, 12.0, 8.0, tx, ty, 9);
        // The finger bones across the membrane.
        int bx = static_cast<int>(12.0 + side * 7.0);
        // The second bone ends on the trailing part of the wing, so its offset from the tip
        // depends on the pose: rows 0.5 + 5, 4.5 + 3 and 10.5 - 3 are cut to 5, 7 and 7.
        int by = static_cast<int>(ty + (wings == 0 ? 5 : wings == 1 ? 3 : -3));
        draw_line(&img, 12 + side * 2, 5, static_cast<int>(tx), static_cast<int>(ty), 1);
        draw_line(&img, 12 + side * 2, 6, bx, by, 1);
    }
    fill_ellipse(&img, 12.5, 6.5, 3.0, 4.0, 1);
    fill_triangle(&img, 10.0, 0.5, 11.5, 4.0, 9.5, 4.0, 1);
    fill_triangle(&img, 15.0, 0.5, 15.5, 4.0, 13.5, 4.0, 1);
    outline(&img, 0);
    plot(&img, 12, 4, 15);
    plot(&img, 14, 4, 15);
    plot(&img, 13, 8, 15);
    return img;
}

// Flame: 0 embers, 1 burst, 2 burst high; it stands on the floor.
ega_image flame(int height) {
    ega_image img = blank_frame(2, 16);
    // The height in pixels above the floor at row 16; the shapes below are scaled from it, so a
    // new height needs a value here only.
    double h = height == 0 ? 4.0 : height == 1 ? 10.0 : 15.5;
    double base = 16.0;
    // The centre lies half the height above the floor and the radius is half the height plus 0.5,
    // so the foot stays at 16.5 while the top moves: 11.5, 5.5 and 0 for the three heights.
    fill_ellipse(&img, 8.0, base - h / 2.0, 5.5, h / 2.0 + 0.5, 12);
    fill_triangle(&img, 3.0, base - h * 0.6, 8.0, base - h - 0.5, 12.0, base - h * 0.5, 12);
    fill_ellipse(&img, 8.0, base - h / 2.0 + 1, 3.5, h / 2.0 - 0.5, 14);
    fill_ellipse(&img, 8.0, base - h / 3.0 + 1, 1.7, h / 3.0, 15);
    // The ember bed is painted after the flames so that it covers their foot in rows 14 and 15 at
    // any height.
    fill_box(&img, 2, 14, 13, 15, 4);
    fill_box(&img, 4, 15, 11, 15, 12);
    if (height == 0) {
        plot(&img, 5, 11, 14);
        plot(&img, 10, 10, 12);
    } else {
        // Loose sparks climb with the flame: columns 3 and 12 get rows 8 and 7 at height 10, and
        // rows 3 and 2 at height 15.5.
        plot(&img, 3, static_cast<int>(base - h * 0.8), 14);
        plot(&img, 12, static_cast<int>(base - h * 0.9), 12);
    }
    // No outline is drawn here, unlike the other sprites of this file, so the fire keeps its bare
    // coloured edge.
    return img;
}

// Stepper imp: horned, red and brown. `step` 0 or 1.
ega_image imp(int step) {
    ega_image img = blank_frame(2, 18);
    // Legs.
    if (step == 0) {
        fill_box(&img, 5, 13, 6, 16, 6);
        fill_box(&img, 9, 13, 10, 16, 6);
        fill_box(&img, 4, 17, 6, 17, 4);
        fill_box(&img, 9, 17, 11, 17, 4);
    } else {
        // Two parallel lines one pixel apart make one slanted leg as thick as the upright boxes of
        // the other pose.
        draw_line(&img, 6, 13, 4, 16, 6);
        draw_line(&img, 7, 13, 5, 16, 6);
        draw_line(&img, 9, 13, 11, 16, 6);
        draw_line(&img, 10, 13, 12, 16, 6);
        fill_box(&img, 3, 17, 5, 17, 4);
        fill_box(&img, 11, 17, 13, 17, 4);
    }
    // The tail with its spade, behind.
    draw_line(&img, 4, 12, 1, 9, 4);
    fill_triangle(&img, 0.0, 6.0, 2.5, 9.0, -0.5, 9.5, 12);
    fill_ellipse(&img, 8.0, 10.5, 4.0, 3.5, 4);
    fill_ellipse(&img, 8.5, 11.0, 2.2, 2.2, 6);
    fill_disc(&img, 8.5, 5.0, 3.6, 4);
    fill_triangle(&img, 5.0, 3.0, 6.5, 2.0, 4.0, -0.5, 14);
    fill_triangle(&img, 11.0, 2.0, 12.5, 3.0, 13.5, -0.5, 14);
    // The near arm, reaching forward.
    draw_line(&img, 10, 9, 13, 11 - step, 12);
    outline(&img, 0);
    plot(&img, 9, 4, 15);
    plot(&img, 11, 4, 15);
    // The pupils sit one pixel to the right of the whites, which makes the imp look the way it
    // walks.
    plot(&img, 10, 4, 0);
    plot(&img, 12, 4, 0);
    draw_line(&img, 9, 7, 11, 7, 0);
    // The tooth replaces the middle pixel of the mouth line and therefore has to come after it.
    plot(&img, 10, 7, 15);
    return img;
}

// An iron ball with a seam that turns.
ega_image iron_ball(int turn) {
    ega_image img = blank_frame(2, 12);
    fill_disc(&img, 8.0, 6.0, 5.6, 8);
    fill_disc(&img, 6.8, 4.6, 2.6, 7);
    fill_disc(&img, 6.0, 3.8, 1.0, 15);
    // Each turn adds 45 degrees. The seam is a full diameter, so the four turns 0 to 3 cover half
    // a circle, after which it lies along the same direction again.
    double a = turn * PI / 4.0;
    // The seam's ends lie 4.6 pixels either side of (7.5, 5.5), rounded to whole pixels. For turn
    // 1 the offset is about 3.25 both ways, giving (11, 9) and (4, 2).
    int x0 = static_cast<int>(std::lround(7.5 + std::cos(a) * 4.6));
    int y0 = static_cast<int>(std::lround(5.5 + std::sin(a) * 4.6));
    int x1 = static_cast<int>(std::lround(7.5 - std::cos(a) * 4.6));
    int y1 = static_cast<int>(std::lround(5.5 - std::sin(a) * 4.6));
    draw_line(&img, x0, y0, x1, y1, 0);
    // Two glints sit a quarter of the way in from each end, using integer division. Turn 1 puts
    // them at (5, 3) and (9, 7).
    plot(&img, (x0 + 3 * x1) / 4, (y0 + 3 * y1) / 4, 7);
    plot(&img, (3 * x0 + x1) / 4, (3 * y0 + y1) / 4, 7);
    outline(&img, 0);
    return img;
}

// Hopper: a frog in mid-leap.
ega_image frog() {
    ega_image img = blank_frame(2, 14);
    // The hind legs trail behind and the front leg reaches down; the body drawn afterwards hides
    // where they join.
    draw_line(&img, 4, 8, 0, 12, 2);
    draw_line(&img, 4, 9, 1, 13, 2);
    fill_box(&img, 0, 12, 2, 13, 10);
    draw_line(&img, 11, 10, 13, 13, 2);
    fill_box(&img, 12, 13, 14, 13, 10);
    fill_ellipse(&img, 8.0, 8.0, 5.5, 3.6, 2);
    fill_ellipse(&img, 8.5, 9.5, 4.0, 1.6, 7);
    fill_ellipse(&img, 7.0, 6.5, 3.0, 1.3, 10);
    fill_disc(&img, 10.5, 4.5, 2.0, 2);
    fill_disc(&img, 13.5, 5.5, 1.8, 2);
    outline(&img, 0);
    plot(&img, 10, 3, 15);
    plot(&img, 11, 4, 0);
    plot(&img, 10, 4, 15);
    draw_line(&img, 12, 8, 15, 8, 0);
    plot(&img, 15, 7, 12);
    return img;
}

// Bomber: a cyan wasp-drone with its bomb. `dropping` lets it go.
ega_image drone(bool dropping) {
    ega_image img = blank_frame(3, 16);
    // Wings behind, a blur of white.
    fill_ellipse(&img, 9.0, 2.8, 5.0, 2.5, 7);
    fill_ellipse(&img, 14.0, 2.5, 4.0, 2.2, 15);
    // Body and stripes.
    fill_ellipse(&img, 11.0, 7.0, 7.0, 3.0, 11);
    // One pixel wide stripes at x 6, 9 and 12, spanning the rows of the body ellipse, 7 plus or
    // minus 3.
    for (int x = 6; x <= 12; x += 3) fill_box(&img, x, 4, x, 10, 3);
    fill_disc(&img, 19.0, 6.5, 2.8, 3);
    fill_triangle(&img, 3.0, 6.0, 3.0, 8.0, -0.5, 8.5, 3);
    // The bomb hangs below; letting go, the claws open and it is gone (the
    // falling bomb is an object of its own).
    if (!dropping) {
        // Start and end are the same point, so each closed claw is a single pixel on top of the
        // bomb.
        draw_line(&img, 10, 9, 10, 9, 0);
        draw_line(&img, 13, 9, 13, 9, 0);
        fill_disc(&img, 11.5, 11.5, 3.3, 8);
    } else {
        draw_line(&img, 10, 9, 8, 12, 0);
        draw_line(&img, 13, 9, 15, 12, 0);
    }
    outline(&img, 0);
    plot(&img, 20, 5, 12);
    plot(&img, 21, 6, 15);
    // The glint belongs to the bomb and must be left out once the bomb is gone, or it would float
    // under the body.
    if (!dropping) plot(&img, 10, 10, 7);
    return img;
}

// The bomb as an object of its own, slightly larger than the one hanging under the drone (radius
// 3.5 against 3.3). The fuse and its spark are plotted after the outline, so they get no dark
// border.
ega_image drone_bomb() {
    ega_image img = blank_frame(1, 10);
    fill_disc(&img, 4.0, 6.0, 3.5, 8);
    fill_disc(&img, 3.0, 5.0, 1.1, 7);
    outline(&img, 0);
    plot(&img, 5, 1, 6);
    plot(&img, 6, 0, 14);
    plot(&img, 5, 0, 12);
    return img;
}

// Flutterer moth: brown wings with yellow eyes on them.
ega_image moth(int wings) {
    ega_image img = blank_frame(3, 14);
    // As with the bat, this holds tip rows by pose and needs wings in the range 0 to 2. The upper
    // wings follow the tip, while the small lower pair stays at row 12.5 in all three poses.
    double tip_y[3] = {0.5, 5.0, 13.0};
    double ty = tip_y[wings];
    for (int side = -1; side <= 1; side += 2) {
        double tx = 12.0 + side * 11.5;
        fill_triangle(&img, 12.0, 4.0, 12.0, 10.0, tx, ty, 6);
        fill_triangle(&img, 12.0, 7.0, 12.0 + side * 9, 12.5, 12.0 + side * 4, 12.5, 6);
        // The wing eye rides halfway between row 7 and the tip, so it moves with the beat: rows
        // 3.75, 6 and 10 for the three poses.
        double ex = 12.0 + side * 6.0, ey = (7.0 + ty) / 2.0;
        fill_disc(&img, ex, ey, 1.6, 14);
        plot(&img, static_cast<int>(ex), static_cast<int>(ey), 4);
    }
    fill_ellipse(&img, 12.0, 7.5, 1.8, 5.0, 8);
    fill_disc(&img, 12.0, 3.0, 1.8, 8);
    outline(&img, 0);
    // The feelers run up to row -1, beyond the top edge, and follow the outline so that they stay
    // one pixel thin.
    draw_line(&img, 11, 1, 9, -1, 7);
    draw_line(&img, 13, 1, 15, -1, 7);
    plot(&img, 13, 3, 12);
    return img;
}

// Piston: a spiked iron ram standing on its socket, `rows` high.
ega_image piston(int rows) {
    ega_image img = blank_frame(2, rows);
    // The socket takes the bottom four rows whatever the height, and the spiked head stays in rows
    // 0 to 8, so just the shaft between them grows.
    int socket = rows - 4;
    fill_box(&img, 5, 8, 10, rows - 1, 7);
    fill_box(&img, 5, 8, 5, rows - 1, 15);
    fill_box(&img, 9, 8, 10, rows - 1, 8);
    // Bands every 8 rows, stopping short of the socket: none for 16 rows, rows 14 and 22 for 32,
    // and rows 14, 22, 30 and 38 for 48.
    for (int y = 14; y < socket; y += 8) fill_box(&img, 4, y, 11, y, 8);
    fill_box(&img, 1, 6, 14, 8, 8);
    fill_box(&img, 1, 6, 14, 6, 7);
    for (int k = 0; k < 3; k++) {
        double cx = 2.5 + 5.0 * k;
        fill_triangle(&img, cx - 2.0, 6.0, cx + 2.0, 6.0, cx, -0.5, 7);
        // The bright triangle covers the left half of the spike just drawn, which lights it from
        // the left like the shaft.
        fill_triangle(&img, cx - 2.0, 6.0, cx, 6.0, cx, -0.5, 15);
    }
    fill_box(&img, 0, socket, 15, rows - 1, 6);
    fill_box(&img, 0, socket, 15, socket, 14);
    outline(&img, 0);
    return img;
}

// Walker: a purple troll with a club. `step` 0 or 1.
ega_image troll(int step) {
    ega_image img = blank_frame(2, 20);
    if (step == 0) {
        fill_box(&img, 4, 15, 6, 18, 5);
        fill_box(&img, 9, 15, 11, 18, 5);
        fill_box(&img, 3, 19, 6, 19, 13);
        fill_box(&img, 9, 19, 12, 19, 13);
    } else {
        draw_line(&img, 5, 15, 3, 18, 5);
        draw_line(&img, 6, 15, 4, 18, 5);
        draw_line(&img, 10, 15, 12, 18, 5);
        draw_line(&img, 11, 15, 13, 18, 5);
        fill_box(&img, 2, 19, 4, 19, 13);
        fill_box(&img, 12, 19, 14, 19, 13);
    }
    fill_ellipse(&img, 7.5, 11.0, 5.5, 5.0, 5);
    fill_box(&img, 3, 13, 12, 15, 6);
    fill_ellipse(&img, 8.5, 5.0, 3.8, 3.6, 5);
    fill_ellipse(&img, 6.0, 9.0, 2.0, 2.0, 13);
    // The club, raised over the shoulder.
    int lift = step ? 1 : 0;
    draw_line(&img, 12, 11, 14, 3 + lift, 6);
    draw_line(&img, 13, 11, 15, 3 + lift, 6);
    fill_disc(&img, 14.5, 2.5 + lift, 1.6, 6);
    outline(&img, 0);
    plot(&img, 10, 4, 14);
    plot(&img, 11, 4, 0);
    draw_line(&img, 9, 7, 11, 7, 0);
    plot(&img, 10, 8, 15);
    plot(&img, 14, 2 + lift, 14);
    return img;
}

// Pacer: a wind-up beetle on wheels, rolling right; `turn` spins the wheels.
ega_image pacer(int turn) {
    ega_image img = blank_frame(2, 16);
    // The body is painted before the wheels, so the wheels overlap its lower edge.
    fill_ellipse(&img, 8.0, 9.5, 6.5, 4.0, 12);
    fill_box(&img, 1, 10, 14, 12, 12);
    fill_ellipse(&img, 6.5, 8.0, 3.0, 1.5, 15);
    fill_disc(&img, 14.0, 11.0, 1.8, 4);
    fill_box(&img, 7, 2, 8, 5, 14);
    fill_box(&img, 5, 1, 10, 2, 14);
    for (int w = 0; w < 2; w++) fill_disc(&img, 4.5 + 7 * w, 13.5, 2.4, 8);
    outline(&img, 0);
    for (int w = 0; w < 2; w++) {
        int cx = 4 + 7 * w;
        const int sx[3] = {1, 0, -1}, sy[3] = {0, 1, 1};
        plot(&img, cx + sx[turn], 13 + sy[turn], 7);
        plot(&img, cx - sx[turn] + 1, 14 - sy[turn], 7);
    }
    plot(&img, 15, 10, 15);
    return img;
}

// Dropper: a ceiling spider on its thread. `spit` shows the venom.
ega_image spider(bool spit) {
    ega_image img = blank_frame(2, 16);
    draw_line(&img, 8, 0, 8, 4, 7);
    fill_ellipse(&img, 8.0, 8.0, 3.6, 3.8, 5);
    fill_ellipse(&img, 7.0, 7.0, 1.4, 1.6, 13);
    fill_disc(&img, 8.0, 12.5, 2.4, 5);
    outline(&img, 0);
    // Thin legs in dark grey, so that they show on black too.
    ega_image legs = blank_frame(2, 16);
    for (int k = 0; k < 4; k++) {
        int y = 6 + 2 * k;
        // Each leg has two parts, bent at a knee, and the right side mirrors the left. For k 0 it
        // runs (4, 6), (1, 4), (0, 7); for k 3 it runs (4, 12), (1, 13), (0, 14), so the upper
        // legs arch and the lower ones hang.
        draw_line(&legs, 4, y, 1, y - 2 + k, 8);
        draw_line(&legs, 1, y - 2 + k, 0, y + 1 + k / 2, 8);
        draw_line(&legs, 11, y, 14, y - 2 + k, 8);
        draw_line(&legs, 14, y - 2 + k, 15, y + 1 + k / 2, 8);
    }
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            if (pixel_at(img, x, y) == CLEAR) plot(&img, x, y, pixel_at(legs, x, y));
    plot(&img, 7, 12, 12);
    plot(&img, 9, 12, 12);
    if (spit) {
        plot(&img, 8, 14, 10);
        plot(&img, 8, 15, 10);
        plot(&img, 7, 15, 2);
    } else {
        plot(&img, 8, 14, 0);
    }
    return img;
}

// Flyer: a wisp ghost, facing left.
ega_image wisp() {
    ega_image img = blank_frame(2, 16);
    fill_disc(&img, 8.0, 6.5, 5.5, 15);
    fill_box(&img, 3, 7, 13, 12, 15);
    // Four ragged tips, three pixels apart at their base. Adding k % 2 pushes every other point
    // one pixel to the right, to x 4, 8, 10 and 14, so the hem looks uneven.
    for (int k = 0; k < 4; k++) fill_triangle(&img, 2.5 + 3 * k, 12.0, 5.5 + 3 * k, 12.0, 4.0 + 3 * k + (k % 2), 15.5, 15);
    fill_ellipse(&img, 11.0, 9.0, 2.0, 4.0, 7);
    fill_ellipse(&img, 10.0, 12.0, 3.0, 1.0, 11);
    outline(&img, 0);
    fill_box(&img, 4, 5, 5, 7, 0);
    fill_box(&img, 8, 5, 9, 7, 0);
    plot(&img, 4, 5, 1);
    plot(&img, 8, 5, 1);
    fill_box(&img, 5, 9, 7, 10, 0);
    return img;
}

// The glint and the shade are plotted before the outline here, as they lie well inside the drop.
ega_image venom_drop() {
    ega_image img = blank_frame(1, 8);
    fill_disc(&img, 4.0, 5.0, 2.6, 10);
    fill_triangle(&img, 2.0, 4.0, 6.0, 4.0, 4.0, -0.5, 10);
    plot(&img, 3, 4, 15);
    plot(&img, 4, 6, 2);
    plot(&img, 5, 6, 2);
    outline(&img, 0);
    return img;
}

// Leaper: a fire fish leaping up out of the depths, head first.
ega_image fire_fish(int flick) {
    ega_image img = blank_frame(2, 16);
    fill_ellipse(&img, 8.0, 6.5, 4.2, 6.0, 12);
    fill_ellipse(&img, 9.0, 7.5, 2.0, 4.0, 14);
    double tx = flick ? 3.0 : 13.0;
    // The tail swings to one side or the other, and the third corner balances it. Without the
    // flick the lower corners are at x 13 and 5.5, with it at 3 and 10.5, mirror images about x 8.
    fill_triangle(&img, 8.0, 11.0, tx, 15.5, 8.0 + (tx - 8.0) * 0.1 + (flick ? 3 : -3), 15.5, 4);
    fill_triangle(&img, 4.0, 6.0, 0.5, 9.0, 4.0, 9.0, 4);
    fill_triangle(&img, 12.0, 6.0, 15.5, 9.0, 12.0, 9.0, 4);
    outline(&img, 0);
    plot(&img, 6, 3, 15);
    plot(&img, 10, 3, 15);
    plot(&img, 6, 4, 0);
    plot(&img, 10, 4, 0);
    draw_line(&img, 7, 1, 9, 1, 4);
    return img;
}

// Ball of the caves: a rock with eight spikes, turned by `turn` eighths.
ega_image spiked_ball(int turn) {
    ega_image img = blank_frame(2, 16);
    for (int k = 0; k < 8; k++) {
        // Spikes stand 45 degrees apart and each turn adds 22.5, so an odd turn points them into
        // the gaps of an even one.
        double a = (k + turn * 0.5) * PI / 4.0;
        double cx = 7.5, cy = 7.5;
        fill_triangle(&img, cx + std::cos(a - 0.35) * 5.0, cy + std::sin(a - 0.35) * 5.0,
                      cx + std::cos(a + 0.35) * 5.0, cy + std::sin(a + 0.35) * 5.0,
                      cx + std::cos(a) * 8.2, cy + std::sin(a) * 8.2, 7);
    }
    // The rock is painted after the spikes and covers their inner ends.
    fill_disc(&img, 8.0, 8.0, 5.2, 6);
    fill_disc(&img, 6.5, 6.5, 2.0, 14);
    fill_disc(&img, 9.5, 10.0, 1.2, 4);
    outline(&img, 0);
    return img;
}

// Jumper: a horned brute in blue with big fists. `pose` 0, 1 walk, 2 leap.
ega_image brute(int pose) {
    ega_image img = blank_frame(3, 20);
    if (pose == 0) {
        fill_box(&img, 7, 15, 10, 18, 1);
        fill_box(&img, 14, 15, 17, 18, 1);
        fill_box(&img, 6, 19, 10, 19, 8);
        fill_box(&img, 14, 19, 18, 19, 8);
    } else if (pose == 1) {
        draw_line(&img, 8, 15, 5, 19, 1);
        draw_line(&img, 9, 15, 6, 19, 1);
        draw_line(&img, 10, 15, 7, 19, 1);
        draw_line(&img, 15, 15, 18, 19, 1);
        draw_line(&img, 16, 15, 19, 19, 1);
        draw_line(&img, 14, 15, 17, 19, 1);
    } else {
        // In the leap both legs trail back to the left or stretch right from row 14, and the feet
        // are left out.
        draw_line(&img, 8, 14, 3, 17, 1);
        draw_line(&img, 8, 15, 3, 18, 1);
        draw_line(&img, 16, 14, 19, 18, 1);
        draw_line(&img, 15, 14, 18, 18, 1);
    }
    // The leap raises body, head and face by two rows through this one offset. The horn tips stay
    // at the top edge, as there is no room above them.
    int up = pose == 2 ? -2 : 0;
    fill_ellipse(&img, 12.0, 10.5 + up, 7.0, 5.5, 1);
    fill_ellipse(&img, 10.0, 9.0 + up, 4.0, 3.0, 9);
    fill_disc(&img, 15.5, 5.0 + up, 3.6, 1);
    fill_triangle(&img, 13.0, 3.0 + up, 15.0, 2.0 + up, 10.5, -0.5, 15);
    fill_triangle(&img, 17.0, 2.0 + up, 19.0, 3.0 + up, 21.5, -0.5, 15);
    // The fists.
    double fy = pose == 2 ? 5.0 : 13.0 - pose;
    fill_disc(&img, 20.0, fy, 2.6, 9);
    fill_disc(&img, 4.5, 13.0 + pose, 2.4, 9);
    outline(&img, 0);
    plot(&img, 16, 4 + up, 14);
    plot(&img, 18, 4 + up, 14);
    draw_line(&img, 15, 7 + up, 19, 7 + up, 0);
    plot(&img, 16, 8 + up, 15);
    plot(&img, 18, 8 + up, 15);
    return img;
}

}  // namespace

// Fills the creature slots of art, which must point to a live object. Assigning each list before
// appending to it replaces earlier contents, so a second call does not double the frames. The
// lists are taken by reference, since a copy would leave art unchanged.
void draw_creature_sprites(rsc_art* art) {
    auto& beetles = art->sprites[2];
    // Frames 0 and 1 face right, 2 and 3 left, and 4 to 7 are the death, drawn from the
    // right-facing look alone.
    beetles = {beetle(0), beetle(1), mirrored(beetle(0)), mirrored(beetle(1))};
    add_dying(&beetles, beetle(0), 4);

    auto& bats = art->sprites[3];
    bats = {bat(0), bat(1), bat(2), mirrored(bat(0)), mirrored(bat(1)), mirrored(bat(2))};
    add_dying(&bats, bat(1), 2);

    art->sprites[6] = {flame(0), flame(1), flame(2)};

    auto& imps = art->sprites[7];
    imps = {imp(0), imp(1), mirrored(imp(0)), mirrored(imp(1))};
    add_dying(&imps, imp(0), 4);

    art->sprites[8] = {iron_ball(0), iron_ball(1), iron_ball(2), iron_ball(3)};

    auto& frogs = art->sprites[9];
    frogs = {frog()};
    add_dying(&frogs, frog(), 3);

    auto& drones = art->sprites[10];
    // Ordered by state first and direction second, unlike the beetle: carrying right, carrying
    // left, dropping right, dropping left, then two dying frames.
    drones = {drone(false), mirrored(drone(false)), drone(true), mirrored(drone(true))};
    add_dying(&drones, drone(false), 2);
    art->sprites[11] = {drone_bomb()};

    auto& moths = art->sprites[12];
    moths = {moth(0), moth(1), moth(2), mirrored(moth(0)), mirrored(moth(1)), mirrored(moth(2))};
    add_dying(&moths, moth(1), 2);

    // The middle height appears twice, so that playing the four frames in a loop rises and sinks
    // in even steps of 16 rows.
    art->sprites[13] = {piston(16), piston(32), piston(48), piston(32)};

    auto& trolls = art->sprites[14];
    trolls = {troll(0), troll(1), mirrored(troll(0)), mirrored(troll(1))};
    add_dying(&trolls, troll(0), 4);

    // Pacer frames 1-3 roll left, 4-6 right.
    art->sprites[15] = {mirrored(pacer(0)), mirrored(pacer(1)), mirrored(pacer(2)),
                        pacer(0),           pacer(1),           pacer(2)};

    auto& spiders = art->sprites[18];
    spiders = {spider(false), spider(true)};
    // Starts at k 1 of 4, leaving out the first dying step, which is why add_dying is not used;
    // the wisp below does the same with 3 steps.
    for (int k = 1; k <= 3; k++) spiders.push_back(dying_frame(spider(false), k, 4));

    auto& wisps = art->sprites[19];
    // The wisp is drawn facing left, so here the plain image comes first as the left view and the
    // mirrored one is the right view.
    wisps = {wisp(), mirrored(wisp())};
    for (int k = 1; k <= 2; k++) wisps.push_back(dying_frame(wisp(), k, 3));

    art->sprites[20] = {venom_drop()};
    art->sprites[21] = {fire_fish(0), fire_fish(1)};
    art->sprites[28] = {spiked_ball(0), spiked_ball(1), spiked_ball(2), spiked_ball(3)};

    auto& brutes = art->sprites[29];
    // Three poses to the right, the same three to the left, then five dying frames at 6 to 10.
    brutes = {brute(0),           brute(1),           brute(2),
              mirrored(brute(0)), mirrored(brute(1)), mirrored(brute(2))};
    add_dying(&brutes, brute(0), 5);
}
