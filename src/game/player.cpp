// The player's update, poses, drawing and IMPROVED smooth stepping.
#include "game/player.h"

#include <cstdlib>

#include "game/doors.h"
#include "game/game.h"
#include "game/items.h"
#include "game/level.h"
#include "game/movement.h"
#include "game/tunes.h"
#include "host/host.h"
#include "host/keyboard.h"
#include "render/scene.h"

namespace {

// Moves, poses and draws the player under one of two movement models that share the object in the
// player's slot. In the original model update_player moves it by whole columns once per game
// frame. With smooth stepping active, run_sub_steps moves it between updates in quarters of a
// frame, and update_player then settles the pose before handling bombs, doors, shots and touches.
// The pixel position is 8 * x + sub_x, and g->stepping also holds the clock, the vertical phase,
// the camera ends and the companion's trail. stepping_check switches between the models.
constexpr int BODY_W = 8 * BODY_COLS;  // the body in pixels, whatever the pose
constexpr int BODY_H = BODY_ROWS;
constexpr int STALL_MS = 220;  // two groups late: the missed sub-steps are dropped
constexpr int SUB_STEPS = 4;
constexpr uint8_t WALK_STEP = 8;  // the walking pose advances once per four sub-steps
constexpr int CAMERA_AHEAD = 112;  // the pixel camera keeps the player 64 to 112 pixels in
constexpr int CAMERA_BEHIND = 64;
// Twice the player's 2 pixels per sub-step, so the camera gains on a player who has outrun it.
constexpr int CAMERA_STEP = 4;
constexpr int COMPANION_REACH = 32;
constexpr uint8_t LAST_LEVEL = 20;
constexpr int16_t AUTO_SCROLL_FROM = 50;

object* player(game_state* g) { return &g->objects[PLAYER_SLOT]; }
const object* player(const game_state* g) { return &g->objects[PLAYER_SLOT]; }

bool key_down(const game_state* g, uint8_t code) { return g->keyboard.down[code] != 0; }

int8_t jump_speed(const game_state* g) { return g->high_jump_timer ? HIGH_JUMP_SPEED : JUMP_SPEED; }

// With dx at 0 the last pose decides, and poses 1 to 4 face right. Firing poses would count as
// left, so they are filtered out or cleared before this is asked.
bool facing_right(const object* p) { return p->dx > 0 || (p->dx == 0 && p->frame <= POSE_FALL_RIGHT); }

// Gravity, softer while Up holds a rise.
void fall(object* p, bool up) {
    p->dy = int8_t(fall_speed(p->dy, up));
}

// Each rising pose is numbered one below its falling pose, 3 under 4 and 7 under 8. A dy of 0 in
// the air shows the falling pose.
void airborne_pose(object* p) {
    uint8_t pose = facing_right(p) ? POSE_FALL_RIGHT : POSE_FALL_LEFT;
    p->frame = p->dy < 0 ? uint8_t(pose - 1) : pose;
}

// True on the first look after touching ground, while the falling pose is still set. The caller
// then picks a ground pose, so the landing sound plays once per landing.
bool landed(const object* p) { return p->frame == POSE_FALL_RIGHT || p->frame == POSE_FALL_LEFT; }

// The pose from the current dx, dy and footing; a firing pose is left alone.
void settle_pose(game_state* g, bool advance) {
    object* p = player(g);
    if (p->frame >= POSE_FIRE_RIGHT) return;
    if (!is_standing(p)) {
        airborne_pose(p);
        return;
    }
    if (landed(p)) queue_sound(g, SOUND_LANDING);
    uint8_t d = facing_right(p) ? POSE_STAND_RIGHT : POSE_STAND_LEFT;
    if (p->dx != 0 && (p->frame == d || p->frame == d + 1)) {
        // Switches between standing and walking, 1 and 2 or 5 and 6. Without advance the present
        // one stays, so the game-frame update does not speed up a walk timed by the sub-steps.
        if (advance) p->frame = p->frame == d ? uint8_t(d + 1) : d;
    } else {
        // Standing still, turning round and landing all restart from the standing pose.
        p->frame = d;
    }
}

// Landing on a creature: bounce, and the creature loses 2 energy.
void stomp(game_state* g) {
    object* p = player(g);
    p->dy = jump_speed(g);
    // Box 1 belongs to slot 2, box 2 to slot 3 and so on. This holds because object boxes are
    // gathered before tile boxes; changing that order would hurt the wrong object.
    int slot = p->box_index + 1;
    object* c = &g->objects[slot];
    // Items and creatures without energy still give the bounce, but take no damage and score
    // nothing.
    if (c->kind != KIND_ITEM && c->energy != 0) hurt_object(g, slot, 2);
    queue_sound(g, SOUND_STOMP);
}

// One whole frame of movement: gravity, sideways, vertical, then footing at the new place.
// step_among in the reach search repeats this order, so a change here must be made there too.
void move_original(game_state* g) {
    object* p = player(g);
    bool up = key_down(g, KEY_UP);
    fall(p, up);
    // Left and right held together cancel to 0.
    p->dx = int8_t(key_down(g, KEY_RIGHT) - key_down(g, KEY_LEFT));
    if (p->dx != 0) move_horizontally(g, PLAYER_SLOT);
    if (p->dy != 0) move_vertically(g, PLAYER_SLOT);
    find_footing(g, PLAYER_SLOT);
    if (is_standing(p)) {
        if (landed(p)) queue_sound(g, SOUND_LANDING);
        if (p->dx > 0)
            p->frame = p->frame == POSE_STAND_RIGHT ? POSE_WALK_RIGHT : POSE_STAND_RIGHT;
        else if (p->dx < 0)
            p->frame = p->frame == POSE_STAND_LEFT ? POSE_WALK_LEFT : POSE_STAND_LEFT;
        else
            p->frame = p->frame <= POSE_FALL_RIGHT ? POSE_STAND_RIGHT : POSE_STAND_LEFT;
        // Set after the vertical move, so the rise begins in the next frame.
        if (up) p->dy = jump_speed(g);
    } else {
        airborne_pose(p);
    }
    // A creature underfoot bounces the player whether or not Up is held, replacing the dy left by
    // the move.
    if (p->standing_on == BOX_CREATURE) stomp(g);
}

// ---- smooth stepping -------------------------------------------------------

int32_t pixel_x(const game_state* g) { return 8 * player(g)->x + g->stepping.sub_x; }

// Box columns are inclusive and 8 pixels wide: columns 4 to 5 cover pixels 32 to 47.
bool overlaps_body_columns(const box* b, int32_t px) { return 8 * b->left <= px + BODY_W - 1 && 8 * b->right + 7 >= px; }

// a * n / 4 rounded up, for a of 0 or more.
int32_t quarter_ceil(int32_t a, int32_t n) { return (a * n + 3) / 4; }

// Looks for a box whose top is exactly the row below the body, which is where vertical_sub_step
// leaves a body it has stopped. The first match wins, so an object's box comes before a tile's at
// the same height.
void landing_check(game_state* g) {
    object* p = player(g);
    smooth_stepping_block* s = &g->stepping;
    int32_t px = pixel_x(g);
    p->standing_on = 0;
    for (int k = 1; k <= g->box_count; k++) {
        const box* b = &g->boxes[k];
        if (b->box_class != BOX_SOLID && b->box_class != BOX_CREATURE && b->box_class != BOX_PLATFORM) continue;
        if (b->top != p->y + BODY_H || !overlaps_body_columns(b, px)) continue;
        p->standing_on = b->box_class;
        p->box_index = uint8_t(k);
        break;
    }
    if (is_standing(p)) {
        p->dy = 0;
        // Ends the group of quarters early, so the next fall or jump starts with a full one.
        s->v_phase = 0;
    } else if (p->standing_on == BOX_CREATURE) {
        // Kept by scene id and not by slot, because dropping an object moves another into its
        // slot. update_player clears it after the touch test.
        s->stomped_id = g->objects[p->box_index + 1].scene_id;
        stomp(g);
        // The bounce has begun, so the pose must be an airborne one and a held Up must not start a
        // second jump.
        p->standing_on = 0;
        s->v_phase = 0;
    }
}

// A quarter of the current vertical movement.
void vertical_sub_step(game_state* g, bool up) {
    object* p = player(g);
    smooth_stepping_block* s = &g->stepping;
    // Gravity acts once per group of four quarters, as it does once per frame in the original
    // model. Applying it every sub-step would make falls four times as steep.
    if (s->v_phase == 0) {
        if (p->dy == 0) {
            landing_check(g);
            // On firm ground no gravity builds up and the phase stays at 0. A creature found here
            // has set a jump speed instead, and the movement goes on with it.
            if (is_standing(p)) return;
        }
        fall(p, up);
        s->v_moved = 0;
        s->v_cut = 0;
    }
    int32_t a = std::abs(p->dy), q = s->v_phase;
    // The differences of the rounded-up quarters add up to the whole movement: for a dy of 5 they
    // are 2, 1, 1 and 1.
    int32_t planned = quarter_ceil(a, q + 1) - quarter_ceil(a, q);
    if (p->dy < 0) planned = -planned;
    int32_t part = planned;
    int32_t px = pixel_x(g), y = p->y;
    // Stops the rise at the top limit. A player already at or above it does not move, and is not
    // pushed down.
    if (part < 0 && y + part < TOP_LIMIT) part = y > TOP_LIMIT ? TOP_LIMIT - y : 0;
    for (int k = 1; k <= g->box_count; k++) {
        const box* b = &g->boxes[k];
        if (!overlaps_body_columns(b, px)) continue;
        if (part > 0) {
            bool stops = b->box_class == BOX_SOLID || b->box_class == BOX_CREATURE || b->box_class == BOX_PLATFORM;
            // Shortens the fall so that the feet rest on the row above the box. Since part shrinks
            // as the loop runs, the nearest top decides, whatever the order of the boxes.
            if (stops && b->top > y + BODY_H - 1 && b->top <= y + BODY_H - 1 + part) part = b->top - y - BODY_H;
        } else if (part < 0 && b->box_class == BOX_SOLID) {
            if (b->bottom < y && b->bottom >= y + part) part = b->bottom - y + 1;
        }
    }
    p->y = int16_t(y + part);
    s->v_moved = int8_t(s->v_moved + part);
    s->v_phase = uint8_t((s->v_phase + 1) % SUB_STEPS);
    // A rise cannot land. A cut group stays in this branch even when its speed has become 0, so
    // the player hangs under the ceiling until the group ends instead of being checked for ground
    // at once.
    if (p->dy < 0 || s->v_cut) {
        p->standing_on = 0;
        // Cut short: the rest of the movement goes on at the speed achieved.
        if (part != planned) {
            // For example, a rise of 8 stopped one pixel into its second quarter has moved 3, so
            // dy becomes -3 and later quarters share out 3 instead of 8.
            p->dy = s->v_moved;
            s->v_cut = 1;
        }
        if (s->v_phase == 0 && p->dy == 0) landing_check(g);
    } else {
        landing_check(g);
    }
}

int32_t map_scroll_limit(const game_state* g) { return TILE_SIZE * (g->map.width - MIN_MAP_COLS); }

void move_camera(game_state* g, int32_t t) {
    smooth_stepping_block* s = &g->stepping;
    const object* p = player(g);
    // The last end becomes the new start, so successive steps join without a gap.
    s->step_from_x = s->step_to_x;
    s->step_from_y = s->step_to_y;
    s->step_from_scroll = s->step_to_scroll;
    int32_t px = pixel_x(g), c = s->step_from_scroll, target;
    // Past this column of the last level the camera follows the level's own scroll column instead
    // of the player.
    if (g->level == LAST_LEVEL && p->x > AUTO_SCROLL_FROM)
        target = 8 * g->scroll_column;
    else if (px - c > CAMERA_AHEAD)
        target = px - CAMERA_AHEAD;
    else if (px - c < CAMERA_BEHIND)
        target = px - CAMERA_BEHIND;
    else
        target = c;
    if (target < 0) target = 0;
    if (target > map_scroll_limit(g)) target = map_scroll_limit(g);
    // The speed limit comes after the map limits, so even a far target is approached by 4 pixels
    // at a time. With the camera at 100 and the player at 220, the target is 108 and the camera
    // moves to 104.
    if (target < c - CAMERA_STEP) target = c - CAMERA_STEP;
    if (target > c + CAMERA_STEP) target = c + CAMERA_STEP;
    s->step_to_scroll = target;
    s->step_to_x = px;
    s->step_to_y = p->y;
    s->step_time = t;
}

// The companion follows eight recorded sub-steps behind, and waits while the
// player stands unless it is in mid-air.
void follow_trail(game_state* g, bool moved) {
    smooth_stepping_block* s = &g->stepping;
    // Done before the early return, so a waiting companion has equal ends and holds still.
    s->companion_from = s->companion_to;
    uint8_t c = companion_pose(s->companion_to.pose);
    if (!moved && c != 3 && c != 6) return;
    // trail_index points at the oldest entry, which is read before the player's present place
    // overwrites it. Swapping the two would remove the delay.
    s->companion_to = s->trail[s->trail_index];
    s->trail[s->trail_index] = {pixel_x(g), player(g)->y, player(g)->frame};
    s->trail_index = uint8_t((s->trail_index + 1) % TRAIL_LENGTH);
}

void sub_step(game_state* g, int32_t t) {
    smooth_stepping_block* s = &g->stepping;
    object* p = player(g);
    // With the option off the keys are ignored, but the step still runs to bring the player onto a
    // column, where stepping_check can stop it.
    bool allowed = s->smooth_stepping && !g->original;
    bool right = allowed && (key_down(g, KEY_RIGHT) || s->right_pressed);
    bool left = allowed && (key_down(g, KEY_LEFT) || s->left_pressed);
    bool up = allowed && (key_down(g, KEY_UP) || s->up_pressed);
    // The pressed marks let a key tapped and released between two sub-steps count once. They are
    // cleared before the early return, so an old tap cannot act later.
    s->left_pressed = s->right_pressed = s->up_pressed = 0;
    if (!stepping_is_active(g) || p->energy == 0 || player_past_level_edge(g)) return;

    int dir = int(right) - int(left);
    // Going on from 2 pixels past column 5, the player passes 4, stored as column 6 with sub_x -4,
    // then -2, and stops at 0.
    if (dir == 0 && s->sub_x != 0) dir = s->last_dir;  // finish the column
    s->last_dir = int8_t(dir);
    // Gathered afresh because the player and the objects may have moved since the last sub-step.
    // Objects go first, as stomp relies on it.
    gather_object_boxes(g);
    gather_tile_boxes(g, PLAYER_SLOT);
    if (up && is_standing(p) && p->dy == 0) {
        p->dy = jump_speed(g);
        // Starts a fresh group, so the rise begins in this same sub-step.
        s->v_phase = 0;
    }

    int32_t px = pixel_x(g), d = 2 * dir;
    for (int k = 1; k <= g->box_count; k++) {
        const box* b = &g->boxes[k];
        if (b->box_class != BOX_SOLID || b->top > p->y + BODY_H - 1 || b->bottom < p->y) continue;
        int32_t wall_left = 8 * b->left, wall_right = 8 * b->right + 7;
        // Leaves the body flush against the wall; one already flush gives a d of 0. A wall the
        // body overlaps at the start does not match and so does not hold it.
        if (d > 0 && wall_left > px + BODY_W - 1 && wall_left <= px + BODY_W - 1 + d) d = wall_left - px - BODY_W;
        if (d < 0 && wall_right < px && wall_right >= px + d) d = wall_right + 1 - px;
    }
    int32_t n = px + d;
    // The nearest column: floor((n + 4) / 8), for negative n too.
    p->x = int16_t((n + 516) / 8 - 64);
    // For n = 44 the column is 6 and sub_x is -4; for n = -2 they are 0 and -2.
    s->sub_x = int8_t(n - 8 * p->x);

    // Follows the sideways move because it tests the columns at the new pixel position.
    vertical_sub_step(g, up);
    // Walking against a wall gives dx 0, so the player stands there instead of walking on the
    // spot.
    p->dx = int8_t(d != 0 ? dir : 0);
    s->walk_counter = uint8_t(s->walk_counter + 2);
    settle_pose(g, s->walk_counter >= WALK_STEP);
    if (s->walk_counter >= WALK_STEP) s->walk_counter = 0;

    move_camera(g, t);
    // Compares the ends that move_camera has just set, so the camera must move first.
    bool moved = s->step_to_x != s->step_from_x || s->step_to_y != s->step_from_y;
    follow_trail(g, moved);
}

// The plain reset, then the trail drawn from the companion to the player when
// the companion stands close by, so that it walks up instead of jumping.
void start_trail(game_state* g) {
    reset_stepping_trail(g);
    smooth_stepping_block* s = &g->stepping;
    const object* p = player(g);
    const object* c = &g->objects[COMPANION_SLOT];
    int32_t px = pixel_x(g), py = p->y;
    int32_t cx = 8 * c->x, cy = c->y - 3;
    if (std::abs(cx - px) > COMPANION_REACH || std::abs(cy - py) > COMPANION_REACH) return;
    for (int k = 0; k < TRAIL_LENGTH - 1; k++) {
        // With the companion 16 pixels to the left, the entries lie at -14, -12 and so on to -2, a
        // walking pace of 2 per sub-step. The last entry stays at the player.
        s->trail[k].x = px + (cx - px) * (TRAIL_LENGTH - 1 - k) / TRAIL_LENGTH;
        s->trail[k].y = py + (cy - py) * (TRAIL_LENGTH - 1 - k) / TRAIL_LENGTH;
    }
    s->companion_from = s->companion_to = {cx, cy, p->frame};
}

}  // namespace

