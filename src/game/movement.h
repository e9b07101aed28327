// The body's moves over a list of boxes, as pure functions: the game's objects
// and the level check's search both move by these, so both see one physics.
#pragma once

#include <cstdint>

// A rectangle of a tile or an object, columns and rows inclusive, with the
// class that says how it acts (BOX_SOLID, BOX_PLATFORM, ...).
struct box {
    int16_t left, top, right, bottom;  // columns and rows, inclusive
    uint8_t box_class;
};

// The player's body, whatever the pose: 2 columns of 8 pixels by 19 rows.
constexpr int BODY_COLS = 2;
constexpr int BODY_ROWS = 19;
constexpr int8_t JUMP_SPEED = -9;
constexpr int8_t HIGH_JUMP_SPEED = -11;
constexpr int8_t FALL_SPEED_LIMIT = 14;  // gravity adds while below it
constexpr int16_t TOP_LIMIT = -10;       // no rise goes above this row
constexpr int16_t FALL_LIMIT = 165;      // rows below which an object is lost

// The next frame's vertical speed: gravity adds 2, or 1 while Up holds a
// rise, and nothing once the speed reaches FALL_SPEED_LIMIT.
int32_t fall_speed(int32_t dy, bool up);
// The part of a sideways move of `dx` that the solid boxes across rows
// top..bottom leave to an extent at columns left..right.
int32_t limit_dx(const box* boxes, int count, int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t dx);
// The part of a vertical move of `dy` that the boxes leave: a fall stops on
// solid ground, creatures and platforms, a rise under solid ground and the
// player, and no rise passes TOP_LIMIT.
int32_t limit_dy(const box* boxes, int count, int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t dy);
// The first box whose top lies right under `bottom` across the columns: its
// index, or -1 when the extent stands on nothing.
int footing_box(const box* boxes, int count, int32_t left, int32_t right, int32_t bottom);
// Whether footing of that class holds a body up: solid ground and platforms.
bool holds_up(uint8_t box_class);
// Whether the box overlaps the extent.
bool box_touches(const box* b, int32_t left, int32_t right, int32_t top, int32_t bottom);
