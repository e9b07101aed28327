// Saved games: the fields of the file in their order, the pages' run-length
// packing, the checks that refuse a file, and the files beside score.dat.
#include "game/save.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "assets/files.h"
#include "assets/sha256.h"
#include "base/bytes.h"
#include "game/demo.h"
#include "game/game.h"
#include "game/level_table.h"

namespace {

// One list of the saved fields serves both directions: `io` either puts each
// value or gets it into the same place.
struct packer {
    // Overflow is not tested field by field: the writer keeps a flag, and pack_save looks at it
    // once after the last page.
    byte_writer w;
    uint32_t now;
    void u8(uint8_t& v) { put_u8(&w, v); }
    void i8(int8_t& v) { put_u8(&w, uint8_t(v)); }
    void u16(uint16_t& v) { put_u16(&w, v); }
    void i16(int16_t& v) { put_i16(&w, v); }
    void u32(uint32_t& v) { put_u32(&w, v); }
    void i32(int32_t& v) { put_i32(&w, v); }
    void bytes(void* p, size_t n) { put_bytes(&w, p, n); }
    // A host time, kept as its distance from the moment of saving.
    void clock(int32_t& v) { put_i32(&w, int32_t(uint32_t(v) - now)); }
};

// The mirror of packer: the same member names, so that state_fields compiles for both. A short
// read is not noticed here; unpack_save tests r.short_read once the list and the pages are
// through.
struct unpacker {
    byte_reader r;
    uint32_t now;
    void u8(uint8_t& v) { v = get_u8(&r); }
    void i8(int8_t& v) { v = int8_t(get_u8(&r)); }
    void u16(uint16_t& v) { v = get_u16(&r); }
    void i16(int16_t& v) { v = get_i16(&r); }
    void u32(uint32_t& v) { v = get_u32(&r); }
    void i32(int32_t& v) { v = get_i32(&r); }
    void bytes(void* p, size_t n) { get_bytes(&r, p, n); }
    // Undoes packer's clock against the moment of loading. A jingle_end of 1050 saved at 1000 is
    // kept as 50, and loaded at 5000 it becomes 5050, still 50 ahead. The sum is made unsigned, so
    // a wrapped host clock does no harm.
    void clock(int32_t& v) { v = int32_t(now + uint32_t(get_i32(&r))); }
};

// The order and width of these calls are the file's layout. The comma operator runs them left to
// right, so the bytes come out in the order written.
template <class IO>
void object_fields(IO& io, object& o) {
    io.i16(o.x), io.i16(o.y), io.u8(o.aux), io.u8(o.energy), io.u8(o.box_index), io.u8(o.sprite);
    io.u8(o.frame), io.i8(o.saved_dx), io.i8(o.saved_dy), io.i8(o.dx), io.i8(o.dy), io.i16(o.base_y);
    io.i8(o.kind), io.u8(o.placed), io.u8(o.box_class), io.u8(o.standing_on), io.u32(o.scene_id);
}

template <class IO>
void trail_fields(IO& io, trail_point& t) {
    io.i32(t.x), io.i32(t.y), io.u8(t.pose);
}

// Everything play depends on, in the order docs/save-format.md lists it.
template <class IO>
void state_fields(IO& io, game_state* g) {
    // Moving, adding or widening a field here changes what a file means; without a new
    // SAVE_VERSION an older file would pass the version test and be read into the wrong places.
    io.u32(g->random_state);
    io.u8(g->level);
    io.i32(g->map.width);
    io.bytes(g->map.tiles, sizeof g->map.tiles);
    io.u8(g->spawn_chance);
    io.u8(g->background_count);
    // The arrays go whole, unused slots too, and not just as many as their count says. So this
    // part of the body has a fixed length, and a wrong count cannot shift the fields after it.
    for (background_sprite& b : g->background) io.i16(b.drawn_x), io.i16(b.y), io.i16(b.base_x), io.u8(b.sprite);
    io.bytes(g->item_flags, sizeof g->item_flags);
    io.u8(g->object_count);
    for (object& o : g->objects) object_fields(io, o);
    io.u8(g->shot_count);
    for (shot& s : g->shots) io.i16(s.x), io.i16(s.y), io.u8(s.image), io.i8(s.dy), io.i8(s.dx), io.u32(s.scene_id);
    io.u8(g->box_count);
    for (box& b : g->boxes) io.i16(b.left), io.i16(b.top), io.i16(b.right), io.i16(b.bottom), io.u8(b.box_class);
    io.i16(g->entry.x), io.i16(g->entry.y), io.u8(g->entry.pose);
    io.u8(g->exit_reason);
    io.u8(g->lives);
    io.i32(g->score);
    io.i32(g->next_life_score);
    io.u8(g->invulnerable_timer);
    io.u8(g->high_jump_timer);
    io.bytes(g->carried, sizeof g->carried);
    io.u8(g->companion_active);
    for (short_trail_point& t : g->short_trail) io.i16(t.x), io.i16(t.y), io.u8(t.pose);
    io.u8(g->short_trail_index);
    io.i32(g->scroll_column);
    io.u16(g->tick_counter);
    io.u8(g->victory_countdown);
    io.u8(g->last_key);
    io.u8(g->help_requested);
    io.u8(g->score_changed);
    io.u8(g->full_redraw);
    io.u8(g->redraw);
    io.bytes(g->sound_queue, sizeof g->sound_queue);
    io.u8(g->sound_queue_count);
    io.u8(g->tune_playing);
    io.u8(g->tune_number);
    io.u8(g->jingle_playing);
    // Host times must go through clock, not i32: kept as they are, they would mean nothing against
    // the clock of a later run. step_clock and step_time below are treated alike.
    io.clock(g->jingle_end);
    io.u32(g->next_scene_id);
    io.u8(g->aided);
    smooth_stepping_block& st = g->stepping;
    io.u8(st.stepping_active), io.i8(st.sub_x), io.i8(st.last_dir), io.clock(st.step_clock);
    io.u8(st.sub_step), io.u8(st.v_phase), io.i8(st.v_moved), io.u8(st.v_cut), io.u32(st.stomped_id);
    io.u8(st.walk_counter), io.u8(st.left_pressed), io.u8(st.right_pressed), io.u8(st.up_pressed);
    io.i32(st.step_from_x), io.i32(st.step_from_y), io.i32(st.step_from_scroll);
    io.i32(st.step_to_x), io.i32(st.step_to_y), io.i32(st.step_to_scroll);
    io.clock(st.step_time);
    for (trail_point& t : st.trail) trail_fields(io, t);
    io.u8(st.trail_index);
    trail_fields(io, st.companion_from);
    trail_fields(io, st.companion_to);
    // Just the page numbers are in the list. The pages themselves are handled after it by whoever
    // runs it: packed as runs in a file, copied plainly in copy_saved_fields.
    io.u8(g->screen.drawing_page);
    io.u8(g->screen.visible_page);
}

// Copies each field from the same place in another state.
struct copier {
    // The starts of the two states. A field is handed over by its reference in `to`, and its
    // distance from that start finds its twin in `from`.
    const uint8_t* from;
    uint8_t* to;
    // Added to the clock fields alone.
    int32_t shift;
    template <class T>
    void same(T& v) {
        // Holds only for a v that lies inside the `to` state; a reference to a local would give an
        // offset outside `from`.
        std::memcpy(&v, from + (reinterpret_cast<uint8_t*>(&v) - to), sizeof v);
    }
    void u8(uint8_t& v) { same(v); }
    void i8(int8_t& v) { same(v); }
    void u16(uint16_t& v) { same(v); }
    void i16(int16_t& v) { same(v); }
    void u32(uint32_t& v) { same(v); }
    void i32(int32_t& v) { same(v); }
    void bytes(void* p, size_t n) {
        std::memcpy(p, from + (static_cast<uint8_t*>(p) - to), n);
    }
    void clock(int32_t& v) {
        same(v);
        // Added as unsigned, where wrapping is defined; a signed sum could overflow.
        v = int32_t(uint32_t(v) + uint32_t(shift));
    }
};

// A page as runs: a control byte c < 128 is followed by c + 1 bytes as they
// are; c >= 128 by one byte that stands c - 125 times (3 to 130).
constexpr size_t RUN_MIN = 3, RUN_MAX = 130, LITERAL_MAX = 128;

// Writes a four-byte length, then the runs. The length is known only at the end, so zero holds its
// place until then.
void pack_page(byte_writer* w, const uint8_t* page) {
    size_t length_at = w->at;
    put_u32(w, 0);
    size_t i = 0, literal = 0;  // the literal bytes waiting end at i
    auto flush = [&] {
        // Puts out the waiting bytes, which start at i - literal, so it must run before i moves
        // past a run. The control byte is the count less one: 0 to 127 for 1 to 128 bytes.
        while (literal > 0) {
            size_t n = literal < LITERAL_MAX ? literal : LITERAL_MAX;
            put_u8(w, uint8_t(n - 1));
            put_bytes(w, page + i - literal, n);
            literal -= n;
        }
    };
    while (i < PAGE_BYTES) {
        size_t run = 1;
        while (i + run < PAGE_BYTES && run < RUN_MAX && page[i + run] == page[i]) run++;
        // A run costs two bytes, so two equal bytes gain nothing and stay literal. Lengths 3 to
        // 130 become 128 to 255, just filling the upper half of the control byte: four equal bytes
        // give 129 and the value.
        if (run >= RUN_MIN) {
            flush();
            put_u8(w, uint8_t(run + 125));
            put_u8(w, page[i]);
            i += run;
        } else {
            i++;
            // A full literal leaves at once, so that flush's offsets stay on i.
            if (++literal == LITERAL_MAX) flush();
        }
    }
    // A page that ends in literal bytes still has them waiting here.
    flush();
    if (w->overflow) return;
    // A second writer over the four reserved bytes leaves w at the end, ready for the next page.
    // The length does not count its own four bytes.
    byte_writer at = bytes_writer(w->data + length_at, 4);
    put_u32(&at, uint32_t(w->at - length_at - 4));
}

// The inverse of pack_page. On false the page may be partly written, so the caller must throw it
// away.
bool unpack_page(byte_reader* r, uint8_t* page) {
    uint32_t length = get_u32(r);
    if (r->short_read || length > bytes_left(r)) return false;
    // The runs get a reader of their own that ends with this page, so a bad run cannot take bytes
    // from the next one; r itself moves past the whole page at once.
    byte_reader runs = bytes_reader(r->data + r->at, length);
    skip_bytes(r, length);
    size_t at = 0;
    while (bytes_left(&runs) > 0) {
        uint8_t c = get_u8(&runs);
        // 127 means 128 literal bytes, 128 means 3 equal ones, 255 means 130.
        size_t n = c < 128 ? size_t(c) + 1 : size_t(c) - 125;
        // Tested before anything is written. Since `at` never exceeds PAGE_BYTES, the subtraction
        // cannot wrap.
        if (n > PAGE_BYTES - at) return false;
        if (c < 128) {
            get_bytes(&runs, page + at, n);
        } else {
            std::memset(page + at, get_u8(&runs), n);
        }
        if (runs.short_read) return false;
        at += n;
    }
    // Runs that end early are refused too, or the rest of the page would keep what it held before.
    return at == PAGE_BYTES;
}

// The values that index a table or bound a loop; any other value is only odd.
const char* impossible_value(const game_state* g) {
    // The returned words are put after "holds an impossible" in the message; nullptr means that
    // nothing was found.
    if (g->level < 1 || g->level > LEVEL_COUNT) return "level";
    if (g->map.width < 1 || g->map.width > MAX_MAP_COLS) return "map width";
    // Goes over the whole array, the columns past the map's width included.
    for (uint8_t t : g->map.tiles)
        if (t >= MAX_TILES) return "tile";
    if (g->background_count > MAX_BACKGROUND_SPRITES) return "count of background sprites";
    // Unlike the other counts this one may be neither zero nor the full number of slots.
    if (g->object_count < 1 || g->object_count >= OBJECT_SLOTS) return "count of objects";
    if (g->shot_count > MAX_SHOTS) return "count of shots";
    if (g->box_count > MAX_BOXES) return "count of boxes";
    if (g->exit_reason > EXIT_DIED) return "way the level ended";
    if (g->short_trail_index > 2) return "trail place";
    if (g->sound_queue_count > SOUND_QUEUE_SLOTS) return "count of queued sounds";
    if (g->tune_number >= TUNE_COUNT) return "tune";
    if (g->stepping.trail_index >= TRAIL_LENGTH) return "trail place";
    if (g->stepping.sub_step > 3 || g->stepping.v_phase > 3) return "step phase";
    if (g->screen.drawing_page >= PAGE_COUNT || g->screen.visible_page >= PAGE_COUNT) return "page";
    return nullptr;
}

// Between two readings of a save: the live game, then the file's over it.
game_state incoming;
// A game of nothing but its assets, for the check of a save before play.
game_state checked;

// `format` takes one or two %s; printf ignores an argument left over, so `detail` may go unused. A
// message too long for msg is cut.
void say(char* msg, size_t size, const char* format, const char* name, const char* detail = "") {
    std::snprintf(msg, size, format, name, detail);
}

}  // namespace

