// Recorded demos: the file's header and records, a writer and a reader that
// stream them through fixed buffers, and the digests of the game state and
// of the asset set that prove a playback went the way of its recording.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "base/bytes.h"
#include "base/fs.h"
#include "game/save.h"
#include "game/scores.h"

struct asset_set;
struct game_state;

constexpr uint8_t DEMO_MAGIC[8] = {'B', 'R', 'I', 'M', 'D', 'E', 'M', 'O'};
constexpr uint8_t DEMO_VERSION = 2;
// Version 1 is version 2 without the kept game: it still plays.
constexpr uint8_t DEMO_OLDEST_VERSION = 1;
constexpr size_t DEMO_HEADER_SIZE = 144;
// A state digest every 90 game frames, about ten seconds of play.
constexpr uint32_t DEMO_CHECK_FRAMES = 90;
constexpr size_t DEMO_BUFFER_SIZE = 65536;
constexpr uint32_t DEMO_FLUSH_MS = 1000;
constexpr uint32_t DEMO_MAX_VSYNC_HZ = 1000;
constexpr size_t DEMO_DIGEST_BYTES = 32;

enum : uint8_t {
    DEMO_FLAG_ORIGINAL = 1,
    DEMO_FLAG_SMOOTH = 2,
    DEMO_FLAG_SMOOTH_STEPPING = 4,
    DEMO_FLAG_KEY_REPEAT = 8,
    DEMO_FLAG_NO_SOUND = 16,
    DEMO_FLAG_CONTINUED = 32,  // version 2
    DEMO_FLAGS_KNOWN_1 = 31,
    DEMO_FLAGS_KNOWN = 63,
};

// What changes play besides the host's clock and events.
struct demo_header {
    uint8_t original;
    uint8_t smooth;
    uint8_t smooth_stepping;
    uint8_t key_repeat;
    uint8_t no_sound;  // the game began with the sound off
    // The first game went on from the game kept when the last one quit
    // (--continue); the kept game's bytes follow the header.
    uint8_t continued;
    int32_t fps;       // 0: the default 30
    uint32_t seed;
    uint8_t assets_digest[DEMO_DIGEST_BYTES];
    high_score high_scores[HIGH_SCORES];  // the table the game began with
    // 1 to 20: the first game began on this level at that place (--level);
    // 0: at the title, the place all zero.
    uint8_t start_level;
    int16_t start_x, start_y;
    uint8_t start_pose;
};

// One thing the host handed the game, or a mark the recorder set.
enum : uint8_t {
    DEMO_CLOCK,     // value: the reading, in host milliseconds
    DEMO_NOTHING,   // a poll that found no event
    DEMO_QUIT,      // a poll that found a quit request
    DEMO_KEY_DOWN,  // value: the XT code
    DEMO_KEY_UP,
    DEMO_VSYNC,  // value: the rate the vertical-blank choice gave
    DEMO_CHECK,  // value: the game frame; digest: the state at its tick wait
    DEMO_END,    // value: the frames played; digest: the state as the game quit
};

struct demo_record {
    uint8_t kind;
    uint32_t value;
    uint64_t digest;
};

enum demo_read_result { DEMO_READ_RECORD, DEMO_READ_END_OF_DATA, DEMO_READ_BAD };

// A name for the kind, for messages: "a clock reading", "a key press", ...
const char* demo_record_name(uint8_t kind);

// The header as its 144 bytes, and back. False with "NAME: ..." when the
// bytes are no header this game can play. A continued game's kept game
// follows the 144 bytes; the writer and reader below handle it.
void demo_encode_header(const demo_header* h, uint8_t out[DEMO_HEADER_SIZE]);
bool demo_decode_header(const uint8_t* bytes, size_t size, const char* name, demo_header* h, char* msg,
                        size_t msg_size);

// ---- records as bytes ------------------------------------------------------------

// The most bytes one record takes: a tag, a varint, a digest.
constexpr size_t DEMO_LONGEST_RECORD = 1 + 5 + 8;

