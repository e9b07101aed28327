// Level statistics: a line for each visit of a level (how it was entered and
// left, its game time, score, deaths and items), gathered from the game's
// level hook, and the plain-text table of a run with its totals.
#pragma once

#include <cstddef>
#include <cstdint>

struct game_state;

// Visits beyond this many still count in the totals; the table says how many
// it leaves out.
constexpr uint32_t LEVELSTAT_VISITS = 4096;
// Room for one line of the table.
constexpr size_t LEVELSTAT_LINE_SIZE = 128;

// How a visit began: a new game (or a game started on a level), or the way
// the visit before it ended.
enum : uint8_t { ENTERED_NEW_GAME, ENTERED_EDGE, ENTERED_DOOR, ENTERED_DEATH };

struct level_visit {
    uint32_t game;  // 1 for the first game of the run
    uint8_t level;
    uint8_t entered;  // ENTERED_*
    uint8_t left;     // LEFT_* of game.h
    uint32_t frames;  // world frames of play
    int32_t score;    // gained during the visit
    uint32_t deaths;
    uint32_t items;
};

struct level_stats {
    level_visit visits[LEVELSTAT_VISITS];
    uint32_t visit_count;  // every visit ended, listed or not
    level_visit total;     // frames, score, deaths and items summed; game is the games played
    bool in_level;         // a visit has begun and not yet ended
    level_visit current;
    int32_t score_at_entry;
    uint32_t items_at_entry;
    uint8_t last_left;
};

void levelstat_start(level_stats* s);
// Called by a level hook (game.h's LEVEL_BEGUN and LEVEL_ENDED).
void levelstat_level_event(level_stats* s, const game_state* g, int event);
// Called as the program quits: the visit in play, if any, ends as LEFT_QUIT.
void levelstat_quit(level_stats* s, const game_state* g);

// Game time of `frames` world frames as "M:SS.hh", or "H:MM:SS.hh" from an
// hour on; hundredths cut, never rounded up.
void format_game_time(uint32_t frames, char* out, size_t size);
// Timer ticks of game time: two a world frame.
uint64_t game_ticks(uint32_t frames);

// The table, a line at a time without its newline: the heading, a line a
// visit, a line for the visits left out (if any) and the totals.
void levelstat_lines(const level_stats* s, void (*line)(const char* text, void* user), void* user);