// Lays down the magic, version, assets digest, body length, body and the body's digest, and
// returns the size of it all, or 0 when `out` is too small.
size_t pack_save(const game_state* g, const uint8_t assets_digest[32], uint32_t now, uint8_t* out, size_t size) {
    packer io = {bytes_writer(out, size), now};
    put_bytes(&io.w, SAVE_MAGIC, sizeof SAVE_MAGIC);
    put_u16(&io.w, SAVE_VERSION);
    put_bytes(&io.w, assets_digest, 32);
    // The body's length, filled in below once the body is written.
    put_u32(&io.w, 0);
    size_t body = io.w.at;
    // The list takes its fields by reference for the reader's sake; nothing
    // here writes to them.
    state_fields(io, const_cast<game_state*>(g));
    // The composition page is the renderer's, made afresh for every present.
    for (int p = 0; p < PAGE_COUNT; p++) pack_page(&io.w, g->screen.pages[p]);
    // Overflow comes first, as the length and digest below would otherwise be made from an
    // incomplete body. The second test keeps room for the digest.
    if (io.w.overflow || size - io.w.at < SAVE_DIGEST_SIZE) return 0;
    size_t body_size = io.w.at - body;
    byte_writer length = bytes_writer(out + body - 4, 4);
    put_u32(&length, uint32_t(body_size));
    uint8_t digest[SAVE_DIGEST_SIZE];
    sha256_state s;
    sha256_start(&s);
    // The digest covers the body alone; the header's fields are each compared by themselves on
    // reading.
    sha256_add(&s, out + body, body_size);
    sha256_finish(&s, digest);
    put_bytes(&io.w, digest, sizeof digest);
    return io.w.at;
}

