// The quick save, the quick load, the rewind, and the game kept on quitting.
#include "game/state_keys.h"

#include <cstring>

#include "assets/files.h"
#include "base/error_log.h"
#include "game/demo.h"
#include "game/game.h"
#include "game/input.h"
#include "game/rewind.h"
#include "game/save.h"
#include "host/host.h"
#include "render/text.h"

namespace {

// Key events only leave a request or a held flag in the game state; play_frame_point acts on them
// at the top of a play frame and then pushes that frame into the ring. Loads and rewind steps both
// end in after_jump, which restarts the clocks. The ring's newest frame is also what quitting
// keeps as the game to continue. state_keys_start must run first, since it sets the digest, the
// paths and the ring that the rest relies on.
rewind_ring ring;
bool ring_ready = false;
uint8_t assets_digest[DEMO_DIGEST_BYTES];
uint8_t file_bytes[SAVE_MAX_BYTES];
char quick_path[PATH_SIZE];
char continue_path[PATH_SIZE];
bool have_paths = false;

// In memory only (a recording): the two files' bytes.
bool in_memory = false;
struct memory_file {
    uint8_t bytes[SAVE_MAX_BYTES];
    size_t size;
    bool present;
};
// Slot 0 is the quick save, slot 1 the game to continue.
memory_file memory_files[2];

// Compares the pointer, not the text: pass continue_path itself, as any other pointer, even to an
// equal string, gets the quick save's slot.
memory_file* memory_of(const char* path) { return &memory_files[path == continue_path ? 1 : 0]; }

bool write_save(const char* path, const uint8_t* bytes, size_t size, char* msg, size_t msg_size) {
    if (!in_memory) return write_save_file(path, bytes, size, msg, msg_size);
    memory_file* m = memory_of(path);
    std::memcpy(m->bytes, bytes, size);
    m->size = size;
    m->present = true;
    return true;
}

// In memory `size` is not consulted, so `bytes` needs room for SAVE_MAX_BYTES, and `msg` stays
// unset when the slot is empty.
long read_save(const char* path, uint8_t* bytes, size_t size, bool* missing, char* msg, size_t msg_size) {
    if (!in_memory) return read_save_file(path, bytes, size, missing, msg, msg_size);
    const memory_file* m = memory_of(path);
    *missing = !m->present;
    if (!m->present) return -1;
    std::memcpy(bytes, m->bytes, m->size);
    return long(m->size);
}

void remove_save(const char* path) {
    if (in_memory)
        memory_of(path)->present = false;
    else
        remove_file(path);
}

uint8_t tick_byte(uint32_t ms) { return uint8_t(bios_ticks(ms)); }

// `then` is the host time the clocks in `state` are kept against, which for a frame from the ring
// is older than now. A null `g` or `done` means no notice on the screen.
void save_to(game_state* g, const game_state* state, uint32_t then, const char* path, const char* done) {
    char msg[PATH_SIZE + 128];
    size_t n = pack_save(state, assets_digest, then, file_bytes, sizeof file_bytes);
    // The order matters: write_save runs only with bytes and a path, and it alone fills `msg` when
    // it fails.
    if (n == 0 || !have_paths || !write_save(path, file_bytes, n, msg, sizeof msg)) {
        if (n == 0 || !have_paths) std::snprintf(msg, sizeof msg, "The game was not saved: %s.", "it has no place");
        print_error("brimwald: %s\n", msg);
        if (g) show_notice(g, "SAVE FAILED");
        return;
    }
    if (g && done) show_notice(g, done);
}

// The glide and the clocks start afresh from the state now in g.
void after_jump(game_state* g, uint32_t now) {
    scene_list_reset(&g->scenes);
    interpolation_off(g);
    g->last_tick = tick_byte(now);
    // play_frame_point hands tick_start on as the time for the next save or push, so it must match
    // the time the state was just moved to.
    g->tick_start = int32_t(now);
    g->aided = 1;
}

void load_from(game_state* g, const char* path, uint32_t now, bool continuing) {
    char msg[PATH_SIZE + 128];
    bool missing = false;
    long got = have_paths ? read_save(path, file_bytes, sizeof file_bytes, &missing, msg, sizeof msg) : -1;
    if (got < 0) {
        if (!missing && have_paths) print_error("brimwald: %s\n", msg);
        show_notice(g, missing || !have_paths ? "NO SAVED GAME" : "LOAD FAILED");
        return;
    }
    // A refusal leaves g untouched, and the ring is not cleared yet, so the game in play can still
    // be rewound.
    if (!unpack_save(file_bytes, size_t(got), path, assets_digest, now, g, msg, sizeof msg)) {
        print_error("brimwald: %s The game goes on.\n", msg);
        show_notice(g, "SAVE REFUSED");
        return;
    }
    // Taken before after_jump sets the flag to 1, so a continued game can get it back.
    uint8_t aided = g->aided;
    after_jump(g, now);
    // The kept frames belong to the game just left; a rewind must not step back into it.
    rewind_clear(&ring);
    if (continuing) {
        // Going on after a quit is no aid; the file is used up, so it cannot serve as one either.
        g->aided = aided;
        remove_save(path);
        show_notice(g, "GAME CONTINUED");
    } else {
        show_notice(g, "GAME LOADED");
    }
}

void serve_request(game_state* g, uint32_t now) {
    uint8_t request = g->state_request;
    // Cleared first, so a request is served once even when it fails.
    g->state_request = STATE_NONE;
    if (request == STATE_SAVE) save_to(g, g, now, quick_path, "GAME SAVED");
    if (request == STATE_LOAD) load_from(g, quick_path, now, false);
    if (request == STATE_CONTINUE) load_from(g, continue_path, now, true);
}

void step_back(game_state* g, uint32_t now) {
    if (!rewind_pop(&ring)) {
        show_notice(g, "NO MORE TO REWIND");
        return;
    }
    // The shift is the frame's age: one kept at 5000 and restored at 9000 has its host times moved
    // on by 4000, so a clock with 300 ms left then has 300 ms left now.
    copy_saved_fields(g, ring.top, int32_t(now - ring.top_time));
    after_jump(g, now);
    show_notice(g, "REWIND");
}

}  // namespace

