// Items, power-ups, shots, the bomb, touch damage and the companion.
#include "game/items.h"

#include "game/game.h"
#include "game/level.h"
#include "game/object.h"
#include "game/player.h"
#include "game/tunes.h"
#include "host/keyboard.h"
#include "render/text.h"

namespace {

// Turns the player's keys and body contact into pickups, damage and shots, and moves what results
// from them. The bomb, firing and touch steps run after the player's movement; shots in flight and
// the companion are handled later in the frame. Touching relies on the shared box list, in which
// box k stands for the object in slot k + 1 and tile boxes follow the object boxes. Horizontal
// positions count columns of 8 pixels and vertical ones single rows.
constexpr uint8_t BOMB_DAMAGE = 4;
constexpr uint8_t INVULNERABLE_FRAMES = 200;
constexpr uint8_t HIGH_JUMP_FRAMES = 255;
constexpr uint8_t FULL_ENERGY = 10;
constexpr uint8_t MAX_LIVES = 6;
constexpr int BODY_W = 16;
constexpr int BODY_H = 19;
constexpr int SHOT_ROWS = 12;
constexpr int32_t SHOT_REACH = 24;  // columns right of the scroll position
constexpr int16_t SHOT_TOP = -16;

// The values step by 2 because move_shots adds the drawing page to pick the frame: a left shot on
// page 1 uses projectile 3.
enum : uint8_t { SHOT_RIGHT = 0, SHOT_LEFT = 2, SHOT_UP = 4 };

// Panel slot (a, b) of each carried item, by its flag's index.
struct panel_slot {
    int a, b;
};
constexpr panel_slot SLOTS[CARRIED_ITEMS] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};

constexpr int32_t ITEM_POINTS[4] = {250, 500, 1000, 2000};  // types 8 to 11

object* player(game_state* g) { return &g->objects[PLAYER_SLOT]; }

void show(game_state* g, uint8_t type, int carried) { show_item(g, type, SLOTS[carried].a, SLOTS[carried].b); }

// The shots pass through these.
bool shot_passes(int8_t kind) {
    return kind == KIND_DOOR || kind == KIND_ITEM || kind == KIND_DYING || kind == KIND_PLAYER_DEAD ||
           kind == KIND_BOMB;
}

// Fills the gap with the last shot, so the order changes and a caller looping over the shots must
// run from the end down.
void remove_shot(game_state* g, int i) { g->shots[i] = g->shots[--g->shot_count]; }

// The slot of the first object a shot overlaps, or 0.
int shot_target(game_state* g, const shot* s) {
    // The tested columns depend on direction: at x = 10 a right shot covers 9 to 11, a left shot
    // 10 to 12 and an upward shot only 10.
    int32_t left = s->x, right = s->x;
    if (s->dx > 0) left = s->x - 1, right = s->x + 1;
    if (s->dx < 0) right = s->x + 2;
    // Starting at the newest slot lets the highest overlapping one win, and stopping at 2 keeps 0
    // free to mean no hit.
    for (int slot = g->object_count; slot >= 2; slot--) {
        const object* o = &g->objects[slot];
        if (shot_passes(o->kind)) continue;
        const sprite_frame* f = object_frame(g, o);
        if (o->x <= right && o->x + f->cols - 1 >= left && o->y <= s->y + SHOT_ROWS - 1 &&
            o->y + f->rows - 1 >= s->y)
            return slot;
    }
    return 0;
}

// Box columns are inclusive and become pixels here: columns 5 to 6 span pixels 40 to 55, so a body
// at px 55 touches and one at 56 does not. The body size is fixed, whatever the pose.
bool touches_body(const box* b, int32_t px, int32_t y) {
    return 8 * b->right + 7 >= px && 8 * b->left <= px + BODY_W - 1 && b->bottom >= y && b->top <= y + BODY_H - 1;
}

