// brimwald --level N [--at C,R]: where the first game starts, that it skips the
// title, carries the weapon past the lobby, and never stores its score.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "app/command_line.h"
#include "app/startup.h"
#include "game/game.h"
#include "replay_script.h"
#include "test_files.h"

namespace {

const asset_set* open_set() {
    std::string message;
    const asset_set* set = open_assets_once(&message);
    EXPECT_NE(set, nullptr) << message;
    return set;
}

std::string entry_text(entry_point e) {
    return std::to_string(e.x) + "," + std::to_string(e.y) + "," + std::to_string(e.pose);
}

TEST(LevelStart, ChoosesTheEntryOrTheNamedPlace) {
    const asset_set* set = open_set();
    ASSERT_NE(set, nullptr);
    // A copy whose level 9 has no ground at its left edge; no warp enters level 9.
    auto bare = std::make_unique<asset_set>(*set);
    for (int r = 0; r < MAP_ROWS; r++) bare->levels[8].tiles[0 * MAP_ROWS + r] = bare->levels[8].tiles[1 * MAP_ROWS + r] = 0;
    // A copy whose level 2 is flat ground with a pit (column 3), a shaft
    // between walls with spikes at its bottom (column 8 between 7 and 9) and
    // a spike one can steer past (column 13); tile set 1: 00 sky, 01 solid, 05 deadly.
    auto hazards = std::make_unique<asset_set>(*set);
    level_map* m2 = &hazards->levels[1];
    m2->width = 24;
    for (int c = 0; c < 24; c++)
        for (int r = 0; r < MAP_ROWS; r++) {
            uint8_t t = r == MAP_ROWS - 1 ? 0x01 : 0x00;
            if (c == 3) t = 0x00;
            if (c == 7 || c == 9) t = 0x01;
            if ((c == 8 || c == 13) && r == MAP_ROWS - 1) t = 0x05;
            m2->tiles[c * MAP_ROWS + r] = t;
        }
    entry_point left5;
    ASSERT_TRUE(left_edge_entry(set, 5, &left5));
    int width14 = set->levels[13].width;
    struct {
        const char* name;
        const asset_set* set;
        int level;
        bool at;
        int column, row;
        bool ok;
        std::string entry_or_message;
    } cases[] = {
        {"the lobby", set, 1, false, 0, 0, true, entry_text(GAME_START)},
        {"a level's left edge", set, 5, false, 0, 0, true, entry_text(left5)},
        {"a named place", set, 14, true, 12, 3, true, "24,44,1"},
        {"the last column", set, 14, true, width14 - 1, 0, true, std::to_string(2 * (width14 - 1)) + ",-4,1"},
        {"past the width", set, 14, true, width14, 3, false,
         "--at " + std::to_string(width14) + ",3 lies past level 14, which has " + std::to_string(width14) +
             " columns (0 to " + std::to_string(width14 - 1) + ")."},
        {"inside a wall", hazards.get(), 2, true, 7, 5, false,
         "--at 7,5 stands the player inside the solid tile at column 7, row 4 of level 2."},
        {"feet in the ground", hazards.get(), 2, true, 12, 9, false,
         "--at 12,9 stands the player inside the solid tile at column 12, row 9 of level 2."},
        {"over a pit", hazards.get(), 2, true, 3, 2, false,
         "--at 3,2 has no floor below it on level 2: the player falls out of the map."},
        {"on the spikes", hazards.get(), 2, true, 8, 9, false,
         "--at 8,9 stands the player on the deadly tile at column 8, row 9 of level 2."},
        {"down a shaft onto spikes", hazards.get(), 2, true, 8, 3, false,
         "--at 8,3 drops the player into the deadly tile at column 8, row 9 of level 2, with no way out."},
        {"above spikes one can steer past", hazards.get(), 2, true, 13, 3, true, "26,44,1"},
        {"on the ground", hazards.get(), 2, true, 12, 8, true, "24,124,1"},
        {"no way in", bare.get(), 9, false, 0, 0, false,
         "level 9 has no ground at its left edge and no warp into it; name a place with --at C,R."},
        {"no way in, a place named", bare.get(), 9, true, 3, 5, true, "6,76,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game_command_line cl = {};
        cl.level = c.level;
        cl.at = c.at;
        cl.at_column = c.column;
        cl.at_row = c.row;
        game_options o = {};
        char msg[LOAD_MESSAGE_SIZE] = "";
        ASSERT_EQ(choose_start(&cl, c.set, &o, msg, sizeof msg), c.ok) << msg;
        if (!c.ok) {
            EXPECT_EQ(msg, c.entry_or_message);
            EXPECT_EQ(o.start_level, 0);
            continue;
        }
        EXPECT_EQ(o.start_level, c.level);
        EXPECT_EQ(entry_text(o.start_entry), c.entry_or_message);
        EXPECT_EQ(o.scores_read_only, 1);
    }
    // Without --level the game starts as ever, and keeps its scores.
    game_command_line plain = {};
    game_options o = {};
    char msg[LOAD_MESSAGE_SIZE] = "";
    EXPECT_TRUE(choose_start(&plain, set, &o, msg, sizeof msg));
    EXPECT_EQ(o.start_level, 0);
    EXPECT_EQ(o.scores_read_only, 0);
}

std::string carried_weapon(const game_state* g) { return "weapon=" + std::to_string(g->carried[CARRIED_WEAPON]); }
bool first_play_frame(const game_state*, int wait) { return wait == REPLAY_TICK_PLAY; }

// The first wait of all is a frame of play on the chosen level, at its entry,
// with six lives and, past the lobby, the weapon; the lobby itself is entered
// where a new game enters it.
TEST(LevelStart, TheFirstGameSkipsTheTitle) {
    const asset_set* set = open_set();
    ASSERT_NE(set, nullptr);
    // A copy whose level 2 is flat ground with a pit (column 3), a shaft
    // between walls with spikes at its bottom (column 8 between 7 and 9) and
    // a spike one can steer past (column 13); tile set 1: 00 sky, 01 solid, 05 deadly.
    auto hazards = std::make_unique<asset_set>(*set);
    level_map* m2 = &hazards->levels[1];
    m2->width = 24;
    for (int c = 0; c < 24; c++)
        for (int r = 0; r < MAP_ROWS; r++) {
            uint8_t t = r == MAP_ROWS - 1 ? 0x01 : 0x00;
            if (c == 3) t = 0x00;
            if (c == 7 || c == 9) t = 0x01;
            if ((c == 8 || c == 13) && r == MAP_ROWS - 1) t = 0x05;
            m2->tiles[c * MAP_ROWS + r] = t;
        }
    entry_point left5;
    ASSERT_TRUE(left_edge_entry(set, 5, &left5));
    struct {
        uint8_t level;
        entry_point entry;
        const char* line;
    } cases[] = {
        {1, GAME_START,
         "t=0 at=tick0 level=1 x=64 y=50 pose=1 kind=2 energy=10 lives=6 score=0 exit=2 objects=4 tick=0 scroll=0 "
         "mode=improved smooth=1 fps=30 presents=0 frame=00000000 plays=0 stops=0 weapon=0"},
        {5, left5,
         "t=0 at=tick0 level=5 x=1 y=108 pose=1 kind=2 energy=10 lives=6 score=0 exit=2 objects=9 tick=0 scroll=0 "
         "mode=improved smooth=1 fps=30 presents=0 frame=00000000 plays=0 stops=0 weapon=1"},
        {14, {24, 44, POSE_STAND_RIGHT},
         "t=0 at=tick0 level=14 x=24 y=44 pose=1 kind=2 energy=10 lives=6 score=0 exit=2 objects=9 tick=0 scroll=0 "
         "mode=improved smooth=1 fps=30 presents=0 frame=00000000 plays=0 stops=0 weapon=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.level));
        replay_options o;
        o.start_level = c.level;
        o.start_x = c.entry.x;
        o.start_y = c.entry.y;
        o.scores_read_only = true;
        o.dump_when = first_play_frame;
        o.describe = carried_weapon;
        EXPECT_EQ(run_replay({}, o), c.line);
    }
}

// A game that did not start fairly shows its name entry and table but writes
// no score file; the same game started as ever writes one. Level 2 without a
// floor takes the six lives at once; the first tick gives a score worth a
// place in the table.
bool give_a_score(game_state* g, int mode) {
    if (mode == 0 && g->score == 0 && g->lives == 6) {
        g->score = 90000;
        g->next_life_score = 100000;  // no extra lives for it
    }
    return false;
}

TEST(LevelStart, ItsScoreIsShownButNeverStored) {
    const asset_set* set = open_set();
    ASSERT_NE(set, nullptr);
    auto floorless = std::make_unique<asset_set>(*set);
    for (int i = 0; i < floorless->levels[1].width * MAP_ROWS; i++) floorless->levels[1].tiles[i] = 0;
    replay_script s;
    for (int i = 0; i < 40; i++) s.wait(440).tap(KEY_ENTER);
    for (bool read_only : {true, false}) {
        SCOPED_TRACE(read_only ? "read only" : "stored");
        temp_folder folder;
        std::string path = folder.file("score.dat");
        replay_options o;
        o.set = floorless.get();
        o.score_path = path.c_str();
        o.start_level = 2;
        o.start_x = 1;
        o.start_y = 20;
        o.scores_read_only = read_only;
        o.on_tick = give_a_score;
        o.dump_at = s.now;
        std::string line = run_replay(s.keys, o);
        EXPECT_EQ(dump_field(line, "level"), 1) << line;  // back on the lobby: the game was over
        struct stat st;
        EXPECT_EQ(stat(path.c_str(), &st) == 0, !read_only);
        if (read_only) {
            EXPECT_TRUE(std::filesystem::is_empty(folder.path)) << "nothing beside it either";
        }
    }
}

}  // namespace
