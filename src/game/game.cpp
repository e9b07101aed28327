// The game core: set-up, the main loop of games and levels, new game, quitting
// and the lookahead.
#include "game/game.h"

#include <csetjmp>
#include <cstring>

#include "base/check.h"
#include "game/doors.h"
#include "game/input.h"
#include "game/state_keys.h"
#include "host/audio.h"
#include "render/screens.h"
#include "render/text.h"

namespace {

constexpr int32_t EXTRA_LIFE_STEP = 10000;
constexpr uint8_t NEW_GAME_LIVES = 6;
constexpr int MAP_PICTURE = 1;

// One instance each for the whole process: the live game, the copy the
// lookahead steps ahead, the point the copy's waits jump back to, and the
// point a quit returns to.
game_state live;
game_state ahead;
std::jmp_buf ahead_return;
bool ahead_running = false;
std::jmp_buf quit_return;
bool quit_armed = false;
int quit_status = 0;

void set_up(game_state* g, const asset_set* set, const game_options* o) {
    std::memset(static_cast<void*>(g), 0, sizeof *g);
    g->assets = set;
    g->random_state = o->seed;
    g->score_path = o->score_path;
    g->scores_read_only = o->scores_read_only;
    g->key_repeat = o->key_repeat;
    g->original = o->original;
    g->smooth = o->smooth;
    g->timer = o->timer;
    g->stepping.smooth_stepping = o->smooth_stepping;
    set_frame_rate(g, o->fps != 0 ? uint32_t(o->fps) : 30);
    g->user_data = o->user_data;
    g->tick_hook = o->tick_hook;
    g->key_hook = o->key_hook;
    g->setting_hook = o->setting_hook;
    g->level_hook = o->level_hook;
    g->setting_user = o->setting_user;
    g->sound_on = o->no_sound ? 0 : 1;
    audio_set_soft(!g->original);
    g->next_life_score = EXTRA_LIFE_STEP;
    screen_clear(&g->screen);
    draw_playfield_frame(&g->screen);
    g->scores_read_only = o->scores_read_only;
    if (o->high_scores)
        std::memcpy(g->high_scores, o->high_scores, sizeof g->high_scores);
    else
        load_high_scores(g->high_scores, g->score_path);
    state_keys_start(g, o->saves_in_memory, o->kept_game, o->kept_game_size);
}

// Lives, score and items of a fresh game, entered at `entry`.
void begin_game(game_state* g, entry_point entry) {
    g->entry = entry;
    g->exit_reason = EXIT_DOOR;
    g->tick_counter = 0;
    g->run = {};
    g->score = 0;
    set_lives(g, NEW_GAME_LIVES);
    for (int i = 1; i < ITEM_FLAGS; i++) g->item_flags[i] = 1;
    std::memset(g->carried, 0, sizeof g->carried);
    clear_items_panel(g);
    g->companion_active = 0;
    g->invulnerable_timer = 0;
    g->high_jump_timer = 0;
    state_new_game(g);
}

void new_game(game_state* g) {
    refill_energy(g);
    int place = score_place(g->high_scores, g->score);
    // An aided game's score never enters the table: aided and unaided games do not mix there.
    if (place >= 1 && place <= HIGH_SCORES && g->aided)
        show_notice(g, "AIDED: NOT LISTED");
    else if (place >= 1 && place <= HIGH_SCORES)
        enter_high_score(g, place);
    play_tune(g, TUNE_TITLE);
    begin_game(g, GAME_START);
    g->title_offer = continue_waits(g);
    title_screen(g);
    // The offer ends with the title; play does not begin under it.
    if (g->title_offer) g->notice_text[0] = 0;
    g->title_offer = 0;
}

// A game started on a chosen level: no title, and past the lobby the weapon
// a player would have found by then.
void start_game_on(game_state* g, uint8_t level, entry_point entry) {
    g->level = level;
    refill_energy(g);
    begin_game(g, entry);
    if (level > 1) show_item(g, ITEM_WEAPON, 0, 0);
}

// Leaving by an edge enters the neighbour at its other edge, keeping the
// height and pose; a door or a death re-enters at the stored entry point.
void place_player(game_state* g) {
    object* player = &g->objects[PLAYER_SLOT];
    if (g->exit_reason == EXIT_LEFT)
        g->entry = {int16_t(2 * g->map.width - 3), player->y, player->frame};
    else if (g->exit_reason == EXIT_RIGHT)
        g->entry = {1, player->y, player->frame};
    player->x = g->entry.x;
    player->y = g->entry.y;
    player->frame = g->entry.pose;
}

// A power-up still running when the player died leaves the panel with it.
void drop_power_ups(game_state* g) {
    if (g->high_jump_timer > 0) {
        erase_item(g, 1, 0, 1);
        erase_item(g, 1, 0, 0);
        g->high_jump_timer = 0;
    }
    if (g->invulnerable_timer > 0) {
        erase_item(g, 0, 1, 1);
        erase_item(g, 0, 1, 0);
        g->invulnerable_timer = 0;
    }
}

struct game_run {
    const asset_set* set;
    const game_options* options;
};

// Games follow one another until a quit jumps out of them (the set-up's host
// calls included: a playback may end there).
void play_games(void* user) {
    game_state* g = &live;
    const game_options* options = static_cast<game_run*>(user)->options;
    set_up(g, static_cast<game_run*>(user)->set, options);
    bool started = options->start_level >= 1 && options->start_level <= LEVEL_COUNT;
    bool continuing = !started && options->continue_game;
    for (;;) {
        g->level = 1;
        g->object_count = 0;
        add_object(g, 5, 80, POSE_STAND_RIGHT, SPRITE_PLAYER, KIND_PLAYER, 10);
        bool title = true;
        if (started) {
            start_game_on(g, options->start_level, options->start_entry);
            started = title = false;
        } else if (continuing) {
            // Level 1 is set up as a new game's; the first play frame then loads the kept game over it.
            start_game_on(g, 1, GAME_START);
            g->state_request = STATE_CONTINUE;
            continuing = title = false;
        }
        do {
            g->score_changed = 1;
            set_up_level(g);
            if (g->level == 1 && title) new_game(g);
            title = true;
            place_player(g);
            g->full_redraw = 1;
            set_drawing_page(&g->screen, 0);
            set_visible_page(&g->screen, 0);
            g->run.level_frames = 0;
            g->run.left_by = LEFT_NONE;
            if (g->level_hook) g->level_hook(g, LEVEL_BEGUN, g->user_data);
            play_level(g);
            object* player = &g->objects[PLAYER_SLOT];
            if (player->energy == 0) {
                lose_life_icon(g);
                refill_energy(g);
                drop_power_ups(g);
                g->run.left_by = g->lives == 0 ? LEFT_GAME_OVER : LEFT_DEATH;
            }
            if (g->level_hook) g->level_hook(g, LEVEL_ENDED, g->user_data);
            player->kind = KIND_PLAYER;
            if (g->level >= 2 && g->level <= 16) map_screen(g, MAP_PICTURE, true);
        } while (g->lives != 0);
        state_game_finished(g);
    }
}

}  // namespace

