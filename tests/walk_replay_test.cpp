// Replays of play on the open assets: through level 1's play door, along level
// 2 and back through its door, and a death, in both movement models.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/game.h"
#include "replay_script.h"
#include "test_files.h"

namespace {


// A route is a list of named steps; the replay is dumped at the end of each,
// and each mode has the line it expects there.
struct route_step {
    const char* name;
    void (*add)(replay_script& s);
    const char* improved;
    const char* original;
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
            EXPECT_EQ(lines[i], original ? route[i].original : route[i].improved)
                << route[i].name << (original ? ", ORIGINAL" : ", IMPROVED");
    }
    return s;
}

using namespace level_2_steps;

// The way every route begins: through level 1's play door to level 2.
const std::vector<route_step> TO_LEVEL_2 = {
    {"landed in front of the play door", start,
     "t=2060 at=poll level=1 x=64 y=109 pose=1 kind=2 energy=10 lives=6 score=0 exit=2 objects=4 "
     "tick=11 scroll=50 mode=improved smooth=1 fps=30 presents=85 frame=ad4d888f plays=1 stops=0",
     "t=2060 at=poll level=1 x=64 y=109 pose=1 kind=2 energy=10 lives=6 score=0 exit=2 objects=4 "
     "tick=11 scroll=50 mode=original smooth=1 fps=30 presents=81 frame=2181f98b plays=1 stops=0"},
    {"the map screen after the door", through_the_play_door,
     "t=3410 at=poll level=2 x=64 y=109 pose=1 kind=2 energy=10 lives=6 score=0 exit=2 objects=4 "
     "tick=12 scroll=50 mode=improved smooth=1 fps=30 presents=127 frame=e7115aed plays=1 stops=0",
     "t=3410 at=poll level=2 x=64 y=109 pose=1 kind=2 energy=10 lives=6 score=0 exit=2 objects=4 "
     "tick=12 scroll=50 mode=original smooth=1 fps=30 presents=123 frame=e7115aed plays=1 stops=0"},
    {"level 2 at its door", into_level_2,
     "t=3970 at=poll level=2 x=10 y=109 pose=1 kind=2 energy=10 lives=6 score=0 exit=2 objects=4 "
     "tick=16 scroll=2 mode=improved smooth=1 fps=30 presents=156 frame=5942aaf4 plays=1 stops=1",
     "t=3970 at=poll level=2 x=10 y=109 pose=1 kind=2 energy=10 lives=6 score=0 exit=2 objects=4 "
     "tick=16 scroll=2 mode=original smooth=1 fps=30 presents=152 frame=3fa542d4 plays=1 stops=1"},
};

// On along level 2: the weapon in the hollow, over the water, the coin on the ledge.
const std::vector<route_step> TO_THE_LEDGE = {
    {"the weapon taken in the hollow", into_the_hollow,
     "t=5070 at=poll level=2 x=20 y=117 pose=4 kind=2 energy=10 lives=6 score=0 exit=2 objects=3 "
     "tick=26 scroll=6 mode=improved smooth=1 fps=30 presents=189 frame=b4c701e0 plays=1 stops=1",
     "t=5070 at=poll level=2 x=20 y=121 pose=4 kind=2 energy=10 lives=6 score=0 exit=2 objects=3 "
     "tick=26 scroll=5 mode=original smooth=1 fps=30 presents=182 frame=33173641 plays=1 stops=1"},
    {"over the water", over_the_water,
     "t=8170 at=poll level=2 x=47 y=92 pose=4 kind=2 energy=10 lives=6 score=0 exit=2 objects=4 "
     "tick=54 scroll=32 mode=improved smooth=1 fps=30 presents=282 frame=a886d4b0 plays=3 stops=1",
     "t=8170 at=poll level=2 x=46 y=89 pose=4 kind=2 energy=10 lives=6 score=0 exit=2 objects=4 "
     "tick=54 scroll=31 mode=original smooth=1 fps=30 presents=266 frame=9a319dbf plays=3 stops=1"},
    {"on the ledge with the coin taken", up_to_the_ledge,
     "t=9570 at=poll level=2 x=57 y=61 pose=1 kind=2 energy=10 lives=6 score=250 exit=2 objects=3 "
     "tick=67 scroll=43 mode=improved smooth=1 fps=30 presents=324 frame=9efb6087 plays=5 stops=1",
     "t=9570 at=poll level=2 x=56 y=61 pose=1 kind=2 energy=10 lives=6 score=250 exit=2 objects=3 "
     "tick=67 scroll=42 mode=original smooth=1 fps=30 presents=305 frame=d861e651 plays=5 stops=1"},
};

