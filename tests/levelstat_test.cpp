// Level statistics: visits from the level hook's events, the table and its
// game times, and the real game's figures recorded with pauses and help and
// in both modes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/demo_run.h"
#include "game/game.h"
#include "game/levelstat.h"
#include "replay_script.h"
#include "test_files.h"

namespace {

game_state g;
level_stats stats;

void collect_line(const char* text, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(text); }

std::vector<std::string> table_of(const level_stats* s) {
    std::vector<std::string> lines;
    levelstat_lines(s, collect_line, &lines);
    return lines;
}

// One visit as the game plays it: the level begins, `frames` world frames
// pass with `score` and `items` gained, and it ends as `left`.
struct visit_step {
    uint8_t level;
    uint32_t frames;
    int32_t score;
    uint32_t items;
    uint8_t left;
    bool new_game;  // the game began just before this level
};

void play_visits(const std::vector<visit_step>& steps) {
    levelstat_start(&stats);
    g = {};
    for (const visit_step& v : steps) {
        if (v.new_game) g.run = {}, g.score = 0;
        g.level = v.level;
        g.run.level_frames = 0;
        g.run.left_by = LEFT_NONE;
        levelstat_level_event(&stats, &g, LEVEL_BEGUN);
        g.run.game_frames += v.frames;
        g.run.level_frames = v.frames;
        g.score += v.score;
        g.run.items_taken += v.items;
        if (v.left == LEFT_QUIT) break;
        g.run.left_by = v.left;
        levelstat_level_event(&stats, &g, LEVEL_ENDED);
    }
    levelstat_quit(&stats, &g);
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(LevelStats, EachVisitIsEnteredTheWayTheOneBeforeWasLeft) {
    play_visits({
        {1, 12, 0, 0, LEFT_DOOR, true},
        {2, 100, 250, 2, LEFT_DEATH, false},
        {2, 40, 0, 0, LEFT_EDGE, false},
        {3, 30, 500, 1, LEFT_GAME_OVER, false},
        {1, 5, 0, 0, LEFT_DOOR, true},
        {17, 9, 10, 0, LEFT_VICTORY, false},
        {1, 7, 0, 0, LEFT_DOOR, true},
        {2, 3, 0, 0, LEFT_RESTART, false},
        {1, 546, 0, 0, LEFT_QUIT, true},
    });
    std::vector<std::string> expected = {
        "visit game level entered  left           ticks       time  score deaths items",
        "    1    1     1 new game door              24    0:01.31      0      0     0",
        "    2    1     2 door     death            200    0:10.98    250      1     2",
        "    3    1     2 death    edge              80    0:04.39      0      0     0",
        "    4    1     3 edge     game over         60    0:03.29    500      1     1",
        "    5    2     1 new game door              10    0:00.54      0      0     0",
        "    6    2    17 door     victory           18    0:00.98     10      0     0",
        "    7    3     1 new game door              14    0:00.76      0      0     0",
        "    8    3     2 door     restart            6    0:00.32      0      0     0",
        "    9    4     1 new game quit            1092    0:59.97      0      0     0",
        "total: 9 visits in 4 games, 1504 ticks (1:22.60), score 760, 2 deaths, 3 items",
    };
    EXPECT_EQ(table_of(&stats), expected);
}

TEST(LevelStats, AQuitBetweenLevelsAddsNoVisit) {
    // The name entry and the title come between a game's end and the next lobby.
    play_visits({{1, 12, 0, 0, LEFT_DOOR, true}, {2, 20, 0, 0, LEFT_GAME_OVER, false}});
    std::vector<std::string> lines = table_of(&stats);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines.back(), "total: 2 visits in 1 games, 64 ticks (0:03.51), score 0, 1 deaths, 0 items");
}

TEST(LevelStats, VisitsPastTheTableAreCountedInTheTotal) {
    std::vector<visit_step> steps(LEVELSTAT_VISITS + 3, visit_step{2, 1, 5, 0, LEFT_DEATH, false});
    steps[0].new_game = true;
    play_visits(steps);
    std::vector<std::string> lines = table_of(&stats);
    ASSERT_EQ(lines.size(), 1 + LEVELSTAT_VISITS + 2);
    EXPECT_EQ(lines[LEVELSTAT_VISITS + 1], "(3 more visits, counted in the total)");
    EXPECT_EQ(lines.back(), "total: 4099 visits in 1 games, 8198 ticks (7:30.27), score 20495, 4099 deaths, 0 items");
}

TEST(LevelStats, GameTimeIsTwoTimerTicksAFrameWithHundredthsCut) {
    struct {
        uint32_t frames;
        const char* time;
    } cases[] = {
        {0, "0:00.00"},         {1, "0:00.10"},          {9, "0:00.98"},
        {546, "0:59.97"},       {547, "1:00.08"},        {32771, "59:59.92"},
        {32772, "1:00:00.03"},  {4294967295u, "131057:06:43.24"},
    };
    for (const auto& c : cases) {
        char out[32];
        format_game_time(c.frames, out, sizeof out);
        EXPECT_STREQ(out, c.time) << c.frames << " frames";
        EXPECT_EQ(game_ticks(c.frames), 2ull * c.frames);
    }
}

// ---- the real game, recorded with its statistics ---------------------------------

namespace {

std::string recording, table;

int record_entry(const asset_set* set, const game_options* options) {
    return record_game(set, options, recording.c_str(), table.c_str());
}

// Through the play door to level 2, a walk, a stand of a few seconds
// (paused and with the help shown, when asked), Ctrl+Q to a new game and
// Ctrl+Q on its lobby.
replay_script walk_on_level_2(bool pause_and_help) {
    replay_script s;
    start_game(s);
    go_through_door(s);
    leave_map_screen(s);
    s.hold(KEY_RIGHT, 600).wait(1000);
    if (pause_and_help) {
        s.chord(KEY_CTRL, KEY_P).wait(4000).tap(KEY_SPACE).wait(200);
        s.tap(KEY_F1).wait(3000).tap(KEY_ENTER).wait(1200);
    }
    s.wait(2000).chord(KEY_CTRL, KEY_Q).wait(200);
    start_game(s);
    s.chord(KEY_CTRL, KEY_Q).wait(500);
    return s;
}

struct recorded_table {
    std::string end;
    std::vector<long> ticks;  // of each visit
    std::string text;
};

recorded_table record_with_stats(const std::string& dir, bool pause_and_help, bool original) {
    recording = dir + "/run.dem";
    table = dir + "/run.levelstat";
    replay_options o;
    o.original = original;
    o.entry = record_entry;
    o.dump_at_exit = true;
    recorded_table r;
    r.end = run_replay(walk_on_level_2(pause_and_help).keys, o);
    r.text = read_text(table);
    std::istringstream in(r.text);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line) && line.rfind("total", 0) != 0) {
        std::istringstream fields(line.substr(33));
        long ticks = -1;
        fields >> ticks;
        r.ticks.push_back(ticks);
    }
    return r;
}

}  // namespace

