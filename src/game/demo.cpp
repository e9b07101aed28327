// Recorded demos: header, records, the streaming writer and reader, digests.
#include "game/demo.h"

#include <cerrno>
#include <cstdint>
#include <cstdarg>
#include <cstring>

#include "assets/assets.h"
#include "assets/files.h"
#include "assets/sha256.h"
#include "base/bytes.h"
#include "base/settings.h"
#include "game/game.h"

namespace {

// One byte for the common record: a clock reading 0 to 63 ms after the last.
constexpr uint8_t SHORT_CLOCK_LIMIT = 0x40;
// The bytes 0x00 to 0x3F are clock steps in themselves, so the tags begin at 0x40. These values
// are the file format: moving one makes existing recordings unreadable.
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
    // The 32 possible steps take 0x60 to 0x7F, which puts the last byte in use at 0x7F.
    TAG_IDLE = 0x60,
};
// Runs of 2 to 17 fill the sixteen bytes 0x50 to 0x5F; a run of 18 would give 0x60, which is
// TAG_IDLE.
constexpr uint32_t SAME_CLOCK_MOST = 17;
constexpr uint32_t IDLE_DELTA_LIMIT = 32;
// Clock steps are differences modulo 2^32, so one with the top bit set stands for a step back: a
// reading 1 ms earlier than the last gives 0xFFFFFFFF.
constexpr uint32_t BACKWARDS = 0x80000000u;

void say(char* msg, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(msg, size, format, args);
    va_end(args);
}

// Seven bits go in each byte, the lowest first, and the top bit says that more follow: 300 becomes
// 0xAC 0x02. A 32-bit value takes at most five bytes.
void put_varint(byte_writer* w, uint32_t v) {
    while (v >= 0x80) {
        put_u8(w, uint8_t(v | 0x80));
        v >>= 7;
    }
    put_u8(w, uint8_t(v));
}

// A varint of at most 32 bits; false when cut short (in->short_read) or malformed.
bool get_varint(byte_reader* in, uint32_t* out) {
    // Five bytes carry 35 bits, so the sum is kept in 64 bits, where a value past 32 bits can be
    // seen and refused instead of losing its top.
    uint64_t v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        uint8_t b = get_u8(in);
        if (in->short_read) return false;
        v |= uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80)) {
            if (v > 0xFFFFFFFFull) return false;
            *out = uint32_t(v);
            return true;
        }
    }
    // A fifth byte that still announces another ends here with short_read clear, which is how the
    // callers tell a malformed number from one cut off by the end of the data.
    return false;
}

// The one byte of a run of `count` (2 to SAME_CLOCK_MOST) unchanged readings.
uint8_t same_clock_tag(uint32_t count) { return uint8_t(TAG_SAME_CLOCK + count - 2); }
bool is_same_clock_tag(int tag) { return tag >= same_clock_tag(2) && tag <= same_clock_tag(SAME_CLOCK_MOST); }
uint32_t same_clock_count(int tag) { return uint32_t(tag - TAG_SAME_CLOCK) + 2; }

// ---- the state digest --------------------------------------------------------

struct fnv {
    uint64_t h = 14695981039346656037ull;
    void bytes(const void* data, size_t n) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        // The byte is mixed in before the multiplication, so the order of the bytes counts as well
        // as their values.
        for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 1099511628211ull;
    }
    // Hashes the value as it lies in memory, so the width of its type is part of the digest:
    // widening a field of the game state changes the result even when its number stays the same.
    // Pass single values only, since a struct could bring its padding along.
    template <typename T>
    void value(T v) {
        bytes(&v, sizeof v);
    }
};

// ---- the assets digest ---------------------------------------------------------

template <typename T>
void add_value(sha256_state* s, T v) {
    sha256_add(s, &v, sizeof v);
}

// The size goes in ahead of the pixels, so a 2 by 3 picture differs from a 3 by 2 one with the
// same bytes. Rows are added one at a time because the stride may exceed the width, and what lies
// between rows must not count.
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

