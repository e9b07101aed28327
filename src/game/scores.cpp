// The high score table and score.dat.
#include "game/scores.h"

#include <cstring>

void default_high_scores(high_score table[HIGH_SCORES]) {
    for (int i = 0; i < HIGH_SCORES; i++) {
        std::memcpy(table[i].name, "      ", NAME_LENGTH + 1);
        table[i].score = 0;
    }
}

// Placeholders until the score file lands: nothing is read or written.
bool load_high_scores(high_score table[HIGH_SCORES], const char*) {
    default_high_scores(table);
    return false;
}
bool store_high_scores(const high_score*, const char*) { return false; }
int score_place(const high_score*, int32_t) { return 9; }
uint8_t name_character(uint8_t c) { return c; }
