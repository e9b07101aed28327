// Objects: the table's push, drop and damage, drawing with scene entries, and
// the world frame and play loop that run every object by its kind.
#include "game/object.h"

#include "base/check.h"
#include "game/game.h"

namespace {

const int32_t POINTS[KIND_COUNT] = {0, 0, 0, 0, 0, 0, 0, 0, 5, 25, 0, 0, 0, 5, 5,
                                    1, 5, 0, 5, 5, 0, 25, 0, 30, 0, 0, 40, 35, 5};

object* push(game_state* g, int16_t x, int16_t y, uint8_t frame, uint8_t sprite, int8_t kind,
             uint8_t energy) {
    // box_index, saved_dx, saved_dy, base_y and standing_on keep what the slot held.
    uint8_t s = uint8_t(g->object_count + 1);
    g->object_count = s;
    object* o = &g->objects[s];
    o->sprite = sprite, o->energy = energy, o->x = x, o->y = y, o->frame = frame, o->kind = kind;
    o->placed = 0, o->box_class = box_class_of_kind(kind), o->dx = 0, o->dy = 0, o->aux = 0;
    o->scene_id = next_scene_id(g);
    return o;
}

}  // namespace

void add_object(game_state* g, int16_t x, int16_t y, uint8_t frame, uint8_t sprite, int8_t kind,
                uint8_t energy) {
    CHECK_AT(g->object_count + 1 < OBJECT_SLOTS, 31);
    push(g, x, y, frame, sprite, kind, energy);
}

object* add_object_if_room(game_state* g, int16_t x, int16_t y, uint8_t frame, uint8_t sprite,
                           int8_t kind, uint8_t energy) {
    if (g->object_count + 1 >= OBJECT_SLOTS) return nullptr;
    return push(g, x, y, frame, sprite, kind, energy);
}

// Only a live slot above the player: a stale slot past the count must not pull
// the highest live object down over itself.
void drop_object(game_state* g, int slot) {
    if (g->object_count < 2 || slot < 2 || slot > g->object_count) return;
    g->objects[slot] = g->objects[g->object_count];
    g->object_count--;
}

uint8_t box_class_of_kind(int8_t kind) {
    switch (kind) {
        case KIND_DOOR: return BOX_DOOR;
        case KIND_ITEM: return BOX_ITEM;
        case KIND_FLAME: case KIND_PISTON: case KIND_HOPPING_BOSS: case KIND_BOSS_SEGMENT:
        case KIND_BOBBING_BOSS: case KIND_BOSS_BASE: case KIND_FINAL_BOSS: case KIND_CANNON_BOSS:
            return BOX_DEADLY;
        default: return BOX_CREATURE;
    }
}

int32_t kind_points(int8_t kind) { return kind >= 0 && kind < KIND_COUNT ? POINTS[kind] : 0; }

uint32_t next_scene_id(game_state* g) {
    uint32_t id = g->next_scene_id > FIRST_OBJECT_SCENE_ID ? g->next_scene_id : FIRST_OBJECT_SCENE_ID;
    g->next_scene_id = id + 1;
    return id;
}

const sprite_frame* frame_of(const game_state* g, int sprite, int frame) {
    return sprite_frame_of(g->assets, sprite, frame);
}

const sprite_frame* object_frame(const game_state* g, const object* o) {
    return sprite_frame_of(g->assets, o->sprite, o->frame);
}

void draw_sprite(game_state* g, uint32_t scene_id, const sprite_frame* frame, int32_t x,
                 int32_t y, int32_t offset_x, int32_t offset_y) {
    draw_sprite_at_column(&g->screen, frame, x + offset_x, y + offset_y, g->scroll_column);
    scene_entry e = {scene_id, frame, 8 * x, y, int16_t(8 * offset_x), int16_t(offset_y)};
    scene_add_sprite(&g->scenes, &e);
}

void draw_object(game_state* g, int slot) {
    const object* o = &g->objects[slot];
    const sprite_frame* f = object_frame(g, o);
    if (o->kind == KIND_PISTON)
        draw_sprite(g, SCENE_NONE, f, o->x, o->y, 0, 0);
    else if (o->sprite == SPRITE_FINAL_BOSS)
        // The scene records the right edge, so the blend follows that edge.
        draw_sprite(g, o->scene_id, f, o->x + f->cols, o->y, -f->cols, 0);
    else
        draw_sprite(g, o->scene_id, f, o->x, o->y, 0, 0);
}

void hurt_object(game_state* g, int slot, uint8_t amount) {
    object* o = &g->objects[slot];
    int32_t multiplier;
    if (o->energy <= amount) {
        multiplier = o->energy + 1;
        o->energy = 0;
    } else {
        o->energy = uint8_t(o->energy - amount);
        multiplier = amount;
    }
    CHECK_AT(o->kind >= 0 && o->kind < KIND_COUNT, 176);
    g->score += POINTS[o->kind] * multiplier;
    g->score_changed = 1;
}

// ---- the world frame and the play loop -------------------------------------

// Placeholder until the world frame lands: reports the level as ended.
bool world_frame(game_state*) { return true; }

// Placeholder until the play loop lands: plays nothing.
void play_level(game_state*) {}