// The order of the fields here is the format, and demo_decode_header must read them in the same
// order. Everything but the high score table takes 56 bytes, which leaves 88 of the 144 for the
// table.
void demo_encode_header(const demo_header* h, uint8_t out[DEMO_HEADER_SIZE]) {
    byte_writer w = bytes_writer(out, DEMO_HEADER_SIZE);
    put_bytes(&w, DEMO_MAGIC, sizeof DEMO_MAGIC);
    put_u8(&w, DEMO_VERSION);
    // Any nonzero option sets its bit: smooth together with no_sound gives 2 + 16 = 18.
    put_u8(&w, uint8_t((h->original ? DEMO_FLAG_ORIGINAL : 0) | (h->smooth ? DEMO_FLAG_SMOOTH : 0) |
                       (h->smooth_stepping ? DEMO_FLAG_SMOOTH_STEPPING : 0) |
                       (h->key_repeat ? DEMO_FLAG_KEY_REPEAT : 0) | (h->no_sound ? DEMO_FLAG_NO_SOUND : 0) |
                       (h->continued ? DEMO_FLAG_CONTINUED : 0)));
    put_i32(&w, h->fps);
    put_u32(&w, h->seed);
    put_bytes(&w, h->assets_digest, DEMO_DIGEST_BYTES);
    for (const high_score& e : h->high_scores) put_high_score(&w, &e);
    put_u8(&w, h->start_level);
    put_i16(&w, h->start_x);
    put_i16(&w, h->start_y);
    put_u8(&w, h->start_pose);
}

bool demo_decode_header(const uint8_t* bytes, size_t size, const char* name, demo_header* h, char* msg,
                        size_t msg_size) {
    // The length is tested first, so the comparison does not read past the end of a shorter file.
    if (size < sizeof DEMO_MAGIC || std::memcmp(bytes, DEMO_MAGIC, sizeof DEMO_MAGIC) != 0) {
        say(msg, msg_size, "%s: this is no recording of the game (it does not begin with \"BRIMDEMO\")", name);
        return false;
    }
    // The version is byte 8, so nine bytes must be there before it is read. It is judged before
    // the full length, so that a short file of another version is reported by its version.
    if (size < 9) {
        say(msg, msg_size, "%s: the recording ends inside its header", name);
        return false;
    }
    uint8_t version = bytes[8];
    if (version < DEMO_OLDEST_VERSION || version > DEMO_VERSION) {
        say(msg, msg_size, "%s: the recording is of format version %u; this game plays versions %u to %u only", name,
            unsigned(version), unsigned(DEMO_OLDEST_VERSION), unsigned(DEMO_VERSION));
        return false;
    }
    if (size < DEMO_HEADER_SIZE) {
        say(msg, msg_size, "%s: the recording ends inside its header", name);
        return false;
    }
    *h = {};
    byte_reader in = bytes_reader(bytes, DEMO_HEADER_SIZE);
    skip_bytes(&in, sizeof DEMO_MAGIC + 1);
    uint8_t flags = get_u8(&in);
    // The continued bit (32) is known from version 2 on: a flags byte of 0x20 is refused in a
    // version 1 header and accepted in a version 2 one.
    if (flags & ~(version == 1 ? DEMO_FLAGS_KNOWN_1 : DEMO_FLAGS_KNOWN)) {
        say(msg, msg_size, "%s: the header's options hold unknown bits (0x%02x)", name, unsigned(flags));
        return false;
    }
    h->original = (flags & DEMO_FLAG_ORIGINAL) != 0;
    h->smooth = (flags & DEMO_FLAG_SMOOTH) != 0;
    h->smooth_stepping = (flags & DEMO_FLAG_SMOOTH_STEPPING) != 0;
    h->key_repeat = (flags & DEMO_FLAG_KEY_REPEAT) != 0;
    h->no_sound = (flags & DEMO_FLAG_NO_SOUND) != 0;
    h->continued = (flags & DEMO_FLAG_CONTINUED) != 0;
    h->fps = get_i32(&in);
    if (h->fps != 0 && (h->fps < SETTINGS_MIN_FPS || h->fps > SETTINGS_MAX_FPS)) {
        say(msg, msg_size, "%s: the header's frame rate %ld is impossible (0, or %d to %d)", name, long(h->fps),
            int(SETTINGS_MIN_FPS), int(SETTINGS_MAX_FPS));
        return false;
    }
    h->seed = get_u32(&in);
    get_bytes(&in, h->assets_digest, DEMO_DIGEST_BYTES);
    for (int i = 0; i < HIGH_SCORES; i++) {
        if (!get_high_score(&in, &h->high_scores[i])) {
            say(msg, msg_size, "%s: place %d of the header's high score table is impossible", name, i + 1);
            return false;
        }
    }
    h->start_level = get_u8(&in);
    h->start_x = get_i16(&in);
    h->start_y = get_i16(&in);
    h->start_pose = get_u8(&in);
    // A place on the level's map is checked against the map once it is loaded.
    bool at_title = h->start_level == 0 && h->start_x == 0 && h->start_y == 0 && h->start_pose == 0;
    // Level 0 goes only with a place and pose of zero, and a real level needs a pose from 1 to
    // MAX_SPRITE_FRAMES. Level 3 with pose 0 is refused, and so is level 0 with x at 5.
    if (h->start_level > LEVEL_COUNT || (h->start_level == 0 && !at_title) ||
        (h->start_level != 0 && (h->start_pose < 1 || h->start_pose > MAX_SPRITE_FRAMES))) {
        say(msg, msg_size, "%s: the header's start (level %u at %d,%d) is impossible", name, unsigned(h->start_level),
            int(h->start_x), int(h->start_y));
        return false;
    }
    return true;
}

