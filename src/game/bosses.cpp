// The bosses of levels 8, 12, 16 and 20 and their parts: the hopping boss and
// its segments, the bobbing boss on its base, the cannon boss, the final boss
// and its homing shots.
#include "game/bosses.h"

#include "game/creatures.h"
#include "game/game.h"
#include "game/random.h"

namespace {

// Each boss is placed first in its level, in this slot, its parts after it.
constexpr int BOSS_SLOT = 2;

// The item flags the bosses clear when they die.
constexpr int HOPPING_BOSS_FLAG = 1;
constexpr int BOBBING_BOSS_FLAG = 2;
constexpr int CANNON_BOSS_FLAG = 3;
constexpr int FINAL_BOSS_FLAG = 4;

constexpr uint8_t SLOW_DEATH = 255;
constexpr uint8_t DAMAGED_SPRITE = 37;
constexpr uint8_t DAMAGED_BELOW = 7;
constexpr uint8_t BOMBER_SPRITE = 10;
constexpr uint8_t BALL_SPRITE = 8;
constexpr uint8_t HOMING_SHOT_SPRITE = 30;
constexpr int16_t FINAL_BOSS_BACK = 65;  // its columns as it shifts and fires
constexpr int16_t FINAL_BOSS_MIDDLE = 64;
constexpr int16_t FINAL_BOSS_FORWARD = 63;
constexpr uint8_t VICTORY_FRAMES = 20;
constexpr int16_t HOMING_SHOT_LAST_COLUMN = 42;

int sign(int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

void bob(object* o, int16_t lowest, int16_t highest) {
    if (o->y >= lowest) o->dy = -2;
    if (o->y <= highest) o->dy = 2;
    o->y = int16_t(o->y + o->dy);
}

void hopping_boss(game_state* g, int slot) {
    object* o = &g->objects[slot];
    if (o->energy == 0) {
        die_from_frame(o, 3);
        // The segments burst one after another, the nearest first.
        for (int i = 3; i <= g->object_count; i++) {
            g->objects[i].kind = KIND_DELAYED_BLAST;
            g->objects[i].aux = uint8_t(i - 2);
        }
        open_passage(g);
        g->item_flags[HOPPING_BOSS_FLAG] = 0;
        return;
    }
    apply_gravity(o);
    gather_tile_boxes(g, slot);
    o->saved_dx = o->dx;
    if (o->dx == 0) o->saved_dx = int8_t(2 * random_number(g, 2) - 1);
    move_horizontally(g, slot);
    move_vertically(g, slot);
    if (o->dx == 0) o->dx = int8_t(-o->saved_dx);
    o->frame = o->dx <= 0 ? 2 : 1;
    find_footing(g, slot);
    if (is_standing(o)) o->dy = -12;
}

// Takes the position the object below it had before that one moved this frame.
void boss_segment(game_state* g, int slot) {
    object* o = &g->objects[slot];
    o->x = g->objects[slot - 1].x;
    o->y = g->objects[slot - 1].y;
}

void delayed_blast(game_state* g, int slot) {
    object* o = &g->objects[slot];
    if (o->aux == 0)
        die_from_frame(o, 2);
    else
        o->aux--;
}

void bobbing_boss(game_state* g, int slot) {
    object* o = &g->objects[slot];
    if (o->energy == 0) {
        g->item_flags[BOBBING_BOSS_FLAG] = 0;
        o->aux = SLOW_DEATH;
        return die_from_frame(o, 3);
    }
    // The mouth runs 1, 2, 3, 2, 1; a bomber may come out as it leaves frame 1.
    if (o->frame == 1) {
        o->frame = 2;
        if (random_number(g, 4) == 0)
            add_object_if_room(g, int16_t(o->x - 1), int16_t(o->y + 5), 1, BOMBER_SPRITE,
                               KIND_BOMBER, 2);
    } else if (o->frame == 3) {
        o->frame = 2, o->aux = 1;
    } else if (o->frame == 2) {
        if (o->aux == 1)
            o->aux = 0, o->frame = 1;
        else
            o->frame = 3;
    }
    bob(o, 85, 70);
    if (o->energy < DAMAGED_BELOW) o->sprite = DAMAGED_SPRITE;
}

// Rides under the boss, which moves by its dy after the base in the same frame.
void boss_base(game_state* g, int slot) {
    const object* boss = &g->objects[BOSS_SLOT];
    if (boss->kind == KIND_DYING) return drop_object(g, slot);
    g->objects[slot].y = int16_t(boss->y + boss->dy + 17);
}

void cannon_boss(game_state* g, int slot) {
    object* o = &g->objects[slot];
    if (o->energy == 0) {
        g->item_flags[CANNON_BOSS_FLAG] = 0;
        o->aux = SLOW_DEATH;
        return die_from_frame(o, 4);
    }
    if (o->frame == 1) {
        o->frame = 2;
        object* ball = add_object_if_room(g, o->x, o->y, 1, BALL_SPRITE, KIND_BALL, 0);
        if (ball) {
            ball->dx = -1;
            ball->dy = int8_t(random_number(g, 20) - 10);
            ball->saved_dy = ball->dy;
        }
    } else if (o->frame == 2) {
        o->frame = 3;
    } else if (o->frame == 3) {
        if (random_number(g, 7) == 0) o->frame = 1;
    }
}

void final_boss(game_state* g, int slot) {
    object* o = &g->objects[slot];
    if (o->energy == 0) {
        die_from_frame(o, 5);
        o->x = FINAL_BOSS_BACK;
        o->aux = SLOW_DEATH;
        g->item_flags[FINAL_BOSS_FLAG] = 0;
        g->victory_countdown = VICTORY_FRAMES;
        return;
    }
    if (o->frame == 2) {
        uint8_t next;
        if (o->aux == 1) {
            next = 3, o->aux = 0;
        } else {
            next = random_number(g, 2) == 0 ? 1 : 4;
        }
        if (next == 4) {
            object* shot = add_object_if_room(g, int16_t(o->x - 1), int16_t(o->y + 28), 1,
                                              HOMING_SHOT_SPRITE, KIND_HOMING_SHOT, 3);
            if (shot) shot->dy = 8;
            o->aux = 1;
            o->x = FINAL_BOSS_FORWARD;
        } else {
            o->x = next == 1 ? FINAL_BOSS_BACK : FINAL_BOSS_MIDDLE;
        }
        o->frame = next;
    } else {
        o->aux = o->frame == 3 ? 0 : 1;
        o->frame = 2;
        o->x = FINAL_BOSS_MIDDLE;
    }
    bob(o, 80, 66);
}

void homing_shot(game_state* g, int slot) {
    object* o = &g->objects[slot];
    if (o->x < HOMING_SHOT_LAST_COLUMN || o->energy == 0) return drop_object(g, slot);
    o->x--;
    int dy = o->frame < 3 ? 3 : o->frame == 4 ? 1 : sign(g->objects[PLAYER_SLOT].y - o->y);
    o->y = int16_t(o->y + dy);
    if (o->frame < 5) o->frame++;
}

}  // namespace

void update_boss(game_state* g, int slot) {
    switch (g->objects[slot].kind) {
        case KIND_HOMING_SHOT: return homing_shot(g, slot);
        case KIND_HOPPING_BOSS: return hopping_boss(g, slot);
        case KIND_BOSS_SEGMENT: return boss_segment(g, slot);
        case KIND_BOBBING_BOSS: return bobbing_boss(g, slot);
        case KIND_BOSS_BASE: return boss_base(g, slot);
        case KIND_DELAYED_BLAST: return delayed_blast(g, slot);
        case KIND_FINAL_BOSS: return final_boss(g, slot);
        case KIND_CANNON_BOSS: return cannon_boss(g, slot);
        default: return;
    }
}
