// Creatures and level fixtures: their common steps, one behaviour per kind,
// and the random spawner that brings creatures in from the screen edges.
#include "game/creatures.h"

#include "game/game.h"
#include "game/random.h"

namespace {

// This spawn_chance switches the spawner off; another value is the bound of its draw.
constexpr int SPAWN_NEVER = 100;
constexpr int HOVER_ROWS = 40;     // a bomber keeps this far above the player
constexpr int BOMBER_COOL_DOWN = 10;
constexpr int DROPPER_COOL_DOWN = 3;
constexpr int DROPPER_BOMB_SPRITE = 20;
constexpr int8_t BOMB_SPEED = 8;
constexpr int16_t LOWEST_ROW = 165;  // below it the object loop removes creatures
constexpr int8_t LEAPER_RISE = -14;
constexpr int SCREEN_COLUMNS = 24;
constexpr int16_t FLUTTER_TOP = 5;
constexpr int16_t FLUTTER_BOTTOM = 145;
constexpr int SPAWN_ROWS = 140;

int sign(int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

const object* player(const game_state* g) { return &g->objects[PLAYER_SLOT]; }

int frame_count(const game_state* g, int sprite) {
    // A sprite number out of range gives 0, which next_frame turns into frame 1.
    return sprite >= 0 && sprite < SPRITE_COUNT ? g->assets->sprites[sprite].frame_count : 0;
}

// Stops when the player is in its column or the one before it.
void approach_player(const game_state* g, object* o) {
    int px = player(g)->x;
    // For a creature in column 20, a player in 18 gives -1, in 19 or 20 gives 0, and in 21 gives
    // 1.
    o->dx = int8_t(px + 1 < o->x ? -1 : px > o->x ? 1 : 0);
}

// The frame after `frame` in a sprite of n frames: after the last comes 1.
uint8_t next_frame(uint8_t frame, int n) { return uint8_t(frame >= n ? 1 : frame + 1); }

// Frames 1 and 2 walk right, 4 and 5 walk left, 3 and 6 are the same two sides in the air, and 7
// starts the death.
void jumper(game_state* g, int slot) {
    object* o = &g->objects[slot];
    if (o->energy == 0) return die_from_frame(o, 7);
    gather_tile_boxes(g, slot);
    apply_gravity(o);
    face_player(g, o);
    if (o->dx != 0) move_horizontally(g, slot);
    if (o->dy != 0) move_vertically(g, slot);
    find_footing(g, slot);
    if (is_standing(o)) {
        // The frame still shows the last call's state, so 3 or 6 here means it has just landed.
        // The lines below replace it, which keeps the sound to one per landing.
        if (o->frame == 3 || o->frame == 6) queue_sound(g, SOUND_LANDING);
        if (o->dx > 0)
            o->frame = o->frame == 1 ? 2 : 1;
        else if (o->dx < 0)
            o->frame = o->frame == 4 ? 5 : 4;
        else
            o->frame = o->frame < 4 ? 1 : 4;
        const object* p = player(g);
        // A player one column away does not tempt it to jump; two columns does, if more than 15
        // rows higher.
        int apart = p->x - o->x;
        // The chance is drawn only when the player is high enough and away.
        if (p->y + 15 < o->y && (apart >= 2 || apart <= -2) && random_number(g, 3) == 0)
            o->dy = -11;
    } else {
        // With the player in its own column dx is 0, and the old frame decides which side it
        // faces.
        o->frame = o->dx > 0 || (o->dx == 0 && o->frame < 4) ? 3 : 6;
    }
}

// Walks at half pace: one call moves it and shows the first frame of its side, the next only shows
// the second. In the air it keeps its column, since the horizontal move needs footing.
void stepper(game_state* g, int slot) {
    object* o = &g->objects[slot];
    if (o->energy == 0) return die_from_frame(o, 5);
    approach_player(g, o);
    apply_gravity(o);
    gather_tile_boxes(g, slot);
    find_footing(g, slot);
    if (is_standing(o) && o->dx != 0) {
        uint8_t b = o->dx > 0 ? 1 : 3;
        if (o->frame == b) {
            o->frame = uint8_t(b + 1);  // the step in place
        } else {
            // After a turn the old frame belongs to the other side, so the first call in the new
            // direction moves at once.
            move_horizontally(g, slot);
            o->frame = b;
        }
    }
    if (o->dy != 0) move_vertically(g, slot);
}

// Runs frames 1, 2, 3, 2, 1, then rests in 1. Frame 2 comes twice, and aux tells the way up (0)
// from the way back (1).
void flame(game_state* g, int slot) {
    object* o = &g->objects[slot];
    if (o->frame == 1) {
        // Adding the slot puts flames out of step with each other: slot 3 flares at counter 9 or
        // 21, slot 4 at 8 or 20.
        if (uint16_t(slot + g->tick_counter) % 12 == 0) o->frame = 2, o->aux = 0;
    } else if (o->frame == 2) {
        o->frame = o->aux == 1 ? 1 : 3;
    } else if (o->frame == 3) {
        o->frame = 2, o->aux = 1;
    }
}

void piston(game_state* g, int slot) {
    object* o = &g->objects[slot];
    if (o->frame > 1) o->frame = next_frame(o->frame, frame_count(g, o->sprite));
    // Starts the stroke again at frame 2; the line above then runs it to the last frame and back
    // to 1, where it rests.
    if (uint16_t(slot + g->tick_counter) % 10 == 0) o->frame = 2;
    // The foot stays on base_y while the height changes: with base_y 100, a frame of 12 rows is
    // put at row 88.
    o->y = int16_t(o->base_y - object_frame(g, o)->rows);
}

void ball(game_state* g, int slot) {
    object* o = &g->objects[slot];
    // Restored on each call, so hits do not add up and the spawner's balls can start with energy
    // 0.
    o->energy = 1;
    int n = frame_count(g, o->sprite);
    // Rolling left plays the frames forwards and rolling right backwards; a ball falling straight
    // keeps its frame.
    if (o->dx < 0)
        o->frame = next_frame(o->frame, n);
    else if (o->dx > 0)
        o->frame = uint8_t(o->frame <= 1 ? n : o->frame - 1);
    // Both speeds are kept before gravity and the moves change them; the bounce and the turn below
    // need the old values.
    o->saved_dy = o->dy;
    o->saved_dx = o->dx;
    apply_gravity(o);
    gather_tile_boxes(g, slot);
    move_horizontally(g, slot);
    move_vertically(g, slot);
    find_footing(g, slot);
    if (is_standing(o)) {
        int s = o->saved_dy;  // 90 % of the speed it came down with, rounded
        // A speed of 14 gives -(126 + 5) / 10 = -13: the 5 rounds 12.6 up, as the division cuts
        // off the fraction.
        o->dy = int8_t(s >= 0 ? -(9 * s + 5) / 10 : -(9 * s - 5) / 10);
    }
    // A dx that the move has cleared means it was stopped sideways, so it rolls back the other
    // way. A ball that had no dx keeps falling straight.
    if (o->dx == 0 && o->dy != 0) o->dx = int8_t(-o->saved_dx);
}

void hopper(game_state* g, int slot) {
    object* o = &g->objects[slot];
    if (o->energy == 0) return die_from_frame(o, 2);
    face_player(g, o);
    apply_gravity(o);
    gather_tile_boxes(g, slot);
    move_horizontally(g, slot);
    move_vertically(g, slot);
    find_footing(g, slot);
    // Hops again on each landing. Gravity is added before the next move, so the first rise is 13
    // rows, not 15.
    if (is_standing(o)) o->dy = -15, o->aux = 0;
}

void bomber(game_state* g, int slot) {
    object* o = &g->objects[slot];
    // While aux runs down after a bomb it hangs still, and if its energy runs out in that time it
    // dies without dropping another.
    if (o->aux > 0) {
        o->aux--;
        if (o->energy == 0) die_from_frame(o, 5);
        return;
    }
    const object* p = player(g);
    // Steers 3 rows a call towards its height above the player: with the player at row 100 it
    // sinks from row 50 and climbs from row 70, since it aims for row 60.
    o->dy = int8_t(3 * sign(p->y - HOVER_ROWS - o->y));
    face_player(g, o);
    gather_tile_boxes(g, slot);
    o->frame = o->dx < 0 ? 2 : 1;
    move_horizontally(g, slot);
    move_vertically(g, slot);
    // Tested after the moves, so the bomb leaves from the column the bomber has just reached.
    if ((p->y > o->y && p->x == o->x) || o->energy == 0) {
        uint8_t f = o->frame;
        // Frames 3 and 4 are the dropping pictures of frames 1 and 2.
        o->frame = f == 1 ? 3 : 4;
        object* bomb = add_object_if_room(g, int16_t(f == 1 ? o->x + 1 : o->x), o->y, 1,
                                          uint8_t(o->sprite + 1), KIND_BOMB, 1);
        // Without a free slot there is no bomb, but the cool-down starts all the same.
        if (bomb) bomb->dy = BOMB_SPEED;
        o->aux = BOMBER_COOL_DOWN;
        if (o->energy == 0) die_from_frame(o, 5);  // after one last bomb
    }
}

void bomb(game_state* g, int slot) {
    object* o = &g->objects[slot];
    gather_tile_boxes(g, slot);
    move_vertically(g, slot);
    // No gravity acts on a bomb, so its dy is 0 only once the move has stopped it. It is then
    // removed at once, without the dying frames.
    if (o->dy == 0 || o->energy == 0) drop_object(g, slot);
}

// Unlike the stepper it moves sideways on each call, in the air too; only the change of legs needs
// footing.
void walker(game_state* g, int slot) {
    object* o = &g->objects[slot];
    if (o->energy == 0) return die_from_frame(o, 5);
    approach_player(g, o);
    apply_gravity(o);
    gather_tile_boxes(g, slot);
    find_footing(g, slot);
    if (o->dx != 0) {
        uint8_t b = o->dx > 0 ? 1 : 3;
        o->frame = is_standing(o) && o->frame == b ? uint8_t(b + 1) : b;
    }
    if (o->dy != 0) move_vertically(g, slot);
    move_horizontally(g, slot);
}

// Has no test of energy: it goes to and fro, with frames 1 to 3 to the left and 4 to 6 otherwise.
void pacer(game_state* g, int slot) {
    object* o = &g->objects[slot];
    gather_tile_boxes(g, slot);
    if (o->dx < 0)
        o->frame = o->frame == 1 || o->frame == 2 ? uint8_t(o->frame + 1) : 1;
    else
        o->frame = o->frame == 4 || o->frame == 5 ? uint8_t(o->frame + 1) : 4;
    o->saved_dx = o->dx;
    move_horizontally(g, slot);
    if (o->saved_dx == 0) o->saved_dx = -2;  // so that it sets off to the right
    // The move cleared dx, so it turns round: -1 becomes 1. From a standing start the -2 set above
    // becomes 2.
    if (o->dx == 0) o->dx = int8_t(-o->saved_dx);
}

void dropper(game_state* g, int slot) {
    object* o = &g->objects[slot];
    // The cool-down holds the open frame for the next three calls, so bombs come at most every
    // fourth call.
    if (o->aux > 0) {
        o->aux--;
        if (o->energy == 0) die_from_frame(o, 3);
        if (o->aux == 0) o->frame = 1;
        return;
    }
    int px = player(g)->x;
    // The bomb falls in the column to the right of its own, so a player in either of the two sets
    // it off. Running out of energy drops a last one.
    if (px == o->x || px == o->x + 1 || o->energy == 0) {
        o->frame = 2;
        object* b = add_object_if_room(g, int16_t(o->x + 1), int16_t(o->y + 10), 1,
                                       DROPPER_BOMB_SPRITE, KIND_BOMB, 2);
        if (b) b->dy = BOMB_SPEED;
        o->aux = DROPPER_COOL_DOWN;
        if (o->energy == 0) die_from_frame(o, 3);
    }
}

void flyer(game_state* g, int slot) {
    object* o = &g->objects[slot];
    if (o->energy == 0) return die_from_frame(o, 3);
    // Aims 5 rows below the player's top, 2 rows a call.
    o->dy = int8_t(2 * sign(player(g)->y + 5 - o->y));
    face_player(g, o);
    o->x = int16_t(o->x + o->dx);  // through walls
    move_vertically(g, slot);
    o->frame = o->dx > 0 ? 2 : 1;
}

void leaper(game_state* g, int slot) {
    object* o = &g->objects[slot];
    o->frame = next_frame(o->frame, frame_count(g, o->sprite));
    // Falling gains 2 a call but rising loses only 1, so the way up is slower than the way down.
    o->dy = int8_t(o->dy + (o->dy >= 0 ? 2 : 1));
    // Set after the speed change, so the leap starts at the full 14. The speeds 14, 13 and so on
    // down to 1 add up to 105 rows.
    if (o->y > LOWEST_ROW) o->dy = LEAPER_RISE;
    move_vertically(g, slot);
}

void flutterer(game_state* g, int slot) {
    object* o = &g->objects[slot];
    if (o->energy == 0) return die_from_frame(o, 7);
    gather_tile_boxes(g, slot);
    // Kept before the moves, which clear a speed when something is in the way; the lines below
    // tell a blocked move from one that never started.
    o->saved_dx = o->dx;
    o->saved_dy = o->dy;
    move_horizontally(g, slot);
    move_vertically(g, slot);
    const object* p = player(g);
    // Without a speed of its own it heads for the player: the sign is reversed here because the
    // line that sets dx reverses it again.
    if (o->saved_dx == 0) o->saved_dx = int8_t(-sign(p->x - o->x));
    if (o->saved_dy == 0) o->saved_dy = int8_t(-4 * sign(p->y - o->y));
    if (o->dx == 0) o->dx = int8_t(-o->saved_dx);
    if (o->dy == 0) o->dy = int8_t(-o->saved_dy);
    // Brings any vertical speed back to 4 rows a call, up or down.
    o->dy = int8_t(4 * sign(o->dy));
    int32_t left = g->scroll_column, right = left + SCREEN_COLUMNS - 1;
    // With scroll_column 10 it turns at columns 10 and 33. Only the exact edge column counts, so
    // one that starts outside can still fly in.
    if ((o->x == left && o->dx < 0) || (o->x == right && o->dx > 0)) o->dx = int8_t(-o->dx);
    if ((o->y <= FLUTTER_TOP && o->dy < 0) || (o->y >= FLUTTER_BOTTOM && o->dy > 0))
        o->dy = int8_t(-o->dy);
    if (o->dx == 0) return;
    // Wings: d, d + 1, d + 2, d + 1, d; aux marks the way back.
    uint8_t d = o->dx > 0 ? 1 : 4;
    if (o->aux == 1) {
        o->aux = 0, o->frame = d;
    } else if (d == 1 ? o->frame < 3 : (o->frame == 4 || o->frame == 5)) {
        o->frame++;
    } else {
        // Reached from the last wing frame, or from a frame of the other side after a turn:
        // heading left from frame 2 it shows 5 and then 4.
        o->frame = uint8_t(d + 1), o->aux = 1;
    }
}

// ---- the spawner's choice ---------------------------------------------------

// One row of a level group's choice table, for one value of the kind draw.
struct spawn_choice {
    int8_t kind;
    uint8_t sprite;    // the sprite when the sprite draw is not 0
    uint8_t sprite_b;  // the sprite when it is 0; 0 when nothing is drawn
    uint8_t energy;
    int8_t dy;         // set when not 0
    bool clear_aux;
    bool falling_ball;
};

// The numbers in these names are the sprites; where there are two, the second is used when the
// sprite draw is 0.
constexpr spawn_choice FLUTTER_42_3 = {KIND_FLUTTERER, 42, 3, 1, 4, false, false};
constexpr spawn_choice FLUTTER_12 = {KIND_FLUTTERER, 12, 0, 1, 4, false, false};
constexpr spawn_choice FLUTTER_43 = {KIND_FLUTTERER, 43, 0, 2, 4, false, false};
constexpr spawn_choice STEPPER_2 = {KIND_STEPPER, 2, 0, 2, 0, false, false};
constexpr spawn_choice STEPPER_38_7 = {KIND_STEPPER, 38, 7, 2, 0, false, false};
constexpr spawn_choice STEPPER_33 = {KIND_STEPPER, 33, 0, 2, 0, false, false};
constexpr spawn_choice BALL_8 = {KIND_BALL, 8, 0, 0, 0, false, true};
constexpr spawn_choice BALL_28 = {KIND_BALL, 28, 0, 0, 0, false, true};
constexpr spawn_choice BOMBER_10 = {KIND_BOMBER, 10, 0, 2, 0, true, false};
constexpr spawn_choice BOMBER_35 = {KIND_BOMBER, 35, 0, 2, 0, true, false};
constexpr spawn_choice BOMBER_35_10 = {KIND_BOMBER, 35, 10, 2, 0, true, false};
constexpr spawn_choice HOPPER_34_9 = {KIND_HOPPER, 34, 9, 3, 0, true, false};
constexpr spawn_choice WALKER_14 = {KIND_WALKER, 14, 0, 3, 0, false, false};
constexpr spawn_choice FLYER_19 = {KIND_FLYER, 19, 0, 4, 0, false, false};
constexpr spawn_choice JUMPER_29 = {KIND_JUMPER, 29, 0, 6, 0, false, false};

struct spawn_group {
    uint8_t first_level, last_level;
    // Must equal the number of entries listed in by_draw and not pass 13: the entries left over
    // are zero-filled and must not be drawn.
    uint8_t choices;  // the bound of the kind draw
    spawn_choice by_draw[13];
};

// Repeated entries are the weights: at levels 2 to 4 five draws of ten give a flutterer, two plus
// two a stepper and one a ball.
const spawn_group SPAWN_GROUPS[] = {
    {2, 4, 10, {FLUTTER_42_3, FLUTTER_42_3, FLUTTER_42_3, FLUTTER_42_3, FLUTTER_42_3, STEPPER_2,
                STEPPER_2, STEPPER_38_7, STEPPER_38_7, BALL_8}},
    {5, 7, 10, {FLUTTER_12, FLUTTER_12, FLUTTER_12, FLUTTER_12, FLUTTER_12, FLUTTER_12, BOMBER_10,
                BOMBER_10, BOMBER_10, HOPPER_34_9}},
    {9, 11, 10, {WALKER_14, WALKER_14, WALKER_14, WALKER_14, WALKER_14, BOMBER_35, BOMBER_35,
                 BOMBER_35, BOMBER_35, BALL_28}},
    {13, 15, 10, {STEPPER_33, STEPPER_33, STEPPER_33, STEPPER_33, STEPPER_33, BALL_8, BALL_8,
                  FLUTTER_42_3, FLUTTER_42_3, FLYER_19}},
    {17, 19, 13, {FLUTTER_12, FLUTTER_12, FLUTTER_43, FLUTTER_43, FLUTTER_43, FLUTTER_43,
                  BOMBER_35_10, BOMBER_35_10, BOMBER_35_10, HOPPER_34_9, JUMPER_29, FLYER_19,
                  FLYER_19}},
};

const spawn_group* spawn_group_of(int level) {
    for (const spawn_group& s : SPAWN_GROUPS)
        if (level >= s.first_level && level <= s.last_level) return &s;
    // A level between the groups, such as 8 or 12, has no spawner table.
    return nullptr;
}

// Draws the kind (and the sprite where the table offers two) for the object in slot.
bool choose_creature(game_state* g, object* o) {
    const spawn_group* group = spawn_group_of(g->level);
    if (!group) return false;  // the levels of chance 100 have no table
    const spawn_choice& c = group->by_draw[random_number(g, group->choices)];
    o->kind = c.kind;
    // The second draw is made only where there are two sprites, so the number of random numbers
    // used depends on the kind.
    o->sprite = c.sprite_b == 0 || random_number(g, 2) != 0 ? c.sprite : c.sprite_b;
    o->energy = c.energy;
    o->box_class = BOX_CREATURE;
    if (c.dy != 0) o->dy = c.dy;
    // The slot may hold a former object's aux, which a bomber would take for a cool-down still
    // running.
    if (c.clear_aux) o->aux = 0;
    // Replaces the row drawn by the spawner: the ball enters at the top, already at the speed
    // where gravity stops adding, and leans towards the player.
    if (c.falling_ball) {
        o->dy = 14;
        o->dx = int8_t(sign(player(g)->x - o->x));
        o->y = 0;
    }
    return true;
}

// A creature that would start inside a solid, platform or deadly tile, or left
// of the map, is not kept.
bool place_is_free(game_state* g, int slot) {
    const object* o = &g->objects[slot];
    // The test for negative columns must stand on its own: -1 / 2 is 0 and would pass as the first
    // map column.
    if (o->x < 0 || o->x / 2 > g->map.width) return false;
    // Drops the boxes gathered for other objects, so that only tiles around this one are tested.
    g->box_count = 0;
    gather_tile_boxes(g, slot);
    const sprite_frame* f = frame_of(g, o->sprite, 1);
    // Both edges are inclusive: 4 columns from column 10 end at 13, so a box starting at 13
    // overlaps and one starting at 14 does not.
    int32_t right = o->x + f->cols - 1, bottom = o->y + f->rows - 1;
    for (int k = 1; k <= g->box_count; k++) {
        const box* b = &g->boxes[k];
        if (b->left <= right && b->right >= o->x && b->top <= bottom && b->bottom >= o->y)
            return false;
    }
    return true;
}

}  // namespace

void apply_gravity(object* o) {
    // An even speed stops at 14, an odd one at 15, since 13 still gets its 2.
    if (o->dy < 14) o->dy = int8_t(o->dy + 2);
}

void face_player(const game_state* g, object* o) {
    // Gives 0 only in the very same column, while approach_player also stops one column to the
    // right of the player.
    o->dx = int8_t(sign(g->objects[PLAYER_SLOT].x - o->x));
}

void die_from_frame(object* o, uint8_t frame) {
    o->frame = frame;
    // With the kind changed, update_creature no longer runs the creature's own behaviour. aux is
    // left alone, so a caller may set it before or after.
    o->kind = KIND_DYING;
}

void update_creature(game_state* g, int slot) {
    switch (g->objects[slot].kind) {
        case KIND_STEPPER: return stepper(g, slot);
        case KIND_JUMPER: return jumper(g, slot);
        case KIND_FLAME: return flame(g, slot);
        case KIND_PISTON: return piston(g, slot);
        case KIND_BALL: return ball(g, slot);
        case KIND_HOPPER: return hopper(g, slot);
        case KIND_BOMBER: return bomber(g, slot);
        case KIND_BOMB: return bomb(g, slot);
        case KIND_WALKER: return walker(g, slot);
        case KIND_PACER: return pacer(g, slot);
        case KIND_DROPPER: return dropper(g, slot);
        case KIND_FLYER: return flyer(g, slot);
        case KIND_LEAPER: return leaper(g, slot);
        case KIND_FLUTTERER: return flutterer(g, slot);
        // Kinds without a behaviour here, dying ones among them, are left as they are.
        default: return;
    }
}

void run_spawner(game_state* g) {
    int chance = g->spawn_chance;
    if (chance == SPAWN_NEVER) return;
    // A larger spawn_chance makes creatures rarer. The draw comes before the test for room, so a
    // random number is used even when the slots are full.
    if (random_number(g, uint16_t(chance)) != 0) return;
    // Objects fill the slots up to and including object_count, so the last usable one is
    // OBJECT_SLOTS - 1.
    if (g->object_count >= OBJECT_SLOTS - 1) return;
    int slot = g->object_count + 1;
    g->object_count = uint8_t(slot);
    object* o = &g->objects[slot];
    // Clears what a former object left in the slot; choose_creature sets dy only for kinds that
    // start with one.
    o->dx = 0, o->dy = 0, o->frame = 1;
    // Just off one side of the screen: with scroll_column 10 it is column 6 or 34. Near the map's
    // left end the first can be negative, which place_is_free refuses.
    o->x = int16_t(g->scroll_column - 4 + 28 * random_number(g, 2));
    o->y = int16_t(random_number(g, SPAWN_ROWS));
    o->placed = 0;
    o->scene_id = next_scene_id(g);
    // Giving the slot back is all the undoing needed, as the next object overwrites it. There is
    // no second try in this call.
    if (!choose_creature(g, o) || !place_is_free(g, slot)) g->object_count--;
}
