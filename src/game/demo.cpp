// Recorded demos: header, records, the streaming writer and reader, digests.
#include "game/demo.h"

#include <cerrno>
#include <cstdint>
#include <cstdarg>
#include <cstring>

#include "assets/assets.h"
#include "assets/files.h"
#include "assets/sha256.h"
#include "game/game.h"

namespace {

// One byte for the common record: a clock reading 0 to 63 ms after the last.
constexpr uint8_t SHORT_CLOCK_LIMIT = 0x40;
// The tags share one byte with short clock deltas: 0x00 to 0x3F are deltas, 0x40 to 0x47 single
// records, 0x50 to 0x5F runs of equal readings, 0x60 to 0x7F an empty poll with its reading. A new
// tag must keep out of these ranges, since demo_read tells records apart by range alone.
enum : uint8_t {
    TAG_CLOCK = 0x40,  // a varint delta follows
    TAG_NOTHING = 0x41,
    TAG_QUIT = 0x42,
    TAG_KEY_DOWN = 0x43,  // the code follows
    TAG_KEY_UP = 0x44,
    TAG_VSYNC = 0x45,  // a varint rate follows
    TAG_CHECK = 0x46,  // a varint frame and eight digest bytes follow
    TAG_END = 0x47,
    // The two commonest runs in one byte each: 2 to 17 readings that found
    // the clock where it was, and an empty poll with the reading after it
    // (0 to 31 ms on).
    TAG_SAME_CLOCK = 0x50,
    TAG_IDLE = 0x60,
};
// 0x50 stands for 2 readings, so 17 readings end at 0x5F, the last value below TAG_IDLE. A larger
// limit would run into the idle tags.
constexpr uint32_t SAME_CLOCK_MOST = 17;
constexpr uint32_t IDLE_DELTA_LIMIT = 32;
// Marks that no earlier record can take a merge; no offset into the buffer reaches it.
constexpr size_t NONE = SIZE_MAX;
// A tag, a varint of a full 32-bit value (five bytes) and a digest: 14 bytes, the size of the
// largest check or end record.
constexpr size_t LONGEST_RECORD = 1 + 5 + 8;
// Deltas are taken modulo 2^32, so a step back shows as a huge one: from 100 to 90 gives
// 0xFFFFFFF6. The upper half of the range is therefore read as backwards.
constexpr uint32_t BACKWARDS = 0x80000000u;
// A length byte, the name from offset 1, and the score's four bytes from offset 7.
constexpr int SCORE_RECORD = 11;

// Cuts a message that does not fit and still ends it with a zero, as long as size is not 0.
void say(char* msg, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(msg, size, format, args);
    va_end(args);
}

// Least significant byte first whatever the host's own order, so a recording reads the same on
// another machine: 0x12345678 becomes 78 56 34 12.
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (8 * i));
}

uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Seven bits a byte, lowest group first, with the top bit set on each byte but the last: 300
// becomes AC 02. Zero still takes one byte, and 32 bits take at most five.
size_t put_varint(uint8_t* p, uint32_t v) {
    size_t n = 0;
    while (v >= 0x80) {
        p[n++] = uint8_t(v | 0x80);
        v >>= 7;
    }
    p[n++] = uint8_t(v);
    return n;
}

// ---- the state digest --------------------------------------------------------

struct fnv {
    // The standard 64-bit FNV-1a starting value; the product below wraps modulo 2^64, as the hash
    // intends.
    uint64_t h = 14695981039346656037ull;
    void bytes(const void* data, size_t n) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <typename T>
    void value(T v) {
        // Hashes the value's bytes at the width of its type, so changing a field from 16 to 32
        // bits changes the digest even when the number stays the same. Give it scalars; a struct
        // would bring its padding along.
        bytes(&v, sizeof v);
    }
};

// ---- the assets digest ---------------------------------------------------------

template <typename T>
void add_value(sha256_state* s, T v) {
    sha256_add(s, &v, sizeof v);
}