void state_keys_start(game_state* g, bool saves_in_memory, const uint8_t* kept, size_t kept_size) {
    in_memory = saves_in_memory;
    for (memory_file& m : memory_files) m.present = false;
    if (in_memory && kept && kept_size > 0 && kept_size <= SAVE_MAX_BYTES) {
        std::memcpy(memory_files[1].bytes, kept, kept_size);
        memory_files[1].size = kept_size;
        memory_files[1].present = true;
    }
    asset_set_digest(g->assets, assets_digest);
    // Both paths must fit, or neither is used.
    have_paths = g->score_path && save_path_beside(g->score_path, QUICK_SAVE_NAME, quick_path, sizeof quick_path) &&
                 save_path_beside(g->score_path, CONTINUE_NAME, continue_path, sizeof continue_path);
    // The ring is set up once and reused by later starts; after a failure the next start tries
    // again.
    if (!ring_ready) {
        ring_ready = rewind_init(&ring, REWIND_BYTES, REWIND_FRAMES);
        if (!ring_ready) print_error("brimwald: no memory for the rewind; it is off\n");
    }
    rewind_clear(&ring);
}

bool is_state_key(uint8_t code) { return code == KEY_QUICK_SAVE || code == KEY_QUICK_LOAD || code == KEY_REWIND; }

void state_key(game_state* g, uint8_t code, bool down) {
    // Stands before the test of `down`, because the release has to clear the flag that ends the
    // loop in play_frame_point.
    if (code == KEY_REWIND) g->rewind_held = down && !g->original && ring_ready;
    if (!down) return;
    if (g->original) {
        show_notice(g, "ORIGINAL");
        return;
    }
    if (code == KEY_QUICK_LOAD && g->title_offer) {
        // Any key ends the title; the load is served when play begins.
        g->state_request = STATE_CONTINUE;
        key_press(&g->keyboard, KEY_ENTER);
    } else if (code == KEY_QUICK_SAVE) {
        g->state_request = STATE_SAVE;
    } else if (code == KEY_QUICK_LOAD) {
        g->state_request = STATE_LOAD;
    }
}

void play_frame_point(game_state* g) {
    if (g->original) {
        rewind_clear(&ring);
        g->state_request = STATE_NONE;
        g->rewind_held = 0;
        return;
    }
    // The clocks in the state are kept against the start of the frame's tick,
    // which asks the host nothing: a recording sees no extra clock reading.
    serve_request(g, uint32_t(g->tick_start));
    if (!ring_ready) return;
    // Pushed after the request is served, so a game just loaded becomes the first frame of the
    // cleared ring.
    rewind_push(&ring, g, uint32_t(g->tick_start));
    // The game frame does not advance in here, and the flag has to be cleared from within the
    // loop. A save asked for meanwhile stores the state stepped back to.
    while (g->rewind_held && !g->original) {
        step_back(g, uint32_t(g->tick_start));
        rewind_wait(g);
        if (g->state_request != STATE_NONE) serve_request(g, uint32_t(g->tick_start));
    }
}

void state_new_game(game_state* g) {
    g->aided = 0;
    rewind_clear(&ring);
}

void state_game_finished(game_state* g) {
    rewind_clear(&ring);
    if (have_paths && !g->lookahead) remove_save(continue_path);
}

void state_keep_on_quit(const game_state* g) {
    // Uses the ring's newest frame, not g, because a quit can come in mid-frame and pack_save
    // wants the state at the top of one.
    if (g->lookahead || g->original || !ring_ready || !ring.top_valid) return;
    save_to(nullptr, ring.top, ring.top_time, continue_path, nullptr);
}

size_t state_kept_game(const game_state* g, uint8_t* out, size_t size) {
    if (in_memory || g->lookahead || g->original || !ring_ready || !ring.top_valid) return 0;
    return pack_save(ring.top, assets_digest, ring.top_time, out, size);
}

bool continue_waits(const game_state* g) {
    if (!have_paths || g->original) return false;
    // Tells only that a file or slot is there; its bytes are checked when load_from unpacks them.
    return in_memory ? memory_files[1].present : path_kind(continue_path) == PATH_FILE;
}

rewind_ring* state_rewind_ring() { return &ring; }