TEST(LevelStats, ThePauseAndTheHelpAddNoGameTimeAndBothModesCountAlike) {
    temp_folder dir;
    recorded_table plain = record_with_stats(dir.path, false, false);
    ASSERT_EQ(plain.end.rfind("exit 0: ", 0), 0u) << plain.end;
    ASSERT_EQ(plain.ticks.size(), 3u) << plain.text;
    EXPECT_NE(plain.text.find("    2    1     2 door     restart"), std::string::npos) << plain.text;
    EXPECT_NE(plain.text.find("    3    2     1 new game quit"), std::string::npos) << plain.text;
    // Keys land on virtual milliseconds, so without a pause a frame either way
    // is the clock's grain. The paused run plays about two seconds more (the
    // keys around the pause and the help, the play area brought back in), some
    // 34 ticks; counted, the pause (4 s) would add 72 more and the help (3 s) 54.
    struct {
        const char* name;
        bool pause_and_help, original;
        long ticks_apart;
    } cases[] = {{"paused, with the help", true, false, 40}, {"ORIGINAL", false, true, 2},
                 {"ORIGINAL, paused, with the help", true, true, 40}};
    for (const auto& c : cases) {
        recorded_table other = record_with_stats(dir.path, c.pause_and_help, c.original);
        ASSERT_EQ(other.end.rfind("exit 0: ", 0), 0u) << c.name << ": " << other.end;
        ASSERT_EQ(other.ticks.size(), plain.ticks.size()) << c.name << ":\n" << other.text;
        for (size_t i = 0; i < plain.ticks.size(); i++)
            EXPECT_NEAR(other.ticks[i], plain.ticks[i], c.ticks_apart) << c.name << ", visit " << i + 1 << ":\n"
                                                           << other.text << "against\n" << plain.text;
    }
}
