// The level object table, the spawn chances and level 3's clouds.
#include "game/level_table.h"

#include "game/object.h"

namespace {

// Fills the door's row with frame 1 and energy 0. The warp number goes into aux and counts from 1,
// so warp 5 is WARPS[4]. With the default flag 0 the door is placed unconditionally; level 20's
// door passes flag 4 to share its boss's condition.
constexpr level_object door(int level, int x, int y, int sprite, int warp, int flag = 0) {
    // The values are positional and must follow the field order of level_object. The casts are
    // needed because braces refuse to narrow an int parameter, but they also silence range errors:
    // 256 given for a uint8_t field would become 0.
    return {uint8_t(level), uint8_t(flag), int16_t(x), int16_t(y), 1, uint8_t(sprite),
            uint8_t(KIND_DOOR), 0, uint8_t(warp), 0};
}

// An item is tied to its own flag: collected, it is not placed again.
constexpr level_object item(int level, int flag, int x, int y, int type) {
    // The type selects the frame, while the sprite is 16 for every item. Energy 1 keeps the item
    // alive, since run_behaviour drops an item at energy 0. The flag is stored twice: as the
    // condition for placing the row and in aux, which the placed object can carry.
    return {uint8_t(level), uint8_t(flag), int16_t(x), int16_t(y), uint8_t(type), 16,
            uint8_t(KIND_ITEM), 1, uint8_t(flag), 0};
}

// For creatures, bosses and hazards. Because base_y follows flag, a piston has to spell out flag 0
// to reach it, as in "0, 0, 144". That 144 is the pixel row where tile row 9 begins, the ground
// the level check expects.
constexpr level_object thing(int level, int x, int y, int sprite, int kind, int energy,
                             int flag = 0, int base_y = 0) {
    // Energy also sets the score: hurt_object pays points times energy + 1 in total for bringing
    // it to 0. The hopping boss, with energy 10 and 25 points, yields 25 * 11 = 275, however the
    // hits are split.
    return {uint8_t(level), uint8_t(flag), int16_t(x), int16_t(y), 1, uint8_t(sprite),
            uint8_t(kind), uint8_t(energy), 0, int16_t(base_y)};
}

}  // namespace