// ---- records as bytes ------------------------------------------------------------

void demo_pack_start(demo_packer* p) { *p = {0, DEMO_HELD_NONE, 0}; }

size_t demo_pack_held(const demo_packer* p) { return p->held == DEMO_HELD_NONE ? 0 : 1; }

// Leaves the clock alone, so the next step is still counted from the last reading. A second call
// in a row appends nothing.
void demo_pack_settle(demo_packer* p, byte_writer* out) {
    if (p->held == DEMO_HELD_POLL) put_u8(out, TAG_NOTHING);
    // A single held reading is written as the plain step 0, because the run tags begin at a count
    // of two.
    if (p->held == DEMO_HELD_SAME) put_u8(out, p->same == 1 ? 0 : same_clock_tag(p->same));
    p->held = DEMO_HELD_NONE;
    p->same = 0;
}

// From a fresh packer, the readings 100, 100, 100, an empty poll and the reading 105 become 0x40
// 0x64, 0x50 and 0x65: a long step of 100, a run of two unchanged readings, and a poll with a
// reading 5 ms on.
void demo_pack(demo_packer* p, const demo_record* r, byte_writer* out) {
    if (r->kind == DEMO_CLOCK) {
        // Unsigned subtraction carries the step across the point where the millisecond clock
        // wraps: from 0xFFFFFFF0 to 0x10 it is 0x20.
        uint32_t delta = r->value - p->clock;
        p->clock = r->value;
        // The held poll and this reading merge into one byte. With a step of 32 or more they stay
        // apart: the poll is settled as 0x41 and the step follows as its own record.
        if (p->held == DEMO_HELD_POLL && delta < IDLE_DELTA_LIMIT) {
            put_u8(out, uint8_t(TAG_IDLE + delta));
            p->held = DEMO_HELD_NONE;
            return;
        }
        // An eighteenth unchanged reading fails this test, so the full run is settled as 0x5F and
        // a new run begins with a count of 1.
        if (p->held == DEMO_HELD_SAME && delta == 0 && p->same < SAME_CLOCK_MOST) {
            p->same++;
            return;
        }
        // What is held came before this reading, so its byte must go out first; the reader relies
        // on the order of the bytes alone.
        demo_pack_settle(p, out);
        if (delta == 0) {
            p->held = DEMO_HELD_SAME;
            p->same = 1;
        } else if (delta < SHORT_CLOCK_LIMIT) {
            put_u8(out, uint8_t(delta));
        } else {
            put_u8(out, TAG_CLOCK);
            put_varint(out, delta);
        }
        return;
    }
    // Any record other than a clock reading ends the run, and the held byte has to precede it.
    demo_pack_settle(p, out);
    switch (r->kind) {
        // Nothing is written yet, as the next record decides between 0x41 and a merged byte. Of
        // two polls in a row, the first is settled just above and the second is held.
        case DEMO_NOTHING: p->held = DEMO_HELD_POLL; break;
        case DEMO_QUIT: put_u8(out, TAG_QUIT); break;
        case DEMO_KEY_DOWN:
        case DEMO_KEY_UP:
            put_u8(out, r->kind == DEMO_KEY_DOWN ? TAG_KEY_DOWN : TAG_KEY_UP);
            put_u8(out, uint8_t(r->value));
            break;
        case DEMO_VSYNC:
            put_u8(out, TAG_VSYNC);
            put_varint(out, r->value);
            break;
        case DEMO_CHECK:
        case DEMO_END:
            put_u8(out, r->kind == DEMO_CHECK ? TAG_CHECK : TAG_END);
            put_varint(out, r->value);
            // The digest goes out as two 32-bit halves, the low one first, and demo_unpack joins
            // them in that order.
            put_u32(out, uint32_t(r->digest));
            put_u32(out, uint32_t(r->digest >> 32));
            break;
        default: break;
    }
}

