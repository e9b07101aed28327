// The soak: the real game on virtual time with random keys from a fixed seed,
// run after run, counting the frames played, the levels reached and every heap
// allocation made in play.
//
//     brimwald_soak [--original] [--frames N] [--run-frames N] [--first-seed S]
//                   [--jobs J] [--assets DIR] [--spread] [--trace-allocation]
//                   [--fault allocation|abort|spin|quit] [--record DIR]
//
// Each run is a child process that plays run_game with its own seed (the
// game's random seed and the keys' both) until it quits (Ctrl+Q or the quit
// door on the lobby, or the window's close button: exit status 0) or has
// played its share of frames. A quit must be one the run asked for: Ctrl+Q
// delivered and read on the lobby, Down pressed in front of the lobby's quit
// door, or the close button; any other is a failure, like a close button
// that does not quit. The next run takes the next seed, until the runs
// together have played N frames. Any other end of a run (a failed check, a
// sanitizer's report, a wait that spins, a child that stops calling the host)
// or any heap allocation after the first level began fails the soak; the
// failing seed replays alone, frame for frame, with --first-seed S --jobs 1.
// --spread starts the runs on every level in turn (seed S on level
// 1 + (S - 1) % 20), entered at its left edge with the weapon, as a player who
// got there: random keys rarely pass level 8, and the levels after it have
// creatures and bosses of their own.
// --fault plants one such fault in every run's 50th frame, so that the tests
// see the soak catch it. --record writes each run through the game's recorder
// to DIR/seed-S.dem, for brimwald --verify (not with --spread, whose start on
// another level no recording holds).
// Windows has no fork: there each run is the program started again with
// --child, its report in a named shared memory.
#include <signal.h>
#include <time.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/demo_run.h"
#include "assets/assets.h"
#include "assets/files.h"
#include "base/fs.h"
#include "game/doors.h"
#include "game/game.h"
#include "game/state_keys.h"
#include "game/items.h"
#include "game/level.h"
#include "game/player.h"
#include "heap_count.h"
#include "host/audio.h"
#include "host/host.h"
#include "host/keyboard.h"
#include "render/text.h"

