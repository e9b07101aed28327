// The high score table: score.dat, the place a new score takes, and the font
// codes of a typed name.
#include "game/scores.h"

#include <cstdio>
#include <cstring>

#include "assets/files.h"
#include "base/fs.h"

namespace {

constexpr int RECORD_SIZE = 11;  // length, six name bytes, four score bytes

// The Hebrew (Israel) layout: the letter each key gives, as a font code.
uint8_t hebrew_letter(uint8_t c) {
    static const uint8_t LETTERS[26] = {
        153, 144, 129, 130, 151, 139, 146, 137, 143, 135, 140, 138, 150,  // A to M
        142, 141, 148, 47,  152, 131, 128, 133, 132, 39,  145, 136, 134,  // N to Z
    };
    return LETTERS[c - 'A'];
}

}  // namespace

void default_high_scores(high_score table[HIGH_SCORES]) {
    for (int i = 0; i < HIGH_SCORES; i++) {
        std::memcpy(table[i].name, "      ", NAME_LENGTH + 1);
        table[i].score = 0;
    }
}

bool load_high_scores(high_score table[HIGH_SCORES], const char* path) {
    default_high_scores(table);
    FILE* f = fs_open(path, "rb");
    if (!f) return false;
    // One byte more than a table: a longer file is refused like a shorter one.
    uint8_t bytes[SCORE_FILE_SIZE + 1];
    size_t got = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    if (got != SCORE_FILE_SIZE) return false;
    for (int i = 0; i < HIGH_SCORES; i++) {
        const uint8_t* record = bytes + RECORD_SIZE * i;
        uint8_t length = record[0];
        uint32_t score = uint32_t(record[7]) | uint32_t(record[8]) << 8 |
                         uint32_t(record[9]) << 16 | uint32_t(record[10]) << 24;
        if (length > NAME_LENGTH || (score & 0x80000000u)) {
            default_high_scores(table);
            return false;
        }
        std::memcpy(table[i].name, record + 1, length);
        table[i].name[length] = 0;
        table[i].score = int32_t(score);
    }
    return true;
}

bool store_high_scores(const high_score table[HIGH_SCORES], const char* path) {
    uint8_t bytes[SCORE_FILE_SIZE];
    for (int i = 0; i < HIGH_SCORES; i++) {
        uint8_t* record = bytes + RECORD_SIZE * i;
        size_t length = strnlen(table[i].name, NAME_LENGTH);
        uint32_t score = uint32_t(table[i].score);
        record[0] = uint8_t(length);
        std::memset(record + 1, ' ', NAME_LENGTH);
        std::memcpy(record + 1, table[i].name, length);
        for (int k = 0; k < 4; k++) record[7 + k] = uint8_t(score >> (8 * k));
    }
    // Written beside and renamed: a failed or interrupted write must not leave
    // a short score.dat, which the next start would refuse, losing every score.
    char temporary[PATH_SIZE];
    int n = std::snprintf(temporary, sizeof temporary, "%s.tmp", path);
    if (n < 0 || size_t(n) >= sizeof temporary) return false;
    if (write_file_synced(temporary, bytes, sizeof bytes) && rename_path(temporary, path))
        return true;
    remove_file(temporary);
    return false;
}

int score_place(const high_score table[HIGH_SCORES], int32_t score) {
    int place = HIGH_SCORES + 1;
    for (int i = HIGH_SCORES - 1; i >= 0 && table[i].score < score; i--) place--;
    return place;
}

uint8_t name_character(uint8_t c) {
    if (c >= 'A' && c <= 'Z') return hebrew_letter(c);
    switch (c) {
        case ',': return 154;
        case '.': return 149;
        case '/': return 46;
        case ';': return 147;
        case '`': return 59;
        default: return c;
    }
}
