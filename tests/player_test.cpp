// The player in ORIGINAL movement, played through the world frame with keys
// held in the keyboard block: jumps, walking, walls, platforms, the stomp, the
// touch of a creature, and how the player is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world_fixture.h"

namespace {

// Each case builds its own world, places the player in an almost bare level, adds the tiles,
// objects or timers it needs and then advances frame by frame. Held keys stay down until they are
// released, so the order of hold, release and frame calls decides what the player does. The
// results are read from the player object and the game state after each frame. The drawing test
// runs no frames: it sets a pose and a page, draws once and looks up where the sprites landed.
constexpr int EMPTY_LEVEL = 7;  // with the item flags clear it places nothing

// Returns the change of y for each frame, negative while rising, and ends with the frame that
// lands. The key is let go just before the frame with the given index, so a number beyond the
// frame count keeps it held throughout.
std::vector<int> rises(world& w, int frames, int release_up_after) {
    std::vector<int> moves;
    for (int i = 0; i < frames; i++) {
        if (i == release_up_after) w.release(KEY_UP);
        int16_t y = w.player()->y;
        EXPECT_FALSE(w.frame());
        moves.push_back(w.player()->y - y);
        // The take-off frame does not move the player yet, so it must not end the list as a
        // landing.
        if (i > 0 && is_standing(w.player())) break;
    }
    return moves;
}

// Held, the speed changes by 1 a frame on the way up; released, or once falling, it changes by 2.
// The normal jump thus climbs 8 + 7 + ... + 1 = 36 rows when held and 7 + 5 + 3 + 1 = 16 when
// released. The high jump gives 55 and 25. The last step of a held jump is cut short by the floor:
// 6 where the speed would be 12, and 13 where it would be 14.
TEST(player_original, jumps_as_high_as_up_is_held_and_falls_faster_each_frame) {
    const struct {
        const char* name;
        bool high;
        int release_up_after;  // frames after the take-off
        std::vector<int> moves;
    } cases[] = {
        {"up held", false, 100, {0, -8, -7, -6, -5, -4, -3, -2, -1, 0, 2, 4, 6, 8, 10, 6}},
        {"up released", false, 1, {0, -7, -5, -3, -1, 1, 3, 5, 7}},
        {"high jump held", true, 100, {0, -10, -9, -8, -7, -6, -5, -4, -3, -2, -1, 0, 2, 4, 6, 8, 10, 12, 13}},
        {"high jump released", true, 1, {0, -9, -7, -5, -3, -1, 1, 3, 5, 7, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world w;
        w.enter(EMPTY_LEVEL, 10);
        if (c.high) w.g->high_jump_timer = 200;
        w.hold(KEY_UP);
        std::vector<int> moves = rises(w, 40, c.release_up_after);
        EXPECT_EQ(moves, c.moves);
        // The smallest running sum of the moves is the highest point, as y grows downwards.
        int top = 0, sum = 0;
        for (int m : moves) sum += m, top = sum < top ? sum : top;
        EXPECT_EQ(-top, c.high ? (c.release_up_after == 1 ? 25 : 55) : (c.release_up_after == 1 ? 16 : 36));
        EXPECT_EQ(w.player()->y, STAND_Y) << "lands back on the floor";
    }
}

TEST(player_original, the_airborne_poses_follow_speed_and_facing) {
    world w;
    w.enter(EMPTY_LEVEL, 10);
    w.hold(KEY_UP);
    w.frame();  // take-off
    w.frame();
    EXPECT_EQ(w.player()->frame, POSE_RISE_RIGHT);
    w.release(KEY_UP);
    w.hold(KEY_LEFT);
    w.frame();
    EXPECT_EQ(w.player()->frame, POSE_RISE_LEFT);
    w.release(KEY_LEFT);
    // With the key released the speed grows by 2 a frame. It was -8 and then -6, so these four
    // frames bring -4, -2, 0 and 2, and the player is falling by the last one.
    for (int i = 0; i < 4; i++) w.frame();
    EXPECT_GT(w.player()->dy, 0);
    EXPECT_EQ(w.player()->frame, POSE_FALL_LEFT) << "keeps facing left without a key";
    while (!is_standing(w.player())) w.frame();
    EXPECT_EQ(w.player()->frame, POSE_STAND_LEFT);
}

TEST(player_original, walks_a_column_a_frame_with_the_two_walking_poses) {
    const struct {
        uint8_t key;
        int step;
        uint8_t stand, walk;
    } cases[] = {{KEY_RIGHT, 1, POSE_STAND_RIGHT, POSE_WALK_RIGHT}, {KEY_LEFT, -1, POSE_STAND_LEFT, POSE_WALK_LEFT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.key));
        world w;
        // Starting in the standing pose matters, because the poses alternate and the first step
        // must show the walking one.
        w.enter(EMPTY_LEVEL, 20, STAND_Y, c.stand);
        w.hold(c.key);
        std::vector<int> xs, poses;
        for (int i = 0; i < 4; i++) {
            w.frame();
            xs.push_back(w.player()->x);
            poses.push_back(w.player()->frame);
        }
        EXPECT_EQ(xs, (std::vector<int>{20 + c.step, 20 + 2 * c.step, 20 + 3 * c.step, 20 + 4 * c.step}));
        EXPECT_EQ(poses, (std::vector<int>{c.walk, c.stand, c.walk, c.stand}));
        // A fifth step leaves the player in the walking pose. Releasing the key changes nothing by
        // itself; the next frame brings the standing pose without another step.
        w.frame();
        w.release(c.key);
        EXPECT_EQ(w.player()->frame, c.walk);
        w.frame();
        EXPECT_EQ(w.player()->frame, c.stand) << "standing, facing the way it walked";
        EXPECT_EQ(w.player()->x, 20 + 5 * c.step);
        EXPECT_EQ(w.player()->y, STAND_Y);
    }
}

TEST(player_original, walls_stop_it_both_ways_and_it_can_walk_away) {
    // A wall of tile column 12 (object columns 24 and 25), two tiles high.
    const struct {
        int16_t x;
        uint8_t key;
        std::vector<int> xs;
    } cases[] = {
        {20, KEY_RIGHT, {21, 22, 22, 22}},  // right edge stops at column 23
        {22, KEY_RIGHT, {22, 22, 22, 22}},  // already touching
        {28, KEY_LEFT, {27, 26, 26, 26}},
        {26, KEY_LEFT, {26, 26, 26, 26}},
    };
    // The player is two columns wide and a tile is too. Walking right it stops at x = 22, covering
    // 22 and 23; walking left it stops at 26, the first column past the wall.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        world w;
        w.enter(EMPTY_LEVEL, c.x, STAND_Y, c.key == KEY_RIGHT ? POSE_STAND_RIGHT : POSE_STAND_LEFT);
        w.fill_tiles(12, 6, 12, 7, T_SOLID);
        w.hold(c.key);
        std::vector<int> xs;
        for (int i = 0; i < 4; i++) w.frame(), xs.push_back(w.player()->x);
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(w.player()->dx, 0) << "blocked";
        // Pushing against the wall shows the standing pose, not the walking one.
        EXPECT_EQ(w.player()->frame, c.key == KEY_RIGHT ? POSE_STAND_RIGHT : POSE_STAND_LEFT);
        w.release(c.key);
        // Both keys must not be down together here, so the first is released before the turn. The
        // very next frame already moves, although the player still touches the wall.
        w.hold(c.key == KEY_RIGHT ? KEY_LEFT : KEY_RIGHT);
        w.frame();
        EXPECT_EQ(w.player()->x, xs.back() + (c.key == KEY_RIGHT ? -1 : 1)) << "walks away from the wall";
    }
}

TEST(player_original, platforms_hold_it_from_above_only_and_other_attributes_do_nothing) {
    const struct {
        uint8_t tile;
        bool holds_from_above, blocks_below_and_sideways;
    } cases[] = {
        {T_PLATFORM, true, false}, {T_SOLID, true, true}, {T_TWO, false, false}, {T_THREE, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.tile));
        // Jumping up under a tile of row 5 (rows 80 to 95) from the floor.
        world w;
        w.enter(EMPTY_LEVEL, 10);
        // Tile column 5 covers object columns 10 and 11, exactly those above the player.
        w.fill_tiles(5, 5, 5, 5, c.tile);
        w.hold(KEY_UP);
        w.frame();
        int top = w.player()->y;
        // Keeps the smallest y of the whole jump, as the player may be on its way down again when
        // the loop ends. Unhindered, the held jump rises 36 rows.
        for (int i = 0; i < 12; i++) w.frame(), top = w.player()->y < top ? w.player()->y : top;
        if (c.blocks_below_and_sideways)
            EXPECT_EQ(top, 96) << "the head stops at the tile's bottom";
        else
            EXPECT_EQ(top, STAND_Y - 36) << "rises through it";

        // Falling onto it from above.
        world f;
        // At y = 40 the 19 rows of the body end at row 58, well above the tile's top at row 80.
        f.enter(EMPTY_LEVEL, 10, 40);
        f.fill_tiles(5, 5, 5, 5, c.tile);
        for (int i = 0; i < 10; i++) f.frame();
        // Standing on row 80 puts the top of the body at 80 - 19 = 61.
        EXPECT_EQ(f.player()->y, c.holds_from_above ? 80 - 19 : STAND_Y);
        EXPECT_TRUE(is_standing(f.player()));

        // Walking into it sideways: a tile on the row of the player's body.
        world s;
        s.enter(EMPTY_LEVEL, 6);
        // The tile covers columns 8 and 9, right beside the player on 6 and 7. A blocking tile
        // therefore allows no step at all, and any other lets all four happen, up to x = 10.
        s.fill_tiles(4, 7, 4, 7, c.tile);
        s.hold(KEY_RIGHT);
        for (int i = 0; i < 4; i++) s.frame();
        EXPECT_EQ(s.player()->x, c.blocks_below_and_sideways ? 6 : 10);
        EXPECT_EQ(s.player()->energy, 10) << "hurts nothing";
    }
}