// Goes row by row because rows lie stride bytes apart while w of them are picture; the bytes
// between stay out of the digest. The size goes first, so a 2 by 3 picture differs from a 3 by 2
// one with the same bytes.
void add_view(sha256_state* s, const image_view& v) {
    add_value(s, v.w);
    add_value(s, v.h);
    for (int32_t y = 0; y < v.h; y++) sha256_add(s, v.pixels + size_t(y) * size_t(v.stride), size_t(v.w));
}

void add_frame(sha256_state* s, const sprite_frame& f) {
    add_value(s, f.dx);
    add_value(s, f.dy);
    add_value(s, f.cols);
    add_value(s, f.rows);
    add_view(s, f.view);
}

}  // namespace

// The names carry their own article so that they fit into the middle of a sentence. They are
// string literals, so the caller has nothing to free.
const char* demo_record_name(uint8_t kind) {
    switch (kind) {
        case DEMO_CLOCK: return "a clock reading";
        case DEMO_NOTHING: return "an empty poll";
        case DEMO_QUIT: return "a quit request";
        case DEMO_KEY_DOWN: return "a key press";
        case DEMO_KEY_UP: return "a key release";
        case DEMO_VSYNC: return "a vertical-blank choice";
        case DEMO_CHECK: return "a state check";
        case DEMO_END: return "its end";
        default: return "an unknown record";
    }
}

// Fixed offsets, which demo_decode_header mirrors: magic 0, version 8, flags 9, rate 10, seed 14,
// assets digest 18, scores 50, start level 138, x 139, y 141, pose 143. A change to one side needs
// the same change to the other and a new DEMO_VERSION.
void demo_encode_header(const demo_header* h, uint8_t out[DEMO_HEADER_SIZE]) {
    std::memset(out, 0, DEMO_HEADER_SIZE);
    std::memcpy(out, DEMO_MAGIC, sizeof DEMO_MAGIC);
    out[8] = DEMO_VERSION;
    out[9] = uint8_t((h->original ? DEMO_FLAG_ORIGINAL : 0) | (h->smooth ? DEMO_FLAG_SMOOTH : 0) |
                     (h->smooth_stepping ? DEMO_FLAG_SMOOTH_STEPPING : 0) | (h->key_repeat ? DEMO_FLAG_KEY_REPEAT : 0) |
                     (h->no_sound ? DEMO_FLAG_NO_SOUND : 0));
    put32(out + 10, uint32_t(h->fps));
    put32(out + 14, h->seed);
    std::memcpy(out + 18, h->assets_digest, DEMO_DIGEST_BYTES);
    // The table as score.dat holds it.
    for (int i = 0; i < HIGH_SCORES; i++) {
        uint8_t* record = out + 50 + SCORE_RECORD * i;
        // The name is padded with spaces to its full width, so the length byte is what tells the
        // reader where it ends. strnlen keeps the count within the field when no zero is found.
        size_t length = strnlen(h->high_scores[i].name, NAME_LENGTH);
        record[0] = uint8_t(length);
        std::memset(record + 1, ' ', NAME_LENGTH);
        std::memcpy(record + 1, h->high_scores[i].name, length);
        put32(record + 7, uint32_t(h->high_scores[i].score));
    }
    out[138] = h->start_level;
    // The cast to uint16_t comes before the shift so that a negative place is split by its bit
    // pattern: -2 is 0xFFFE and is stored as FE FF.
    out[139] = uint8_t(uint16_t(h->start_x)), out[140] = uint8_t(uint16_t(h->start_x) >> 8);
    out[141] = uint8_t(uint16_t(h->start_y)), out[142] = uint8_t(uint16_t(h->start_y) >> 8);
    out[143] = h->start_pose;
}

