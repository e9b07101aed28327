// The two programs' main functions, which SDL's application runner calls.
#pragma once

#include <cstddef>

// The game keeping score.dat in the current folder, as the DOS game did (the
// build folder's program), or in the user's data folder (the installed one).
int game_main(int argc, char** argv);
int game_main_user_scores(int argc, char** argv);
// The game whose extraction expects the digest given: a stand-in for the
// tests, which extract a synthetic file with the real program's entry.
int game_main_expecting(int argc, char** argv, bool user_scores, const char* expected_hex);
int viewer_main(int argc, char** argv);

// Windows: a GUI program's output goes to the console that started it, if
// any, and its standard error also to `log_name` in the user's data folder
// (truncated, at most 64 KB); when standard error leads nowhere (a shortcut),
// a rejected command line also shows its usage line in a message box.
// Elsewhere nothing changes.
void start_output(const char* log_name);

// The high score file's path: score.dat in the current folder, or in the
// user's data folder (SDL's pref path for "brimwald", created). When that
// folder cannot be had, one line on standard error says so and the current
// folder serves. Returns `buffer`.
const char* score_file_path(bool user_folder, char* buffer, size_t size);

struct game_command_line;
struct game_options;
struct asset_set;
// For --level and --at: the first game's level and entry point, and a table
// that is not stored, into the options. False, with one sentence, when the
// place lies past the level's width or the level has no way in.
bool choose_start(const game_command_line* cl, const asset_set* set, game_options* options, char* msg,
                  size_t size);
// brimwald --extract, against the digest given (the build's own in the
// program; the tests pass the digest of a synthetic file). Returns the exit
// status.
int run_extraction_expecting(const game_command_line* cl, const char* expected_hex);
