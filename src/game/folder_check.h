// What the level check finds in the files themselves: the places of a level
// text that does not load, and the files a manifest names outside its folder.
#pragma once

#include <cstddef>

#include "game/level_check.h"

// How many findings one level's text gets before the rest are only counted.
constexpr int MAX_TEXT_FINDINGS = 12;

// Every fault of a level's text (`length` bytes, read with the tile count of
// its set), each at its tile column and row counted from 0, the rows being the
// file's lines: a bad word, a tile past the set, a row of another length, a
// row too many or too few. Appends errors to `out`; none for a text that loads.
void check_level_text(int level, const char* text, size_t length, int tile_count, level_findings* out);

// Whether a file name of the manifest leads outside the folder: an absolute
// path, a drive, or more ".." than folders before them. Both separators count,
// since a folder passed on may be read on either kind of system.
bool name_leaves_folder(const char* name);