// On failure h may be partly filled, so the caller should use it only after true. The tests go
// from the outside in: magic, version, full size, then each field's range.
bool demo_decode_header(const uint8_t* bytes, size_t size, const char* name, demo_header* h, char* msg,
                        size_t msg_size) {
    // The size is tested first, so memcmp does not read past a file shorter than the magic.
    if (size < sizeof DEMO_MAGIC || std::memcmp(bytes, DEMO_MAGIC, sizeof DEMO_MAGIC) != 0) {
        say(msg, msg_size, "%s: this is no recording of the game (it does not begin with \"BRIMDEMO\")", name);
        return false;
    }
    if (size < 9) {
        say(msg, msg_size, "%s: the recording ends inside its header", name);
        return false;
    }
    // Tested before the full size, so a recording of another version is named as such even if it
    // is shorter than this header.
    if (bytes[8] != DEMO_VERSION) {
        say(msg, msg_size, "%s: the recording is of format version %u; this game plays version %u only", name,
            unsigned(bytes[8]), unsigned(DEMO_VERSION));
        return false;
    }
    if (size < DEMO_HEADER_SIZE) {
        say(msg, msg_size, "%s: the recording ends inside its header", name);
        return false;
    }
    *h = {};
    uint8_t flags = bytes[9];
    // An unknown option is refused instead of ignored, since options change play and the playback
    // would drift from the recording.
    if (flags & ~DEMO_FLAGS_KNOWN) {
        say(msg, msg_size, "%s: the header's options hold unknown bits (0x%02x)", name, unsigned(flags));
        return false;
    }
    h->original = (flags & DEMO_FLAG_ORIGINAL) != 0;
    h->smooth = (flags & DEMO_FLAG_SMOOTH) != 0;
    h->smooth_stepping = (flags & DEMO_FLAG_SMOOTH_STEPPING) != 0;
    h->key_repeat = (flags & DEMO_FLAG_KEY_REPEAT) != 0;
    h->no_sound = (flags & DEMO_FLAG_NO_SOUND) != 0;
    h->fps = int32_t(get32(bytes + 10));
    if (h->fps != 0 && (h->fps < 10 || h->fps > 500)) {
        say(msg, msg_size, "%s: the header's frame rate %ld is impossible (0, or 10 to 500)", name, long(h->fps));
        return false;
    }
    h->seed = get32(bytes + 14);
    std::memcpy(h->assets_digest, bytes + 18, DEMO_DIGEST_BYTES);
    for (int i = 0; i < HIGH_SCORES; i++) {
        const uint8_t* record = bytes + 50 + SCORE_RECORD * i;
        uint32_t score = get32(record + 7);
        // The rule of score.dat.
        if (record[0] > NAME_LENGTH || (score & 0x80000000u)) {
            say(msg, msg_size, "%s: place %d of the header's high score table is impossible", name, i + 1);
            return false;
        }
        // The length was held to NAME_LENGTH just above, which bounds both this copy and the place
        // of the closing zero. The padding spaces are not copied.
        std::memcpy(h->high_scores[i].name, record + 1, record[0]);
        h->high_scores[i].name[record[0]] = 0;
        h->high_scores[i].score = int32_t(score);
    }
    h->start_level = bytes[138];
    // Goes through uint16_t to get the sign back: FE FF gives 0xFFFE, which is -2.
    h->start_x = int16_t(uint16_t(bytes[139] | bytes[140] << 8));
    h->start_y = int16_t(uint16_t(bytes[141] | bytes[142] << 8));
    h->start_pose = bytes[143];
    // A place on the level's map is checked against the map once it is loaded.
    bool at_title = h->start_level == 0 && h->start_x == 0 && h->start_y == 0 && h->start_pose == 0;
    // Level 0 means the title and allows nothing but zeros in the place and pose. A real level
    // needs a pose from 1 to MAX_SPRITE_FRAMES, while any x and y pass here.
    if (h->start_level > LEVEL_COUNT || (h->start_level == 0 && !at_title) ||
        (h->start_level != 0 && (h->start_pose < 1 || h->start_pose > MAX_SPRITE_FRAMES))) {
        say(msg, msg_size, "%s: the header's start (level %u at %d,%d) is impossible", name, unsigned(h->start_level),
            int(h->start_x), int(h->start_y));
        return false;
    }
    return true;
}

// ---- writing -------------------------------------------------------------------