void collect(game_state* g, object* item) {
    // Once an item: it stays touchable until its own turn removes it.
    if (item->energy != 0) g->run.items_taken++;
    item->energy = 0;
    uint8_t type = item->frame;
    switch (type) {
        case ITEM_INVULNERABLE:
            show(g, type, CARRIED_INVULNERABLE);
            g->invulnerable_timer = INVULNERABLE_FRAMES;
            break;
        case ITEM_WEAPON: show(g, type, CARRIED_WEAPON); break;
        case ITEM_HIGH_JUMP:
            show(g, type, CARRIED_HIGH_JUMP);
            g->high_jump_timer = HIGH_JUMP_FRAMES;
            break;
        case ITEM_ENERGY:
            // At full energy the item is worth a life instead, unless the player already has six;
            // then it falls back to the refill.
            if (player(g)->energy == FULL_ENERGY && g->lives < MAX_LIVES) {
                set_lives(g, uint8_t(g->lives + 1));
                queue_sound(g, SOUND_EXTRA_LIFE);
            } else {
                refill_energy(g);
            }
            break;
        case ITEM_BOMB: show(g, type, CARRIED_BOMB); break;
        case ITEM_KEY: show(g, type, CARRIED_KEY); break;
        case ITEM_COMPANION:
            show(g, type, CARRIED_COMPANION);
            g->companion_active = 1;
            reset_companion_trail(g);
            break;
        case ITEM_250: case ITEM_500: case ITEM_1000: case ITEM_2000:
            // The types from 8 up index the table directly: type 10 gives entry 2, 1000 points.
            g->score += ITEM_POINTS[type - ITEM_250];
            break;
        default: break;
    }
    // The timed power-ups come back with their level.
    if (type != ITEM_INVULNERABLE && type != ITEM_HIGH_JUMP) g->item_flags[item->aux] = 0;
    if (type >= ITEM_250) g->score_changed = 1;
}

}  // namespace

// Damages the objects from slot 2 up, apart from doors, items and the dying or dead. Unlike a
// shot, it also hits KIND_BOMB objects.
void use_bomb(game_state* g) {
    if (!g->keyboard.down[KEY_M] || !g->carried[CARRIED_BOMB]) return;
    for (int slot = 2; slot <= g->object_count; slot++) {
        int8_t kind = g->objects[slot].kind;
        if (kind != KIND_DOOR && kind != KIND_ITEM && kind != KIND_DYING && kind != KIND_PLAYER_DEAD)
            hurt_object(g, slot, BOMB_DAMAGE);
    }
    erase_item(g, SLOTS[CARRIED_BOMB].a, SLOTS[CARRIED_BOMB].b, 0);
    erase_item(g, SLOTS[CARRIED_BOMB].a, SLOTS[CARRIED_BOMB].b, 1);
}

void fire_shots(game_state* g) {
    bool up = g->keyboard.down[KEY_PAD5] != 0, side = g->keyboard.down[KEY_SPACE] != 0;
    // Returning here leaves the key set, so a press made while five shots are flying can still
    // fire once one is gone.
    if (!(up || side) || !g->carried[CARRIED_WEAPON] || g->shot_count >= MAX_SHOTS) return;
    object* p = player(g);
    // Relies on the pose numbering: the right-facing movement poses end at POSE_FALL_RIGHT. It
    // must be read before the firing pose replaces the frame.
    bool right = p->frame <= POSE_FALL_RIGHT;
    shot s;
    if (up) {
        p->frame = right ? POSE_FIRE_UP_RIGHT : POSE_FIRE_UP_LEFT;
        // In struct order dy comes before dx, so this is 16 rows up and no sideways step. Up wins
        // when both keys are down.
        s = {int16_t(right ? p->x + 1 : p->x), int16_t(p->y - 15), SHOT_UP, -16, 0, 0};
    } else {
        p->frame = right ? POSE_FIRE_RIGHT : POSE_FIRE_LEFT;
        s = {int16_t(right ? p->x + 3 : p->x - 3), int16_t(p->y + 5), uint8_t(right ? SHOT_RIGHT : SHOT_LEFT), 0,
             int8_t(right ? 2 : -2), 0};
    }
    s.scene_id = next_scene_id(g);
    g->shots[g->shot_count++] = s;
    queue_sound(g, SOUND_SHOT);
    // A held key fires once.
    g->keyboard.down[KEY_SPACE] = 0;
    g->keyboard.down[KEY_PAD5] = 0;
}

