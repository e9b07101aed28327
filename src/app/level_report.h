// brimwald_view --check: the level check's findings for an assets folder,
// one line each, for the people who edit its maps.
#pragma once

#include <cstdint>
#include <cstdio>

// Checks the levels whose bits are set in `levels` (bit 0 level 1) of the
// folder, loaded as the game loads it, and writes one line a finding and a
// closing count to `out`. A folder that does not load is reported with the
// loader's message; a level file that does not load, once, and the other
// levels are still checked. Returns the exit status: 1 when anything is an
// error, else 0. Reads only: nothing is written into the folder.
int report_levels(const char* folder, uint32_t levels, FILE* out);