bool demo_writer_open(demo_writer* w, const char* path, const demo_header* h, char* msg, size_t size) {
    // The state is set before the file is opened, so after a failed open the null file makes
    // demo_write, demo_writer_flush and demo_writer_close do nothing.
    w->file = nullptr;
    w->used = 0;
    w->clock = 0;
    w->flushed_at = 0;
    w->failed = false;
    w->error[0] = 0;
    w->last_poll = w->last_same = NONE;
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        say(msg, size, "%s: cannot write the recording (%s)", path, std::strerror(errno));
        return false;
    }
    // The buffer here is the only one: a write reaches the file when it is asked to.
    std::setvbuf(f, nullptr, _IONBF, 0);
    w->file = f;
    // The header takes the same way through the buffer as the records and is flushed at once, so a
    // file that cannot be written is reported before play begins.
    demo_encode_header(h, w->buffer);
    w->used = DEMO_HEADER_SIZE;
    if (!demo_writer_flush(w)) {
        say(msg, size, "%s: cannot write the recording (%s)", path, w->error);
        std::fclose(f);
        w->file = nullptr;
        return false;
    }
    return true;
}

// False once a write has failed or when no file is open. A failure is final: the bytes stay in the
// buffer, and demo_write returns early from then on, so the buffer does not grow.
bool demo_writer_flush(demo_writer* w) {
    if (w->failed || !w->file) return false;
    // Set even when the buffer is empty, so the time to the next flush counts from here.
    w->flushed_at = w->clock;
    // What left the buffer is no longer there to be merged with.
    w->last_poll = w->last_same = NONE;
    if (w->used == 0) return true;
    // A short write need not set errno. Clearing it first keeps an old error out of the message,
    // and EIO stands in when nothing was set.
    errno = 0;
    size_t wrote = std::fwrite(w->buffer, 1, w->used, w->file);
    if (wrote != w->used || std::fflush(w->file) != 0) {
        std::snprintf(w->error, sizeof w->error, "%s", std::strerror(errno ? errno : EIO));
        w->failed = true;
        return false;
    }
    w->used = 0;
    return true;
}

// Appends at buffer + used without a test for room, because the end of the previous call left
// space for the longest record. A clock reading may instead be merged into the last byte, in which
// case n stays 0 and used does not move.
void demo_write(demo_writer* w, const demo_record* r) {
    if (w->failed || !w->file) return;
    uint8_t* p = w->buffer + w->used;
    size_t n = 0;
    // Both merge marks are taken and cleared before the switch, so they last for one record only.
    // A key event between two equal readings thus ends the run and keeps the order of events
    // intact.
    size_t poll_at = w->last_poll, same_at = w->last_same;
    w->last_poll = w->last_same = NONE;
    switch (r->kind) {
        case DEMO_CLOCK: {
            // Unsigned subtraction carries across the wrap of the millisecond clock: from
            // 0xFFFFFFF0 to 0x10 is a delta of 32.
            uint32_t delta = r->value - w->clock;
            w->clock = r->value;
            // With an empty buffer this is NONE - 1, which differs from a mark of NONE; plain NONE
            // would match it and index far outside the buffer.
            size_t last = w->used > 0 ? w->used - 1 : NONE - 1;
            if (delta < IDLE_DELTA_LIMIT && poll_at == last) {
                // The empty poll's single byte is overwritten in place: a poll followed by a
                // reading 16 ms on becomes 0x70. No merge mark is set, so an equal reading after
                // it starts a new record.
                w->buffer[last] = uint8_t(TAG_IDLE + delta);
            } else if (delta == 0 && same_at == last && w->buffer[last] == 0) {
                // A lone zero delta turns into the run of two. Further equal readings count the
                // byte up to 0x5F, which is 17 readings; the eighteenth falls through to a fresh
                // zero byte.
                w->buffer[last] = TAG_SAME_CLOCK;
                w->last_same = last;
            } else if (delta == 0 && same_at == last && w->buffer[last] < TAG_SAME_CLOCK + SAME_CLOCK_MOST - 2) {
                w->buffer[last]++;
                w->last_same = last;
            } else if (delta < SHORT_CLOCK_LIMIT) {
                // Only a zero delta can start a run, so only its offset is remembered.
                if (delta == 0) w->last_same = w->used;
                p[n++] = uint8_t(delta);
            } else {
                // For example, a reading 300 ms after the last is written as 40 AC 02.
                p[n++] = TAG_CLOCK;
                n += put_varint(p + n, delta);
            }
            break;
        }
        case DEMO_NOTHING:
            // The offset of the tag itself, taken before used moves on, for a reading that may
            // follow directly.
            w->last_poll = w->used;
            p[n++] = TAG_NOTHING;
            break;
        case DEMO_QUIT: p[n++] = TAG_QUIT; break;
        case DEMO_KEY_DOWN:
        case DEMO_KEY_UP:
            p[n++] = r->kind == DEMO_KEY_DOWN ? TAG_KEY_DOWN : TAG_KEY_UP;
            p[n++] = uint8_t(r->value);
            break;
        case DEMO_VSYNC:
            p[n++] = TAG_VSYNC;
            n += put_varint(p + n, r->value);
            break;
        case DEMO_CHECK:
        case DEMO_END:
            p[n++] = r->kind == DEMO_CHECK ? TAG_CHECK : TAG_END;
            n += put_varint(p + n, r->value);
            // Lowest byte first, the order in which demo_read puts the digest together again.
            for (int i = 0; i < 8; i++) p[n++] = uint8_t(r->digest >> (8 * i));
            break;
        // A kind it does not know adds nothing to the buffer.
        default: return;
    }
    w->used += n;
    // Flushing here, after the append, is what guarantees room for the next record. The time test
    // compares recorded readings, not the host's clock, so it runs only when a record is written,
    // and its unsigned difference also holds across a wrap.
    if (w->used + LONGEST_RECORD > sizeof w->buffer || w->clock - w->flushed_at >= DEMO_FLUSH_MS)
        demo_writer_flush(w);
}