namespace {

// ---- what a run reports, in memory it shares with the parent ----------------

enum : int { FAULT_NONE, FAULT_ALLOCATION, FAULT_ABORT, FAULT_SPIN, FAULT_QUIT };

enum : uint32_t {
    END_NONE = 0,
    END_QUIT_KEY,
    END_QUIT_DOOR,
    END_CLOSE,
    END_SHARE,
    END_UNASKED_QUIT,  // status 0 with none of the ways out asked for
    END_CLOSE_IGNORED,
    END_SPINNING,
};

struct run_report {
    uint32_t seed;
    uint64_t budget;        // frames this run may play
    uint64_t play_frames;   // tick waits of the play loop: one per world frame
    uint64_t original_frames;
    uint64_t title_frames;  // tick waits of the title's attract sequence
    uint64_t key_waits;
    uint64_t presents;
    uint64_t frames_by_level[LEVEL_COUNT + 1];
    uint64_t deaths_by_level[LEVEL_COUNT + 1];
    uint32_t highest_level;
    uint32_t virtual_ms;  // moves on while the child lives: the parent's sign of life
    uint32_t end;
    heap_counts heap;
};

// ---- the keys ---------------------------------------------------------------

struct pending_key {
    uint32_t at;  // virtual ms
    uint8_t code;
    uint8_t down;
    uint8_t close;
};

enum : int { CONTEXT_START, CONTEXT_PLAY, CONTEXT_TITLE, CONTEXT_KEY_WAIT };

constexpr int QUEUE_SLOTS = 64;
constexpr uint32_t SPIN_LIMIT = 200000;  // polls without a sleep: a wait that spins

// Letters by XT scan code, for the name entry and stray typing.
constexpr uint8_t LETTER_CODES[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                                    33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
// Keys of no meaning to the game, or of meaning only on some screens.
constexpr uint8_t STRAY_CODES[] = {KEY_ESCAPE, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                   KEY_LSHIFT, KEY_ALT, KEY_F7, KEY_CAPSLOCK, 26, 27, 39, 40, 41, 43, 51, 52, 53};

struct child_state {
    run_report* report;
    int fault;
    uint64_t random;  // the keys' own generator
    uint32_t now = 0;
    uint32_t polls_since_sleep = 0;
    game_state* g = nullptr;  // the live state, from the hooks
    int context = CONTEXT_START;
    uint32_t next_decision = 0;
    uint32_t direction_until = 0;
    uint8_t direction = 0;  // the arrow held, or 0
    uint32_t stuck_since = 0;
    uint32_t plan_until = 0;  // a route plays until then
    int16_t last_x = 0;
    uint8_t last_lives = 0;
    uint32_t ctrl_q_at = 0;  // when Ctrl+Q was last delivered, plus 1
    uint32_t down_at = 0;    // when Down was last pressed, plus 1
    bool closed = false;     // the close button was delivered
    pending_key queue[QUEUE_SLOTS];
    int queued = 0;
    uint8_t held[KEY_CODES] = {};
    tone_player speaker;
    int16_t samples[64];
};

child_state* child = nullptr;

uint32_t next_random() {
    // xorshift64*
    uint64_t x = child->random;
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    child->random = x;
    return uint32_t((x * 2685821657736338717ull) >> 32);
}

uint32_t between(uint32_t low, uint32_t high) { return low + next_random() % (high - low + 1); }
bool chance(uint32_t per_million) { return next_random() % 1000000u < per_million; }

void enqueue(uint32_t at, uint8_t code, bool down, bool close = false) {
    if (child->queued == QUEUE_SLOTS) return;  // a full queue drops the event; the next decision goes on
    int i = child->queued++;
    // Kept in time order; equal times keep their order of arrival.
    while (i > 0 && child->queue[i - 1].at > at) {
        child->queue[i] = child->queue[i - 1];
        i--;
    }
    child->queue[i] = {at, code, uint8_t(down), uint8_t(close)};
}

void tap(uint32_t at, uint8_t code, uint32_t low_ms, uint32_t high_ms) {
    enqueue(at, code, true);
    enqueue(at + between(low_ms, high_ms), code, false);
}

void with_ctrl(uint32_t at, uint8_t code) {
    enqueue(at, KEY_CTRL, true);
    enqueue(at + between(10, 60), code, true);
    uint32_t up = at + between(80, 200);
    enqueue(up, code, false);
    enqueue(up + between(5, 50), KEY_CTRL, false);
}

// An option key pressed, then pressed again a little later, so that the mode
// the run soaks in comes back.
void option_pair(uint32_t at, uint8_t code) {
    tap(at, code, 30, 120);
    tap(at + between(400, 5000), code, 30, 120);
}

// The door in front of the player, or null.
const object* door_near(const game_state* g) {
    const object* p = &g->objects[PLAYER_SLOT];
    for (int i = PLAYER_SLOT + 1; i <= g->object_count && i < OBJECT_SLOTS; i++) {
        const object* o = &g->objects[i];
        if (o->kind == KIND_DOOR && o->x - p->x >= -2 && o->x - p->x <= 2) return o;
    }
    return nullptr;
}

void release_direction(uint32_t at);

// A time inside the tick wait before the f-th world frame from now, t being
// the start of the wait before frame 0: what arrives then is what frame f
// sees. A game frame lasts two timer ticks, 109.9 ms.
uint32_t frame_wait(uint32_t t, int f) { return f == 0 ? t : t + 110 * uint32_t(f) + 20; }

// ---- foresight -------------------------------------------------------------------
// The keys are random, but the player they belong to looks where it goes: a
// move is first tried on the game's own lookahead copy for up to two dozen
// frames, and a move that dies there is traded for the best of the others.
// Without this the runs die in the first pond.

// One game frame on the copy as the live game plays it: the tick wait before
// it, whose sub-steps move the player in IMPROVED mode (on a clock of our own
// for the while), then the world frame. True when the level ended.
// (run_on_copy puts the live clock back, however the copy ends).
bool copy_frame(game_state* a, uint32_t start, int f) {
    stepping_check(a);
    for (uint32_t ms = 4; ms <= 108; ms += 4) {
        child->now = start + 110 * uint32_t(f) + ms;
        run_sub_steps(a);
    }
    run_sub_steps(a);
    return world_frame(a);
}

// A frame that reaches a wait (a door's pictures, a pause) leaves the copy
// early: what it saw until then stands.
// What the host hands the copy is no part of the game: a recorder must not see it.
void run_on_copy(game_state* g, bool (*frames)(game_state* a)) {
    uint32_t live_now = child->now;
    const host_tap* tap = host_use_tap(nullptr);
    run_lookahead_with(g, frames);
    host_use_tap(tap);
    child->now = live_now;
}

struct move {
    int8_t way;           // -1 left, 0 still, 1 right
    uint8_t jump_at;      // frame from now at which Up goes down
    uint8_t jump_frames;  // frames Up is held; 0: no jump
    uint8_t walk_frames;  // frames the way is held; 0: all along
};

constexpr int FORESIGHT_FRAMES = 24;  // longer than the highest jump
constexpr int WALK_FRAMES = 6;        // a walk is safe when it lives this long
constexpr int SAFE = 1000;            // plus the energy left

move trying;
int outcome;

// A move is safe when the player lives through it and stands at its end: a
// walk of a few frames, a jump until two frames after it landed. Otherwise
// its value is the frames it lived, so that dying later is better.
bool try_move(game_state* a) {
    key_flush(&a->keyboard);
    std::memset(a->keyboard.down, 0, sizeof a->keyboard.down);
    uint32_t start = child->now;
    int landed = -1;
    for (int f = 0; f < FORESIGHT_FRAMES; f++) {
        bool walking = trying.walk_frames == 0 || f < trying.walk_frames;
        a->keyboard.down[KEY_RIGHT] = walking && trying.way > 0;
        a->keyboard.down[KEY_LEFT] = walking && trying.way < 0;
        a->keyboard.down[KEY_UP] = f >= trying.jump_at && f < trying.jump_at + trying.jump_frames;
        bool ended = copy_frame(a, start, f);
        const object* p = &a->objects[PLAYER_SLOT];
        if (p->kind != KIND_PLAYER || p->energy == 0 || (ended && a->exit_reason == EXIT_DIED)) {
            outcome = f;
            return true;
        }
        outcome = SAFE + p->energy;
        if (ended) return true;
        bool standing = is_standing(p);
        if (landed < 0 && f > trying.jump_at + 1 && standing) landed = f;
        bool done = trying.jump_frames == 0 ? f + 1 >= WALK_FRAMES : landed >= 0 && f >= landed + 2;
        // Falling is not safe yet: the fall may end in a pit.
        if (done && standing) return true;
    }
    outcome = FORESIGHT_FRAMES;
    return true;
}

int foresee(game_state* g, move m) {
    trying = m;
    outcome = SAFE + 10;
    run_on_copy(g, try_move);
    return outcome;
}

// The wanted move if it is safe; otherwise the first safe one of: the same
// way with a jump now or a few frames later, a jump now that stops walking in
// the air (onto a pillar), standing still, the other way; failing all, the
// one that lives longest.
move choose_move(game_state* g, move wanted) {
    int safe = SAFE + g->objects[PLAYER_SLOT].energy;
    int best_value = foresee(g, wanted);
    if (best_value >= safe) return wanted;
    move best = wanted;
    static const uint8_t LATER[] = {0, 1, 2, 3, 4, 6, 8, 11};
    static const uint8_t HOLDS[] = {7, 2};
    static const uint8_t SHORT_WALKS[] = {2, 3, 4, 6};
    int8_t ways[3] = {wanted.way, 0, int8_t(wanted.way > 0 ? -1 : 1)};
    if (wanted.way == 0) ways[1] = int8_t(next_random() % 2 ? 1 : -1), ways[2] = int8_t(-ways[1]);
    auto consider = [&](move m) {
        int value = foresee(g, m);
        if (value > best_value) best_value = value, best = m;
        return value >= safe;
    };
    for (int8_t way : ways) {
        for (uint8_t at : LATER)
            for (uint8_t hold : HOLDS)
                if (consider({way, at, hold, 0})) return best;
        if (way != 0)
            for (uint8_t walk : SHORT_WALKS)
                for (uint8_t hold : HOLDS)
                    if (consider({way, 0, hold, walk})) return best;
        if (consider({way, 0, 0, 0})) return best;
    }
    return best;
}

// Stuck before a wall or a step, a player tries things: random routes of a
// few seconds (turns, run-ups, jumps), each tried on the copy like a move;
// the route that gains the most ground to the right and ends standing is
// played out key by key, with no other move until it is done.
constexpr int ROUTE_FRAMES = 32;
constexpr int ROUTES_TRIED = 160;

struct route {
    int8_t way[ROUTE_FRAMES];
    uint8_t up[ROUTE_FRAMES];
};

route route_trying;
int route_gain;  // columns gained by a safe route, or INT32_MIN

// Stretches of a few frames, each one way and most turning back, with a
// jump in most of them, mostly held long: run-ups, climbs, the way on.
void make_route(route* r) {
    std::memset(r->up, 0, sizeof r->up);
    int f = 0;
    int8_t way = int8_t(next_random() % 2 ? -1 : 1);
    while (f < ROUTE_FRAMES) {
        int length = int(between(3, 14));
        int start = f;
        for (int n = length; n > 0 && f < ROUTE_FRAMES; n--) r->way[f++] = way;
        if (chance(800000)) {
            int at = start + int(between(0, uint32_t(length - 1)));
            int hold = chance(700000) ? 8 : int(between(1, 7));
            for (int k = at; k < at + hold && k < ROUTE_FRAMES; k++) r->up[k] = 1;
        }
        if (chance(800000)) way = int8_t(-way);
    }
}

bool try_route(game_state* a) {
    key_flush(&a->keyboard);
    std::memset(a->keyboard.down, 0, sizeof a->keyboard.down);
    int16_t from = a->objects[PLAYER_SLOT].x;
    uint8_t level = a->level;
    uint32_t start = child->now;
    for (int f = 0; f < ROUTE_FRAMES; f++) {
        a->keyboard.down[KEY_RIGHT] = route_trying.way[f] > 0;
        a->keyboard.down[KEY_LEFT] = route_trying.way[f] < 0;
        a->keyboard.down[KEY_UP] = route_trying.up[f];
        bool ended = copy_frame(a, start, f);
        const object* p = &a->objects[PLAYER_SLOT];
        if (p->kind != KIND_PLAYER || p->energy == 0 || (ended && a->exit_reason == EXIT_DIED)) return true;
        if (ended) {
            if (a->level > level) route_gain = 1000;
            return true;
        }
    }
    const object* p = &a->objects[PLAYER_SLOT];
    if (is_standing(p)) route_gain = p->x - from;
    return true;
}

bool find_route(game_state* g, route* best) {
    int best_gain = 4;  // less is no way out
    bool found = false;
    for (int k = 0; k < ROUTES_TRIED; k++) {
        make_route(&route_trying);
        route_gain = INT32_MIN;
        run_on_copy(g, try_route);
        if (route_gain > best_gain) best_gain = route_gain, *best = route_trying, found = true;
    }
    return found;
}

void play_route(uint32_t t, const route* r) {
    child_state* c = child;
    release_direction(t);
    if (c->held[KEY_UP]) enqueue(t, KEY_UP, false);
    for (int f = 0; f <= ROUTE_FRAMES; f++) {
        uint32_t at = frame_wait(t, f);
        int8_t way = f < ROUTE_FRAMES ? r->way[f] : 0, was = f > 0 ? r->way[f - 1] : 0;
        uint8_t up = f < ROUTE_FRAMES ? r->up[f] : 0, had = f > 0 ? r->up[f - 1] : 0;
        if (way != was) {
            if (was) enqueue(at, was > 0 ? KEY_RIGHT : KEY_LEFT, false);
            if (way) enqueue(at, way > 0 ? KEY_RIGHT : KEY_LEFT, true);
        }
        if (up != had) enqueue(at, KEY_UP, up != 0);
    }
    c->plan_until = t + 110 * (ROUTE_FRAMES + 1);
    c->direction_until = c->plan_until;
}

void release_direction(uint32_t at) {
    if (child->direction) enqueue(at, child->direction, false);
    child->direction = 0;
}

void play_move(uint32_t t, move m, move wanted) {
    child_state* c = child;
    uint8_t key = m.way > 0 ? uint8_t(KEY_RIGHT) : m.way < 0 ? uint8_t(KEY_LEFT) : uint8_t(0);
    if (key != c->direction) {
        release_direction(t);
        c->direction = key;
        if (key) enqueue(t, key, true);
        // A way forced by foresight is kept until the danger is passed.
        if (m.way != wanted.way) c->direction_until = t + between(300, 1200);
    }
    // A jump planned for later is planned again at the next look.
    if (m.jump_frames && m.jump_at == 0 && !c->held[KEY_UP]) {
        enqueue(t, KEY_UP, true);
        enqueue(frame_wait(t, m.jump_frames), KEY_UP, false);
        if (m.walk_frames && key) {
            uint32_t stop = frame_wait(t, m.walk_frames);
            enqueue(stop, key, false);
            c->direction = 0;
            // Still in the air then: the next way is chosen on landing.
            c->direction_until = stop;
        }
    }
}

void decide_play(uint32_t t) {
    child_state* c = child;
    game_state* g = c->g;
    const object* p = &g->objects[PLAYER_SLOT];
    if (p->x != c->last_x) {
        c->last_x = p->x;
        c->stuck_since = t;
    }
    bool stuck = t - c->stuck_since > 2500;

    // The way changes only on the ground: nobody lets go of a jump over water.
    bool standing = is_standing(p) && p->kind == KIND_PLAYER && t >= c->plan_until;
    static route found;
    if (standing && stuck && find_route(g, &found)) {
        play_route(t, &found);
        c->stuck_since = t;
    } else if (standing) {
        move wanted = {int8_t(c->direction == KEY_RIGHT ? 1 : c->direction == KEY_LEFT ? -1 : 0), 0, 0, 0};
        if (t >= c->direction_until || (stuck && chance(200000))) {
            uint32_t roll = next_random() % 100;
            wanted.way = roll < 62 ? 1 : roll < 82 ? -1 : 0;
            c->direction_until = t + (wanted.way > 0 ? between(400, 5000) : between(200, 1800));
            if (stuck) c->stuck_since = t;
        }
        if (chance(stuck ? 500000 : 150000)) wanted.jump_frames = uint8_t(between(1, stuck ? 8 : 6));
        play_move(t, choose_move(g, wanted), wanted);
    }
    if (chance(150000)) tap(t, KEY_SPACE, 30, 140);
    if (chance(40000)) tap(t, KEY_PAD5, 30, 140);
    if (chance(10000)) tap(t, KEY_M, 30, 140);
    // Every door is tried, the way out of the game seldom.
    const object* door = door_near(g);
    uint32_t down = !door ? 15000 : g->level == 1 && door->aux == WARP_QUIT ? 8000 : 450000;
    if (chance(down)) tap(t, KEY_DOWN, 80, 450);
    if (chance(8000)) tap(t, STRAY_CODES[next_random() % sizeof STRAY_CODES], 30, 150);
    if (chance(2000)) tap(t, LETTER_CODES[next_random() % sizeof LETTER_CODES], 30, 150);
    if (chance(300)) tap(t, KEY_F1, 40, 150);
    if (chance(300)) with_ctrl(t, KEY_P);
    if (chance(400)) {
        with_ctrl(t, KEY_S);
        with_ctrl(t + between(500, 8000), KEY_S);
    }
    if (chance(300)) option_pair(t, KEY_F6);
    if (chance(300)) option_pair(t, KEY_F8);
    if (chance(80)) option_pair(t, KEY_F9);
    // The run timer drawn over every present for a while.
    if (chance(300)) option_pair(t, KEY_F4);
    // Saves, loads and rewinds held up to seconds: none may allocate.
    if (chance(600)) tap(t, KEY_QUICK_SAVE, 40, 150);
    if (chance(400)) tap(t, KEY_QUICK_LOAD, 40, 150);
    if (chance(500)) tap(t, KEY_REWIND, 200, 4000);
    if (chance(40)) with_ctrl(t, KEY_Q);
    if (chance(4)) enqueue(t, 0, true, true);
}

void decide_screen(uint32_t t) {
    uint32_t roll = next_random() % 100;
    uint8_t code;
    if (roll < 45)
        code = KEY_ENTER;
    else if (roll < 70)
        code = LETTER_CODES[next_random() % sizeof LETTER_CODES];
    else if (roll < 80)
        code = next_random() % 2 ? KEY_LEFT : KEY_RIGHT;
    else if (roll < 90)
        code = KEY_SPACE;
    else
        code = STRAY_CODES[next_random() % sizeof STRAY_CODES];
    tap(t, code, 30, 160);
    child->next_decision = t + between(150, 1500);
}

void decide_title(uint32_t t) {
    uint32_t roll = next_random() % 100;
    uint8_t code = roll < 70   ? uint8_t(KEY_ENTER)
                   : roll < 85 ? uint8_t(KEY_SPACE)
                               : STRAY_CODES[next_random() % sizeof STRAY_CODES];
    tap(t, code, 30, 160);
    child->next_decision = t + between(300, 3500);
}

void set_context(int context) {
    if (child->context == context) return;
    child->context = context;
    // A new screen gets its first key after a human pause.
    child->next_decision = child->now + between(20, 600);
    if (context != CONTEXT_PLAY) release_direction(child->now);
}

// ---- the virtual host ---------------------------------------------------------

// Straight to standard error, with no buffer between: an abort follows.
void say_error(const char* line) {
#ifdef _WIN32
    std::fputs(line, stderr);
#else
    (void)!write(2, line, std::strlen(line));
#endif
}

uint32_t soak_ticks(void*) { return child->now; }

void soak_sleep(void*, uint32_t ms) {
    child_state* c = child;
    // As the platform's sleep does, the next key ends it.
    if (c->queued > 0 && int32_t(c->queue[0].at - c->now) > 0 && c->queue[0].at - c->now < ms)
        ms = c->queue[0].at - c->now;
    c->now += ms;
    c->report->virtual_ms = c->now;
    c->polls_since_sleep = 0;
    // The tones the game plays go through the sample maker, at a low rate.
    for (uint32_t left = ms * 8; left > 0;) {
        int n = left < 64 ? int(left) : 64;
        tone_player_make(&c->speaker, 8000, c->samples, n);
        left -= uint32_t(n);
    }
}

bool soak_poll(void*, host_event* out) {
    child_state* c = child;
    if (c->closed) {
        c->report->end = END_CLOSE_IGNORED;
        say_error("soak: the game went on after the close button\n");
        std::abort();
    }
    if (++c->polls_since_sleep > SPIN_LIMIT) {
        c->report->end = END_SPINNING;
        say_error("soak: a wait polled without sleeping\n");
        std::abort();
    }
    if (c->queued > 0 && c->queue[0].at <= c->now) {
        pending_key k = c->queue[0];
        c->queued--;
        std::memmove(c->queue, c->queue + 1, sizeof c->queue[0] * size_t(c->queued));
        if (k.close) {
            *out = {HOST_QUIT, 0};
            c->closed = true;
            return true;
        }
        // Never a release of a key not held, never a second press of one held.
        if (k.down == c->held[k.code]) return false;
        c->held[k.code] = k.down;
        if (k.down && k.code == KEY_Q && c->held[KEY_CTRL]) c->ctrl_q_at = c->now + 1;
        if (k.down && k.code == KEY_DOWN) c->down_at = c->now + 1;
        *out = {k.down ? HOST_KEY_DOWN : HOST_KEY_UP, k.code};
        return true;
    }
    // Play decides at its tick waits; the screens whenever they poll.
    if (c->g && c->now >= c->next_decision) {
        if (c->context == CONTEXT_TITLE)
            decide_title(c->now);
        else if (c->context == CONTEXT_KEY_WAIT)
            decide_screen(c->now);
    }
    return false;
}

void soak_present(void*, const uint8_t* page, const palette* pal) {
    if (!page || !pal) std::abort();
    child->report->presents++;
}

void soak_play(void*, const tone* tones, int count, uint8_t loop) {
    tone_player_load(&child->speaker, tones, count, loop);
}

void soak_stop(void*) { child->speaker.tone_count = 0; }

// ---- the hooks ----------------------------------------------------------------

void begin_counting(game_state* g) {
    if (!child->g) heap_count_start();
    child->g = g;
}

void record_heap() { child->report->heap = heap_count_read(); }

void plant_fault(int fault) {
    if (fault == FAULT_ALLOCATION) {
        // Kept in volatile pointers, so that the compiler cannot leave them out.
        int* volatile made = new int(1);
        delete made;
        void* volatile taken = std::malloc(24);
        std::free(taken);
    } else if (fault == FAULT_ABORT) {
        std::abort();
    } else if (fault == FAULT_SPIN) {
        host_event e;
        for (;;) host_poll(&e);
    } else if (fault == FAULT_QUIT) {
        quit_game(child->g);
    }
}

bool on_tick_wait(game_state* g, int mode, void*) {
    begin_counting(g);
    run_report* r = child->report;
    child->speaker.soft = !g->original;
    if (mode == 1) {
        r->title_frames++;
        set_context(CONTEXT_TITLE);
        return false;
    }
    if (r->play_frames == 50) plant_fault(child->fault);
    set_context(CONTEXT_PLAY);
    // Between two world frames, where the game's own lookahead also starts:
    // the one place the foresight may copy the state.
    decide_play(child->now);
    r->play_frames++;
    if (g->original) r->original_frames++;
    if (g->level >= 1 && g->level <= LEVEL_COUNT) r->frames_by_level[g->level]++;
    if (g->level > r->highest_level) r->highest_level = g->level;
    if (g->lives < child->last_lives && g->level >= 1 && g->level <= LEVEL_COUNT) r->deaths_by_level[g->level]++;
    child->last_lives = g->lives;
    if (r->play_frames >= r->budget) {
        heap_count_stop();
        record_heap();
        r->end = END_SHARE;
        std::_Exit(0);
    }
    return false;
}

void on_key_wait(game_state* g, void*) {
    begin_counting(g);
    child->report->key_waits++;
    set_context(CONTEXT_KEY_WAIT);
}

// The way out that explains a quit, judged by what this run delivered and
// where the game stood when it ended.
uint32_t quit_cause(game_state* g) {
    const child_state* c = child;
    if (c->closed) return END_CLOSE;
    if (!g || g->level != 1) return END_UNASKED_QUIT;
    // Ctrl+Q quits in the world frame that reads the Q: a buffered key may
    // wait a few frames behind others.
    if (c->ctrl_q_at != 0 && c->now - (c->ctrl_q_at - 1) < 2000 && g->last_key == KEY_Q &&
        g->keyboard.down[KEY_CTRL])
        return END_QUIT_KEY;
    // The quit door after its opening pictures, a second or two after Down.
    int door = find_door(g);
    if (door != 0 && g->objects[door].aux == WARP_QUIT && c->down_at != 0 && c->now - (c->down_at - 1) < 5000)
        return END_QUIT_DOOR;
    return END_UNASKED_QUIT;
}

// The game has quit and returned.
void at_quit() {
    heap_count_stop();
    record_heap();
    run_report* r = child->report;
    if (r->end == END_NONE) r->end = quit_cause(child->g);
}

const char* record_dir = nullptr;

[[noreturn]] void run_child(const asset_set* set, run_report* report, bool original, bool spread,
                            const char* score_path, int fault) {
    static child_state state;
    child = &state;
    game_options options = {};
    if (spread) {
        int level = 1 + int((report->seed - 1) % LEVEL_COUNT);
        if (level > 1 && left_edge_entry(set, level, &options.start_entry)) options.start_level = uint8_t(level);
    }
    state.report = report;
    state.fault = fault;
    state.random = 0x9E3779B97F4A7C15ull * (uint64_t(report->seed) + 1);
    static host_backend backend = {nullptr, soak_ticks, soak_sleep, soak_poll, soak_present, soak_play, soak_stop};
    host_use_backend(&backend);

    options.seed = report->seed;
    options.score_path = score_path;
    options.key_repeat = 1;
    options.original = original;
    options.smooth = 1;
    options.smooth_stepping = 1;
    options.tick_hook = on_tick_wait;
    options.key_hook = on_key_wait;
    static char path[512];
    if (record_dir) std::snprintf(path, sizeof path, "%s/seed-%u.dem", record_dir, report->seed);
    int status = record_dir ? record_game(set, &options, path) : run_game(set, &options);
    at_quit();
    std::exit(status);
}

// ---- the parent -------------------------------------------------------------------

#ifdef _WIN32
// The Windows forms of what the parent asks of POSIX: a run is a process
// started with --child; its end reads as a wait status does.
constexpr int ABORT_STATUS = 128 + SIGABRT;  // abort's own exit status, 3, is an ordinary one
#define WIFEXITED(status) ((status) != ABORT_STATUS)
#define WEXITSTATUS(status) (status)
#define WIFSIGNALED(status) ((status) == ABORT_STATUS)
#define WTERMSIG(status) 6
#define strsignal(signal) "Aborted"
constexpr int WNOHANG = 1;

struct run_process {
    pid_t pid;
    HANDLE handle;
};
std::vector<run_process> processes;

std::wstring widen(const std::string& s) {
    int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    std::wstring w(size_t(n > 0 ? n : 1), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, w.data(), n);
    w.resize(w.size() - 1);
    return w;
}

std::string reports_name() { return "Local\\brimwald_soak_" + std::to_string(GetCurrentProcessId()); }

void* map_reports(const std::string& name, size_t size, bool create) {
    HANDLE m = create ? CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, DWORD(size),
                                           widen(name).c_str())
                      : OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, widen(name).c_str());
    if (!m) return nullptr;
    return MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, size);
}