// x counts half-tile columns and y pixel rows, so the item at 57, 61 is in tile column 28, row 3.
// Order within a level matters, as the check numbers objects by it. Flags 1 to 4 belong to the
// bosses of levels 8, 12, 16 and 20; items use 5 to 84, once each.
const level_object LEVEL_OBJECTS[LEVEL_OBJECT_COUNT] = {
    // Level 1: play, high scores, quit.
    door(1, 64, 106, 17, 1), door(1, 78, 106, 17, 3), door(1, 94, 106, 17, 4),
    // Level 2.
    door(2, 10, 106, 17, 5), item(2, 5, 20, 128, 2), item(2, 6, 57, 61, 8),
    // Level 3.
    item(3, 7, 73, 29, 8), item(3, 8, 131, 100, 8), item(3, 9, 215, 60, 9),
    item(3, 10, 267, 100, 8),
    // Level 4.
    thing(4, 30, 80, 6, KIND_FLAME, 0), thing(4, 132, 96, 6, KIND_FLAME, 0),
    thing(4, 133, 96, 6, KIND_FLAME, 0), thing(4, 134, 96, 6, KIND_FLAME, 0),
    item(4, 11, 21, 125, 5), item(4, 12, 47, 125, 8), item(4, 13, 109, 109, 8),
    item(4, 14, 123, 125, 1), item(4, 15, 181, 125, 9), item(4, 16, 255, 125, 4),
    item(4, 17, 297, 13, 9),
    // Level 5.
    thing(5, 200, 80, 13, KIND_PISTON, 0, 0, 144), thing(5, 205, 80, 13, KIND_PISTON, 0, 0, 144),
    thing(5, 210, 80, 13, KIND_PISTON, 0, 0, 144),
    item(5, 18, 49, 54, 9), item(5, 19, 87, 22, 8), item(5, 20, 167, 70, 9),
    item(5, 21, 202, 124, 10), item(5, 22, 141, 38, 8),
    // Level 6.
    thing(6, 115, 80, 13, KIND_PISTON, 0, 0, 144),
    item(6, 23, 25, 40, 9), item(6, 24, 55, 38, 8), item(6, 25, 171, 12, 5),
    item(6, 26, 211, 12, 4), item(6, 27, 285, 60, 10), item(6, 28, 305, 30, 9),
    // Level 7.
    item(7, 29, 27, 77, 8), item(7, 30, 71, 125, 10), item(7, 31, 127, 77, 1),
    item(7, 32, 179, 125, 9), item(7, 33, 255, 61, 5), item(7, 34, 300, 13, 9),
    // Level 8: the hopping boss first, its segments right after it.
    thing(8, 30, 100, 22, KIND_HOPPING_BOSS, 10, 1), thing(8, 30, 100, 23, KIND_BOSS_SEGMENT, 0, 1),
    thing(8, 30, 100, 23, KIND_BOSS_SEGMENT, 0, 1), thing(8, 30, 100, 23, KIND_BOSS_SEGMENT, 0, 1),
    thing(8, 30, 100, 23, KIND_BOSS_SEGMENT, 0, 1),
    // Level 9.
    item(9, 35, 27, 101, 10), item(9, 36, 61, 61, 8), item(9, 37, 85, 125, 8),
    item(9, 38, 147, 77, 9), item(9, 39, 223, 45, 10),
    // Level 10.
    thing(10, 85, 80, 15, KIND_PACER, 0),
    item(10, 40, 21, 29, 9), item(10, 41, 103, 45, 8), item(10, 42, 111, 45, 5),
    item(10, 43, 131, 45, 4), item(10, 44, 147, 45, 10), item(10, 45, 189, 125, 8),
    item(10, 46, 187, 125, 8),
    // Level 11.
    item(11, 47, 33, 93, 8), item(11, 48, 19, 29, 10), item(11, 49, 75, 13, 9),
    item(11, 50, 105, 125, 10), item(11, 51, 219, 45, 8), item(11, 52, 263, 93, 9),
    thing(11, 75, 16, 21, KIND_LEAPER, 3),
    // Level 12: the bobbing boss, its base, and the door onwards.
    thing(12, 30, 85, 24, KIND_BOBBING_BOSS, 15, 2), thing(12, 30, 100, 25, KIND_BOSS_BASE, 0, 2),
    door(12, 40, 106, 17, 8),
    // Level 13.
    thing(13, 56, 16, 18, KIND_DROPPER, 3), thing(13, 60, 16, 18, KIND_DROPPER, 3),
    thing(13, 64, 16, 18, KIND_DROPPER, 3), thing(13, 78, 16, 21, KIND_LEAPER, 3),
    door(13, 60, 90, 40, 11),
    item(13, 53, 100, 77, 4), item(13, 54, 178, 93, 10), item(13, 55, 308, 125, 9),
    item(13, 56, 386, 109, 6), item(13, 57, 11, 90, 1),
    // Level 14.
    door(14, 25, 106, 40, 9), door(14, 287, 106, 40, 10),
    item(14, 58, 65, 45, 8), item(14, 59, 113, 128, 10), item(14, 60, 205, 77, 5),
    item(14, 61, 255, 77, 9), item(14, 62, 307, 125, 8), item(14, 63, 377, 29, 10),
    // Level 15.
    item(15, 64, 41, 25, 10), item(15, 65, 125, 0, 3), item(15, 66, 208, 59, 9),
    item(15, 67, 256, 107, 8),
    // Level 16: the cannon boss, three still balls beside it, and the door onwards.
    thing(16, 22, 84, 27, KIND_CANNON_BOSS, 20, 3), thing(16, 24, 112, 8, KIND_STILL, 0),
    thing(16, 25, 102, 8, KIND_STILL, 0), thing(16, 26, 112, 8, KIND_STILL, 0),
    door(16, 47, 106, 40, 6),
    // Level 17.
    door(17, 10, 106, 17, 7), door(17, 77, 106, 17, 12), door(17, 133, 106, 17, 14),
    item(17, 68, 39, 107, 10), item(17, 69, 101, 107, 8), item(17, 70, 123, 43, 10),
    item(17, 71, 175, 110, 11), item(17, 72, 235, 27, 5),
    // Level 18.
    door(18, 153, 122, 17, 15), door(18, 303, 122, 17, 16), door(18, 303, 42, 17, 18),
    item(18, 73, 37, 75, 10), item(18, 74, 79, 59, 1), item(18, 75, 173, 27, 4),
    item(18, 76, 243, 126, 11), item(18, 77, 255, 126, 11), item(18, 78, 261, 126, 11),
    // Level 19.
    door(19, 9, 122, 17, 13), door(19, 61, 58, 17, 17),
    item(19, 79, 7, 30, 3), item(19, 80, 17, 126, 11), item(19, 81, 61, 128, 7),
    item(19, 82, 85, 80, 10), item(19, 83, 107, 27, 9), item(19, 84, 113, 128, 8),
    // Level 20: the final boss, and the door back that goes with it.
    thing(20, 65, 83, 26, KIND_FINAL_BOSS, 25, 4), door(20, 15, 122, 17, 19, 4),
};

// A smaller number means more creatures: level 2 has 30, level 11 has 14. The 100 is a special
// value, not a rate, and stands at levels 1, 8, 12, 16 and 20.
const uint8_t SPAWN_CHANCE[20] = {
    100, 30, 19, 18, 17, 16, 15, 100, 15, 15, 14, 100, 14, 14, 14, 100, 14, 14, 14, 100,
};

// Each row is y, base_x, sprite. The base column is only the starting point for the drawn column,
// which is computed anew each frame.
const background_place LEVEL_3_BACKGROUND[LEVEL_3_BACKGROUND_COUNT] = {
    {20, 40, 4}, {10, 45, 4}, {20, 88, 4}, {10, 90, 4},
};