// The clock starts at 0, as the packer's does, so the first step in a recording is the whole first
// reading.
void demo_unpack_start(demo_unpacker* u) { *u = {0, false, 0, false, 0}; }

namespace {

// Names the place the reader had reached when the data gave out, whereas the other faults name the
// first byte of their record.
demo_read_result cut_short(byte_reader* in, uint64_t base, const char* name, char* msg, size_t size) {
    say(msg, size, "%s: the recording ends inside a record at byte %llu; it was cut short", name,
        (unsigned long long)(base + in->at));
    return DEMO_READ_BAD;
}

}  // namespace

// One byte may stand for several records, so a call may return one without taking anything from
// the input. 0x65 gives an empty poll now and a reading 5 ms later on the next call.
demo_read_result demo_unpack(demo_unpacker* u, byte_reader* in, uint64_t base, const char* name, demo_record* out,
                             char* msg, size_t size) {
    // The readings a one-byte run still holds.
    if (u->pending_same > 0 || u->pending_idle) {
        if (u->pending_idle) {
            u->pending_idle = false;
            // The step is added only when its reading is handed out, after the poll that came
            // before it.
            u->clock += u->idle_delta;
        } else {
            u->pending_same--;
        }
        *out = {DEMO_CLOCK, u->clock, 0};
        return DEMO_READ_RECORD;
    }
    unsigned long long start = base + in->at;
    // Tested after the pending readings, so a run in the very last byte is still given out in
    // full.
    if (bytes_left(in) == 0) return DEMO_READ_END_OF_DATA;
    int tag = get_u8(in);
    // Running out of data after the trailer is the normal end and has already returned above;
    // reaching this point with the trailer read means that a further byte exists.
    if (u->ended) {
        say(msg, size, "%s: the recording goes on past its end, at byte %llu", name, start);
        return DEMO_READ_BAD;
    }
    *out = {};
    uint32_t v = 0;
    if (tag < SHORT_CLOCK_LIMIT || tag == TAG_CLOCK) {
        uint32_t delta = uint32_t(tag);
        // A byte below 0x40 is itself the step, and only TAG_CLOCK has a number after it.
        if (tag == TAG_CLOCK && !get_varint(in, &delta)) {
            if (in->short_read) return cut_short(in, base, name, msg, size);
            say(msg, size, "%s: the clock reading at byte %llu is malformed", name, start);
            return DEMO_READ_BAD;
        }
        if (delta >= BACKWARDS) {
            say(msg, size, "%s: the clock runs backwards at byte %llu", name, start);
            return DEMO_READ_BAD;
        }
        u->clock += delta;
        *out = {DEMO_CLOCK, u->clock, 0};
        return DEMO_READ_RECORD;
    }
    if (is_same_clock_tag(tag)) {
        // One reading of the run is returned now, so 0x52, a run of four, leaves three to give.
        u->pending_same = same_clock_count(tag) - 1;
        *out = {DEMO_CLOCK, u->clock, 0};
        return DEMO_READ_RECORD;
    }
    if (tag >= TAG_IDLE && tag < TAG_IDLE + int(IDLE_DELTA_LIMIT)) {
        u->pending_idle = true;
        u->idle_delta = uint32_t(tag - TAG_IDLE);
        out->kind = DEMO_NOTHING;
        return DEMO_READ_RECORD;
    }
    switch (tag) {
        case TAG_NOTHING: out->kind = DEMO_NOTHING; return DEMO_READ_RECORD;
        case TAG_QUIT: out->kind = DEMO_QUIT; return DEMO_READ_RECORD;
        case TAG_KEY_DOWN:
        case TAG_KEY_UP: {
            int code = get_u8(in);
            if (in->short_read) return cut_short(in, base, name, msg, size);
            if (code < 1 || code >= KEY_CODES) {
                say(msg, size, "%s: the key event at byte %llu names the key code %d, which does not exist", name,
                    start, code);
                return DEMO_READ_BAD;
            }
            out->kind = tag == TAG_KEY_DOWN ? DEMO_KEY_DOWN : DEMO_KEY_UP;
            out->value = uint32_t(code);
            return DEMO_READ_RECORD;
        }
        case TAG_VSYNC:
            // A number that is whole but above the limit arrives here with short_read clear, so it
            // is reported as impossible and not as cut short.
            if (!get_varint(in, &v) || v > DEMO_MAX_VSYNC_HZ) {
                if (in->short_read) return cut_short(in, base, name, msg, size);
                say(msg, size, "%s: the vertical-blank rate at byte %llu is impossible", name, start);
                return DEMO_READ_BAD;
            }
            out->kind = DEMO_VSYNC;
            out->value = v;
            return DEMO_READ_RECORD;
        case TAG_CHECK:
        case TAG_END: {
            if (!get_varint(in, &v)) {
                if (in->short_read) return cut_short(in, base, name, msg, size);
                say(msg, size, "%s: the frame number at byte %llu is malformed", name, start);
                return DEMO_READ_BAD;
            }
            // The halves are read in separate statements because C++ does not fix which operand of
            // a single expression would be read first.
            uint64_t low = get_u32(in);
            uint64_t high = get_u32(in);
            if (in->short_read) return cut_short(in, base, name, msg, size);
            out->kind = tag == TAG_CHECK ? DEMO_CHECK : DEMO_END;
            out->value = v;
            out->digest = low | high << 32;
            // Set only once the whole trailer is in, so a trailer cut off inside its digest does
            // not count as an end.
            if (tag == TAG_END) u->ended = true;
            return DEMO_READ_RECORD;
        }
        // The bytes 0x48 to 0x4F and those from 0x80 up end here.
        default:
            say(msg, size, "%s: byte %llu holds a record of kind 0x%02x, which does not exist", name, start,
                unsigned(tag));
            return DEMO_READ_BAD;
    }
}