int play_until_quit(void (*body)(void* user), void* user) {
    CHECK(!quit_armed);
    quit_armed = true;
    if (setjmp(quit_return) != 0) {
        quit_armed = false;
        return quit_status;
    }
    body(user);
    quit_armed = false;
    return -1;
}

int run_game(const asset_set* set, const game_options* options) {
    game_run run = {set, options};
    return play_until_quit(play_games, &run);
}

bool left_edge_entry(const asset_set* set, int level, entry_point* out) {
    const level_map* map = &set->levels[level - 1];
    const tile_set* tiles = &set->tile_sets[LEVEL_TILE_SETS[level - 1]];
    auto attribute = [&](int c, int r) { return tiles->tiles[map->tiles[c * MAP_ROWS + r]].attribute; };
    auto clear = [&](int r) {
        for (int c = 0; c < 2; c++) {
            uint8_t a = attribute(c, r);
            if (a == ATTRIBUTE_SOLID || a == ATTRIBUTE_PLATFORM || a == ATTRIBUTE_DEADLY) return false;
        }
        return true;
    };
    for (int r = 2; r < MAP_ROWS; r++) {
        if (!clear(r - 2) || !clear(r - 1) || attribute(0, r) == ATTRIBUTE_DEADLY || attribute(1, r) == ATTRIBUTE_DEADLY)
            continue;
        for (int c = 0; c < 2; c++) {
            uint8_t a = attribute(c, r);
            if (a == ATTRIBUTE_SOLID || a == ATTRIBUTE_PLATFORM) {
                *out = {1, int16_t(16 * r - 20), POSE_STAND_RIGHT};
                return true;
            }
        }
    }
    return false;
}

bool level_start_entry(const asset_set* set, int level, entry_point* out) {
    if (level == 1) {
        *out = GAME_START;
        return true;
    }
    if (left_edge_entry(set, level, out)) return true;
    for (const warp& w : WARPS)
        if (w.level == level) {
            *out = {w.x, w.y, POSE_STAND_RIGHT};
            return true;
        }
    return false;
}

void quit_game(game_state* g) {
    leave_lookahead(g);
    if (g->entry_open) keep_high_score(g);
    state_keep_on_quit(g);
    end_game(0);
}

// Both jumps are longjmps rather than exceptions: they allocate nothing, and
// every frame they cross (the games' loop, the world's operations, the waits
// and the host calls inside them) is plain code over the state that owns
// nothing to clean up.
void end_game(int status) {
    CHECK(quit_armed);
    quit_status = status;
    std::longjmp(quit_return, 1);
}

void setting_changed(const game_state* g, int setting) {
    if (!g->lookahead && g->setting_hook) g->setting_hook(g, setting, g->setting_user);
}

void leave_lookahead(game_state* g) {
    if (!g->lookahead) return;
    CHECK(ahead_running);
    std::longjmp(ahead_return, 1);
}

const scene* run_lookahead(game_state* g) { return run_lookahead_with(g, world_frame); }

const scene* run_lookahead_with(game_state* g, bool (*frame)(game_state*)) {
    if (g->full_redraw) return nullptr;
    CHECK(!g->lookahead && !ahead_running);
    std::memcpy(static_cast<void*>(&ahead), g, sizeof ahead);
    ahead.lookahead = 1;
    ahead_running = true;
    if (setjmp(ahead_return) != 0) {
        ahead_running = false;
        return nullptr;
    }
    bool ended = frame(&ahead);
    ahead_running = false;
    if (ended || scene_count(&ahead.scenes) == 0) return nullptr;
    return scene_recent(&ahead.scenes, 0);
}
