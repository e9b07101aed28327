// Saved games: the portable file of a game in play (packed field by field,
// never a byte copy of the record), its checks on reading, and the two files
// beside score.dat that hold the quick save and the game to continue.
#pragma once

#include <cstddef>
#include <cstdint>

struct asset_set;
struct game_state;

constexpr uint8_t SAVE_MAGIC[8] = {'B', 'R', 'I', 'M', 'S', 'A', 'V', 'E'};
constexpr uint16_t SAVE_VERSION = 1;
constexpr size_t SAVE_HEADER_SIZE = 8 + 2 + 32 + 4;  // magic, version, asset digest, body length
constexpr size_t SAVE_DIGEST_SIZE = 32;
// The largest file: the fields and two pages that did not shrink at all.
constexpr size_t SAVE_MAX_BYTES = 136 * 1024;

constexpr const char* QUICK_SAVE_NAME = "quicksave.dat";
constexpr const char* CONTINUE_NAME = "continue.dat";

// Packs the game as it stands at the top of a play frame into `out`; `now` is
// the host time, against which the clocks in the state are kept. The length
// written, 0 when `size` is too small.
size_t pack_save(const game_state* g, const uint8_t assets_digest[32], uint32_t now, uint8_t* out, size_t size);

// Reads a file's bytes into `into`, which holds the live game: what a save
// does not hold (the host's links, the settings, the high score table, the
// keys held now) stays. `name` names the file in the one sentence that says
// why it was refused; then `into` is untouched.
bool unpack_save(const uint8_t* bytes, size_t size, const char* name, const uint8_t assets_digest[32], uint32_t now,
                 game_state* into, char* msg, size_t msg_size);

// Whether the bytes would load in a game on `set`, with unpack_save's checks
// and sentence: a recording's kept game is checked before play.
bool check_save(const uint8_t* bytes, size_t size, const char* name, const asset_set* set, char* msg,
                size_t msg_size);

// What a save holds, copied from one state of this process to another, the
// host times in it moved on by `clock_shift`: the rewind's way back.
void copy_saved_fields(game_state* to, const game_state* from, int32_t clock_shift);

// `name` beside the score file: "DIR/name" for "DIR/score.dat". False when it
// does not fit.
bool save_path_beside(const char* score_path, const char* name, char* out, size_t size);

// Writes the bytes beside the file and renames them over it: a crash or a
// full disk leaves the previous save whole. Allocates nothing.
bool write_save_file(const char* path, const uint8_t* bytes, size_t size, char* msg, size_t msg_size);
// The bytes read, -1 with the sentence (a missing file: *missing set).
long read_save_file(const char* path, uint8_t* bytes, size_t size, bool* missing, char* msg, size_t msg_size);
