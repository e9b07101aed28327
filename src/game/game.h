// The game state: one flat record that holds the whole running game, the
// options a host starts it with, the main loop and the lookahead.
#pragma once

#include <cstdint>
#include <type_traits>

#include "assets/assets.h"
#include "game/clock.h"
#include "game/items.h"
#include "game/level.h"
#include "game/object.h"
#include "game/player.h"
#include "game/scores.h"
#include "game/tunes.h"
#include "host/keyboard.h"
#include "render/render.h"
#include "render/scene.h"

struct game_state;

struct entry_point {
    int16_t x;
    int16_t y;
    uint8_t pose;
};

// Start-up settings handed to the game core.
struct game_options {
    uint32_t seed;
    const char* score_path;
    uint8_t key_repeat;
    uint8_t original;
    uint8_t smooth;
    uint8_t smooth_stepping;
    int32_t fps;  // 0: the default 30
    uint8_t no_sound;  // start with the sound off, as after Ctrl+S
    uint8_t timer;     // show the run timer (IMPROVED mode only), as after F4
    void* user_data;
    // Called at the start of every tick wait; true ends the level being played.
    bool (*tick_hook)(game_state* g, int mode, void* user_data);
    // Called at the start of every key wait.
    void (*key_hook)(game_state* g, void* user_data);
    // Called as each level begins to be played (LEVEL_BEGUN, the player placed)
    // and as it ends (LEVEL_ENDED, g->run.left_by saying how); never in the
    // lookahead copy.
    void (*level_hook)(const game_state* g, int event, void* user_data);
    // Called after the player changed a setting (SETTING_*), never in the
    // lookahead copy; the new value is in g.
    void (*setting_hook)(const game_state* g, int setting, void* setting_user);
    void* setting_user;
    // 1 to 20: the first game skips the title and starts on this level at
    // start_entry, with the weapon past level 1. 0: the title as usual.
    uint8_t start_level;
    entry_point start_entry;
    // The table is shown but never stored: a game that did not start fairly.
    uint8_t scores_read_only;
    // The table to start with; null reads it from score_path.
    const high_score* high_scores;
    // The first game goes on from the game kept when the last one quit (--continue).
    uint8_t continue_game;
    // Saves live in memory only, starting with none: a recording and its
    // playback see the same saves whatever lies on the disk.
    uint8_t saves_in_memory;
    // With saves_in_memory: the bytes of the game kept to continue that the
    // memory begins with (a recording that continues); null: none.
    const uint8_t* kept_game;
    uint32_t kept_game_size;
};

// The settings the player switches in play: F9, F6, F8, Ctrl+S and F4.
enum : int { SETTING_MODE = 0, SETTING_FPS = 1, SETTING_SMOOTH = 2, SETTING_SOUND = 3, SETTING_TIMER = 4 };

constexpr int ITEM_FLAGS = 86;  // numbered 1 to 85
constexpr int NOTICE_SIZE = 24;

// Why the last level ended; it chooses where the next one is entered.
enum : uint8_t { EXIT_LEFT = 0, EXIT_RIGHT = 1, EXIT_DOOR = 2, EXIT_DIED = 3 };

enum : int { LEVEL_BEGUN = 0, LEVEL_ENDED = 1 };

// How a level in play was left, for the level statistics. Ctrl+Q off the
// lobby is LEFT_RESTART; the program quitting ends a level as LEFT_QUIT.
enum : uint8_t {
    LEFT_NONE, LEFT_EDGE, LEFT_DOOR, LEFT_DEATH, LEFT_GAME_OVER, LEFT_VICTORY, LEFT_RESTART, LEFT_QUIT,
};

// Game time counts the world frames of play, two timer ticks each: the
// pause, the help and the screens between levels add nothing, and both modes
// count the same for the same play. None of it is part of the state digest.
struct run_record {
    uint32_t game_frames;   // since the game began
    uint32_t level_frames;  // since the level in play was entered
    uint32_t items_taken;   // since the game began
    uint8_t left_by;        // LEFT_*: set as the level in play ends
};


// Pointers lead only to the asset set, constant texts and the hooks, never into
// the record itself: a byte copy is a complete, independent game.
struct game_state {
    const asset_set* assets;
    ::screen screen;
    ::keyboard keyboard;
    uint32_t random_state;
    high_score high_scores[HIGH_SCORES];
    const char* score_path;
    uint8_t scores_read_only;
    // While the name entry is open: the name as typed so far, which a quit
    // then stores with the score.
    uint8_t entry_open;
    char entry_name[NAME_LENGTH + 1];
    uint8_t sound_on;
    void* user_data;
    bool (*tick_hook)(game_state* g, int mode, void* user_data);
    void (*key_hook)(game_state* g, void* user_data);
    void (*setting_hook)(const game_state* g, int setting, void* setting_user);
    void* setting_user;
    void (*level_hook)(const game_state* g, int event, void* user_data);
    uint8_t last_tick;
    uint8_t key_repeat;
    uint8_t repeat_key;
    int32_t repeat_due;
    uint8_t original;
    uint8_t smooth;
    uint8_t timer;  // the run timer is on; it shows in IMPROVED mode only
    smooth_stepping_block stepping;
    int32_t tick_start;

