// brimwald_view --check: the level check's findings for an assets folder,
// one line each, for the people who edit its maps.
#pragma once

#include <cstdint>
#include <cstdio>

// Checks the levels whose bits are set in `levels` (bit 0 level 1) of the
// folder, loaded as the game loads it, and writes one line a finding and a
// closing count to `out`. Every file the manifest names outside the folder is
// a warning. A folder that does not load is reported with the loader's
// message; a level file that does not load, once with the loader's message
// and then each of its faults at its tile column and row, and the other
// levels are still checked. Returns the exit status: 1 when anything is an
// error, else 0. Reads only: nothing is written into the folder.
int report_levels(const char* folder, uint32_t levels, FILE* out);