// ---- writing -------------------------------------------------------------------

bool demo_writer_open(demo_writer* w, const char* path, const demo_header* h, char* msg, size_t size,
                      const uint8_t* kept, size_t kept_size) {
    // The writer is put in order before the file is created, so after a failed open demo_write,
    // demo_writer_flush and demo_writer_close find no file and return at once.
    w->file = FS_NO_FILE;
    w->used = 0;
    w->flushed_at = 0;
    w->failed = false;
    w->error[0] = 0;
    demo_pack_start(&w->packer);
    fs_file f = create_file(path);
    if (f == FS_NO_FILE) {
        say(msg, size, "%s: cannot write the recording (%s)", path, std::strerror(errno));
        return false;
    }
    w->file = f;
    demo_encode_header(h, w->buffer);
    w->used = DEMO_HEADER_SIZE;
    if (h->continued) {
        byte_writer length = bytes_writer(w->buffer + w->used, 4);
        put_u32(&length, uint32_t(kept_size));
        w->used += 4;
    }
    // The header and the length must reach the file first, because the kept game is written
    // straight from the caller's memory and does not pass through the buffer.
    bool written = demo_writer_flush(w);
    if (written && h->continued && kept_size > 0) {
        // Cleared so that an old error is not reported for this write; EIO is named when the write
        // fails without setting errno.
        errno = 0;
        written = write_part(f, kept, kept_size);
        if (!written) std::snprintf(w->error, sizeof w->error, "%s", std::strerror(errno ? errno : EIO));
    }
    if (!written) {
        say(msg, size, "%s: cannot write the recording (%s)", path, w->error);
        close_file(f);
        w->file = FS_NO_FILE;
        return false;
    }
    return true;
}

bool demo_writer_flush(demo_writer* w) {
    if (w->failed || w->file == FS_NO_FILE) return false;
    // What leaves the buffer is no longer there to be merged with.
    byte_writer out = bytes_writer(w->buffer, sizeof w->buffer);
    out.at = w->used;
    // A flush may split a run, which costs a byte but changes no reading: ten unchanged readings
    // flushed after the fourth become 0x52 and 0x54.
    demo_pack_settle(&w->packer, &out);
    w->used = out.at;
    // The time is taken from the recorded readings, so flushing asks the host for no clock reading
    // of its own.
    w->flushed_at = w->packer.clock;
    if (w->used == 0) return true;
    errno = 0;
    if (!write_part(w->file, w->buffer, w->used)) {
        std::snprintf(w->error, sizeof w->error, "%s", std::strerror(errno ? errno : EIO));
        // A failure lasts: the write may have stopped in the middle of a record, and bytes added
        // after that could not be decoded.
        w->failed = true;
        return false;
    }
    w->used = 0;
    return true;
}

