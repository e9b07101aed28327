// The game's linear congruential generator.
#include <gtest/gtest.h>

#include <memory>

#include "game/game.h"
#include "game/random.h"

namespace {

TEST(Random, FromStateZeroTheFirstTwoDrawsBelowTenAreZeroAndSix) {
    auto g = std::make_unique<game_state>();
    g->random_state = 0;
    EXPECT_EQ(random_number(g.get(), 10), 0);
    EXPECT_EQ(g->random_state, 1u);
    EXPECT_EQ(random_number(g.get(), 10), 6);
    EXPECT_EQ(g->random_state, 134775814u);
}

// The number comes from the high half of the state: from state 1 the next
// state is 134775814, whose high half is 2056.
TEST(Random, TheNumberIsTheStatesHighHalfModuloTheBound) {
    auto g = std::make_unique<game_state>();
    g->random_state = 1;
    EXPECT_EQ(random_number(g.get(), 65535), 2056);
    g->random_state = 1;
    EXPECT_EQ(random_number(g.get(), 2057), 2056);
    g->random_state = 1;
    EXPECT_EQ(random_number(g.get(), 2056), 0);
}

// Bounds 0 and 1 give 0 but move the state on exactly as any other bound.
TEST(Random, BoundsZeroAndOneStillAdvanceTheState) {
    auto a = std::make_unique<game_state>(), b = std::make_unique<game_state>(),
         c = std::make_unique<game_state>();
    a->random_state = b->random_state = c->random_state = 12345;
    for (int i = 0; i < 50; i++) {
        EXPECT_EQ(random_number(a.get(), 0), 0) << "draw " << i;
        EXPECT_EQ(random_number(b.get(), 1), 0) << "draw " << i;
        random_number(c.get(), 97);
        ASSERT_EQ(a->random_state, c->random_state) << "draw " << i;
        ASSERT_EQ(b->random_state, c->random_state) << "draw " << i;
    }
    EXPECT_NE(a->random_state, 12345u);
}

}  // namespace
