// Level statistics: the visits of a run gathered from the level hook, and
// their table.
#include "game/levelstat.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "game/clock.h"
#include "game/game.h"

namespace {

// Turns the game's level-begun and level-ended events into visit records and prints them as a
// table. A begin event snapshots the running score and item counter, and the matching end
// subtracts those snapshots, so a visit holds only its own gains before it is filed and added to
// the total. How one visit ended is kept to tell how the next was entered. levelstat_start must
// run first, since the later functions rely on its zeroed counts.
constexpr uint64_t TICKS_PER_FRAME = 2;

const char* entered_name(uint8_t entered) {
    switch (entered) {
        case ENTERED_NEW_GAME: return "new game";
        case ENTERED_EDGE: return "edge";
        case ENTERED_DOOR: return "door";
        case ENTERED_DEATH: return "death";
        default: return "?";
    }
}

const char* left_name(uint8_t left) {
    switch (left) {
        case LEFT_EDGE: return "edge";
        case LEFT_DOOR: return "door";
        case LEFT_DEATH: return "death";
        case LEFT_GAME_OVER: return "game over";
        case LEFT_VICTORY: return "victory";
        case LEFT_RESTART: return "restart";
        case LEFT_QUIT: return "quit";
        default: return "stopped";  // a test's tick hook ended the level
    }
}

uint8_t entered_after(uint8_t left) {
    switch (left) {
        case LEFT_EDGE: return ENTERED_EDGE;
        case LEFT_DOOR: return ENTERED_DOOR;
        case LEFT_DEATH: return ENTERED_DEATH;
        default: return ENTERED_NEW_GAME;
    }
}

// Needs an open visit: the differences below mean something only against the snapshots of the
// begin event.
void end_visit(level_stats* s, const game_state* g, uint8_t left) {
    level_visit* v = &s->current;
    v->left = left;
    v->frames = g->run.level_frames;
    v->score = g->score - s->score_at_entry;
    v->deaths = left == LEFT_DEATH || left == LEFT_GAME_OVER ? 1 : 0;
    v->items = g->run.items_taken - s->items_at_entry;
    // Only the record is dropped when the table is full; the count still grows. After 4100 visits
    // the table lists 4096 and reports 4 more.
    if (s->visit_count < LEVELSTAT_VISITS) s->visits[s->visit_count] = *v;
    s->visit_count++;
    s->total.frames += v->frames;
    s->total.score += v->score;
    s->total.deaths += v->deaths;
    s->total.items += v->items;
    s->last_left = left;
    s->in_level = false;
}

}  // namespace

// The visits array is not cleared; with visit_count at 0 its old records are not read.
void levelstat_start(level_stats* s) {
    s->visit_count = 0;
    s->total = {};
    s->in_level = false;
    s->current = {};
    s->score_at_entry = 0;
    s->items_at_entry = 0;
    s->last_left = LEFT_NONE;
}

void levelstat_level_event(level_stats* s, const game_state* g, int event) {
    if (event == LEVEL_ENDED) {
        // An end with no open visit is ignored, so a visit that levelstat_quit has already closed
        // is not counted twice.
        if (s->in_level) end_visit(s, g, g->run.left_by);
        return;
    }
    // A begin while a visit is still open closes that one first, and the table shows it as
    // "stopped".
    if (s->in_level) end_visit(s, g, LEFT_NONE);
    // A game's first level begins before its first world frame.
    bool new_game = g->run.game_frames == 0;
    // Raised before it is copied into the visit, so the first game is number 1.
    if (new_game) s->total.game++;
    s->current = {};
    s->current.game = s->total.game;
    s->current.level = g->level;
    s->current.entered = new_game ? uint8_t(ENTERED_NEW_GAME) : entered_after(s->last_left);
    s->score_at_entry = g->score;
    s->items_at_entry = g->run.items_taken;
    s->in_level = true;
}

void levelstat_quit(level_stats* s, const game_state* g) {
    if (s->in_level && g) end_visit(s, g, LEFT_QUIT);
}

uint64_t game_ticks(uint32_t frames) { return TICKS_PER_FRAME * frames; }

// Multiplies before dividing, in 64 bits, to keep the hundredths: 600 frames are 1200 ticks, which
// make 6591 hundredths, printed as "1:05.91".
void format_game_time(uint32_t frames, char* out, size_t size) {
    // A timer tick lasts 65536 / 1193182 s.
    uint64_t hundredths = game_ticks(frames) * 65536 * 100 / PIT_CLOCK_HZ;
    unsigned h = unsigned(hundredths % 100);
    uint64_t seconds = hundredths / 100;
    unsigned s = unsigned(seconds % 60);
    uint64_t minutes = seconds / 60;
    if (minutes < 60)
        std::snprintf(out, size, "%u:%02u.%02u", unsigned(minutes), s, h);
    else
        std::snprintf(out, size, "%" PRIu64 ":%02u:%02u.%02u", minutes / 60, unsigned(minutes % 60), s, h);
}

// The text buffer is reused for the next line, so a callback that keeps a line must copy it.
void levelstat_lines(const level_stats* s, void (*line)(const char* text, void* user), void* user) {
    char text[LEVELSTAT_LINE_SIZE], time[32];
    line("visit game level entered  left           ticks       time  score deaths items", user);
    uint32_t listed = s->visit_count < LEVELSTAT_VISITS ? s->visit_count : LEVELSTAT_VISITS;
    for (uint32_t i = 0; i < listed; i++) {
        const level_visit* v = &s->visits[i];
        format_game_time(v->frames, time, sizeof time);
        std::snprintf(text, sizeof text, "%5u %4u %5u %-8s %-9s %10" PRIu64 " %10s %6ld %6u %5u", unsigned(i + 1),
                      unsigned(v->game), unsigned(v->level), entered_name(v->entered), left_name(v->left),
                      game_ticks(v->frames), time, long(v->score), unsigned(v->deaths), unsigned(v->items));
        line(text, user);
    }
    if (listed < s->visit_count) {
        std::snprintf(text, sizeof text, "(%u more visits, counted in the total)", unsigned(s->visit_count - listed));
        line(text, user);
    }
    format_game_time(s->total.frames, time, sizeof time);
    std::snprintf(text, sizeof text,
                  "total: %u visits in %u games, %" PRIu64 " ticks (%s), score %ld, %u deaths, %u items",
                  unsigned(s->visit_count), unsigned(s->total.game), game_ticks(s->total.frames), time,
                  long(s->total.score), unsigned(s->total.deaths), unsigned(s->total.items));
    line(text, user);
}
