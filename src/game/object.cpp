// Objects: the table's push, drop and damage, drawing with scene entries, and
// the world frame and play loop that run every object by its kind.
#include "game/object.h"

#include "base/check.h"
#include "game/bosses.h"
#include "game/clock.h"
#include "game/creatures.h"
#include "game/game.h"
#include "game/items.h"
#include "game/level.h"
#include "game/player.h"
#include "game/state_keys.h"
#include "game/tunes.h"
#include "host/keyboard.h"
#include "render/render.h"
#include "render/scene.h"
#include "render/screens.h"
#include "render/text.h"

namespace {

// Runs a level's objects over a table with the player in the lowest used slot and object_count as
// the highest live one. play_level waits for a tick, calls world_frame, then shows the page and
// deals with victory, help, score and sounds. world_frame scrolls, draws map and doors, moves the
// shots and lets object_loop run each object by its kind. A true result passes back up this chain
// and ends the level. Dropping an object moves the highest one into its slot, which shapes how the
// loop walks the table.
const int32_t POINTS[KIND_COUNT] = {0, 0, 0, 0, 0, 0, 0, 0, 5, 25, 0, 0, 0, 5, 5,
                                    1, 5, 0, 5, 5, 0, 25, 0, 30, 0, 0, 40, 35, 5};

// Does not test for room itself: both callers do so first, as object_count + 1 becomes the index
// written.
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
    CHECK(g->object_count + 1 < OBJECT_SLOTS);
    push(g, x, y, frame, sprite, kind, energy);
}

object* add_object_if_room(game_state* g, int16_t x, int16_t y, uint8_t frame, uint8_t sprite,
                           int8_t kind, uint8_t energy) {
    // A full table yields null rather than a failed check, so the caller must test the result.
    if (g->object_count + 1 >= OBJECT_SLOTS) return nullptr;
    return push(g, x, y, frame, sprite, kind, energy);
}

// Only a live slot above the player: a stale slot past the count must not pull
// the highest live object down over itself.
void drop_object(game_state* g, int slot) {
    if (g->object_count < 2 || slot < 2 || slot > g->object_count) return;
    // The moved object keeps its scene_id but changes slot, so indexes and pointers to either slot
    // are stale afterwards. Dropping slot 3 of 5 puts object 5 in slot 3 and leaves 4 live.
    g->objects[slot] = g->objects[g->object_count];
    g->object_count--;
}

// Any kind not listed counts as a creature, whose box stops a fall in limit_dy; deadly, door and
// item boxes do not.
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

// A counter at zero, or anywhere below the first object id, starts from that id, which keeps the
// lower ids apart from those of objects.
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
    // The scene takes pixels where the screen takes columns of 8, and holds position and offset
    // apart: column 10 with offset -2 is stored as 80 and -16.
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
    // Named so that a failed check reads as the report expects.
    struct object* object = &g->objects[slot];
    // A hit that uses up the energy pays what was left plus one; a lesser hit pays its own amount.
    // For a 25-point kind with energy 3, a hit of 5 pays 25 * 4 = 100, while a hit of 2 pays 50
    // and leaves 1. The object stays in its slot at energy 0; nothing is dropped here.
    int32_t multiplier;
    if (object->energy <= amount) {
        multiplier = object->energy + 1;
        object->energy = 0;
    } else {
        object->energy = uint8_t(object->energy - amount);
        multiplier = amount;
    }
    CHECK(object->kind >= 0 && object->kind < KIND_COUNT);
    g->score += POINTS[object->kind] * multiplier;
    g->score_changed = 1;
}

// ---- the world frame and the play loop -------------------------------------

