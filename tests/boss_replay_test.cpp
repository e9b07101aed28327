// Replays of the boss fights on the open assets with a fixed seed: the hopping
// boss of level 8 to its death and the passage it opens, and the final boss of
// level 20 to the victory screen and the new game after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected.h"
#include "game/game.h"
#include "render/text.h"
#include "replay_script.h"

namespace {

// Starts the game on a chosen level with the weapon: a boss's replay would
// otherwise walk through seven or nineteen levels first, and every change to
// one of them would break it. At the first tick wait of play it does what a
// door would (the level, the entry point, exit reason 2) and ends level 1, so
// that the main loop sets up the chosen level.
uint8_t chosen_level = 0;
entry_point chosen_entry = {};
bool started_there = false;  // in the replay's child

bool start_at_chosen_level(game_state* g, int mode) {
    if (mode != 0 || started_there) return false;
    started_there = true;
    g->level = chosen_level;
    g->entry = chosen_entry;
    g->exit_reason = EXIT_DOOR;
    show_item(g, ITEM_WEAPON, 0, 0);
    return true;
}

replay_options boss_options(bool original, uint8_t level, entry_point entry) {
    chosen_level = level;
    chosen_entry = entry;
    replay_options o;
    o.original = original;
    o.on_tick = start_at_chosen_level;
    return o;
}

// Item flags 1 and 4 (the hopping and the final boss), the five passage
// tiles of level 8's map copy, and every object but the player as kind:aux.
std::string bosses_and_objects(const game_state* g) {
    std::string s = "flags=" + std::to_string(g->item_flags[1]) + std::to_string(g->item_flags[4]);
    if (g->level == 8) {
        s += " passage=";
        for (int i = 0; i < PASSAGE_TILES; i++)
            s += (i ? "," : "") + std::to_string(g->map.tiles[PASSAGE[i][0] * MAP_ROWS + PASSAGE[i][1]]);
    }
    s += " kinds=";
    for (int i = 2; i <= g->object_count; i++)
        s += (i > 2 ? "," : "") + std::to_string(g->objects[i].kind) + ":" + std::to_string(g->objects[i].aux);
    return s;
}

bool hopping_boss_dead(const game_state* g, int wait) {
    return wait == REPLAY_TICK_PLAY && g->item_flags[1] == 0;
}
bool final_boss_dead(const game_state* g, int wait) {
    return wait == REPLAY_TICK_PLAY && g->item_flags[4] == 0;
}
bool victory_screen(const game_state* g, int wait) { return wait == REPLAY_KEY_WAIT && g->level == 20; }

// What a fight's replay reaches in one mode, in tests/expected/boss_replays.txt:
// the line at the end of each part of its script, at the first frame after
// the boss died, and at the victory screen.
std::string fight_key(bool original, const std::string& what) {
    return test_key(std::string(original ? "ORIGINAL" : "IMPROVED") + " | " + what);
}

void expect_route(bool original, const std::vector<std::string>& lines, size_t parts) {
    EXPECT_EQ(lines.size(), parts);
    for (size_t i = 0; i < lines.size(); i++)
        expect_line("boss_replays", fight_key(original, "part " + std::to_string(i + 1)), lines[i]);
}

}  // namespace

// Shot from the entry ledge, the boss dies: its segments become delayed
// blasts that burst one after another, the passage's tiles open at once, item
// flag 1 clears, and the way to level 9 is free.
TEST(BossReplays, TheHoppingBossDiesAndOpensThePassageToLevel9) {
    replay_script s;
    start_game(s);
    std::vector<uint32_t> ends;
    leave_map_screen(s).wait(300);  // in the den, the boss hopping
    ends.push_back(s.now);
    for (int i = 0; i < 40; i++) s.tap(KEY_SPACE).wait(160);  // shots from the ledge
    ends.push_back(s.now);
    s.hold(KEY_RIGHT, 4000).wait(1000);  // through the passage and off the right edge
    ends.push_back(s.now);
    for (bool in_original : {false, true}) {
        SCOPED_TRACE(in_original ? "ORIGINAL" : "IMPROVED");
        // Entered as from level 7's right edge.
        replay_options o = boss_options(in_original, 8, {1, 93, POSE_STAND_RIGHT});
        o.describe = bosses_and_objects;
        o.dumps_at = ends;
        expect_route(in_original, run_replay_dumps(s.keys, o), ends.size());
        o.dumps_at = {};
        o.dump_when = hopping_boss_dead;
        expect_line("boss_replays", fight_key(in_original, "the boss dead"), run_replay(s.keys, o));
    }
}

// From the upper ledge the shots reach the final boss while its homing shots
// pass below; its death starts the countdown, the victory screen comes within
// 20 frames, and after it a new game begins on level 1 with the name entry
// its score earned.
TEST(BossReplays, TheFinalBossFallsAndTheVictoryScreenFollows) {
    replay_script s;
    start_game(s);
    std::vector<uint32_t> ends;
    s.press(KEY_RIGHT).wait(200).hold(KEY_UP, 800).wait(300);  // over the spikes
    s.wait(1000).hold(KEY_UP, 1000).release(KEY_RIGHT);        // over the lightning on to the lower ledge
    s.wait(300);
    s.press(KEY_RIGHT).wait(400).press(KEY_UP).wait(400).release(KEY_RIGHT).wait(500).release(KEY_UP);
    s.wait(500);  // on the upper ledge
    ends.push_back(s.now);
    for (int i = 0; i < 35; i++) s.tap(KEY_SPACE).wait(160);
    ends.push_back(s.now);
    s.wait(1000).tap(KEY_ENTER).wait(1500);  // past the victory screen to the name entry
    ends.push_back(s.now);
    s.tap(KEY_ENTER).wait(800).tap(KEY_ENTER).wait(800);  // no name, past the table
    start_game(s);
    ends.push_back(s.now);
    for (bool in_original : {false, true}) {
        SCOPED_TRACE(in_original ? "ORIGINAL" : "IMPROVED");
        // Entered as through level 18's upper door.
        replay_options o = boss_options(in_original, 20, {15, 124, POSE_STAND_RIGHT});
        o.describe = bosses_and_objects;
        o.dumps_at = ends;
        expect_route(in_original, run_replay_dumps(s.keys, o), ends.size());
        o.dumps_at = {};
        o.dump_when = final_boss_dead;
        std::string death = run_replay(s.keys, o);
        expect_line("boss_replays", fight_key(in_original, "the boss dead"), death);
        o.dump_when = victory_screen;
        std::string victory = run_replay(s.keys, o);
        expect_line("boss_replays", fight_key(in_original, "the victory screen"), victory);
        EXPECT_LE(dump_field(victory, "tick") - dump_field(death, "tick"), 20);
    }
}
