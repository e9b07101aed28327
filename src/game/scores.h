// The high score table, the score.dat file that keeps it, and the letters of a
// typed name.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int HIGH_SCORES = 8;
constexpr int NAME_LENGTH = 6;
constexpr size_t SCORE_MESSAGE_SIZE = 1024;
// How long a store waits for another game that is storing into the same file.
constexpr uint32_t SCORE_LOCK_WAIT_MS = 1500;

struct high_score {
    char name[NAME_LENGTH + 1];  // font codes, zero-terminated
    int32_t score;
};

struct byte_writer;
struct byte_reader;

// One place as score.dat holds it (a recording's header holds the table the
// same way): the name's length, six name bytes padded with spaces, the score.
constexpr int SCORE_RECORD_SIZE = 11;
constexpr int SCORE_FILE_SIZE = HIGH_SCORES * SCORE_RECORD_SIZE;
void put_high_score(byte_writer* w, const high_score* e);
// False for a place no table can hold: a name longer than six, a negative
// score. A short read gives false too.
bool get_high_score(byte_reader* r, high_score* e);

// Six spaces and 0 in every place.
void default_high_scores(high_score table[HIGH_SCORES]);
// Called once at set-up; a missing or malformed file, or anything but a
// regular file, leaves the default table.
bool load_high_scores(high_score table[HIGH_SCORES], const char* path);
// Writes the table into the file `path` names, through a link into the file
// the link points to, by way of a new file beside it renamed over it: the old
// file stays whole until the new one is complete. False with a sentence in
// `message` when it was not written.
bool store_high_scores(const high_score table[HIGH_SCORES], const char* path, char* message, size_t size);
// Called by the name entry's keep_high_score: under a lock beside the file,
// places `entry` into the table on disk now (or, when there is none, into
// `table`) and stores that. `table` becomes the table with the entry and
// *place the entry's place, 9 when it earned none after all. A file that is
// there but does not load is first moved aside to its name with ".bad". The
// notes (a lock not had, a file moved aside) go to standard error; false, with
// a sentence in `message`, when the table was not stored.
bool record_high_score(high_score table[HIGH_SCORES], const high_score* entry, const char* path, int* place,
                       char* message, size_t size);
// Inserts the entry at its place, the ones below moving down and the last
// dropping out; returns the place, 9 (and no change) when it earns none.
int place_high_score(high_score table[HIGH_SCORES], const high_score* entry);
// 1 to 8, or 9 when the score earns no place; ties rank below.
int score_place(const high_score table[HIGH_SCORES], int32_t score);
// The font code for a typed character, by the Hebrew keyboard layout.
uint8_t name_character(uint8_t c);