namespace {

constexpr int16_t RISE_LIMIT = -10;        // the dead player leaves the screen above it
constexpr int32_t CULL_LEFT = 5;           // columns left of the screen an object may stray
constexpr int32_t CULL_RIGHT = 28;         // and right of the scroll position
constexpr int32_t SCREEN_AHEAD = 14;       // the player stays between screen columns 8 and 14
constexpr int32_t SCREEN_BEHIND = 8;
constexpr uint8_t LAST_LEVEL = 20;
constexpr int16_t AUTO_SCROLL_FROM = 50;   // level 20 scrolls by itself past this column
constexpr int32_t AUTO_SCROLL_TO = 50;
constexpr uint8_t SLOW_DEATH = 255;
constexpr uint8_t FINAL_BOSS_FLAG = 4;
constexpr uint8_t VICTORY_FRAMES = 20;
constexpr uint8_t VICTORY_AT = 3;
constexpr uint8_t BLINK_FRAMES = 20;  // a power-up's icon blinks for its last frames
constexpr int32_t EXTRA_LIFE_STEP = 10000;
constexpr uint8_t MAX_LIVES = 6;

void set_other_page(game_state* g) { set_drawing_page(&g->screen, uint8_t(1 - g->screen.drawing_page)); }

// One frame of a power-up: the icon blinks on its last frames and goes at 0.
bool run_down(game_state* g, uint8_t* timer, int a, int b) {
    // A timer at 0 is an inactive power-up; counting it down further would wrap it round. True is
    // returned only on the frame the timer reaches 0, so the caller's clean-up runs once.
    if (*timer == 0) return false;
    (*timer)--;
    if (*timer == BLINK_FRAMES) erase_item(g, a, b, 0);
    if (*timer != 0) return false;
    erase_item(g, a, b, 1);
    return true;
}

void run_down_power_ups(game_state* g) {
    if (run_down(g, &g->invulnerable_timer, 0, 1)) g->objects[PLAYER_SLOT].sprite = SPRITE_PLAYER;
    run_down(g, &g->high_jump_timer, 1, 0);
}

void scroll(game_state* g) {
    int32_t x = g->objects[PLAYER_SLOT].x;
    int32_t& s = g->scroll_column;
    if (g->level == LAST_LEVEL && x > AUTO_SCROLL_FROM) {
        if (s < AUTO_SCROLL_TO) s++;
    } else if (x - s > SCREEN_AHEAD) {
        s = x - SCREEN_AHEAD;
    } else if (x - SCREEN_BEHIND < s) {
        s = x - SCREEN_BEHIND;
    }
    // Clamped after the automatic scroll too: a level 20 narrower than its
    // automatic scroll must not scroll past its last column.
    if (s < 0) s = 0;
    // A map column is two scroll columns wide, hence the halving and doubling. The map must be at
    // least MIN_MAP_COLS wide, or the result would be negative.
    if (uint32_t(s) / 2 + MIN_MAP_COLS >= uint32_t(g->map.width)) s = 2 * (g->map.width - MIN_MAP_COLS);
}

// Doors are drawn ahead of object_loop, which skips them, so that the other objects appear in
// front.
void draw_doors(game_state* g) {
    for (int i = 2; i <= g->object_count; i++)
        if (g->objects[i].kind == KIND_DOOR) draw_object(g, i);
}

void set_player_box(game_state* g) {
    const object* p = &g->objects[PLAYER_SLOT];
    const sprite_frame* f = object_frame(g, p);
    // Box edges are inclusive, hence the - 1: a frame of 2 columns at x 10 covers columns 10 and
    // 11.
    g->boxes[1] = {p->x, p->y, int16_t(p->x + f->cols - 1), int16_t(p->y + f->rows - 1), BOX_PLAYER};
}

void update_dying(game_state* g, int slot) {
    object* o = &g->objects[slot];
    // With aux at SLOW_DEATH the frame advances only on even ticks, so the animation runs at half
    // speed.
    if (!(o->aux == SLOW_DEATH && (g->tick_counter & 1))) o->frame++;
    int frames = o->sprite < SPRITE_COUNT ? g->assets->sprites[o->sprite].frame_count : 0;
    if (o->frame > frames) drop_object(g, slot);
    queue_sound(g, SOUND_DYING);
}

// The body rises 4 rows a frame and the level ends once it is above RISE_LIMIT: from row 100 that
// takes 28 frames, ending at row -12.
bool update_dead_player(game_state* g) {
    object* p = &g->objects[PLAYER_SLOT];
    p->y = int16_t(p->y - 4);
    if (p->y >= RISE_LIMIT) return false;
    g->exit_reason = EXIT_DIED;
    return true;
}

// True when the behaviour ended the level.
bool run_behaviour(game_state* g, int slot) {
    object* o = &g->objects[slot];
    switch (o->kind) {
        case KIND_ITEM:
            if (o->energy == 0) drop_object(g, slot);
            return false;
        case KIND_PLAYER: return update_player(g);
        case KIND_DYING: update_dying(g, slot); return false;
        case KIND_PLAYER_DEAD: return update_dead_player(g);
        case KIND_HOMING_SHOT: case KIND_HOPPING_BOSS: case KIND_BOSS_SEGMENT: case KIND_BOBBING_BOSS:
        case KIND_BOSS_BASE: case KIND_DELAYED_BLAST: case KIND_FINAL_BOSS: case KIND_CANNON_BOSS:
            update_boss(g, slot);
            return false;
        default:
            // The range test relies on the kinds from KIND_STEPPER to KIND_LEAPER staying together
            // in the enumeration. A kind that matches nothing here gets no update.
            if ((o->kind >= KIND_STEPPER && o->kind <= KIND_LEAPER) || o->kind == KIND_FLUTTERER)
                update_creature(g, slot);
            return false;
    }
}

// Objects with placed set are exempt, while push clears it for new ones. With the scroll at 40,
// columns 35 to 68 are kept.
bool off_screen(const game_state* g, const object* o) {
    return !o->placed && (g->scroll_column - o->x > CULL_LEFT || o->x - g->scroll_column > CULL_RIGHT);
}

// True when a key ended the level.
bool poll_key(game_state* g) {
    if (!key_waiting(&g->keyboard)) return false;
    uint8_t key = key_read(&g->keyboard);
    g->last_key = key;
    bool ctrl = g->keyboard.down[KEY_CTRL] != 0;
    if (ctrl && key == KEY_P) {
        g->paused = 1;
        g->last_key = key_wait(g);
        g->paused = 0;
    } else if (key == KEY_F1) {
        // Only a request, and only while the player lives: play_level opens the help screen after
        // the frame, when the drawing page is 0.
        if (g->objects[PLAYER_SLOT].kind == KIND_PLAYER) g->help_requested = 1;
    } else if (ctrl && key == KEY_Q) {
        if (g->level == 1) quit_game(g);
        g->level = 1;
        g->run.left_by = LEFT_RESTART;
        return true;
    } else if (ctrl && key == KEY_S) {
        g->sound_on = !g->sound_on;
        if (!g->sound_on)
            stop_sound(g);
        else if (g->level == 1)
            play_tune(g, TUNE_TITLE);
        setting_changed(g, SETTING_SOUND);
    }
    return false;
}

// True when the level ended.
bool object_loop(game_state* g) {
    // Runs downwards so that an object dropping its own slot is replaced by one that has already
    // had its turn. Objects added meanwhile land above i and first run in the next frame. The
    // player comes last.
    for (int i = g->object_count; i >= 1; i--) {
        // The others start with the player's box, set by set_player_box, already in the list; the
        // player starts with none, so it does not meet itself.
        g->box_count = i == PLAYER_SLOT ? 0 : 1;
        object* o = &g->objects[i];
        // Below FALL_LIMIT an object is dropped instead of run, and a living player dies. A leaper
        // is exempt and keeps running down there.
        if (o->y <= FALL_LIMIT || o->kind == KIND_LEAPER) {
            if (run_behaviour(g, i)) return true;
        } else if (i != PLAYER_SLOT) {
            drop_object(g, i);
        } else if (o->kind == KIND_PLAYER) {
            o->energy = 0;
            g->exit_reason = EXIT_DIED;
            return true;
        }
        if (i == PLAYER_SLOT) {
            draw_player(g);
        } else if (i <= g->object_count) {
            // Only a live slot: when the highest object has just removed itself,
            // its stale record must not cull the object now below the count.
            if (off_screen(g, &g->objects[i])) drop_object(g, i);
            if (i <= g->object_count && g->objects[i].kind != KIND_DOOR) draw_object(g, i);
        }
        if (poll_key(g)) return true;
    }
    return false;
}

}  // namespace

