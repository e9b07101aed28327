// The body's moves over a list of boxes.
#include "game/movement.h"

#include "game/object.h"

// Works out how far a body may move among inclusive rectangles, keeping no state of its own.
// fall_speed gives the next vertical speed, limit_dx and limit_dy cut a wanted move at the boxes
// in its way, and footing_box with holds_up tell what lies underfoot.
int32_t fall_speed(int32_t dy, bool up) { return dy < FALL_SPEED_LIMIT ? dy + (up && dy < 0 ? 1 : 2) : dy; }

int32_t limit_dx(const box* boxes, int count, int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t dx) {
    for (int k = 0; k < count; k++) {
        const box* b = &boxes[k];
        if (b->box_class != BOX_SOLID || b->top > bottom || b->bottom < top) continue;
        if (dx > 0) {
            // With right at 5, dx 4 and a wall starting at column 8, dx becomes 2: the body ends
            // at column 7, beside the wall without overlapping it.
            if (b->left > right && b->left <= right + dx) dx = b->left - right - 1;
        } else if (b->right < left && b->right >= left + dx) {
            dx = b->right + 1 - left;
        }
    }
    return dx;
}

int32_t limit_dy(const box* boxes, int count, int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t dy) {
    bool down = dy > 0;
    if (!down && top + dy < TOP_LIMIT) dy = TOP_LIMIT - top;
    for (int k = 0; k < count; k++) {
        const box* b = &boxes[k];
        if (b->left > right || b->right < left) continue;
        if (down) {
            bool stops = b->box_class == BOX_SOLID || b->box_class == BOX_CREATURE || b->box_class == BOX_PLATFORM;
            // Only a top still below the feet stops a fall, so a body that rose through a platform
            // lands on it once its feet have cleared it.
            if (stops && b->top > bottom && b->top <= bottom + dy) dy = b->top - bottom - 1;
        } else if (b->box_class == BOX_SOLID || b->box_class == BOX_PLAYER) {
            if (b->bottom < top && b->bottom >= top + dy) dy = b->bottom - top + 1;
        }
    }
    return dy;
}

int footing_box(const box* boxes, int count, int32_t left, int32_t right, int32_t bottom) {
    for (int k = 0; k < count; k++)
        if (boxes[k].left <= right && boxes[k].right >= left && boxes[k].top == bottom + 1) return k;
    return -1;
}

bool holds_up(uint8_t box_class) { return box_class == BOX_SOLID || box_class == BOX_PLATFORM; }

bool box_touches(const box* b, int32_t left, int32_t right, int32_t top, int32_t bottom) {
    return b->left <= right && b->right >= left && b->bottom >= top && b->top <= bottom;
}
