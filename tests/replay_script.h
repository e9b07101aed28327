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

// ---- the steps of level 2's routes, shared by the walk replays and the
// recorded demos -------------------------------------------------------------

namespace level_2_steps {

constexpr uint8_t LETTER_A = 30, LETTER_D = 32, LETTER_N = 49;  // scan codes

inline void start(replay_script& s) { start_game(s); }
inline void through_the_play_door(replay_script& s) { go_through_door(s); }
inline void into_level_2(replay_script& s) { leave_map_screen(s); }
// Right along the first ground and down into the hollow, where the weapon lies.
inline void into_the_hollow(replay_script& s) { s.hold(KEY_RIGHT, 1100); }
// Up out of the hollow, on to the water, and a long jump over it.
inline void over_the_water(replay_script& s) {
    s.press(KEY_RIGHT).hold(KEY_UP, 700).wait(800);
    s.wait(300).hold(KEY_UP, 700).wait(600);
}
// On to the step of ground and up to the ledge, where the 250 coin lies.
inline void up_to_the_ledge(replay_script& s) { s.hold(KEY_UP, 700).wait(400).release(KEY_RIGHT).wait(300); }
// Left off the ledge, back over the water and the hollow, to the door.
inline void back_to_the_door(replay_script& s) {
    s.press(KEY_LEFT).wait(300).hold(KEY_UP, 800).wait(400).hold(KEY_UP, 800).wait(600);
    s.wait(300).hold(KEY_UP, 800).wait(900).release(KEY_LEFT).wait(500);
}
// The door back leads to level 1, where every entry starts a new game: the
// 250 earned first place, so its name is asked for first.
inline void through_the_door_back(replay_script& s) { go_through_door(s).wait(500); }
inline void name_typed(replay_script& s) {
    s.tap(LETTER_D).wait(100).tap(LETTER_A).wait(100).tap(LETTER_N).wait(100).tap(KEY_ENTER).wait(800);
}
inline void past_the_table(replay_script& s) { s.tap(KEY_ENTER).wait(800); }
inline void a_new_game(replay_script& s) { start_game(s); }

// Right off the ledge, down on to the spike beyond it.
inline void on_to_the_spike(replay_script& s) { s.press(KEY_RIGHT).wait(700).hold(KEY_UP, 400).wait(300).release(KEY_RIGHT); }
inline void risen_off_the_screen(replay_script& s) { s.wait(4000); }

// From level 2's door to the spike and a death, and on past the map screen.
inline void a_life_lost_on_the_spike(replay_script& s) {
    into_the_hollow(s);
    over_the_water(s);
    up_to_the_ledge(s);
    on_to_the_spike(s);
    risen_off_the_screen(s);
    into_level_2(s);
}
inline void five_lives_lost(replay_script& s) {
    for (int i = 0; i < 5; i++) a_life_lost_on_the_spike(s);
}
// The last life: the map screen still comes, then a new game, which asks for
// the name the 250 earned.
inline void the_last_life_lost(replay_script& s) { a_life_lost_on_the_spike(s); }

}  // namespace level_2_steps

// ---- reading a dump line -----------------------------------------------------

// The number after " name=" (or at the start), or -1 when the line has none.
inline long dump_field(const std::string& line, const std::string& name) {
    size_t at = line.rfind(name + "=", 0) == 0 ? 0 : line.find(" " + name + "=");
    if (at == std::string::npos) return -1;
    at = line.find('=', at) + 1;
    return std::strtol(line.c_str() + at, nullptr, 10);
}