void demo_write(demo_writer* w, const demo_record* r) {
    if (w->failed || w->file == FS_NO_FILE) return;
    // Room for the held byte and the longest record is kept after every
    // record, so the buffer never overflows.
    byte_writer out = bytes_writer(w->buffer, sizeof w->buffer);
    out.at = w->used;
    demo_pack(&w->packer, r, &out);
    w->used = out.at;
    // One call adds at most the held byte and 14 more, so with nothing held the flush comes once
    // 65523 of the 65536 bytes are used. The clock test is an unsigned difference, which holds
    // across a wrap; flushed_at starts at 0, so a first reading of 1000 or more flushes at once.
    if (w->used + demo_pack_held(&w->packer) + DEMO_LONGEST_RECORD > sizeof w->buffer ||
        w->packer.clock - w->flushed_at >= DEMO_FLUSH_MS)
        demo_writer_flush(w);
}

bool demo_writer_close(demo_writer* w) {
    if (w->file == FS_NO_FILE) return false;
    bool ok = demo_writer_flush(w);
    // The file is closed even when the flush failed, and testing ok second keeps the flush's
    // message from being overwritten.
    if (!close_file(w->file) && ok) {
        std::snprintf(w->error, sizeof w->error, "%s", std::strerror(errno));
        w->failed = true;
        ok = false;
    }
    w->file = FS_NO_FILE;
    return ok;
}

// ---- reading -------------------------------------------------------------------

namespace {

// Keeps at least `need` bytes ahead in the buffer while the file has them;
// a read error is remembered.
void fill(demo_reader* r, size_t need) {
    // The need must not exceed the buffer's size: with the buffer full, a read of zero bytes would
    // be taken for the end of the file. One read may bring less than was asked, hence the loop.
    while (r->filled - r->at < need && !r->at_end && !r->read_error) {
        // Unread bytes slide to the front to make room. The offset grows by as much as the read
        // position falls, so their sum still names the same byte of the file, as the messages
        // need.
        if (r->at > 0) {
            std::memmove(r->buffer, r->buffer + r->at, r->filled - r->at);
            r->offset += r->at;
            r->filled -= r->at;
            r->at = 0;
        }
        size_t got = std::fread(r->buffer + r->filled, 1, sizeof r->buffer - r->filled, r->file);
        if (got == 0) {
            if (std::ferror(r->file))
                r->read_error = true;
            else
                r->at_end = true;
        }
        r->filled += got;
    }
}

// The kept game of a continued recording: its length, then its bytes,
// through the buffer whatever their size against it.
bool read_kept_game(demo_reader* r, char* msg, size_t size) {
    fill(r, 4);
    byte_reader in = bytes_reader(r->buffer + r->at, r->filled - r->at);
    uint32_t length = get_u32(&in);
    bool cut = in.short_read;
    // The length comes from the file, so it is held against the array before anything is copied.
    if (!cut && length > sizeof r->kept) {
        say(msg, size, "%s: the kept game it holds is %lu bytes long, more than a saved game can be", r->name,
            (unsigned long)length);
        return false;
    }
    if (!cut) r->at += 4;
    size_t have = 0;
    while (!cut && have < length) {
        fill(r, 1);
        size_t n = r->filled - r->at;
        if (n == 0) {
            cut = true;
            break;
        }
        // What lies beyond the kept game stays in the buffer for demo_read: with a length of 100
        // and 300 bytes ready, 100 are copied and 200 remain.
        if (n > length - have) n = length - have;
        std::memcpy(r->kept + have, r->buffer + r->at, n);
        r->at += n;
        have += n;
    }
    if (cut) {
        if (r->read_error)
            say(msg, size, "%s: reading the recording failed", r->name);
        else
            say(msg, size, "%s: the recording ends inside the kept game it holds; it was cut short", r->name);
        return false;
    }
    // Set only when every byte has arrived; after a failure it keeps the 0 that demo_reader_start
    // gave it.
    r->kept_size = length;
    return true;
}

}  // namespace

