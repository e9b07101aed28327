// The keys that save, load and rewind a game in play (IMPROVED mode), the
// game kept on quitting for the next start, and the rule that keeps aided
// games out of the high score table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/keyboard.h"

struct game_state;
struct rewind_ring;

// The XT codes the game reads for them (F2, F3, Delete unless moved).
constexpr uint8_t KEY_QUICK_SAVE = KEY_F2;
constexpr uint8_t KEY_QUICK_LOAD = KEY_F3;
constexpr uint8_t KEY_REWIND = KEY_DELETE;

enum : uint8_t { STATE_NONE = 0, STATE_SAVE = 1, STATE_LOAD = 2, STATE_CONTINUE = 3 };

// Called by run_game before play: the rewind's memory and the asset set's
// digest that every save carries. Saves in memory begin with `kept` (its
// `kept_size` bytes, at most SAVE_MAX_BYTES) as the game to continue, or none.
void state_keys_start(game_state* g, bool saves_in_memory, const uint8_t* kept, size_t kept_size);

bool is_state_key(uint8_t code);
// Called by pump_input for the three keys' presses and releases.
void state_key(game_state* g, uint8_t code, bool down);

// Called at the top of every play frame: serves the save or load asked for,
// keeps the frame for the rewind, and steps back while the rewind key is held.
void play_frame_point(game_state* g);

// Called when a game begins: it has no past to rewind, and is not aided.
void state_new_game(game_state* g);
// Called at game over and before the victory screen: nothing is left to continue.
void state_game_finished(game_state* g);
// Called by quit_game: the newest play frame becomes the game to continue.
void state_keep_on_quit(const game_state* g);
// The bytes that state_keep_on_quit would write, for a host that writes
// them itself; 0 when there is nothing to keep, `size` is too small, or the
// saves live in memory (a recording, whose game the disk never gets).
size_t state_kept_game(const game_state* g, uint8_t* out, size_t size);
// Called by new_game before the title: whether a game waits to be continued.
bool continue_waits(const game_state* g);

// The ring the rewind uses, for the benchmarks and tests.
rewind_ring* state_rewind_ring();