// Must be called to get the last records into the file. A second call finds no file and returns
// false.
bool demo_writer_close(demo_writer* w) {
    if (!w->file) return false;
    bool ok = demo_writer_flush(w);
    // fclose stands first in the condition so that the file is closed even after a failed flush.
    // Its own error is stored only when the flush went well, which keeps the first cause in
    // w->error.
    if (std::fclose(w->file) != 0 && ok) {
        std::snprintf(w->error, sizeof w->error, "%s", std::strerror(errno));
        w->failed = true;
        ok = false;
    }
    w->file = nullptr;
    return ok;
}

// ---- reading -------------------------------------------------------------------

namespace {

// The next byte, -1 at the end of the data (or a read error, which the
// reader remembers).
int next_byte(demo_reader* r) {
    // The used-up block is added to offset before the refill, so position stays right across
    // blocks. At the end of the file filled becomes 0, and further calls return -1 without moving
    // the position.
    if (r->at == r->filled) {
        r->offset += r->filled;
        r->at = 0;
        r->filled = std::fread(r->buffer, 1, sizeof r->buffer, r->file);
        if (r->filled == 0) {
            if (std::ferror(r->file)) r->read_error = true;
            return -1;
        }
    }
    return r->buffer[r->at++];
}

// The file offset of the next byte to be read. demo_read takes it before the tag so that its
// messages can name the start of the record.
uint64_t position(const demo_reader* r) { return r->offset + r->at; }

// Tells a failing disk from a file that simply stops, and returns DEMO_READ_BAD so that callers
// can return its result directly.
demo_read_result cut_short(demo_reader* r, char* msg, size_t size) {
    if (r->read_error)
        say(msg, size, "%s: reading the recording failed at byte %llu", r->name, (unsigned long long)position(r));
    else
        say(msg, size, "%s: the recording ends inside a record at byte %llu; it was cut short", r->name,
            (unsigned long long)position(r));
    return DEMO_READ_BAD;
}

// A varint of at most 32 bits; false when cut short or too long.
bool read_varint(demo_reader* r, uint32_t* out, bool* cut) {
    // Wider than the result, because five groups of seven bits make 35 and the excess has to be
    // seen to be refused.
    uint64_t v = 0;
    *cut = false;
    // Reverses put_varint: AC 02 gives 0x2C + (2 << 7) = 300. A fifth byte that still has its top
    // bit set ends the loop, and the result is false with cut unset, which callers report as
    // malformed.
    for (int shift = 0; shift < 35; shift += 7) {
        int b = next_byte(r);
        if (b < 0) {
            *cut = true;
            return false;
        }
        v |= uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80)) {
            if (v > 0xFFFFFFFFull) return false;
            *out = uint32_t(v);
            return true;
        }
    }
    return false;
}

}  // namespace

