// Replays of play on the open assets: through level 1's play door, along level
// 2 and back through its door, and a death, in both movement models.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "expected.h"
#include "game/game.h"
#include "replay_script.h"
#include "test_files.h"

namespace {


// A route is a list of named steps; the replay is dumped at the end of each,
// and each mode has the line it expects there, in tests/expected/walk_replays.txt
// under "TEST | STEP | MODE".
struct route_step {
    const char* name;
    void (*add)(replay_script& s);
};

// Every replay starts with no score file. Returns the whole route's script.
replay_script check_route(const std::vector<route_step>& route) {
    replay_script s;
    std::vector<uint32_t> ends;
    for (const route_step& step : route) {
        step.add(s);
        ends.push_back(s.now);
    }
    for (bool original : {false, true}) {
        replay_options o;
        o.original = original;
        o.dumps_at = ends;
        std::vector<std::string> lines = run_replay_dumps(s.keys, o);
        EXPECT_EQ(lines.size(), route.size()) << lines.back();
        for (size_t i = 0; i < route.size() && i < lines.size(); i++)
            expect_line("walk_replays", test_key(std::string(route[i].name) + (original ? " | ORIGINAL" : " | IMPROVED")),
                        lines[i]);
    }
    return s;
}

using namespace level_2_steps;

// The way every route begins: through level 1's play door to level 2.
const std::vector<route_step> TO_LEVEL_2 = {
    {"landed in front of the play door", start},
    {"the map screen after the door", through_the_play_door},
    {"level 2 at its door", into_level_2},
};

// On along level 2: the weapon in the hollow, over the water, the coin on the ledge.
const std::vector<route_step> TO_THE_LEDGE = {
    {"the weapon taken in the hollow", into_the_hollow},
    {"over the water", over_the_water},
    {"on the ledge with the coin taken", up_to_the_ledge},
};

// Joins routes in the order given, which must be the order of play: a part relies on the place and
// state its predecessor ends in. The parts are copied, so the shared routes stay as they are for
// the other tests.
std::vector<route_step> joined(std::initializer_list<std::vector<route_step>> parts) {
    std::vector<route_step> all;
    for (const std::vector<route_step>& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace

TEST(WalkReplays, ThroughThePlayDoorAlongLevel2AndBackThroughItsDoor) {
    replay_script s = check_route(joined({TO_LEVEL_2, TO_THE_LEDGE, {
        {"back at level 2's door", back_to_the_door},
        {"the name entry on level 1", through_the_door_back},
        {"the table with the new name", name_typed},
        {"the title screen", past_the_table},
        {"a new game", a_new_game},
    }}));
    // The name typed is kept with the score in the file.
    temp_folder folder;
    std::string path = folder.file("score.dat");
    replay_options o;
    o.score_path = path.c_str();
    o.dump_at = s.now;
    run_replay(s.keys, o);
    high_score table[HIGH_SCORES];
    ASSERT_TRUE(load_high_scores(table, path.c_str()));
    EXPECT_EQ(table[0].score, 250);
    EXPECT_EQ(table[1].score, 0);
    char typed[NAME_LENGTH + 1] = "   ";
    for (uint8_t c : {LETTER_N, LETTER_A, LETTER_D}) {
        char k[2] = {char(name_character(key_character(c))), 0};
        std::strcat(typed, k);
    }
    EXPECT_STREQ(table[0].name, typed) << "typed from the right end";
}

TEST(WalkReplays, TouchingASpikeCostsALifeAndReentersAtTheEntryPoint) {
    check_route(joined({TO_LEVEL_2, TO_THE_LEDGE, {
        {"the dead player rising", on_to_the_spike},
        {"the map screen with a life lost", risen_off_the_screen},
        {"level 2 again at its door", into_level_2},
    }}));
}

TEST(WalkReplays, LosingTheLastLifeStartsANewGameWithTheNameEntry) {
    check_route(joined({TO_LEVEL_2, {
        {"five lives lost", five_lives_lost},
        {"the name entry after the last", the_last_life_lost},
        {"the table with the new name", name_typed},
        {"the title screen", past_the_table},
        {"a new game", a_new_game},
    }}));
}