TEST(player_original, cannot_rise_above_row_minus_ten) {
    world w;
    w.enter(EMPTY_LEVEL, 10, -4);
    // With the key held the speed goes from -9 to -8, which would take the player from -4 to -12.
    // The limit at -10 leaves a move of -6, and this becomes the new speed.
    w.player()->dy = -9;
    w.hold(KEY_UP);
    w.frame();
    EXPECT_EQ(w.player()->y, -10);
    EXPECT_EQ(w.player()->dy, -6) << "the move is shortened and that is what it keeps";
    // The next move would again pass the limit, so the player stays where it is.
    w.frame();
    EXPECT_EQ(w.player()->y, -10);
}

TEST(player_original, landing_on_a_creature_bounces_and_takes_two_energy) {
    world w;
    // The feet start two rows above the creature, just the distance of the first falling step, so
    // the landing happens in the first frame.
    w.enter(EMPTY_LEVEL, 10, 112 - 19 - 2);
    int c = w.add(KIND_STILL, SPRITE_CREATURE, 1, 10, 112, 5);
    w.frame();
    EXPECT_EQ(w.player()->y, 112 - 19);
    EXPECT_EQ(w.player()->standing_on, BOX_CREATURE);
    EXPECT_EQ(w.player()->dy, -9) << "bounces with the jump speed";
    EXPECT_EQ(w.g->objects[c].energy, 3);
    EXPECT_EQ(w.player()->energy, 10) << "the stomp itself does not hurt";
    w.frame();
    // No key is held, so gravity takes 2 off the bounce at once: -9 becomes -7.
    EXPECT_EQ(w.player()->y, 112 - 19 - 7) << "rises with gravity applied first";

    // With the high jump the bounce is higher too; a creature already without
    // energy is not hurt again.
    world h;
    h.enter(EMPTY_LEVEL, 10, 112 - 19 - 2);
    h.g->high_jump_timer = 100;
    // A creature with energy 0 still makes the player bounce, but its energy must stay at 0 and
    // not wrap around below it.
    int d = h.add(KIND_STILL, SPRITE_CREATURE, 1, 10, 112, 0);
    h.frame();
    EXPECT_EQ(h.player()->dy, -11);
    EXPECT_EQ(h.g->objects[d].energy, 0);
}