// Packing is a function of the records alone. A one-byte run (readings of an
// unchanged clock, an empty poll and the reading after it) is held back until
// the record after it shows whether the run goes on.
struct demo_packer {
    uint32_t clock;  // the last reading packed
    uint8_t held;    // what is held back, if anything
    uint32_t same;   // readings of an unchanged clock held, with held == DEMO_HELD_SAME
};
enum : uint8_t { DEMO_HELD_NONE, DEMO_HELD_POLL, DEMO_HELD_SAME };

void demo_pack_start(demo_packer* p);
// Appends the bytes that `r` settles.
void demo_pack(demo_packer* p, const demo_record* r, byte_writer* out);
// Appends what is held back; no run goes on across it.
void demo_pack_settle(demo_packer* p, byte_writer* out);
// Bytes that demo_pack_settle would append: 0 or 1.
size_t demo_pack_held(const demo_packer* p);

struct demo_unpacker {
    uint32_t clock;
    bool ended;             // the trailer was read
    uint32_t pending_same;  // readings of an unchanged clock still to give
    bool pending_idle;      // the reading after an empty poll still to give
    uint32_t idle_delta;
};

void demo_unpack_start(demo_unpacker* u);
// The next record from `in`; END_OF_DATA when `in` is empty. A record cut by
// the end of `in` is BAD with in->short_read set. Messages name `name` and
// the byte's place in the file, `in` beginning at byte `base`.
demo_read_result demo_unpack(demo_unpacker* u, byte_reader* in, uint64_t base, const char* name, demo_record* out,
                             char* msg, size_t size);

// ---- writing -----------------------------------------------------------------

struct demo_writer {
    fs_file file;
    uint8_t buffer[DEMO_BUFFER_SIZE];
    size_t used;
    demo_packer packer;
    uint32_t flushed_at;  // the reading at the last flush
    bool failed;
    char error[256];  // why, once failed
};

// Called before play: opens `path` (replacing a file there) and writes the
// header through at once, with the `kept_size` bytes of the kept game after
// it when h->continued (none: 0). False with one sentence, and nothing open.
bool demo_writer_open(demo_writer* w, const char* path, const demo_header* h, char* msg, size_t size,
                      const uint8_t* kept = nullptr, size_t kept_size = 0);
// Appends a record; flushes at least once a second of the recorded clock and
// before the buffer fills. After a failure it writes nothing more; the
// caller sees `failed` and `error`.
void demo_write(demo_writer* w, const demo_record* r);
bool demo_writer_flush(demo_writer* w);
// Flushes and closes; false when anything failed on the way.
bool demo_writer_close(demo_writer* w);

// ---- reading -----------------------------------------------------------------

struct demo_reader {
    std::FILE* file;
    const char* name;  // for messages
    uint8_t buffer[DEMO_BUFFER_SIZE];
    size_t at, filled;
    uint64_t offset;  // of buffer[0] in the file
    bool read_error;
    bool at_end;  // the file has given all it holds
    demo_unpacker unpacker;
    demo_header header;
    // With header.continued: the kept game's bytes as the recording holds
    // them, unchecked (0: none was kept).
    uint8_t kept[SAVE_MAX_BYTES];
    uint32_t kept_size;
};

// Opens a regular file and reads its header and kept game. False with "PATH: ...".
bool demo_reader_open(demo_reader* r, const char* path, char* msg, size_t size);
// The same on a stream already open (the fuzz target's memory), which the
// reader then owns.
bool demo_reader_start(demo_reader* r, std::FILE* file, const char* name, char* msg, size_t size);
// The next record, the end of the data, or a fault described in `msg`.
// Nothing may follow the trailer.
demo_read_result demo_read(demo_reader* r, demo_record* out, char* msg, size_t size);
void demo_reader_close(demo_reader* r);

// ---- digests -------------------------------------------------------------------

// FNV-1a over the state's values field by field: never a pointer nor the
// padding between fields, so two builds of one source agree.
uint64_t game_digest(const game_state* g);
// SHA-256 over everything of the set the game can see: palette, frames with
// their offsets and pixels, tiles, pictures, levels.
void asset_set_digest(const asset_set* set, uint8_t out[DEMO_DIGEST_BYTES]);
// 64 lower-case hexadecimal digits.
void digest_hex(const uint8_t digest[DEMO_DIGEST_BYTES], char out[2 * DEMO_DIGEST_BYTES + 1]);
