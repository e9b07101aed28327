// Doors and warps: the warp table, finding the door in front of the player,
// the door step and the opening that warps them.
#include "game/doors.h"

#include "base/check.h"
#include "game/clock.h"
#include "game/game.h"
#include "game/level.h"
#include "game/player.h"
#include "game/tunes.h"
#include "host/keyboard.h"
#include "render/render.h"
#include "render/screens.h"

// The aux number of a door object ties the code together. door_step looks for an overlapping door
// while the player stands with Down held, deals with the numbers that show the scores or need a
// carried item, and passes the rest to enter_door. That draws the opening and stores the level,
// entry point and exit reason in the game state for the next level's set-up.
const warp WARPS[WARP_COUNT] = {
    {2, 10, 108},  {2, 10, 108},   {2, 10, 108},  {2, 10, 108},   {1, 44, 108},
    {17, 10, 108}, {16, 47, 108},  {14, 25, 108}, {12, 40, 108},  {13, 60, 92},
    {14, 287, 108}, {19, 9, 124},  {17, 77, 108}, {18, 153, 124}, {17, 133, 108},
    {19, 61, 60},  {18, 303, 124}, {20, 15, 124}, {18, 303, 28},
};

namespace {

constexpr uint32_t DOOR_PICTURE_MS = 200;

object* player(game_state* g) { return &g->objects[PLAYER_SLOT]; }

bool overlaps(const box* b, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return b->left <= right && b->right >= left && b->top <= bottom && b->bottom >= top;
}

}  // namespace

int find_door(game_state* g) {
    const object* p = player(g);
    const sprite_frame* f = object_frame(g, p);
    int32_t right = p->x + f->cols - 1, bottom = p->y + f->rows - 1;
    // Box k belongs to object slot k + 1, so box 1 gives slot 2. Where several doors overlap, the
    // lowest slot wins.
    for (int k = 1; k <= g->object_count - 1; k++)
        if (g->boxes[k].box_class == BOX_DOOR && overlaps(&g->boxes[k], p->x, p->y, right, bottom)) return k + 1;
    return 0;
}

bool door_step(game_state* g) {
    if (!g->keyboard.down[KEY_DOWN] || !is_standing(player(g))) return false;
    int slot = find_door(g);
    if (slot == 0) return false;
    int w = g->objects[slot].aux;
    if (w == WARP_HIGH_SCORES) {
        play_tune(g, TUNE_HIGH_SCORE);
        high_score_table(g, 1);
        play_tune(g, TUNE_TITLE);
        return false;
    }
    if ((w == WARP_NEEDS_KEY && !g->carried[CARRIED_KEY]) ||
        (w == WARP_NEEDS_COMPANION && !g->carried[CARRIED_COMPANION])) {
        queue_sound(g, SOUND_LOCKED);
        return false;
    }
    enter_door(g, slot);
    return true;
}

void enter_door(game_state* g, int slot) {
    const object* door = &g->objects[slot];
    const object* p = player(g);
    screen* s = &g->screen;
    int n = door->sprite < SPRITE_COUNT ? g->assets->sprites[door->sprite].frame_count : 0;
    // The loop flips the page before each picture, so this flip cancels its first one: from page 0
    // to 1, back to 0, then alternating.
    set_drawing_page(s, uint8_t(1 - s->drawing_page));
    // With 3 frames the pictures are 1, 2, 3, 3, the last frame staying twice as long; with none,
    // one pass asks for frame 0.
    for (int i = 1; i <= n + 1; i++) {
        set_drawing_page(s, uint8_t(1 - s->drawing_page));
        draw_map_at_column(s, g->level_tiles, &g->map, g->scroll_column, g->tick_counter);
        draw_sprite_at_column(s, frame_of(g, door->sprite, i < n ? i : n), door->x, door->y, g->scroll_column);
        draw_sprite_at_column(s, object_frame(g, p), p->x, p->y, g->scroll_column);
        draw_player_second_sprite(g, 0, 0);
        set_visible_page(s, s->drawing_page);
        delay_ms(g, DOOR_PICTURE_MS);
    }
    // quit_game does not return, so warp 4 never reaches the table lookup.
    if (door->aux == WARP_QUIT) quit_game(g);
    CHECK(door->aux >= 1 && door->aux <= WARP_COUNT);
    const warp* w = &WARPS[door->aux - 1];
    g->level = w->level;
    g->entry = {w->x, w->y, p->frame};
    g->exit_reason = EXIT_DOOR;
    g->run.left_by = LEFT_DOOR;
}