// On false the stream is still open and held in r->file, so demo_reader_close has to follow, as
// demo_reader_open does it.
bool demo_reader_start(demo_reader* r, std::FILE* file, const char* name, char* msg, size_t size) {
    r->file = file;
    r->name = name;
    r->at = r->filled = 0;
    r->offset = 0;
    r->read_error = false;
    r->clock = 0;
    r->ended = false;
    r->pending_same = 0;
    r->pending_idle = false;
    r->idle_delta = 0;
    // Must come before the first read from the stream. The reader fills its own buffer, so a
    // second one inside stdio would only copy the bytes twice.
    std::setvbuf(file, nullptr, _IONBF, 0);
    uint8_t bytes[DEMO_HEADER_SIZE];
    size_t got = 0;
    // Reading through next_byte leaves the bytes after the header in the buffer, where demo_read
    // goes on. A short file ends the loop early, and demo_decode_header judges it by the count.
    for (; got < sizeof bytes; got++) {
        int b = next_byte(r);
        if (b < 0) break;
        bytes[got] = uint8_t(b);
    }
    // Tested before the empty case, since an error on the very first read also leaves got at 0.
    if (r->read_error) {
        say(msg, size, "%s: reading the recording failed", name);
        return false;
    }
    if (got == 0) {
        say(msg, size, "%s: the recording is empty", name);
        return false;
    }
    return demo_decode_header(bytes, got, name, &r->header, msg, size);
}

// On failure nothing stays open and r->file is null, so a later demo_reader_close does no harm.
bool demo_reader_open(demo_reader* r, const char* path, char* msg, size_t size) {
    bool not_regular = false;
    std::FILE* f = open_regular_file(path, &not_regular);
    r->file = nullptr;
    if (!f) {
        if (not_regular)
            say(msg, size, "%s: this is no regular file", path);
        else
            say(msg, size, "%s: cannot open the recording (%s)", path, std::strerror(errno));
        return false;
    }
    if (!demo_reader_start(r, f, path, msg, size)) {
        demo_reader_close(r);
        return false;
    }
    return true;
}

