// Counting the game's presents for the benchmarks, when the environment asks.
#pragma once

// Called by the game's start-up before run_game. With BRIMWALD_PRESENT_REPORT
// naming a file, every present passes through a counter on its way to SDL,
// and at the end the file receives the count, the monotonic time of the
// first present and the process's CPU time by then. Without it, nothing
// changes.
void count_presents_if_asked();
// Called by the start-up as the game ends: writes that file, when asked.
void finish_present_count();
