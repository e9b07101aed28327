// Replays: the real game run on virtual time with scripted keys, in a child
// process, ending with a one-line dump of the game state that a test compares
// with the line it expects.
//
//     std::string line = run_replay({{0, KEY_ENTER, true}, {40, KEY_ENTER, false}},
//                                   {.dump_at = 3000});
//     EXPECT_EQ(line, "t=3000 at=poll level=1 x=64 ...");
//
// The child runs run_game (or another entry) on the build's open assets, or on
// a set the caller loaded. Its host clock moves only when the game sleeps; the
// script's key events reach the game at their virtual times; every present is
// counted and the last presented frame hashed.
//
// When: the dump is taken at the first poll, tick wait or key wait at or after
// `dump_at` (polls only once a wait's hook has handed the harness the state),
// or at the first tick or key wait where `dump_when` says so. run_replay_dumps
// takes one dump at each of `dumps_at` in one run, so a route's checkpoints
// cost one child.
//
// The line: t (virtual ms), at (tick0 or tick1: a tick wait in that mode; key:
// a key wait; poll: inside a wait; exit: the process ending), then the level,
// the player's x, y, pose, kind and energy, lives, score, exit reason,
// object_count, tick_counter, scroll_column, the mode, SMOOTH, the pacer's fps,
// the presents so far, the last frame's hash, the tone lists played and the
// stops asked of the sound host, and whatever `describe` adds.
//
// Without a dump the result says how the child ended: "exit 0" after a quit,
// "signal 6" after a failed CHECK, or a line starting "timeout" (the child
// stopped calling the host), "spinning" (a wait polled without sleeping),
// "virtual limit" or "lookahead" (a wait's hook ran in the lookahead copy,
// which must leave every wait before it starts). With `dump_at_exit` a quit
// gives "exit 0: " and the line of the live state as the process ended.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "host/host.h"

struct game_options;
struct game_state;

constexpr uint32_t REPLAY_NEVER = UINT32_MAX;
constexpr uint8_t REPLAY_CLOSE = 0;  // as a key code: the window's close button

// `code` is an XT scan code (KEY_* of host/keyboard.h) pressed (down) or
// released at `at` virtual milliseconds from the start; REPLAY_CLOSE asks to quit.
struct replay_key {
    uint32_t at;
    uint8_t code;
    bool down;
};

// Where a dump was taken: the tick wait's mode, a key wait, or the exit.
enum : int { REPLAY_TICK_PLAY = 0, REPLAY_TICK_TITLE = 1, REPLAY_KEY_WAIT = 2, REPLAY_EXIT = 4 };

struct replay_options {
    const char* assets = nullptr;   // folder; null: the build's open assets
    const asset_set* set = nullptr; // a set already loaded; then `assets` is not read
    bool original = false;
    bool smooth = true;
    bool smooth_stepping = true;
    int32_t fps = 0;  // 0: the default 30
    uint32_t seed = 1;
    const char* score_path = nullptr;  // null: a fresh file in a folder removed afterwards
    // The game's own start on a chosen level (game_options' start_level).
    uint8_t start_level = 0;
    int16_t start_x = 0, start_y = 0;
    bool scores_read_only = false;
    bool continue_game = false;        // --continue: from continue.dat beside the score file
    uint32_t start = 0;                // host time at virtual 0; near 2^32 to test the wrap
    uint32_t dump_at = REPLAY_NEVER;
    std::vector<uint32_t> dumps_at;  // rising times, for run_replay_dumps
    // Asked at every tick wait (mode 0 or 1) and key wait (REPLAY_KEY_WAIT).
    bool (*dump_when)(const game_state* g, int wait) = nullptr;
    // Called at every tick wait after the dump check, with the live state, which
    // it may change (to start a game at a chosen level, say); true ends the
    // level being played, as the game's own tick hook does.
    bool (*on_tick)(game_state* g, int mode) = nullptr;
    // Added to the dump line after a space: what a test needs beyond the usual.
    std::string (*describe)(const game_state* g) = nullptr;
    bool dump_at_exit = false;
    // The game's setting hook and its user, as game_options carries them.
    void (*setting_hook)(const game_state* g, int setting, void* user) = nullptr;
    void* setting_user = nullptr;
    uint32_t virtual_limit = 600000;  // ends a run that never dumps nor quits
    // Ends a child that stopped calling the host; under the thread sanitizer
    // on two busy cores the longest replays came close to 20 s.
    uint32_t real_limit_ms = 60000;
    // What the child runs; a stand-in lets the harness be tested on its own.
    int (*entry)(const asset_set* set, const game_options* options) = nullptr;  // null: run_game
};

std::string run_replay(const std::vector<replay_key>& script, const replay_options& options = {});
// A line for each of `dumps_at`; when the child ends before the last, the
// line that says how comes after those it took.
std::vector<std::string> run_replay_dumps(const std::vector<replay_key>& script, const replay_options& options);

// The dump line of a state, as a replay writes it.
std::string replay_dump(const game_state* g, uint32_t t, int wait, uint32_t presents,
                        uint32_t frame_hash, uint32_t plays = 0, uint32_t stops = 0);
// FNV-1a of a 320x200 frame.
uint32_t frame_hash(const uint8_t* frame);

// ---- the virtual host, also for tests that run waits in their own process ----

// A backend whose clock moves only by sleeps. The script is delivered one event
// per poll once its time has come; a sleep ends early at the next event's time. A wait that polls `spin_limit` times without
// sleeping is a fault: `spun` is set and, so that the test fails instead of
// hanging, the clock is pushed on by 1 ms at every further poll.
struct virtual_host {
    uint32_t start = 0;
    uint32_t now = 0;  // host time
    std::vector<replay_key> script;
    size_t next = 0;
    uint32_t polls_since_sleep = 0;
    uint32_t spin_limit = 100000;
    bool spun = false;
    uint32_t presents = 0;
    uint32_t slept = 0;  // total
    uint32_t plays = 0;  // tone lists handed to the sound host
    uint32_t stops = 0;
    std::function<void(uint32_t ms)> on_sleep;
    std::function<void(const uint8_t* frame)> on_present;
    std::function<void()> on_poll;
    // The next elapsed time a watcher wants to see the game at: a sleep ends
    // there as it does at an event, and the poll after it finds nothing.
    std::function<uint32_t()> look_at;

    uint32_t elapsed() const { return now - start; }
    void reset(uint32_t at = 0);
    // The backend for host_use_backend; it stays valid while this host lives.
    host_backend backend();
};