// Gives back one record per call, undoing the merging of demo_write, so the caller sees the
// records as they were first handed over. DEMO_READ_END_OF_DATA comes at a clean record boundary
// even without a trailer; r->ended tells whether the trailer was read.
demo_read_result demo_read(demo_reader* r, demo_record* out, char* msg, size_t size) {
    // The readings a one-byte run still holds.
    if (r->pending_same > 0 || r->pending_idle) {
        // The poll was given by the call before; its reading moves the clock only now. The two
        // kinds of pending readings do not occur together, because no new tag is read until they
        // are used up.
        if (r->pending_idle) {
            r->pending_idle = false;
            r->clock += r->idle_delta;
        } else {
            r->pending_same--;
        }
        *out = {DEMO_CLOCK, r->clock, 0};
        return DEMO_READ_RECORD;
    }
    uint64_t start = position(r);
    int tag = next_byte(r);
    if (tag < 0) {
        // next_byte returns -1 for both, but only a true end of file between records is a normal
        // end.
        if (r->read_error) return cut_short(r, msg, size);
        return DEMO_READ_END_OF_DATA;
    }
    if (r->ended) {
        say(msg, size, "%s: the recording goes on past its end, at byte %llu", r->name, (unsigned long long)start);
        return DEMO_READ_BAD;
    }
    *out = {};
    bool cut = false;
    uint32_t v = 0;
    // Below 0x40 the tag is itself the delta; after TAG_CLOCK a varint replaces it.
    if (tag < SHORT_CLOCK_LIMIT || tag == TAG_CLOCK) {
        uint32_t delta = uint32_t(tag);
        if (tag == TAG_CLOCK && !read_varint(r, &delta, &cut)) {
            if (cut) return cut_short(r, msg, size);
            say(msg, size, "%s: the clock reading at byte %llu is malformed", r->name, (unsigned long long)start);
            return DEMO_READ_BAD;
        }
        if (delta >= BACKWARDS) {
            say(msg, size, "%s: the clock runs backwards at byte %llu", r->name, (unsigned long long)start);
            return DEMO_READ_BAD;
        }
        r->clock += delta;
        out->kind = DEMO_CLOCK;
        out->value = r->clock;
        return DEMO_READ_RECORD;
    }
    if (tag >= TAG_SAME_CLOCK && tag < TAG_SAME_CLOCK + int(SAME_CLOCK_MOST) - 1) {
        // This call gives the first reading and the rest stay pending: 0x50 leaves 1, for 2 in
        // all, and 0x5F leaves 16, for 17.
        r->pending_same = uint32_t(tag - TAG_SAME_CLOCK) + 1;
        *out = {DEMO_CLOCK, r->clock, 0};
        return DEMO_READ_RECORD;
    }
    if (tag >= TAG_IDLE && tag < TAG_IDLE + int(IDLE_DELTA_LIMIT)) {
        r->pending_idle = true;
        // The delta is kept back until the next call, so the clock still stands at its old reading
        // while the caller handles the empty poll.
        r->idle_delta = uint32_t(tag - TAG_IDLE);
        out->kind = DEMO_NOTHING;
        return DEMO_READ_RECORD;
    }
    switch (tag) {
        case TAG_NOTHING: out->kind = DEMO_NOTHING; return DEMO_READ_RECORD;
        case TAG_QUIT: out->kind = DEMO_QUIT; return DEMO_READ_RECORD;
        case TAG_KEY_DOWN:
        case TAG_KEY_UP: {
            int code = next_byte(r);
            if (code < 0) return cut_short(r, msg, size);
            // Key codes run from 1 to KEY_CODES - 1; refusing others here means the caller is not
            // handed a code outside the key table.
            if (code < 1 || code >= KEY_CODES) {
                say(msg, size, "%s: the key event at byte %llu names the key code %d, which does not exist", r->name,
                    (unsigned long long)start, code);
                return DEMO_READ_BAD;
            }
            out->kind = tag == TAG_KEY_DOWN ? DEMO_KEY_DOWN : DEMO_KEY_UP;
            out->value = uint32_t(code);
            return DEMO_READ_RECORD;
        }
        case TAG_VSYNC:
            // One message serves both a malformed varint and a rate above the limit; cut sets the
            // truncated file apart. A rate of 0 is accepted.
            if (!read_varint(r, &v, &cut) || v > DEMO_MAX_VSYNC_HZ) {
                if (cut) return cut_short(r, msg, size);
                say(msg, size, "%s: the vertical-blank rate at byte %llu is impossible", r->name,
                    (unsigned long long)start);
                return DEMO_READ_BAD;
            }
            out->kind = DEMO_VSYNC;
            out->value = v;
            return DEMO_READ_RECORD;
        case TAG_CHECK:
        case TAG_END: {
            if (!read_varint(r, &v, &cut)) {
                if (cut) return cut_short(r, msg, size);
                say(msg, size, "%s: the frame number at byte %llu is malformed", r->name, (unsigned long long)start);
                return DEMO_READ_BAD;
            }
            uint64_t digest = 0;
            for (int i = 0; i < 8; i++) {
                int b = next_byte(r);
                if (b < 0) return cut_short(r, msg, size);
                digest |= uint64_t(b) << (8 * i);
            }
            out->kind = tag == TAG_CHECK ? DEMO_CHECK : DEMO_END;
            out->value = v;
            out->digest = digest;
            // From here on, another byte in the file makes the next call return DEMO_READ_BAD.
            if (tag == TAG_END) r->ended = true;
            return DEMO_READ_RECORD;
        }
        // Reached by the gap from 0x48 to 0x4F and by bytes from 0x80 up.
        default:
            say(msg, size, "%s: byte %llu holds a record of kind 0x%02x, which does not exist", r->name,
                (unsigned long long)start, unsigned(tag));
            return DEMO_READ_BAD;
    }
}