// Handles one contact per call: deadly boxes come first, then the touched creature or item in the
// lowest slot. The box list must already be gathered for the current objects, or box k no longer
// matches slot k + 1.
void touch_test(game_state* g) {
    object* p = player(g);
    int32_t px = 8 * p->x + g->stepping.sub_x, y = p->y;
    bool invulnerable = g->invulnerable_timer != 0;
    if (!invulnerable)
        for (int k = 1; k <= g->box_count; k++)
            if (g->boxes[k].box_class == BOX_DEADLY && touches_body(&g->boxes[k], px, y)) {
                // Draining all the energy the player has makes a deadly box fatal at any level of
                // it.
                drain_energy(g, p->energy);
                return;
            }
    uint32_t stomped = g->stepping.stomped_id;
    for (int k = 1; k <= g->object_count - 1; k++) {
        const box* b = &g->boxes[k];
        if (b->box_class != BOX_CREATURE && b->box_class != BOX_ITEM) continue;
        object* o = &g->objects[k + 1];
        // A creature stomped in this frame's sub-steps does not also hurt.
        if (stomped != 0 && o->scene_id == stomped) continue;
        if (!touches_body(b, px, y)) continue;
        if (o->kind == KIND_ITEM) {
            collect(g, o);
        } else {
            // Harm grows with the creature's energy: 5 costs 5 / 2 + 1 = 3. An invulnerable player
            // takes none, yet the creature's energy still drops to 0.
            if (!invulnerable && o->energy != 0) drain_energy(g, uint8_t(o->energy / 2 + 1));
            o->energy = 0;
        }
        return;
    }
}

void move_shots(game_state* g) {
    // Counting down is required by remove_shot: the shot it moves into slot i has already had its
    // turn.
    for (int i = g->shot_count - 1; i >= 0; i--) {
        shot* s = &g->shots[i];
        const sprite_frame* f = &g->assets->projectiles[s->image + g->screen.drawing_page];
        draw_sprite(g, s->scene_id, f, s->x, s->y, 0, 0);
        // The hit test comes before the move, so a shot strikes at the position where it was just
        // drawn.
        if (int slot = shot_target(g, s)) {
            hurt_object(g, slot, 1);
            remove_shot(g, i);
            queue_sound(g, SOUND_HIT);
            continue;
        }
        s->x = int16_t(s->x + s->dx);
        s->y = int16_t(s->y + s->dy);
        // With the scroll at column 40, shots stay alive from column 39 to 64; a shot at row -16
        // is kept and one above it is dropped.
        if (s->x < g->scroll_column - 1 || s->x - g->scroll_column > SHOT_REACH || s->y < SHOT_TOP) remove_shot(g, i);
    }
}

void update_companion(game_state* g) {
    const object* p = player(g);
    if (!g->companion_active || p->kind != KIND_PLAYER) return;
    object* c = &g->objects[COMPANION_SLOT];
    short_trail_point* e = &g->short_trail[g->short_trail_index];
    // The current entry holds the player's last recorded place. On a change the index flips
    // between 1 and 2, the companion takes the older entry, and the player's place overwrites it:
    // after A, B, C, D the companion stands at B. Frames 3 and 6 keep the trail advancing while
    // the player stays put, so the companion does not stop in them.
    if (p->x != e->x || p->y != e->y || c->frame == 3 || c->frame == 6) {
        g->short_trail_index = uint8_t(3 - g->short_trail_index);
        e = &g->short_trail[g->short_trail_index];
        c->x = e->x;
        c->y = int16_t(e->y + 3);
        c->frame = companion_pose(e->pose);
        *e = {p->x, p->y, p->frame};
    }
    draw_sprite(g, SCENE_COMPANION, object_frame(g, c), c->x, c->y, 0, 0);
}

// Both entries get the player's place, so no position from before the reset can pull the companion
// back.
void reset_companion_trail(game_state* g) {
    const object* p = player(g);
    g->short_trail_index = 1;
    g->short_trail[1] = g->short_trail[2] = {p->x, p->y, POSE_STAND_RIGHT};
    reset_stepping_trail(g);
}

// Several poses share a frame, such as 3 and 4; a pose of 13 or more gives 6 without reading past
// the table.
uint8_t companion_pose(uint8_t pose) {
    static const uint8_t MAP[13] = {0, 1, 2, 3, 3, 4, 5, 6, 6, 1, 4, 1, 4};
    return pose < 13 ? MAP[pose] : 6;
}
