// The level object table and the warp table: the rows add up and point at each other.
#include <gtest/gtest.h>

#include "game/doors.h"
#include "game/level_table.h"
#include "game/object.h"

namespace {

TEST(level_table, holds_each_levels_rows_together_and_in_count) {
    const int per_level[20] = {3, 3, 4, 11, 8, 7, 6, 5, 5, 8, 7, 3, 10, 8, 4, 5, 8, 9, 8, 2};
    int seen[21] = {};
    int last_level = 0;
    for (const level_object& o : LEVEL_OBJECTS) {
        ASSERT_GE(o.level, 1);
        ASSERT_LE(o.level, 20);
        EXPECT_GE(o.level, last_level) << "the rows of a level are not together";
        last_level = o.level;
        seen[o.level]++;
    }
    for (int n = 1; n <= 20; n++) EXPECT_EQ(seen[n], per_level[n - 1]) << "level " << n;
}

TEST(level_table, ties_every_item_to_a_flag_of_its_own) {
    int uses[86] = {};
    for (const level_object& o : LEVEL_OBJECTS) {
        if (o.kind != KIND_ITEM) continue;
        EXPECT_EQ(o.sprite, 16);
        EXPECT_EQ(o.energy, 1);
        EXPECT_EQ(o.aux, o.flag);
        EXPECT_GE(o.frame, 1);
        EXPECT_LE(o.frame, 11);
        ASSERT_GE(o.flag, 5);
        ASSERT_LE(o.flag, 84);
        uses[o.flag]++;
    }
    for (int f = 5; f <= 84; f++) EXPECT_EQ(uses[f], 1) << "flag " << f;
}

TEST(level_table, bosses_come_first_in_their_levels_with_their_flags) {
    const struct { int level, kind, flag; } bosses[] = {
        {8, KIND_HOPPING_BOSS, 1}, {12, KIND_BOBBING_BOSS, 2}, {16, KIND_CANNON_BOSS, 3},
        {20, KIND_FINAL_BOSS, 4},
    };
    for (const auto& b : bosses) {
        int i = 0;
        while (LEVEL_OBJECTS[i].level != b.level) i++;
        EXPECT_EQ(LEVEL_OBJECTS[i].kind, b.kind) << "level " << b.level;
        EXPECT_EQ(LEVEL_OBJECTS[i].flag, b.flag) << "level " << b.level;
    }
}

// Every door that travels leads to a level with a door back to where it stood.
TEST(doors, lead_to_a_door_that_leads_back) {
    for (const level_object& d : LEVEL_OBJECTS) {
        if (d.kind != KIND_DOOR) continue;
        ASSERT_GE(d.aux, 1);
        ASSERT_LE(d.aux, WARP_COUNT);
        EXPECT_EQ(d.frame, 1);
        EXPECT_EQ(d.energy, 0);
        if (d.aux == WARP_HIGH_SCORES || d.aux == WARP_QUIT) continue;
        const warp& w = WARPS[d.aux - 1];
        bool back = false;
        for (const level_object& e : LEVEL_OBJECTS) {
            if (e.kind != KIND_DOOR || e.level != w.level || e.x != w.x) continue;
            const warp& home = WARPS[e.aux - 1];
            back = back || (home.level == d.level && home.x == d.x);
        }
        // Level 2's door back to the lobby puts the player on its floor at
        // column 44, not at the play door.
        if (d.level == 1) back = w.level == 2 && w.x == 10;
        if (d.level == 2) back = w.level == 1 && w.x == 44;
        EXPECT_TRUE(back) << "the door at column " << d.x << " of level " << int(d.level);
    }
}

}  // namespace
