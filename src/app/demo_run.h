// Recording a game as it plays, and playing a recording back: brimwald's
// --record, --play, --verify and --timedemo.
#pragma once

#include <cstddef>

struct asset_set;
struct game_options;

enum : int { DEMO_PLAY = 1, DEMO_VERIFY = 2, DEMO_TIMEDEMO = 3 };

// Called by the start-up in place of run_game, and by the tool that records
// the suite's demos: the game plays as usual while `path` receives what the
// host hands it; the options' hooks still run. A recording that cannot be
// written is one line on standard error, and play goes on. The trailer, and
// the level statistics into `levelstat_path` unless it is null, are written
// when the game quits; returns run_game's status.
int record_game(const asset_set* set, const game_options* options, const char* path,
                const char* levelstat_path = nullptr);

// Called by the start-up before any window opens: reads the recording's
// header and checks that it was made on this set. False with one sentence.
bool open_recording(const char* path, const asset_set* set, char* msg, size_t size);

// Then plays the opened recording back through run_game, the player's
// score.dat neither read nor written: DEMO_PLAY in the open window at the
// recording's pace with sound, Escape or the close button ending it;
// DEMO_VERIFY with no window on the recording's own clock, printing the
// frames, level, score and state digest, then the level statistics (also
// into `levelstat_path` unless it is null); DEMO_TIMEDEMO with every frame
// presented on the open window and no sleeping, printing frames a second.
// Returns 0, or 1 when the playback went another way than the recording, a
// record is bad or the statistics cannot be written.
int play_recording(const asset_set* set, int mode, const char* levelstat_path = nullptr);
