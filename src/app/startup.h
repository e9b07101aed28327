// The two programs' main functions, which SDL's application runner calls.
#pragma once

int game_main(int argc, char** argv);
int viewer_main(int argc, char** argv);

struct game_command_line;
// brimwald --extract, against the digest given (the build's own in the
// program; the tests pass the digest of a synthetic file). Returns the exit
// status.
int run_extraction_expecting(const game_command_line* cl, const char* expected_hex);