    // The game world.
    uint8_t level;  // 1 to 20
    const tile_set* level_tiles;
    level_map map;
    uint8_t spawn_chance;
    background_sprite background[MAX_BACKGROUND_SPRITES];
    uint8_t background_count;
    uint8_t item_flags[ITEM_FLAGS];
    object objects[OBJECT_SLOTS];
    uint8_t object_count;
    shot shots[MAX_SHOTS];
    uint8_t shot_count;
    box boxes[MAX_BOXES + 1];  // numbered from 1: entry 0 unused
    uint8_t box_count;
    entry_point entry;
    uint8_t exit_reason;
    uint8_t lives;
    int32_t score;
    int32_t next_life_score;
    uint8_t invulnerable_timer;
    uint8_t high_jump_timer;
    uint8_t carried[CARRIED_ITEMS];
    uint8_t companion_active;
    short_trail_point short_trail[3];  // entries 1 and 2
    uint8_t short_trail_index;
    int32_t scroll_column;
    uint16_t tick_counter;
    uint8_t victory_countdown;
    run_record run;
    uint8_t last_key;
    uint8_t help_requested;
    uint8_t score_changed;
    uint8_t full_redraw;

    // Sound.
    uint8_t sound_queue[SOUND_QUEUE_SLOTS];
    uint8_t sound_queue_count;
    uint8_t tune_playing;
    uint8_t tune_number;
    uint8_t jingle_playing;
    int32_t jingle_end;

    char notice_text[NOTICE_SIZE];
    int32_t notice_time;
    uint8_t paused;  // in Ctrl+P's key wait
    uint8_t lookahead;  // set only in the lookahead copy
    scene_list scenes;
    ::slide slide;
    frame_pacer pacer;
    uint8_t redraw;
    uint32_t next_scene_id;

    // Saves and the rewind (IMPROVED mode).
    uint8_t aided;          // a save was loaded or time rewound in this game
    uint8_t state_request;  // STATE_*, served at the top of the next play frame
    uint8_t rewind_held;
    uint8_t title_offer;    // the title offers to continue the last game
};

// The lookahead copies the state byte for byte.
static_assert(std::is_trivially_copyable_v<game_state>);

constexpr int PLAYER_SLOT = 1;
constexpr int COMPANION_SLOT = 0;

// Where a new game enters level 1.
constexpr entry_point GAME_START = {64, 50, POSE_STAND_RIGHT};

// Where a player entering `level` by its left edge stands: the first ground
// from the top under two clear rows, in the two tile columns the body covers
// at column 1. False when there is none.
bool left_edge_entry(const asset_set* set, int level, entry_point* out);
// Where a game started on `level` begins: the new game's start on level 1,
// the left edge on the others, else the first warp into it. False when the
// level offers none of them.
bool level_start_entry(const asset_set* set, int level, entry_point* out);

// Called by start-up with a set that passed the needs check. Games follow one
// another until the player quits; then it returns 0 (or end_game's status) to
// its caller, which ends the program.
int run_game(const asset_set* set, const game_options* options);

// Runs body(user) with the point that a quit returns to: the status the game
// ended with, or -1 when body returned by itself. run_game runs its games in
// it; the tests' worlds, stepped frame by frame, run in it too.
int play_until_quit(void (*body)(void* user), void* user);

// Called by the host's quit event, Ctrl+Q on level 1 and the door that ends the
// game. In the lookahead copy it only leaves the lookahead; during the name
// entry it first stores the score with the name typed so far. Then as end_game(0).
[[noreturn]] void quit_game(game_state* g);

// Called by quit_game, and by the playback when the recording ends the game
// from inside a host call: leaves every frame of the game for the return of
// play_until_quit, with `status`. Never in the lookahead copy, whose waits
// leave it before any host call.
[[noreturn]] void end_game(int status);

// Called by the option keys and Ctrl+S after the change: tells the host's
// setting hook, unless g is the lookahead copy, whose changes are thrown away.
void setting_changed(const game_state* g, int setting);

// Called first by every wait and by quit_game: in the lookahead copy it jumps
// back to run_lookahead, abandoning the copy; otherwise it does nothing.
void leave_lookahead(game_state* g);

// Called by update_interpolation: runs the next world frame on a byte copy of
// g and returns the newest scene it recorded, or null when there is none. The
// copy's waits jump straight back here, so nothing the world frame calls may
// own anything that needs cleaning up (no destructors, no locks).
const scene* run_lookahead(game_state* g);
// run_lookahead with `frame` in place of world_frame: lets the tests step the
// copy with frames that draw, wait or quit.
const scene* run_lookahead_with(game_state* g, bool (*frame)(game_state* g));