bool update_player(game_state* g) {
    object* p = player(g);
    if (p->energy == 0) {
        p->sprite = SPRITE_PLAYER;
        p->frame = POSE_DEAD;
        // The changed kind also makes stepping_is_active false, which ends the sub-steps.
        p->kind = KIND_PLAYER_DEAD;
        return false;
    }
    // A firing pose lasts one frame.
    if (p->frame == POSE_FIRE_RIGHT || p->frame == POSE_FIRE_UP_RIGHT)
        p->frame = POSE_STAND_RIGHT;
    else if (p->frame >= POSE_FIRE_LEFT)
        p->frame = POSE_STAND_LEFT;
    // Swaps sprites 1 and 41 in turn, as 42 - 1 is 41 and 42 - 41 is 1, so the player blinks while
    // the timer runs.
    if (g->invulnerable_timer) p->sprite = uint8_t(SPRITE_PLAYER + SPRITE_PLAYER_INVULNERABLE - p->sprite);
    gather_object_boxes(g);
    gather_tile_boxes(g, PLAYER_SLOT);
    if (stepping_is_active(g))
        settle_pose(g, false);
    else
        move_original(g);
    use_bomb(g);
    // Entering a door ends the update before shots and touches.
    if (door_step(g)) return true;
    fire_shots(g);
    touch_test(g);
    // The mark has to outlive the sub-steps that set it and last through one touch test.
    g->stepping.stomped_id = 0;
    return false;
}