// This program again, with the parent's arguments and the run's own.
pid_t start_run(char** argv, int argc, int slot, const std::string& score_path) {
    std::vector<wchar_t> exe(32768);
    if (!GetModuleFileNameW(nullptr, exe.data(), DWORD(exe.size()))) return -1;
    std::wstring command = L"\"" + std::wstring(exe.data()) + L"\"";
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : {std::string("--child"), reports_name(), std::to_string(slot), score_path})
        args.push_back(a);
    for (const std::string& a : args) command += L" \"" + widen(a) + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // Its standard error is the parent's, as a forked child's is.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) return -1;
    CloseHandle(pi.hThread);
    processes.push_back({pid_t(pi.dwProcessId), pi.hProcess});
    return pid_t(pi.dwProcessId);
}

pid_t waitpid(pid_t, int* status, int) {
    for (size_t i = 0; i < processes.size(); i++) {
        if (WaitForSingleObject(processes[i].handle, 0) != WAIT_OBJECT_0) continue;
        DWORD code = 0;
        GetExitCodeProcess(processes[i].handle, &code);
        CloseHandle(processes[i].handle);
        pid_t pid = processes[i].pid;
        processes.erase(processes.begin() + long(i));
        *status = int(code);
        return pid;
    }
    return 0;
}