TEST(player_original, falls_through_an_item_and_collects_it) {
    world w;
    w.enter(EMPTY_LEVEL, 10, 112 - 19 - 2);
    w.add(KIND_ITEM, SPRITE_ITEMS, ITEM_500, 10, 112, 1);
    // The same fall as onto a creature, but the speed must not turn negative on the way. The loop
    // ends at the landing, or after four frames at most.
    for (int i = 0; i < 4 && !is_standing(w.player()); i++) {
        w.frame();
        EXPECT_GE(w.player()->dy, 0) << "no bounce";
    }
    EXPECT_EQ(w.player()->y, STAND_Y);
    EXPECT_EQ(w.g->score, 500) << "collected on the way";
    w.frame();
    // The score comes at the touch; the count is read one frame later, when only the player is
    // left.
    EXPECT_EQ(w.g->object_count, 1) << "and gone";
}

// The loss is the creature's energy halved, rounded down, plus one: 5 costs 3 and leaves 7, 1
// costs 1 and leaves 9, 12 costs 7 and leaves 3. A creature with energy 0 costs nothing.
TEST(player_original, a_touching_creature_costs_half_its_energy_plus_one_unless_invulnerable) {
    const struct {
        uint8_t creature_energy;
        bool invulnerable;
        uint8_t player_energy;
    } cases[] = {
        {5, false, 7}, {5, true, 10}, {1, false, 9}, {12, false, 3}, {0, false, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.creature_energy) << (c.invulnerable ? " invulnerable" : ""));
        world w;
        w.enter(EMPTY_LEVEL, 10);
        if (c.invulnerable) w.g->invulnerable_timer = 100;
        int s = w.add(KIND_STILL, SPRITE_CREATURE, 1, 11, 112, c.creature_energy);
        w.frame();
        EXPECT_EQ(w.player()->energy, c.player_energy);
        EXPECT_EQ(w.g->objects[s].energy, 0) << "it dies in every case";
        EXPECT_EQ(w.g->score, 0) << "and scores nothing";
        // The creature's energy is 0 by now, so a second frame of contact must take nothing more.
        w.frame();
        EXPECT_EQ(w.player()->energy, c.player_energy) << "and hurts only once";
    }
}