// `into` must already have its assets set, and it changes only when every check has passed: a
// refused file leaves the game as it was. The work is done in the one static `incoming`, so two
// calls must not run at once.
bool unpack_save(const uint8_t* bytes, size_t size, const char* name, const uint8_t assets_digest[32], uint32_t now,
                 game_state* into, char* msg, size_t msg_size) {
    byte_reader r = bytes_reader(bytes, size);
    uint8_t magic[sizeof SAVE_MAGIC];
    get_bytes(&r, magic, sizeof magic);
    if (std::memcmp(magic, SAVE_MAGIC, sizeof magic) != 0) {
        say(msg, msg_size, "%s is no saved game of Brimwald.", name);
        return false;
    }
    uint16_t version = get_u16(&r);
    uint8_t digest[32];
    get_bytes(&r, digest, sizeof digest);
    uint32_t body_size = get_u32(&r);
    if (r.short_read) {
        say(msg, msg_size, "%s is cut short.", name);
        return false;
    }
    // Comes before the length and the fields are used, as another version may lay them out
    // otherwise.
    if (version != SAVE_VERSION) {
        char detail[64];
        std::snprintf(detail, sizeof detail, "%u; this one reads version %u", version, SAVE_VERSION);
        say(msg, msg_size, "%s was saved in version %s.", name, detail);
        return false;
    }
    if (std::memcmp(digest, assets_digest, sizeof digest) != 0) {
        say(msg, msg_size, "%s was saved with other assets than these.", name);
        return false;
    }
    // The first test guards the subtraction in the second, which would wrap to a huge number with
    // fewer bytes left than a digest takes.
    if (bytes_left(&r) < SAVE_DIGEST_SIZE || body_size > bytes_left(&r) - SAVE_DIGEST_SIZE) {
        say(msg, msg_size, "%s is cut short.", name);
        return false;
    }
    // Past this point the body and its digest fill the rest of the file exactly.
    if (body_size < bytes_left(&r) - SAVE_DIGEST_SIZE) {
        say(msg, msg_size, "%s goes on past its end.", name);
        return false;
    }
    const uint8_t* body = bytes + r.at;
    sha256_state s;
    sha256_start(&s);
    sha256_add(&s, body, body_size);
    // Reuses the array that held the assets digest, which has been compared by now.
    sha256_finish(&s, digest);
    if (std::memcmp(digest, body + body_size, sizeof digest) != 0) {
        say(msg, msg_size, "%s is damaged: its digest does not match what it holds.", name);
        return false;
    }
    // Starting from the live game keeps what the list leaves out, such as the assets pointer, so
    // that copying everything back below does not disturb it.
    std::memcpy(static_cast<void*>(&incoming), into, sizeof incoming);
    unpacker io = {bytes_reader(body, body_size), now};
    state_fields(io, &incoming);
    bool pages = true;
    // After one page fails the others are not tried.
    for (int p = 0; p < PAGE_COUNT; p++) pages = pages && unpack_page(&io.r, incoming.screen.pages[p]);
    // Bytes left over count as damage as well: the list and the pages must use up the body to its
    // last byte.
    if (io.r.short_read || !pages || bytes_left(&io.r) != 0) {
        say(msg, msg_size, "%s is damaged: its fields do not fill it as they should.", name);
        return false;
    }
    // A matching digest says that the bytes are unchanged, not that the values are in range, so
    // this must come before any of them is used as an index.
    if (const char* what = impossible_value(&incoming)) {
        say(msg, msg_size, "%s holds an impossible %s.", name, what);
        return false;
    }
    // A pointer cannot be saved, so it is found again from the level: level 1 takes entry 0 of the
    // table.
    incoming.level_tiles = &incoming.assets->tile_sets[LEVEL_TILE_SETS[incoming.level - 1]];
    std::memcpy(static_cast<void*>(into), &incoming, sizeof incoming);
    return true;
}