// On failure the stream stays open and in the reader, so the caller must still call
// demo_reader_close, as demo_reader_open does.
bool demo_reader_start(demo_reader* r, std::FILE* file, const char* name, char* msg, size_t size) {
    r->file = file;
    // Only the pointer is kept, and later messages use it, so the caller's string must outlive the
    // reader.
    r->name = name;
    r->at = r->filled = 0;
    r->offset = 0;
    r->read_error = false;
    r->at_end = false;
    demo_unpack_start(&r->unpacker);
    // The reader has a buffer of its own, so the stream needs none. The call must come before the
    // first read from the stream.
    std::setvbuf(file, nullptr, _IONBF, 0);
    fill(r, DEMO_HEADER_SIZE);
    size_t got = r->filled < DEMO_HEADER_SIZE ? r->filled : DEMO_HEADER_SIZE;
    // A read error after a complete header does not matter yet: fill remembers it, and it is
    // reported when the bytes in hand run out.
    if (r->read_error && got < DEMO_HEADER_SIZE) {
        say(msg, size, "%s: reading the recording failed", name);
        return false;
    }
    if (got == 0) {
        say(msg, size, "%s: the recording is empty", name);
        return false;
    }
    r->at = got;
    r->kept_size = 0;
    if (!demo_decode_header(r->buffer, got, name, &r->header, msg, size)) return false;
    return !r->header.continued || read_kept_game(r, msg, size);
}

bool demo_reader_open(demo_reader* r, const char* path, char* msg, size_t size) {
    bool not_regular = false;
    std::FILE* f = open_regular_file(path, &not_regular);
    // Cleared before the first return, so that demo_reader_close has nothing to close after a
    // failed open.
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

demo_read_result demo_read(demo_reader* r, demo_record* out, char* msg, size_t size) {
    // With room for the longest record filled, a record can be cut short only where the file ends
    // or reading fails.
    fill(r, DEMO_LONGEST_RECORD);
    byte_reader in = bytes_reader(r->buffer + r->at, r->filled - r->at);
    uint64_t base = r->offset + r->at;
    demo_read_result got = demo_unpack(&r->unpacker, &in, base, r->name, out, msg, size);
    r->at += in.at;
    // A read error looks like missing data to demo_unpack, so both outcomes that mean too few
    // bytes are checked against it. DEMO_READ_END_OF_DATA says only that the bytes ran out;
    // whether a trailer came before is for the caller to notice.
    bool cut = got == DEMO_READ_END_OF_DATA || (got == DEMO_READ_BAD && in.short_read);
    if (cut && r->read_error) {
        say(msg, size, "%s: reading the recording failed at byte %llu", r->name,
            (unsigned long long)(r->offset + r->at));
        return DEMO_READ_BAD;
    }
    return got;
}

void demo_reader_close(demo_reader* r) {
    if (r->file) std::fclose(r->file);
    r->file = nullptr;
}

// ---- digests -------------------------------------------------------------------

uint64_t game_digest(const game_state* g) {
    // The order, width and choice of the values below make the digest. Adding, dropping or moving
    // one changes the results, and the checks in existing recordings then no longer match.
    fnv d;
    d.bytes(g->screen.pages, sizeof g->screen.pages);
    d.value(g->screen.drawing_page);
    d.value(g->screen.visible_page);
    d.bytes(g->keyboard.down, sizeof g->keyboard.down);
    d.value(g->random_state);
    for (const high_score& e : g->high_scores) {
        // The name as far as it goes: what lies past its end is nobody's.
        size_t n = strnlen(e.name, sizeof e.name);
        // Eight bytes on every edition, as a 64-bit desktop has always hashed it:
        // a size_t is four in the page, whose digests then matched no other edition's.
        d.value(uint64_t(n));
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
    // Every slot of the array counts, not just the first object_count, so leftover values in an
    // unused slot change the digest too. Of the shots below, only those in use are hashed.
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
        // Each count goes in ahead of its contents, so moving a frame from the end of one sprite
        // to the start of the next changes the digest. The loops are also capped by the array
        // sizes, in case a count is larger.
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
    // Each call writes two digits and a terminator, which the next call overwrites; the last
    // terminator lands in out[64], the extra place in the array.
    for (size_t i = 0; i < DEMO_DIGEST_BYTES; i++) std::snprintf(out + 2 * i, 3, "%02x", digest[i]);
}
