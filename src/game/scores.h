// The high score table, the score.dat file that keeps it, and the letters of a
// typed name.
#pragma once

#include <cstdint>

constexpr int HIGH_SCORES = 8;
constexpr int NAME_LENGTH = 6;
constexpr int SCORE_FILE_SIZE = 88;  // 8 records of 11 bytes

struct high_score {
    char name[NAME_LENGTH + 1];  // font codes, zero-terminated
    int32_t score;
};

// Six spaces and 0 in every place.
void default_high_scores(high_score table[HIGH_SCORES]);
// Called once at set-up; a missing or malformed file leaves the default table.
bool load_high_scores(high_score table[HIGH_SCORES], const char* path);
// Called by the name entry after a new entry was placed.
bool store_high_scores(const high_score table[HIGH_SCORES], const char* path);
// 1 to 8, or 9 when the score earns no place; ties rank below.
int score_place(const high_score table[HIGH_SCORES], int32_t score);
// The font code for a typed character, by the Hebrew keyboard layout.
uint8_t name_character(uint8_t c);
