// One physics: the game's world frame and the level check's body step move the
// player alike from random places over random maps with random keys.
#include <gtest/gtest.h>

#include <string>

#include "game/reach.h"
#include "world_fixture.h"

namespace {

constexpr int LEVEL = 7;  // no objects of its own
constexpr uint8_t NO_SPAWNS = 100;

struct randoms {
    uint32_t x;
    uint32_t below(uint32_t n) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        return x % n;
    }
};

// Mostly air over a floor with gaps; walls, ledges, platforms and deadly
// tiles here and there, so that every rule of the moves is met.
void random_map(level_map* map, randoms* r) {
    for (int c = 0; c < map->width; c++)
        for (int row = 0; row < MAP_ROWS; row++) {
            uint8_t t = T_EMPTY;
            uint32_t roll = r->below(100);
            if (row >= FLOOR_ROW) t = roll < 85 ? T_SOLID : roll < 90 ? T_DEADLY : T_EMPTY;
            else if (roll < 8) t = T_SOLID;
            else if (roll < 12) t = T_PLATFORM;
            else if (roll < 14) t = T_DEADLY;
            map->tiles[c * MAP_ROWS + row] = t;
        }
}

std::string where(const char* who, int x, int y, int dy) {
    return std::string(who) + " (" + std::to_string(x) + ", " + std::to_string(y) + ") dy " + std::to_string(dy);
}

}  // namespace

TEST(Movement, TheWorldFrameAndTheSearchsBodyStepAgreeFromRandomStartsWithRandomKeys) {
    world w;
    randoms r = {20270104};
    int frames_compared = 0, deaths = 0, landings = 0;
    for (int round = 0; round < 400; round++) {
        level_map* map = &w.art.set->levels[LEVEL - 1];
        random_map(map, &r);
        int x = 2 + int(r.below(2 * FIXTURE_WIDTH - 8));
        int y = -10 + int(r.below(150));
        level_view v;
        view_level(w.art.set.get(), LEVEL, &v);
        int c, row;
        // A start inside a wall is no place a body can be.
        if (view_overlaps(&v, x, y, BODY_COLS, BODY_ROWS, BOX_SOLID, &c, &row)) continue;
        int dy = int(r.below(2 * FALL_SPEED_LIMIT)) - FALL_SPEED_LIMIT + 3;
        w.enter(LEVEL, int16_t(x), int16_t(y), POSE_FALL_RIGHT);
        w.g->original = 1;
        w.g->spawn_chance = NO_SPAWNS;
        object* p = w.player();
        p->dy = int8_t(dy);
        p->energy = 10, p->kind = KIND_PLAYER, p->sprite = SPRITE_PLAYER;  // alive again after a death
        w.g->exit_reason = 0;
        body b = {x, y, dy};
        for (int f = 0; f < 90; f++) {
            SCOPED_TRACE("round " + std::to_string(round) + ", frame " + std::to_string(f) + ", from " +
                         where("", x, y, dy));
            int dir = int(r.below(3)) - 1;
            bool up = r.below(3) == 0;
            w.release(KEY_LEFT), w.release(KEY_RIGHT), w.release(KEY_UP);
            if (dir < 0) w.hold(KEY_LEFT);
            if (dir > 0) w.hold(KEY_RIGHT);
            if (up) w.hold(KEY_UP);
            bool stood = false;
            bool alive = body_step(&v, &b, dir, up, &stood);
            bool ended = w.frame();
            if (!alive) {
                // Deadly ground drains the player at once; a fall out of the
                // map ends the level on the next frame.
                bool died = p->energy == 0 || (!ended && w.frame() && w.g->exit_reason == EXIT_DIED);
                EXPECT_TRUE(died) << where("the body died at", b.x, b.y, b.dy) << "; "
                                  << where("the player is at", p->x, p->y, p->dy);
                deaths++;
                break;
            }
            ASSERT_FALSE(ended) << "the level ended while the body lives";
            ASSERT_NE(p->energy, 0) << where("the body lives at", b.x, b.y, b.dy);
            ASSERT_EQ(where("player", p->x, p->y, p->dy), where("player", b.x, b.y, b.dy));
            EXPECT_EQ(is_standing(p), stood);
            frames_compared++;
            if (stood) landings++;
            // Past an edge the search hands over to the next level; so does the game.
            if (b.x < 1 || b.x >= 2 * FIXTURE_WIDTH - 2) break;
        }
    }
    // The rounds went somewhere: long walks, landings and deaths all happened.
    EXPECT_GT(frames_compared, 5000);
    EXPECT_GT(landings, 500);
    EXPECT_GT(deaths, 50);
}