void demo_reader_close(demo_reader* r) {
    if (r->file) std::fclose(r->file);
    r->file = nullptr;
}

// ---- digests -------------------------------------------------------------------

uint64_t game_digest(const game_state* g) {
    fnv d;
    d.bytes(g->screen.pages, sizeof g->screen.pages);
    d.value(g->screen.drawing_page);
    d.value(g->screen.visible_page);
    d.bytes(g->keyboard.down, sizeof g->keyboard.down);
    d.value(g->random_state);
    for (const high_score& e : g->high_scores) {
        // The name as far as it goes: what lies past its end is nobody's.
        size_t n = strnlen(e.name, sizeof e.name);
        d.value(n);
        d.bytes(e.name, n);
        d.value(e.score);
    }
    d.value(g->sound_on);
    d.value(g->original);
    d.value(g->smooth);
    d.value(g->pacer.fps);
    d.value(g->level);
    d.value(g->map.width);
    d.bytes(g->map.tiles, sizeof g->map.tiles);
    d.bytes(g->item_flags, sizeof g->item_flags);
    d.value(g->object_count);
    for (const object& o : g->objects) {
        d.value(o.x), d.value(o.y), d.value(o.aux), d.value(o.energy), d.value(o.box_index);
        d.value(o.sprite), d.value(o.frame), d.value(o.saved_dx), d.value(o.saved_dy), d.value(o.dx);
        d.value(o.dy), d.value(o.base_y), d.value(o.kind), d.value(o.placed), d.value(o.box_class);
        d.value(o.standing_on);
    }
    d.value(g->shot_count);
    for (int i = 0; i < g->shot_count && i < MAX_SHOTS; i++) {
        const shot& s = g->shots[i];
        d.value(s.x), d.value(s.y), d.value(s.image), d.value(s.dy), d.value(s.dx);
    }
    d.value(g->entry.x), d.value(g->entry.y), d.value(g->entry.pose);
    d.value(g->exit_reason);
    d.value(g->lives);
    d.value(g->score);
    d.value(g->next_life_score);
    d.value(g->invulnerable_timer);
    d.value(g->high_jump_timer);
    d.bytes(g->carried, sizeof g->carried);
    d.value(g->companion_active);
    d.value(g->scroll_column);
    d.value(g->tick_counter);
    d.value(g->victory_countdown);
    d.value(g->tune_playing);
    d.value(g->tune_number);
    return d.h;
}

void asset_set_digest(const asset_set* set, uint8_t out[DEMO_DIGEST_BYTES]) {
    sha256_state s;
    sha256_start(&s);
    sha256_add(&s, set->palette.rgb, sizeof set->palette.rgb);
    add_value(&s, set->palette.colour_count);
    for (const sprite& sp : set->sprites) {
        add_value(&s, sp.frame_count);
        for (int32_t i = 0; i < sp.frame_count && i < MAX_SPRITE_FRAMES; i++) add_frame(&s, sp.frames[i]);
    }
    for (const sprite_frame& f : set->projectiles) add_frame(&s, f);
    for (const sprite_frame& f : set->digits) add_frame(&s, f);
    for (const tile_set& ts : set->tile_sets) {
        add_value(&s, ts.tile_count);
        for (int32_t i = 0; i < ts.tile_count && i < MAX_TILES; i++) {
            const tile& t = ts.tiles[i];
            add_value(&s, t.frame_count);
            add_value(&s, t.attribute);
            for (int k = 0; k < t.frame_count && k < MAX_TILE_FRAMES; k++) add_view(&s, t.frames[k]);
        }
    }
    for (const image_view& v : set->pictures) add_view(&s, v);
    for (const level_map& m : set->levels) {
        add_value(&s, m.width);
        sha256_add(&s, m.tiles, size_t(m.width) * MAP_ROWS);
    }
    sha256_finish(&s, out);
}

void digest_hex(const uint8_t digest[DEMO_DIGEST_BYTES], char out[2 * DEMO_DIGEST_BYTES + 1]) {
    for (size_t i = 0; i < DEMO_DIGEST_BYTES; i++) std::snprintf(out + 2 * i, 3, "%02x", digest[i]);
}