// Makes the same tests as the start of world_frame but changes nothing. On a map 40 wide the right
// edge is reached at column 79; level 1 has no way out to the left and level 20 none to the right.
bool player_past_level_edge(const game_state* g) {
    int32_t x = g->objects[PLAYER_SLOT].x;
    return (x < 0 && g->level > 1) || (x >= 2 * g->map.width - 1 && g->level < LAST_LEVEL);
}

bool world_frame(game_state* g) {
    int32_t x = g->objects[PLAYER_SLOT].x;
    if (x < 0 && g->level > 1) {
        g->level--;
        g->exit_reason = EXIT_LEFT;
        g->run.left_by = LEFT_EDGE;
        return true;
    }
    if (x >= 2 * g->map.width - 1 && g->level < LAST_LEVEL) {
        g->level++;
        g->exit_reason = EXIT_RIGHT;
        g->run.left_by = LEFT_EDGE;
        return true;
    }
    // Draws on the page not drawn last; play_level makes it visible once the frame is complete.
    set_other_page(g);
    run_down_power_ups(g);
    scroll(g);
    g->redraw = 0;
    uint8_t page = g->screen.drawing_page;
    draw_map_at_column(&g->screen, g->level_tiles, &g->map, g->scroll_column, g->tick_counter);
    scene_begin_map(&g->scenes, g->level_tiles, &g->map, g->scroll_column, g->tick_counter);
    // Advances only after the map has been both drawn and recorded, so screen and scene use the
    // same tick.
    g->tick_counter++;
    draw_doors(g);
    move_shots(g);
    update_background_sprites(g);
    set_player_box(g);
    if (object_loop(g)) return true;
    update_companion(g);
    scene_finish(&g->scenes);
    // A page switched or a redraw asked for during the frame means the recorded scenes no longer
    // match what is shown, so the list starts afresh.
    if (g->screen.drawing_page != page || g->redraw) scene_list_reset(&g->scenes);
    return false;
}