void draw_player(game_state* g) {
    const object* p = player(g);
    int32_t ox = 0, oy = 0;
    if (p->frame == POSE_FIRE_LEFT) ox = -2;
    if (p->frame == POSE_FIRE_UP_RIGHT || p->frame == POSE_FIRE_UP_LEFT) oy = -10;
    draw_sprite(g, SCENE_PLAYER, object_frame(g, p), p->x, p->y, ox, oy);
    draw_player_second_sprite(g, ox, oy);
}

void draw_player_second_sprite(game_state* g, int32_t offset_x, int32_t offset_y) {
    const object* p = player(g);
    uint8_t pose = p->frame;
    if (pose == POSE_DEAD) return;
    bool right = pose <= POSE_FALL_RIGHT || pose == POSE_FIRE_RIGHT || pose == POSE_FIRE_UP_RIGHT;
    int first = right ? 1 : 3;
    // Takes the body's offsets as a base; the lines below undo a firing body's shift of -2 columns
    // or -10 rows, so the second sprite does not jump with it.
    offset_x += right ? -1 : 2;
    if (pose == POSE_FALL_RIGHT || pose == POSE_FALL_LEFT) offset_y -= 3;
    if (pose == POSE_FIRE_RIGHT) offset_y -= 1;
    if (pose == POSE_FIRE_LEFT) offset_x += 2, offset_y -= 1;
    if (pose == POSE_FIRE_UP_RIGHT || pose == POSE_FIRE_UP_LEFT) offset_y += 10;
    int sprite = p->sprite == SPRITE_PLAYER ? SPRITE_SECOND : SPRITE_SECOND_INVULNERABLE;
    const sprite_frame* f = frame_of(g, sprite, first + g->screen.drawing_page);
    draw_sprite(g, SCENE_PLAYER_SECOND, f, p->x, p->y, offset_x, offset_y);
}

