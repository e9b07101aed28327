// Counting the game's presents for the benchmarks, when the environment asks.
#pragma once

// Called by the game's start-up before run_game. With BRIMWALD_PRESENT_REPORT
// naming a file, every present passes through a counter on its way to SDL,
// and at the end the file receives the count, the monotonic time of the first
// present, the process's CPU time by then and the main thread's wake-ups
// since. With BRIMWALD_KEY_PROBE too ("F6 200 500": a key, and the least and
// most milliseconds between presses), a thread presses that key through SDL's
// queue and the file lists, for each press, the microseconds to the first
// present after the game read it. Without them, nothing changes.
void count_presents_if_asked();
// Called by the start-up as the game ends: writes that file, when asked.
void finish_present_count();