void play_level(game_state* g) {
    g->shot_count = 0;
    g->sound_queue_count = 0;
    reset_companion_trail(g);
    g->help_requested = 0;
    g->victory_countdown = 0;
    // The final boss fell but the victory screen never came (the player died
    // or fell first): without this the game could never be won any more.
    if (g->level == LAST_LEVEL && g->item_flags[FINAL_BOSS_FLAG] == 0) g->victory_countdown = VICTORY_FRAMES;
    g->objects[PLAYER_SLOT].sprite = SPRITE_PLAYER;
    scene_list_reset(&g->scenes);
    reset_player_smoothing(g);
    for (;;) {
        play_frame_point(g);
        // A true result ends the level before the frame is counted or run.
        if (tick_wait(g, 0)) return;
        g->run.game_frames++;
        g->run.level_frames++;
        if (world_frame(g)) return;
        if (g->full_redraw) {
            g->full_redraw = 0;
            scroll_in(g);
            set_drawing_page(&g->screen, 0);
        } else {
            set_visible_page(&g->screen, g->screen.drawing_page);
        }
        if (g->victory_countdown != 0) {
            g->victory_countdown--;
            // The page normally flips each frame, so the test waits for page 0 over the last
            // counts. From 20 the countdown reaches 2 in the 18th frame; if page 1 is up then, the
            // next frame passes with 1.
            if (g->victory_countdown < VICTORY_AT && g->screen.drawing_page == 0) {
                state_game_finished(g);
                victory_screen(g);
                g->run.left_by = LEFT_VICTORY;
                return;
            }
        }
        if (g->help_requested && g->screen.drawing_page == 0) {
            help_screen(g);
            g->help_requested = 0;
        }
        if (g->score_changed) {
            draw_score(g);
            g->score_changed = 0;
            // Gives at most one life for each change of score. At MAX_LIVES the threshold stays
            // put, so the life is granted at the first score change after one has been lost.
            if (g->score > g->next_life_score && g->lives < MAX_LIVES) {
                set_lives(g, uint8_t(g->lives + 1));
                queue_sound(g, SOUND_EXTRA_LIFE);
                g->next_life_score += EXTRA_LIFE_STEP;
            }
        }
        // Comes after the whole frame, so sounds queued by the behaviours and by the extra life
        // are played together.
        play_queued_sounds(g);
        if (g->objects[PLAYER_SLOT].kind == KIND_PLAYER) run_spawner(g);
    }
}