bool stepping_is_active(const game_state* g) {
    return g->stepping.stepping_active && g->objects[PLAYER_SLOT].kind == KIND_PLAYER;
}

void stepping_check(game_state* g) {
    smooth_stepping_block* s = &g->stepping;
    if (!s->stepping_active && s->smooth_stepping && !g->original && scene_count(&g->scenes) >= 1) {
        reset_player_smoothing(g);
        // Set after the reset, which would clear it again.
        s->stepping_active = 1;
        const object* p = player(g);
        s->step_to_x = s->step_from_x = 8 * p->x;
        s->step_to_y = s->step_from_y = p->y;
        s->step_to_scroll = s->step_from_scroll = 8 * g->scroll_column;
        s->step_clock = int32_t(host_ticks());
        start_trail(g);
    } else if (s->stepping_active && (!s->smooth_stepping || g->original) && s->sub_x == 0) {
        // Only on a column: until then the sub-steps carry the player on.
        s->stepping_active = 0;
    }
}

bool run_sub_steps(game_state* g) {
    if (!stepping_is_active(g)) return false;
    smooth_stepping_block* s = &g->stepping;
    const object* p = player(g);
    int16_t x = p->x;
    uint8_t pose = p->frame;
    int32_t now = int32_t(host_ticks());
    // After a long pause the clock restarts at the present, so the player does not race through
    // the steps missed.
    if (now - s->step_clock > STALL_MS) {
        s->step_clock = now;
        s->sub_step = 0;
    }
    for (;;) {
        // The four steps fall due at 0, 27, 55 and 82 ms of a group. Working from the group's
        // start keeps the rounding from adding up. next_sub_step_due must use the same sum.
        int32_t due = s->step_clock + (s->sub_step * SUB_STEP_MS_X4) / SUB_STEPS;
        if (!stepping_is_active(g) || now - due < 0) break;
        // Passes the due time, not the present one, so step times stay evenly spaced when several
        // run in a row.
        sub_step(g, due);
        if (++s->sub_step == SUB_STEPS) {
            s->sub_step = 0;
            s->step_clock += SUB_STEP_MS_X4;
        }
    }
    // Movement within a column is not reported.
    return p->x != x || p->frame != pose;
}

bool next_sub_step_due(const game_state* g, int32_t* due) {
    if (!stepping_is_active(g)) return false;
    const smooth_stepping_block* s = &g->stepping;
    *due = s->step_clock + (s->sub_step * SUB_STEP_MS_X4) / SUB_STEPS;
    return true;
}

void reset_player_smoothing(game_state* g) {
    uint8_t option = g->stepping.smooth_stepping;
    g->stepping = {};
    g->stepping.smooth_stepping = option;
}

void reset_stepping_trail(game_state* g) {
    smooth_stepping_block* s = &g->stepping;
    // With every entry equal, the value of trail_index does not matter.
    trail_point here = {pixel_x(g), player(g)->y, player(g)->frame};
    for (trail_point& t : s->trail) t = here;
    s->companion_from = s->companion_to = here;
}