// Runs the full reading into a game that nobody plays and keeps just the verdict and the message.
// The time is 0 because the clocks it yields are not used.
bool check_save(const uint8_t* bytes, size_t size, const char* name, const asset_set* set, char* msg,
                size_t msg_size) {
    uint8_t digest[DEMO_DIGEST_BYTES];
    asset_set_digest(set, digest);
    std::memset(static_cast<void*>(&checked), 0, sizeof checked);
    // unpack_save finds the level's tile set through this pointer, so the zeroed game needs it.
    checked.assets = set;
    return unpack_save(bytes, size, name, digest, 0, &checked, msg, msg_size);
}

// The third use of the list: saved fields and pages go over, and the rest of `to` stays. With a
// state from time 1000 and a shift of 500, a step_clock of 990 becomes 1490, as far behind 1500 as
// it was behind 1000.
void copy_saved_fields(game_state* to, const game_state* from, int32_t clock_shift) {
    copier io = {reinterpret_cast<const uint8_t*>(from), reinterpret_cast<uint8_t*>(to), clock_shift};
    state_fields(io, to);
    for (int p = 0; p < PAGE_COUNT; p++) std::memcpy(to->screen.pages[p], from->screen.pages[p], PAGE_BYTES);
    // Outside the list, but it must follow the level just copied.
    to->level_tiles = from->level_tiles;
}