std::vector<route_step> joined(std::initializer_list<std::vector<route_step>> parts) {
    std::vector<route_step> all;
    for (const std::vector<route_step>& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace

TEST(WalkReplays, ThroughThePlayDoorAlongLevel2AndBackThroughItsDoor) {
    replay_script s = check_route(joined({TO_LEVEL_2, TO_THE_LEDGE, {
        {"back at level 2's door", back_to_the_door,
         "t=14970 at=poll level=2 x=12 y=109 pose=5 kind=2 energy=10 lives=6 score=250 exit=2 "
         "objects=3 tick=117 scroll=4 mode=improved smooth=1 fps=30 presents=486 frame=04ae1abb "
         "plays=8 stops=1",
         "t=14970 at=poll level=2 x=11 y=109 pose=5 kind=2 energy=10 lives=6 score=250 exit=2 "
         "objects=3 tick=117 scroll=3 mode=original smooth=1 fps=30 presents=453 frame=0b76a91b "
         "plays=9 stops=1"},
        {"the name entry on level 1", through_the_door_back,
         "t=16820 at=poll level=1 x=12 y=109 pose=5 kind=2 energy=10 lives=6 score=250 exit=2 "
         "objects=4 tick=118 scroll=4 mode=improved smooth=1 fps=30 presents=539 frame=f695aa83 "
         "plays=9 stops=1",
         "t=16820 at=poll level=1 x=11 y=109 pose=5 kind=2 energy=10 lives=6 score=250 exit=2 "
         "objects=4 tick=118 scroll=3 mode=original smooth=1 fps=30 presents=505 frame=f695aa83 "
         "plays=10 stops=1"},
        {"the table with the new name", name_typed,
         "t=18160 at=poll level=1 x=12 y=109 pose=5 kind=2 energy=10 lives=6 score=250 exit=2 "
         "objects=4 tick=118 scroll=4 mode=improved smooth=1 fps=30 presents=583 frame=e3379f31 "
         "plays=9 stops=1",
         "t=18160 at=poll level=1 x=11 y=109 pose=5 kind=2 energy=10 lives=6 score=250 exit=2 "
         "objects=4 tick=118 scroll=3 mode=original smooth=1 fps=30 presents=549 frame=e3379f31 "
         "plays=10 stops=1"},
        {"the title screen", past_the_table,
         "t=19020 at=poll level=1 x=3 y=111 pose=2 kind=2 energy=10 lives=6 score=0 exit=2 objects=4 "
         "tick=0 scroll=0 mode=improved smooth=1 fps=30 presents=620 frame=9cb3afa7 plays=10 stops=1",
         "t=19020 at=poll level=1 x=3 y=111 pose=2 kind=2 energy=10 lives=6 score=0 exit=2 objects=4 "
         "tick=0 scroll=0 mode=original smooth=1 fps=30 presents=586 frame=6ed9314b plays=11 stops=1"},
        {"a new game", a_new_game,
         "t=21080 at=poll level=1 x=64 y=109 pose=1 kind=2 energy=10 lives=6 score=0 exit=2 objects=4 "
         "tick=12 scroll=50 mode=improved smooth=1 fps=30 presents=694 frame=c2e980cb plays=10 stops=1",
         "t=21080 at=poll level=1 x=64 y=109 pose=1 kind=2 energy=10 lives=6 score=0 exit=2 objects=4 "
         "tick=12 scroll=50 mode=original smooth=1 fps=30 presents=654 frame=9717c8cf plays=11 stops=1"},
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
        {"the dead player rising", on_to_the_spike,
         "t=10970 at=poll level=2 x=68 y=96 pose=13 kind=5 energy=0 lives=6 score=250 exit=2 objects=3 "
         "tick=80 scroll=54 mode=improved smooth=1 fps=30 presents=366 frame=169a5630 plays=5 stops=1",
         "t=10970 at=poll level=2 x=67 y=99 pose=13 kind=5 energy=0 lives=6 score=250 exit=2 objects=3 "
         "tick=80 scroll=53 mode=original smooth=1 fps=30 presents=343 frame=97a6a021 plays=5 stops=1"},
        {"the map screen with a life lost", risen_off_the_screen,
         "t=14970 at=poll level=2 x=68 y=-12 pose=13 kind=2 energy=10 lives=5 score=250 exit=3 "
         "objects=3 tick=107 scroll=54 mode=improved smooth=1 fps=30 presents=490 frame=c97fd0db "
         "plays=5 stops=1",
         "t=14970 at=poll level=2 x=67 y=-13 pose=13 kind=2 energy=10 lives=5 score=250 exit=3 "
         "objects=3 tick=108 scroll=53 mode=original smooth=1 fps=30 presents=460 frame=c97fd0db "
         "plays=5 stops=1"},
        {"level 2 again at its door", into_level_2,
         "t=15530 at=poll level=2 x=10 y=109 pose=1 kind=2 energy=10 lives=5 score=250 exit=3 "
         "objects=2 tick=111 scroll=2 mode=improved smooth=1 fps=30 presents=519 frame=cb3d94f9 "
         "plays=5 stops=1",
         "t=15530 at=poll level=2 x=10 y=109 pose=1 kind=2 energy=10 lives=5 score=250 exit=3 "
         "objects=2 tick=112 scroll=2 mode=original smooth=1 fps=30 presents=489 frame=cdcff053 "
         "plays=5 stops=1"},
    }}));
}

TEST(WalkReplays, LosingTheLastLifeStartsANewGameWithTheNameEntry) {
    check_route(joined({TO_LEVEL_2, {
        {"five lives lost", five_lives_lost,
         "t=61770 at=poll level=2 x=10 y=109 pose=1 kind=2 energy=10 lives=1 score=250 exit=3 "
         "objects=2 tick=490 scroll=2 mode=improved smooth=1 fps=30 presents=1969 frame=26d8f093 "
         "plays=25 stops=1",
         "t=61770 at=poll level=2 x=10 y=109 pose=1 kind=2 energy=10 lives=1 score=250 exit=3 "
         "objects=2 tick=495 scroll=2 mode=original smooth=1 fps=30 presents=1840 frame=4c2bd431 "
         "plays=23 stops=1"},
        {"the name entry after the last", the_last_life_lost,
         "t=73330 at=poll level=1 x=5 y=80 pose=1 kind=2 energy=10 lives=0 score=250 exit=3 objects=4 "
         "tick=580 scroll=53 mode=improved smooth=1 fps=30 presents=2328 frame=0f1577cf plays=34 "
         "stops=1",
         "t=73330 at=poll level=1 x=5 y=80 pose=1 kind=2 energy=10 lives=0 score=250 exit=3 objects=4 "
         "tick=586 scroll=53 mode=original smooth=1 fps=30 presents=2178 frame=0f1577cf plays=32 "
         "stops=1"},
        {"the table with the new name", name_typed,
         "t=74670 at=poll level=1 x=5 y=80 pose=1 kind=2 energy=10 lives=0 score=250 exit=3 objects=4 "
         "tick=580 scroll=53 mode=improved smooth=1 fps=30 presents=2372 frame=689c5881 plays=34 "
         "stops=1",
         "t=74670 at=poll level=1 x=5 y=80 pose=1 kind=2 energy=10 lives=0 score=250 exit=3 objects=4 "
         "tick=586 scroll=53 mode=original smooth=1 fps=30 presents=2222 frame=689c5881 plays=32 "
         "stops=1"},
        {"the title screen", past_the_table,
         "t=75530 at=poll level=1 x=3 y=111 pose=2 kind=2 energy=10 lives=6 score=0 exit=2 objects=4 "
         "tick=0 scroll=0 mode=improved smooth=1 fps=30 presents=2409 frame=d39dd07e plays=35 stops=1",
         "t=75530 at=poll level=1 x=3 y=111 pose=2 kind=2 energy=10 lives=6 score=0 exit=2 objects=4 "
         "tick=0 scroll=0 mode=original smooth=1 fps=30 presents=2259 frame=6ed9314b plays=33 stops=1"},
        {"a new game", a_new_game,
         "t=77590 at=poll level=1 x=64 y=109 pose=1 kind=2 energy=10 lives=6 score=0 exit=2 objects=4 "
         "tick=11 scroll=50 mode=improved smooth=1 fps=30 presents=2483 frame=ad4d888f plays=35 "
         "stops=1",
         "t=77590 at=poll level=1 x=64 y=109 pose=1 kind=2 energy=10 lives=6 score=0 exit=2 objects=4 "
         "tick=11 scroll=50 mode=original smooth=1 fps=30 presents=2327 frame=2181f98b plays=33 "
         "stops=1"},
    }}));
}