void kill(pid_t pid, int) {
    for (const run_process& p : processes)
        if (p.pid == pid) TerminateProcess(p.handle, 1);
}
constexpr int SIGKILL = 9;
#endif

struct totals {
    uint64_t play_frames = 0, original_frames = 0, title_frames = 0, key_waits = 0, presents = 0;
    uint64_t frames_by_level[LEVEL_COUNT + 1] = {};
    uint64_t deaths_by_level[LEVEL_COUNT + 1] = {};
    uint32_t runs_reaching[LEVEL_COUNT + 1] = {};
    uint32_t runs = 0, ends[END_SPINNING + 1] = {};
    uint64_t virtual_ms = 0;
    uint64_t allocations = 0;
};

struct worker {
    pid_t pid = 0;
    run_report* report = nullptr;
    uint32_t last_virtual = 0;
    timespec last_change = {};
    std::string score_path;
};

double seconds_since(const timespec& t) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec - t.tv_sec) + double(now.tv_nsec - t.tv_nsec) / 1e9;
}

const char* describe_status(int status, char* buf, size_t size) {
    if (WIFEXITED(status))
        std::snprintf(buf, size, "exit status %d", WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        std::snprintf(buf, size, "signal %d (%s)", WTERMSIG(status), strsignal(WTERMSIG(status)));
    else
        std::snprintf(buf, size, "status %d", status);
    return buf;
}

int usage() {
    std::fputs("usage: brimwald_soak [--original] [--frames N] [--run-frames N] [--first-seed S] [--jobs J] "
               "[--assets DIR] [--stall-seconds N] [--spread] [--trace-allocation] "
               "[--fault allocation|abort|spin|quit] [--record DIR]\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool original = false, trace = false, spread = false;
    int fault = FAULT_NONE;
    uint64_t frames = 1000000, run_frames = 100000;
    uint32_t first_seed = 1;
    int jobs = 1;
    double stall_seconds = 60;
    const char* assets = BRIMWALD_BUILD_DIR "/assets";
#ifdef _WIN32
    const char* child_reports = nullptr;
    int child_slot = 0;
    const char* child_scores = nullptr;
#endif
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        bool has_value = i + 1 < argc;
        if (a == "--original")
            original = true;
        else if (a == "--spread")
            spread = true;
        else if (a == "--trace-allocation")
            trace = true;
        else if (a == "--frames" && has_value)
            frames = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--run-frames" && has_value)
            run_frames = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--first-seed" && has_value)
            first_seed = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--jobs" && has_value)
            jobs = std::atoi(argv[++i]);
        else if (a == "--assets" && has_value)
            assets = argv[++i];
        else if (a == "--fault" && has_value) {
            std::string f = argv[++i];
            fault = f == "allocation" ? FAULT_ALLOCATION
                    : f == "abort"    ? FAULT_ABORT
                    : f == "spin"     ? FAULT_SPIN
                    : f == "quit"     ? FAULT_QUIT
                                      : -1;
            if (fault < 0) return usage();
        } else if (a == "--record" && has_value)
            record_dir = argv[++i];
        else if (a == "--stall-seconds" && has_value)
            stall_seconds = std::atof(argv[++i]);
#ifdef _WIN32
        else if (a == "--child" && i + 3 < argc) {
            child_reports = argv[++i];
            child_slot = std::atoi(argv[++i]);
            child_scores = argv[++i];
        }
#endif
        else
            return usage();
    }
    if (frames == 0 || run_frames == 0 || jobs < 1 || (record_dir && spread)) return usage();
    heap_count_trace_first(trace);

    char msg[LOAD_MESSAGE_SIZE];
    asset_set* set = load_assets(assets, LEVEL_TILE_SETS, msg, sizeof msg);
    if (!set || !check_asset_counts(set, msg, sizeof msg)) {
        std::fprintf(stderr, "soak: %s\n", msg);
        return 1;
    }
#ifdef _WIN32
    if (child_reports) {
        auto* reports = static_cast<run_report*>(map_reports(child_reports, sizeof(run_report) * size_t(child_slot + 1), false));
        if (!reports) return 1;
        signal(SIGABRT, [](int) { std::_Exit(ABORT_STATUS); });
        run_child(set, reports + child_slot, original, spread, child_scores, fault);
    }
    std::string temp = std::filesystem::temp_directory_path().generic_string();
    if (!temp.empty() && temp.back() == '/') temp.pop_back();
    // Wine gives out the same few process ids again and again, and a run that
    // was killed leaves its folder: the next free name of this id serves.
    std::string folder_name;
    bool made = false;
    for (int n = 0; n < 1000 && !made; n++) {
        char name[64];
        std::snprintf(name, sizeof name, n > 0 ? "/brimwald_soak_%lu_%d" : "/brimwald_soak_%lu",
                      (unsigned long)GetCurrentProcessId(), n);
        folder_name = temp + name;
        made = fs_make_folder(folder_name.c_str());
        if (!made && errno != EEXIST) break;
    }
    const char* folder = folder_name.c_str();
    if (!made) {
        std::perror("soak: the temporary folder");
        return 1;
    }
    void* shared = map_reports(reports_name(), sizeof(run_report) * size_t(jobs), true);
    if (!shared) {
        std::fprintf(stderr, "soak: no shared memory for the reports\n");
        return 1;
    }
#else
    char folder[] = "/tmp/brimwald_soak_XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("soak: mkdtemp");
        return 1;
    }
    void* shared = mmap(nullptr, sizeof(run_report) * size_t(jobs), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        std::perror("soak: mmap");
        return 1;
    }
#endif
    std::vector<worker> workers(static_cast<size_t>(jobs));
    for (int i = 0; i < jobs; i++) {
        workers[size_t(i)].report = static_cast<run_report*>(shared) + i;
        workers[size_t(i)].score_path = std::string(folder) + "/score" + std::to_string(i) + ".dat";
    }

    totals sum;
    uint64_t committed = 0;  // frames played by ended runs and promised to running ones
    uint32_t seed = first_seed;
    int running = 0;
    bool failed = false;
    timespec started;
    clock_gettime(CLOCK_MONOTONIC, &started);

    auto launch = [&](worker& w) {
        uint64_t budget = frames - committed < run_frames ? frames - committed : run_frames;
        std::memset(static_cast<void*>(w.report), 0, sizeof *w.report);
        w.report->seed = seed++;
        w.report->budget = budget;
        committed += budget;
        // Every run starts from the default table, so that it replays alone.
        std::fflush(nullptr);
#ifdef _WIN32
        fs_remove_entry(w.score_path.c_str());
        pid_t pid = start_run(argv, argc, int(&w - workers.data()), w.score_path);
#else
        unlink(w.score_path.c_str());
        pid_t pid = fork();
        if (pid == 0) run_child(set, w.report, original, spread, w.score_path.c_str(), fault);
#endif
        if (pid < 0) {
            std::perror("soak: fork");
            std::exit(1);
        }
        w.pid = pid;
        w.last_virtual = 0;
        clock_gettime(CLOCK_MONOTONIC, &w.last_change);
        running++;
    };

    auto collect = [&](worker& w, int status) {
        run_report* r = w.report;
        running--;
        w.pid = 0;
        committed -= r->budget - (r->play_frames < r->budget ? r->play_frames : r->budget);
        char how[96];
        bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0 && r->end >= END_QUIT_KEY && r->end <= END_SHARE;
        if (!clean) {
            const char* why = r->end == END_SPINNING        ? ", a wait that spins"
                              : r->end == END_UNASKED_QUIT  ? ", a quit that nothing asked for"
                              : r->end == END_CLOSE_IGNORED ? ", the close button did not quit"
                                                            : "";
            std::printf("soak: run with seed %u failed after %llu frames on level %u at t=%u ms: %s%s\n", r->seed,
                        (unsigned long long)r->play_frames, w.report->highest_level, r->virtual_ms,
                        describe_status(status, how, sizeof how), why);
            std::printf("soak: it replays alone with: brimwald_soak%s%s --first-seed %u --frames %llu --jobs 1\n",
                        original ? " --original" : "", spread ? " --spread" : "", r->seed,
                        (unsigned long long)r->budget);
            failed = true;
        }
        if (r->heap.allocations) {
            std::printf("soak: run with seed %u made %llu heap allocations in play, the first of %llu bytes "
                        "(--trace-allocation shows where)\n",
                        r->seed, (unsigned long long)r->heap.allocations, (unsigned long long)r->heap.first_size);
            failed = true;
        }
        sum.runs++;
        sum.ends[r->end <= END_SPINNING ? r->end : END_NONE]++;
        sum.play_frames += r->play_frames;
        sum.original_frames += r->original_frames;
        sum.title_frames += r->title_frames;
        sum.key_waits += r->key_waits;
        sum.presents += r->presents;
        sum.virtual_ms += r->virtual_ms;
        sum.allocations += r->heap.allocations;
        for (int l = 1; l <= LEVEL_COUNT; l++) {
            sum.frames_by_level[l] += r->frames_by_level[l];
            sum.deaths_by_level[l] += r->deaths_by_level[l];
            if (r->frames_by_level[l]) sum.runs_reaching[l]++;
        }
    };

    while (!failed || running > 0) {
        for (worker& w : workers)
            if (!w.pid && !failed && committed < frames) launch(w);
        if (running == 0) break;
        int status = 0;
        pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid > 0) {
            for (worker& w : workers)
                if (w.pid == pid) collect(w, status);
            continue;
        }
        // A child whose virtual clock stands still has stopped calling the host.
        for (worker& w : workers) {
            if (!w.pid) continue;
            if (w.report->virtual_ms != w.last_virtual) {
                w.last_virtual = w.report->virtual_ms;
                clock_gettime(CLOCK_MONOTONIC, &w.last_change);
            } else if (seconds_since(w.last_change) > stall_seconds) {
                std::printf("soak: run with seed %u stopped calling the host at t=%u ms (no sleep for %.0f s)\n",
                            w.report->seed, w.report->virtual_ms, stall_seconds);
                kill(w.pid, SIGKILL);
                w.report->end = END_NONE;
                clock_gettime(CLOCK_MONOTONIC, &w.last_change);
            }
        }
#ifdef _WIN32
        Sleep(20);
#else
        poll(nullptr, 0, 20);
#endif
    }

    double real = seconds_since(started);
    std::printf("soak %s: %llu frames played in %u runs (seeds %u to %u), %.1f hours of game time, %.0f s real "
                "(%d at a time)\n",
                original ? "ORIGINAL" : "IMPROVED", (unsigned long long)sum.play_frames, sum.runs, first_seed,
                seed - 1, double(sum.virtual_ms) / 3.6e6, real, jobs);
    std::printf("  frames in ORIGINAL mode: %llu; title frames %llu; key waits %llu; presents %llu\n",
                (unsigned long long)sum.original_frames, (unsigned long long)sum.title_frames,
                (unsigned long long)sum.key_waits, (unsigned long long)sum.presents);
    std::printf("  runs ended by Ctrl+Q %u, by the quit door %u, by the close button %u, at their share %u, "
                "otherwise %u\n",
                sum.ends[END_QUIT_KEY], sum.ends[END_QUIT_DOOR], sum.ends[END_CLOSE], sum.ends[END_SHARE],
                sum.runs - sum.ends[END_QUIT_KEY] - sum.ends[END_QUIT_DOOR] - sum.ends[END_CLOSE] -
                    sum.ends[END_SHARE]);
    std::string reached;
    for (int l = 1; l <= LEVEL_COUNT; l++)
        if (sum.runs_reaching[l]) reached += (reached.empty() ? std::string() : " ") + std::to_string(l);
    std::printf("  levels reached: %s\n", reached.c_str());
    std::printf("  level: frames, lives lost, runs");
    for (int l = 1; l <= LEVEL_COUNT; l++)
        if (sum.frames_by_level[l])
            std::printf("%s %d: %llu, %llu, %u", l > 1 ? ";" : "", l, (unsigned long long)sum.frames_by_level[l],
                        (unsigned long long)sum.deaths_by_level[l], sum.runs_reaching[l]);
    std::printf("\n  heap allocations in play: %llu\n", (unsigned long long)sum.allocations);

    // The score files with their lock files, and a temporary file a run ended
    // in the middle of a store may have left.
    remove_tree(folder);
    free_assets(set);
    if (failed) {
        std::printf("soak: FAILED\n");
        return 1;
    }
    return 0;
}