bool save_path_beside(const char* score_path, const char* name, char* out, size_t size) {
    const char* slash = std::strrchr(score_path, '/');
#ifdef _WIN32
    const char* back = std::strrchr(score_path, '\\');
    // Both separators are valid there, so the later one ends the folder.
    if (back && (!slash || back > slash)) slash = back;
#endif
    // Counts the slash itself: "data/score.dat" gives 5, and "data/" is put before the name. With
    // no slash it is 0, and the name stands alone.
    int folder = slash ? int(slash - score_path + 1) : 0;
    int n = std::snprintf(out, size, "%.*s%s", folder, score_path, name);
    // snprintf returns the length it wanted, without the closing zero, so n equal to size is
    // already a path cut short.
    return n >= 0 && size_t(n) < size;
}

bool write_save_file(const char* path, const uint8_t* bytes, size_t size, char* msg, size_t msg_size) {
    char target[PATH_SIZE], temporary[PATH_SIZE];
    if (!final_target(path, target)) {
        say(msg, msg_size, "The game was not saved in %s: %s.", path, std::strerror(errno));
        return false;
    }
    // Written beside and renamed: a crash or a full disk midway keeps the save before.
    if (!write_new_file_synced(temporary, target, bytes, size)) {
        say(msg, msg_size, "The game was not saved in %s: %s.", target, std::strerror(errno));
        return false;
    }
    if (!rename_path(temporary, target)) {
        // Kept before the clean-up, which may set errno anew and spoil the message.
        int error = errno;
        remove_file(temporary);
        say(msg, msg_size, "The game was not saved in %s: %s.", target, std::strerror(error));
        return false;
    }
    return true;
}

// Returns the number of bytes read, or -1 with a message. `missing` lets the caller tell a file
// that does not exist from one that cannot be read.
long read_save_file(const char* path, uint8_t* bytes, size_t size, bool* missing, char* msg, size_t msg_size) {
    bool not_regular = false;
    long got = read_regular_file(path, bytes, size, &not_regular);
    *missing = got < 0 && errno == ENOENT && !not_regular;
    if (got < 0) {
        say(msg, msg_size, "%s cannot be read: %s.", path, not_regular ? "it is no regular file" : std::strerror(errno));
        return -1;
    }
    // A full buffer may hold just the start of a longer file, so it is refused; `size` must
    // therefore be at least one more than the longest save.
    if (size_t(got) == size) {
        say(msg, msg_size, "%s is too long for a saved game.", path);
        return -1;
    }
    return got;
}