TEST(player_original, deadly_tiles_and_deadly_objects_empty_the_energy_bar) {
    const struct {
        const char* name;
        bool tile, invulnerable;
        uint8_t energy;
    } cases[] = {
        {"deadly tile", true, false, 0}, {"flame", false, false, 0},
        {"deadly tile while invulnerable", true, true, 10}, {"flame while invulnerable", false, true, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flame has energy 0, which for an ordinary creature would mean no harm, so an emptied
        // bar can only come from its being deadly. The tile covers columns 10 and 11, where the
        // player stands.
        world w;
        w.enter(EMPTY_LEVEL, 10);
        if (c.invulnerable) w.g->invulnerable_timer = 100;
        if (c.tile)
            w.put_tile(5, 7, T_DEADLY);
        else
            w.add(KIND_FLAME, SPRITE_CREATURE, 1, 11, 112, 0, true);
        w.frame();
        EXPECT_EQ(w.player()->energy, c.energy);
        // The bar is empty after the first frame, but the player turns into the dead kind only in
        // the next.
        w.frame();
        EXPECT_EQ(w.player()->kind, c.energy == 0 ? KIND_PLAYER_DEAD : KIND_PLAYER);
        EXPECT_EQ(w.player()->frame, c.energy == 0 ? POSE_DEAD : POSE_STAND_RIGHT);
    }
}

TEST(player_original, a_firing_pose_lasts_one_frame) {
    const struct {
        uint8_t pose, next;
    } cases[] = {{POSE_FIRE_RIGHT, POSE_STAND_RIGHT}, {POSE_FIRE_UP_RIGHT, POSE_STAND_RIGHT},
                 {POSE_FIRE_LEFT, POSE_STAND_LEFT}, {POSE_FIRE_UP_LEFT, POSE_STAND_LEFT}};
    // Firing upwards also ends in the plain standing pose of the same side.
    for (const auto& c : cases) {
        world w;
        w.enter(EMPTY_LEVEL, 10, STAND_Y, c.pose);
        w.frame();
        EXPECT_EQ(w.player()->frame, c.next) << int(c.pose);
    }
}

TEST(player_original, invulnerable_it_blinks_between_its_two_sprites) {
    world w;
    w.enter(EMPTY_LEVEL, 10);
    w.g->invulnerable_timer = 30;
    std::vector<int> sprites;
    // The sprite changes with each frame, beginning with 41 in the first.
    for (int i = 0; i < 4; i++) w.frame(), sprites.push_back(w.player()->sprite);
    EXPECT_EQ(sprites, (std::vector<int>{41, 1, 41, 1}));
}

// Screen x is eight times the column less the scroll: (12 - 2) * 8 = 80. The second sprite sits
// one column to the left when facing right, and two to the right, at 96, when facing left. Its
// frame is 1 or 3 by side, plus the page. Firing left moves the body 16 pixels left, and firing up
// raises it 10 rows.
TEST(player_drawing, body_and_second_sprite_by_pose_and_page) {
    const struct {
        uint8_t pose;
        uint8_t page;
        spot body;
        int second_frame;  // 0: not drawn
        spot second;
    } cases[] = {
        {POSE_STAND_RIGHT, 0, {80, 100}, 1, {72, 100}},
        {POSE_WALK_RIGHT, 1, {80, 100}, 2, {72, 100}},
        {POSE_RISE_RIGHT, 0, {80, 100}, 1, {72, 100}},
        {POSE_FALL_RIGHT, 0, {80, 100}, 1, {72, 97}},
        {POSE_STAND_LEFT, 0, {80, 100}, 3, {96, 100}},
        {POSE_WALK_LEFT, 1, {80, 100}, 4, {96, 100}},
        {POSE_FALL_LEFT, 0, {80, 100}, 3, {96, 97}},
        {POSE_FIRE_RIGHT, 0, {80, 100}, 1, {72, 99}},
        {POSE_FIRE_LEFT, 0, {64, 100}, 3, {96, 99}},
        {POSE_FIRE_UP_RIGHT, 0, {80, 90}, 1, {72, 100}},
        {POSE_FIRE_UP_LEFT, 1, {80, 90}, 4, {96, 100}},
        {POSE_DEAD, 0, {80, 100}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pose " << int(c.pose) << " page " << int(c.page));
        world w;
        w.enter(EMPTY_LEVEL, 12, 100, c.pose);
        w.g->scroll_column = 2;
        set_drawing_page(&w.g->screen, c.page);
        draw_player(w.g);
        EXPECT_EQ(w.on_page(c.page, SPRITE_PLAYER, c.pose), c.body);
        // All four frames are looked up, so a second sprite drawn in the wrong frame, or drawn at
        // all for the dead pose, is noticed.
        for (int f = 1; f <= 4; f++)
            EXPECT_EQ(w.on_page(c.page, SPRITE_SECOND, f), f == c.second_frame ? c.second : NOWHERE)
                << "second sprite frame " << f;
    }
    // While invulnerable the body's other sprite takes the other second sprite.
    world w;
    w.enter(EMPTY_LEVEL, 12, 100);
    w.player()->sprite = SPRITE_PLAYER_INVULNERABLE;
    w.g->scroll_column = 2;
    draw_player(w.g);
    EXPECT_EQ(w.on_page(0, SPRITE_PLAYER_INVULNERABLE, 1), (spot{80, 100}));
    EXPECT_EQ(w.on_page(0, SPRITE_SECOND_INVULNERABLE, 1), (spot{72, 100}));
    // The ordinary second sprite must not be drawn along with the other one.
    EXPECT_EQ(w.on_page(0, SPRITE_SECOND, 1), NOWHERE);
}

}  // namespace
