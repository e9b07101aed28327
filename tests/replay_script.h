// Scripts of key presses for replays, written as named steps on virtual time:
//
//     replay_script s;
//     s.wait(500).tap(KEY_ENTER).wait(1500).hold(KEY_RIGHT, 800);
//
// Every step starts when the one before it ended; `now` is where the next
// step begins, in virtual milliseconds from the start of the run.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/keyboard.h"
#include "replay.h"

struct replay_script {
    std::vector<replay_key> keys;
    uint32_t now = 0;

    replay_script& wait(uint32_t ms) {
        now += ms;
        return *this;
    }
    replay_script& press(uint8_t code) {
        keys.push_back({now, code, true});
        return *this;
    }
    replay_script& release(uint8_t code) {
        keys.push_back({now, code, false});
        return *this;
    }
    // Down for `ms`, then up; the next step starts with the release.
    replay_script& hold(uint8_t code, uint32_t ms) { return press(code).wait(ms).release(code); }
    replay_script& tap(uint8_t code) { return hold(code, 60); }
    // Two keys held together, as Ctrl with a letter. The game reads Ctrl as it
    // handles the letter in its next frame, so Ctrl stays down past that frame.
    replay_script& chord(uint8_t first, uint8_t second, uint32_t ms = 250) {
        return press(first).wait(10).press(second).wait(ms).release(second).wait(10).release(first);
    }
    replay_script& close_window() { return press(REPLAY_CLOSE); }
};

// ---- steps of a game on the open assets ------------------------------------

// The title's attract sequence runs until Enter; the new game drops the player
// in front of level 1's play door, where it has landed by the end of the step.
inline replay_script& start_game(replay_script& s) { return s.wait(500).tap(KEY_ENTER).wait(1500); }
// Down in front of a door: five opening pictures 200 ms apart, then the next
// level's map screen (after levels 2 to 16) or the next level.
inline replay_script& go_through_door(replay_script& s) { return s.hold(KEY_DOWN, 150).wait(1200); }
// Enter on the map screen between levels; the next level has scrolled in.
inline replay_script& leave_map_screen(replay_script& s) { return s.tap(KEY_ENTER).wait(500); }

// ---- reading a dump line -----------------------------------------------------

// The number after " name=" (or at the start), or -1 when the line has none.
inline long dump_field(const std::string& line, const std::string& name) {
    size_t at = line.rfind(name + "=", 0) == 0 ? 0 : line.find(" " + name + "=");
    if (at == std::string::npos) return -1;
    at = line.find('=', at) + 1;
    return std::strtol(line.c_str() + at, nullptr, 10);
}
