// Replays of the boss fights on the open assets with a fixed seed: the hopping
// boss of level 8 to its death and the passage it opens, and the final boss of
// level 20 to the victory screen and the new game after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// What a fight's replay reaches in one mode: the line at the end of each
// named part of its script, at the first frame after the boss died, and at the
// victory screen.
struct fight {
    std::vector<std::string> route;
    std::string death;
    std::string victory;
};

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
    const fight improved = {
        {"t=2920 at=poll level=8 x=1 y=93 pose=1 kind=2 energy=10 lives=6 score=0 exit=2 "
         "objects=6 tick=7 scroll=0 mode=improved smooth=1 fps=30 presents=112 frame=9ac6890f "
         "plays=1 stops=1 flags=11 passage=35,35,35,35,35 kinds=21:0,22:0,22:0,22:0,22:0",
         "t=11720 at=poll level=8 x=1 y=93 pose=1 kind=2 energy=10 lives=6 score=275 exit=2 "
         "objects=1 tick=87 scroll=0 mode=improved smooth=1 fps=30 presents=376 frame=04b7780f "
         "plays=57 stops=1 flags=01 passage=34,34,34,34,34 kinds=",
         "t=16720 at=poll level=9 x=35 y=125 pose=2 kind=2 energy=10 lives=6 score=275 exit=1 "
         "objects=1 tick=120 scroll=12 mode=improved smooth=1 fps=30 presents=527 frame=c33d65ac "
         "plays=58 stops=1 flags=01 kinds="},
        "t=10052 at=tick0 level=8 x=1 y=93 pose=9 kind=2 energy=10 lives=6 score=275 exit=2 "
        "objects=6 tick=72 scroll=0 mode=improved smooth=1 fps=30 presents=326 frame=770af5af "
        "plays=47 stops=1 flags=01 passage=34,34,34,34,34 kinds=4:0,25:1,25:2,25:3,25:4"};
    const fight original = {
        {"t=2920 at=poll level=8 x=1 y=93 pose=1 kind=2 energy=10 lives=6 score=0 exit=2 "
         "objects=6 tick=7 scroll=0 mode=original smooth=1 fps=30 presents=111 frame=dc7e7aff "
         "plays=1 stops=1 flags=11 passage=35,35,35,35,35 kinds=21:0,22:0,22:0,22:0,22:0",
         "t=11720 at=poll level=8 x=1 y=93 pose=1 kind=2 energy=10 lives=6 score=275 exit=2 "
         "objects=1 tick=87 scroll=0 mode=original smooth=1 fps=30 presents=371 frame=466f69ff "
         "plays=57 stops=1 flags=01 passage=34,34,34,34,34 kinds=",
         "t=16720 at=poll level=9 x=35 y=125 pose=1 kind=2 energy=10 lives=6 score=275 exit=1 "
         "objects=1 tick=121 scroll=12 mode=original smooth=1 fps=30 presents=513 frame=c33d65ac "
         "plays=58 stops=1 flags=01 kinds="},
        "t=10056 at=tick0 level=8 x=1 y=93 pose=9 kind=2 energy=10 lives=6 score=275 exit=2 "
        "objects=6 tick=72 scroll=0 mode=original smooth=1 fps=30 presents=321 frame=6e9193cf "
        "plays=47 stops=1 flags=01 passage=34,34,34,34,34 kinds=4:0,25:1,25:2,25:3,25:4"};
    for (bool in_original : {false, true}) {
        SCOPED_TRACE(in_original ? "ORIGINAL" : "IMPROVED");
        const fight& expected = in_original ? original : improved;
        // Entered as from level 7's right edge.
        replay_options o = boss_options(in_original, 8, {1, 93, POSE_STAND_RIGHT});
        o.describe = bosses_and_objects;
        o.dumps_at = ends;
        EXPECT_EQ(run_replay_dumps(s.keys, o), expected.route);
        o.dumps_at = {};
        o.dump_when = hopping_boss_dead;
        EXPECT_EQ(run_replay(s.keys, o), expected.death);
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
    const fight improved = {
        {"t=7460 at=poll level=20 x=53 y=61 pose=1 kind=2 energy=10 lives=6 score=0 exit=2 "
         "objects=4 tick=60 scroll=47 mode=improved smooth=1 fps=30 presents=247 frame=99b75ab1 "
         "plays=4 stops=1 flags=11 kinds=26:1,0:19,7:0",
         "t=15160 at=poll level=20 x=53 y=61 pose=1 kind=2 energy=10 lives=6 score=1080 exit=2 "
         "objects=3 tick=130 scroll=50 mode=improved smooth=1 fps=30 presents=478 frame=8567613f "
         "plays=61 stops=1 flags=10 kinds=7:0,0:19",
         "t=17720 at=poll level=1 x=53 y=61 pose=1 kind=2 energy=10 lives=6 score=1080 exit=2 "
         "objects=4 tick=133 scroll=50 mode=improved smooth=1 fps=30 presents=560 frame=b9598edf "
         "plays=63 stops=2 flags=10 kinds=0:1,0:3,0:4",
         "t=21500 at=poll level=1 x=64 y=109 pose=1 kind=2 energy=10 lives=6 score=0 exit=2 "
         "objects=4 tick=11 scroll=50 mode=improved smooth=1 fps=30 presents=703 frame=ad4d888f "
         "plays=64 stops=2 flags=11 kinds=0:1,0:3,0:4"},
        "t=13512 at=tick0 level=20 x=53 y=61 pose=1 kind=2 energy=10 lives=6 score=1080 exit=2 "
        "objects=6 tick=116 scroll=50 mode=improved smooth=1 fps=30 presents=428 frame=dd90383e "
        "plays=49 stops=1 flags=10 kinds=4:255,0:19,7:0,7:0,7:0",
        "t=15680 at=key level=20 x=53 y=61 pose=1 kind=2 energy=10 lives=6 score=1080 exit=2 "
        "objects=2 tick=133 scroll=50 mode=improved smooth=1 fps=30 presents=504 frame=ccc03414 "
        "plays=62 stops=1 flags=10 kinds=0:19"};
    const fight original = {
        {"t=7460 at=poll level=20 x=52 y=61 pose=1 kind=2 energy=10 lives=6 score=0 exit=2 "
         "objects=4 tick=60 scroll=46 mode=original smooth=1 fps=30 presents=228 frame=5aceb89e "
         "plays=4 stops=1 flags=11 kinds=26:1,0:19,7:0",
         "t=15160 at=poll level=20 x=52 y=61 pose=1 kind=2 energy=10 lives=6 score=1080 exit=2 "
         "objects=3 tick=130 scroll=50 mode=original smooth=1 fps=30 presents=447 frame=b2884d31 "
         "plays=66 stops=1 flags=10 kinds=7:0,0:19",
         "t=17720 at=poll level=1 x=52 y=61 pose=1 kind=2 energy=10 lives=6 score=1080 exit=2 "
         "objects=4 tick=133 scroll=50 mode=original smooth=1 fps=30 presents=529 frame=b9598edf "
         "plays=68 stops=2 flags=10 kinds=0:1,0:3,0:4",
         "t=21500 at=poll level=1 x=64 y=109 pose=1 kind=2 energy=10 lives=6 score=0 exit=2 "
         "objects=4 tick=11 scroll=50 mode=original smooth=1 fps=30 presents=666 frame=2181f98b "
         "plays=69 stops=2 flags=11 kinds=0:1,0:3,0:4"},
        "t=13571 at=tick0 level=20 x=52 y=61 pose=1 kind=2 energy=10 lives=6 score=1080 exit=2 "
        "objects=6 tick=116 scroll=50 mode=original smooth=1 fps=30 presents=398 frame=03acb764 "
        "plays=54 stops=1 flags=10 kinds=4:255,0:19,7:0,7:0,7:0",
        "t=15680 at=key level=20 x=52 y=61 pose=1 kind=2 energy=10 lives=6 score=1080 exit=2 "
        "objects=2 tick=133 scroll=50 mode=original smooth=1 fps=30 presents=473 frame=ccc03414 "
        "plays=67 stops=1 flags=10 kinds=0:19"};
    for (bool in_original : {false, true}) {
        SCOPED_TRACE(in_original ? "ORIGINAL" : "IMPROVED");
        const fight& expected = in_original ? original : improved;
        // Entered as through level 18's upper door.
        replay_options o = boss_options(in_original, 20, {15, 124, POSE_STAND_RIGHT});
        o.describe = bosses_and_objects;
        o.dumps_at = ends;
        EXPECT_EQ(run_replay_dumps(s.keys, o), expected.route);
        o.dumps_at = {};
        o.dump_when = final_boss_dead;
        std::string death = run_replay(s.keys, o);
        EXPECT_EQ(death, expected.death);
        o.dump_when = victory_screen;
        std::string victory = run_replay(s.keys, o);
        EXPECT_EQ(victory, expected.victory);
        EXPECT_LE(dump_field(victory, "tick") - dump_field(death, "tick"), 20);
    }
}
