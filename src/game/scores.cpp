// The high score table: score.dat, the place a new score takes, and the font
// codes of a typed name.
#include "game/scores.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "assets/files.h"
#include "base/bytes.h"
#include "base/error_log.h"

namespace {

// The Hebrew (Israel) layout: the letter each key gives, as a font code.
uint8_t hebrew_letter(uint8_t c) {
    static const uint8_t LETTERS[26] = {
        153, 144, 129, 130, 151, 139, 146, 137, 143, 135, 140, 138, 150,  // A to M
        142, 141, 148, 47,  152, 131, 128, 133, 132, 39,  145, 136, 134,  // N to Z
    };
    return LETTERS[c - 'A'];
}

bool refuse(char* message, size_t size, const char* path, const char* reason) {
    std::snprintf(message, size, "The high scores were not saved in %s: %s.", path, reason);
    return false;
}

void encode_table(const high_score table[HIGH_SCORES], uint8_t bytes[SCORE_FILE_SIZE]) {
    byte_writer w = bytes_writer(bytes, SCORE_FILE_SIZE);
    for (int i = 0; i < HIGH_SCORES; i++) put_high_score(&w, &table[i]);
}

// `got` bytes were read, -1 for none; false leaves the default table.
bool decode_table(high_score table[HIGH_SCORES], const uint8_t* bytes, long got) {
    default_high_scores(table);
    if (got != SCORE_FILE_SIZE) return false;
    byte_reader r = bytes_reader(bytes, SCORE_FILE_SIZE);
    for (int i = 0; i < HIGH_SCORES; i++) {
        if (!get_high_score(&r, &table[i])) {
            default_high_scores(table);
            return false;
        }
    }
    return true;
}

bool write_table(const high_score table[HIGH_SCORES], const char* target, char* message, size_t size) {
    uint8_t bytes[SCORE_FILE_SIZE];
    encode_table(table, bytes);
    // Written beside and renamed: a failed or interrupted write must not leave
    // a short score.dat, which the next start would refuse, losing every score.
    // Changed from a fixed temporary name: whatever had it was opened and
    // followed, and two games storing at once shared it.
    char temporary[PATH_SIZE];
    if (!write_new_file_synced(temporary, target, bytes, sizeof bytes))
        return refuse(message, size, target, std::strerror(errno));
    if (!rename_path(temporary, target)) {
        int error = errno;
        remove_file(temporary);
        return refuse(message, size, target, std::strerror(error));
    }
    return true;
}

// The file as it is now, the entry placed into it, written back.
bool merge_and_write(high_score table[HIGH_SCORES], const high_score* entry, const char* target, int* place,
                     char* message, size_t size) {
    uint8_t bytes[SCORE_FILE_SIZE + 1];
    bool not_regular;
    long got = read_regular_file(target, bytes, sizeof bytes, &not_regular);
    int error = errno;
    high_score on_disk[HIGH_SCORES];
    if (decode_table(on_disk, bytes, got)) {
        std::memcpy(table, on_disk, sizeof on_disk);
    } else if (not_regular) {
        *place = place_high_score(table, entry);
        return refuse(message, size, target, "it is not a regular file");
    } else if (got < 0 && error != ENOENT) {
        *place = place_high_score(table, entry);
        return refuse(message, size, target, std::strerror(error));
    } else if (got >= 0) {
        // Changed from overwriting it: what did not load may still be someone's.
        char aside[PATH_SIZE];
        int n = std::snprintf(aside, sizeof aside, "%s.bad", target);
        bool fits = n >= 0 && size_t(n) < sizeof aside;
        if (!fits || !rename_path(target, aside)) {
            *place = place_high_score(table, entry);
            return refuse(message, size, target, fits ? std::strerror(errno) : std::strerror(ENAMETOOLONG));
        }
        print_error("brimwald: %s did not load; it was moved to %s\n", target, aside);
    }
    *place = place_high_score(table, entry);
    return write_table(table, target, message, size);
}

}  // namespace

void put_high_score(byte_writer* w, const high_score* e) {
    size_t length = strnlen(e->name, NAME_LENGTH);
    put_u8(w, uint8_t(length));
    put_bytes(w, e->name, length);
    put_fill(w, ' ', NAME_LENGTH - length);
    put_u32(w, uint32_t(e->score));
}

bool get_high_score(byte_reader* r, high_score* e) {
    uint8_t length = get_u8(r);
    uint8_t name[NAME_LENGTH];
    get_bytes(r, name, NAME_LENGTH);
    uint32_t score = get_u32(r);
    if (r->short_read || length > NAME_LENGTH || (score & 0x80000000u)) return false;
    std::memcpy(e->name, name, length);
    e->name[length] = 0;
    e->score = int32_t(score);
    return true;
}

void default_high_scores(high_score table[HIGH_SCORES]) {
    for (int i = 0; i < HIGH_SCORES; i++) {
        std::memcpy(table[i].name, "      ", NAME_LENGTH + 1);
        table[i].score = 0;
    }
}

bool load_high_scores(high_score table[HIGH_SCORES], const char* path) {
    // One byte more than a table: a longer file is refused like a shorter one.
    uint8_t bytes[SCORE_FILE_SIZE + 1];
    bool not_regular;
    long got = read_regular_file(path, bytes, sizeof bytes, &not_regular);
    return decode_table(table, bytes, got);
}

bool store_high_scores(const high_score table[HIGH_SCORES], const char* path, char* message, size_t size) {
    char target[PATH_SIZE];
    if (!final_target(path, target)) return refuse(message, size, path, std::strerror(errno));
    return write_table(table, target, message, size);
}

bool record_high_score(high_score table[HIGH_SCORES], const high_score* entry, const char* path, int* place,
                       char* message, size_t size) {
    *place = HIGH_SCORES + 1;
    char target[PATH_SIZE];
    if (!final_target(path, target)) {
        *place = place_high_score(table, entry);
        return refuse(message, size, path, std::strerror(errno));
    }
    // Another game may be storing too: what it wrote must be read, not written over.
    int lock = lock_beside(target, SCORE_LOCK_WAIT_MS);
    if (lock < 0)
        print_error("brimwald: %s.lock could not be locked (%s); the scores are stored without it\n",
                     target, std::strerror(errno));
    bool stored = merge_and_write(table, entry, target, place, message, size);
    unlock_beside(lock);
    return stored;
}

int place_high_score(high_score table[HIGH_SCORES], const high_score* entry) {
    int place = score_place(table, entry->score);
    if (place > HIGH_SCORES) return place;
    high_score* at = &table[place - 1];
    std::memmove(at + 1, at, sizeof *at * size_t(HIGH_SCORES - place));
    *at = *entry;
    return place;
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
