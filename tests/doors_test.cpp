// Doors, played through the world frame with Down held: finding the door in
// front of the player, the opening pictures, the warps, the high score and
// quitting doors and the locked ones; on the fixture and on the open assets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "game/clock.h"
#include "game/doors.h"
#include "game/level_table.h"
#include "world_fixture.h"
#include "quit_status.h"

namespace {

// None of the warps tried from this level leads back to it, so a changed level number proves that
// the player travelled.
constexpr int EMPTY_LEVEL = 7;
// 22 pixels above the top of the floor row, with rows 16 pixels high.
constexpr int16_t DOOR_Y = 16 * FLOOR_ROW - 22;

// Returns the door's slot. x is in columns of eight pixels, so column 12 is drawn at 96, whereas
// DOOR_Y is in pixels. The warp number goes into aux, which enter_door checks and which counts
// from 1.
int add_door(world& w, int16_t x, uint8_t warp, uint8_t sprite = 17) {
    int s = w.add(KIND_DOOR, sprite, 1, x, DOOR_Y, 0, true);
    w.g->objects[s].aux = warp;
    return s;
}

TEST(doors, the_first_door_overlapping_the_player_is_found) {
    world w;
    w.enter(EMPTY_LEVEL, 10);
    // Added first but out of reach, so it would be a likely wrong answer if the overlap were not
    // tested.
    int far = add_door(w, 20, 1);
    // The player at 10 covers columns 10 and 11. This door covers 9 to 11 and the next one 11 to
    // 13, so both overlap and the slot decides.
    int low = add_door(w, 9, 5);
    int high = add_door(w, 11, 6);
    gather_object_boxes(w.g);
    EXPECT_EQ(find_door(w.g), low) << "the lower slot of two";
    w.g->objects[low].x = 30;
    // The boxes are gathered again after each change of position, before find_door is asked.
    gather_object_boxes(w.g);
    EXPECT_EQ(find_door(w.g), high);
    w.player()->x = 14;  // columns 14 and 15: the door at 11 ends at 13
    gather_object_boxes(w.g);
    // Zero means that no door was found; it is not a door's slot.
    EXPECT_EQ(find_door(w.g), 0);
    EXPECT_NE(far, 0);
}

TEST(doors, down_in_front_of_a_door_travels_by_its_warp) {
    // Each row gives the warp number, then the level and entry point it must lead to, x in columns
    // and y in pixels.
    const struct {
        uint8_t warp;
        int level;
        int16_t x, y;
    } cases[] = {{1, 2, 10, 108}, {5, 1, 44, 108}, {10, 13, 60, 92}, {17, 18, 303, 124}, {19, 18, 303, 28}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.warp));
        world w;
        w.enter(EMPTY_LEVEL, 10, STAND_Y, POSE_STAND_LEFT);
        add_door(w, 10, c.warp);
        w.hold(KEY_DOWN);
        // frame() returns true when the level has ended, here by way of the door.
        EXPECT_TRUE(w.frame());
        EXPECT_EQ(w.g->level, c.level);
        EXPECT_EQ(w.g->exit_reason, EXIT_DOOR);
        EXPECT_EQ(w.g->entry.x, c.x);
        EXPECT_EQ(w.g->entry.y, c.y);
        EXPECT_EQ(w.g->entry.pose, POSE_STAND_LEFT) << "the pose the player had";
    }
}

TEST(doors, need_the_player_standing_and_down_held) {
    world w;
    w.enter(EMPTY_LEVEL, 10, 100);  // in the air in front of the door, rising
    w.player()->dy = -4;
    add_door(w, 10, 1);
    w.hold(KEY_DOWN);
    for (int i = 0; i < 4; i++) EXPECT_FALSE(w.frame()) << "frame " << i;
    // Confirms that the player was still in the air after four frames, so the door stayed shut for
    // that reason and not for lack of overlap.
    EXPECT_FALSE(is_standing(w.player()));
    EXPECT_TRUE(w.frame()) << "it lands and goes in";
    EXPECT_EQ(w.g->level, 2);

    // The opposite case: standing in front of the door, but with no key held.
    world idle;
    idle.enter(EMPTY_LEVEL, 10);
    add_door(idle, 10, 1);
    for (int i = 0; i < 3; i++) EXPECT_FALSE(idle.frame());
}

TEST(doors, the_opening_draws_five_pictures_and_ends_on_the_last) {
    world w;
    w.enter(EMPTY_LEVEL, 14);
    // The door covers columns 12 to 14 and the player 14 and 15, so they overlap while their left
    // edges differ: 96 and 112 in pixels, with the second sprite between them at 104.
    add_door(w, 12, 1);
    w.hold(KEY_DOWN);
    set_drawing_page(&w.g->screen, 1);  // so that the world frame draws on page 0
    EXPECT_TRUE(w.frame());
    // Five pictures on alternating pages, the last two both with the door open.
    EXPECT_EQ(w.g->screen.drawing_page, 0);
    EXPECT_EQ(w.g->screen.visible_page, 0);
    // The fourth and fifth pictures fall on different pages, so both pages must end with door
    // frame 4 and keep nothing of frames 1 to 3.
    for (int page = 0; page < 2; page++) {
        SCOPED_TRACE(page);
        EXPECT_EQ(w.on_page(page, 17, 4), (spot{96, DOOR_Y}));
        for (int f = 1; f <= 3; f++) EXPECT_EQ(w.on_page(page, 17, f), NOWHERE) << "door frame " << f;
        EXPECT_EQ(w.on_page(page, SPRITE_PLAYER, POSE_STAND_RIGHT), (spot{112, STAND_Y}));
        // The second sprite changes between the last two pictures: frame 1 is left on page 0 and
        // frame 2 on page 1. The next check makes sure that the other frame is absent.
        EXPECT_EQ(w.on_page(page, SPRITE_SECOND, 1 + page), (spot{104, STAND_Y})) << "the second sprite without offsets";
        EXPECT_EQ(w.on_page(page, SPRITE_SECOND, 2 - page), NOWHERE);
        EXPECT_EQ(w.g->screen.pages[page][(PLAY_Y + 140) * 320 + PLAY_X], 240 + T_SOLID) << "over the map";
    }
}

// The pictures are shown by the delay between them; until the clock's delay
// presents and waits, only the pages they leave can be checked (above).
TEST(doors, the_opening_pictures_are_shown_200_ms_apart) {
    {
        // A separate world tries the delay first, so the probe's own presentations and clock do
        // not mix with those measured below. Skipping leaves the whole test.
        world probe;
        uint32_t start = probe.now;
        delay_ms(probe.g, 200);
        if (probe.now - start < 200 || probe.presents.empty()) GTEST_SKIP() << "delay_ms does not wait yet";
    }
    world w;
    // Switched on before the frame runs, because the pixels of each presentation are searched
    // afterwards.
    w.capture = true;
    w.enter(EMPTY_LEVEL, 14);
    add_door(w, 12, 1);
    w.hold(KEY_DOWN);
    uint32_t start = w.now;
    EXPECT_TRUE(w.frame());
    struct picture {
        uint32_t at;
        const uint8_t* page;
        int door_frame;
    };
    std::vector<picture> pictures;
    // Reduces the presentations to distinct pictures. For each one the door frame visible at the
    // door's place is looked up, 0 if there is none, which would upset the expected list.
    for (const presented& p : w.presents) {
        int frame = 0;
        for (int f = 1; f <= 4; f++)
            if (world::find(p.pixels.data(), w.colours[17][f]) == (spot{96, DOOR_Y})) frame = f;
        // A repeat of the same page with the same door frame is the same picture and is dropped.
        // The page has to be compared too, or the last two pictures, both with frame 4, would
        // merge into one.
        if (pictures.empty() || pictures.back().page != p.page || pictures.back().door_frame != frame)
            pictures.push_back({p.at - start, p.page, frame});
    }
    ASSERT_EQ(pictures.size(), 5u);
    const int frames[5] = {1, 2, 3, 4, 4};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(pictures[i].door_frame, frames[i]) << "picture " << i;
        // Measured from the start of the frame: 0, 200, 400, 600 and 800 ms.
        EXPECT_EQ(pictures[i].at, uint32_t(200 * i)) << "picture " << i;
        if (i > 0) {
            EXPECT_NE(pictures[i].page, pictures[i - 1].page);
        }
    }
    // The fifth picture is held as well: it appears at 800 ms and stays for 200 more.
    EXPECT_GE(w.now - start, 1000u);
}

TEST(doors, the_high_score_door_leaves_the_player_where_it_stands) {
    world w;
    w.enter(EMPTY_LEVEL, 10);
    add_door(w, 10, WARP_HIGH_SCORES);
    w.hold(KEY_DOWN);
    // Down stays held for three frames, and none of them may end the level.
    for (int i = 0; i < 3; i++) EXPECT_FALSE(w.frame());
    EXPECT_EQ(w.g->level, EMPTY_LEVEL);
    EXPECT_EQ(w.player()->x, 10);
    EXPECT_EQ(w.player()->y, STAND_Y);
}

TEST(doors, the_quitting_door_opens_and_ends_the_game) {
    world w;
    w.enter(EMPTY_LEVEL, 10);
    add_door(w, 10, WARP_QUIT);
    w.hold(KEY_DOWN);
    // This door ends the game instead of returning to the test, so the frame is run inside
    // quit_status, which must report 0.
    EXPECT_EQ(quit_status([&] { w.frame(); }), 0);
}

TEST(doors, the_locked_doors_need_their_item) {
    const struct {
        uint8_t warp;
        int carried;
        bool has;
        int level;
    } cases[] = {
        {WARP_NEEDS_KEY, CARRIED_KEY, false, EMPTY_LEVEL},
        {WARP_NEEDS_KEY, CARRIED_KEY, true, 19},
        {WARP_NEEDS_COMPANION, CARRIED_COMPANION, false, EMPTY_LEVEL},
        {WARP_NEEDS_COMPANION, CARRIED_COMPANION, true, 20},
        {WARP_NEEDS_KEY, CARRIED_COMPANION, true, EMPTY_LEVEL},  // the wrong item
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "warp " << int(c.warp) << " item " << c.carried << " " << c.has);
        world w;
        w.enter(EMPTY_LEVEL, 10);
        add_door(w, 10, c.warp);
        w.g->carried[c.carried] = c.has;
        w.hold(KEY_DOWN);
        bool ended = false;
        // A locked door gets three frames in which to open wrongly; an open one stops the loop at
        // once, so no further frame runs after the level has ended.
        for (int i = 0; i < 3 && !ended; i++) ended = w.frame();
        EXPECT_EQ(ended, c.level != EMPTY_LEVEL);
        EXPECT_EQ(w.g->level, c.level);
        if (ended) {
            // Going through must not use up the key or the companion.
            EXPECT_EQ(w.g->carried[c.carried], 1) << "the item stays";
        }
    }
}

TEST(doors, a_warp_number_outside_the_table_is_fatal) {
    // The numbers just outside the table at either end: 19 is still a working warp in the cases
    // above.
    for (uint8_t warp : {0, 20}) {
        SCOPED_TRACE(int(warp));
        world w;
        w.enter(EMPTY_LEVEL, 10);
        int door = add_door(w, 10, warp);
        // enter_door is called directly with the slot, without a frame or a key. The death test
        // runs it in a child process, so the abort does not stop the other tests, and the pattern
        // accepts any line number.
        EXPECT_DEATH(enter_door(w.g, door),
                     "src/game/doors.cpp:[0-9]+: assertion failed: door->aux >= 1 && door->aux <= WARP_COUNT");
    }
}

// ---- the open assets --------------------------------------------------------

int door_at(const game_state* g, int16_t x) {
    // Slots are counted up to and including object_count, and the search starts at 2, which leaves
    // 0 free to mean that there is no such door.
    for (int i = 2; i <= g->object_count; i++)
        if (g->objects[i].kind == KIND_DOOR && g->objects[i].x == x) return i;
    return 0;
}

// Falls from the entry point to the floor as the game would start there.
void land(world& w, int level, int16_t x, int16_t y) {
    w.enter(level, x, y);
    // At most 30 frames to fall, none of which may end the level. A failed ASSERT returns from
    // this helper alone; the calling test carries on with its next line.
    for (int i = 0; i < 30 && !is_standing(w.player()); i++) ASSERT_FALSE(w.frame());
    ASSERT_TRUE(is_standing(w.player())) << "level " << level << " at " << x << ", " << y;
}

TEST(open_doors, the_lobby_door_leads_to_level_2_and_back) {
    open_world w;
    ASSERT_NE(w.g->assets, nullptr);
    land(w, 1, 64, 50);  // the start of a new game
    ASSERT_NE(door_at(w.g, 64), 0);
    // The fall must be straight down, or the player would not be in front of the door at that
    // column.
    EXPECT_EQ(w.player()->x, 64);
    w.hold(KEY_DOWN);
    ASSERT_TRUE(w.frame());
    EXPECT_EQ(w.g->level, 2);
    EXPECT_EQ(w.g->exit_reason, EXIT_DOOR);
    EXPECT_EQ(w.g->entry.x, 10);
    EXPECT_EQ(w.g->entry.y, 108);
    // Down has to be released before landing. The entry point is in front of the door back, and
    // with the key still held the player would go through it on touching the ground, which land()
    // treats as a failure.
    w.release(KEY_DOWN);

    land(w, 2, w.g->entry.x, w.g->entry.y);
    ASSERT_NE(door_at(w.g, 10), 0);
    w.hold(KEY_DOWN);
    ASSERT_TRUE(w.frame());
    EXPECT_EQ(w.g->level, 1);
    EXPECT_EQ(w.g->entry.x, 44);
    EXPECT_EQ(w.g->entry.y, 108);
    w.release(KEY_DOWN);
    land(w, 1, 44, 108);
}

TEST(open_doors, the_lobby_walk_to_the_play_door) {
    // From the door back from level 2, walk right to the play door and go in.
    open_world w;
    land(w, 1, 44, 108);
    w.hold(KEY_RIGHT);
    // There are 20 columns to walk and 40 frames to do it in. The loop stops at column 64 or
    // beyond, and the check after it rules out having stepped past.
    for (int i = 0; i < 40 && w.player()->x < 64; i++) ASSERT_FALSE(w.frame());
    w.release(KEY_RIGHT);
    ASSERT_EQ(w.player()->x, 64);
    w.hold(KEY_DOWN);
    EXPECT_TRUE(w.frame());
    EXPECT_EQ(w.g->level, 2);
}

TEST(open_doors, the_lobby_high_score_door_stays_and_the_last_door_quits) {
    open_world w;
    land(w, 1, 78, 108);
    ASSERT_NE(door_at(w.g, 78), 0);
    w.hold(KEY_DOWN);
    EXPECT_FALSE(w.frame());
    EXPECT_EQ(w.g->level, 1);
    EXPECT_EQ(w.player()->x, 78);

    // A fresh world, because the first one still has Down held.
    open_world q;
    land(q, 1, 94, 108);
    q.hold(KEY_DOWN);
    EXPECT_EQ(quit_status([&] { q.frame(); }), 0);
}

TEST(open_doors, the_battlement_doors_want_the_key_and_the_companion) {
    // Both doors are at column 303 of level 18, so the height alone tells them apart: 124 for the
    // one that wants the key, 28 for the one that wants the companion.
    const struct {
        int16_t y;
        int carried;
        int level;
        int16_t x_to, y_to;
    } cases[] = {{124, CARRIED_KEY, 19, 61, 60}, {28, CARRIED_COMPANION, 20, 15, 124}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        open_world w;
        land(w, 18, 303, c.y);
        w.hold(KEY_DOWN);
        for (int i = 0; i < 3; i++) EXPECT_FALSE(w.frame()) << "locked";
        EXPECT_EQ(w.g->level, 18);
        // The item is handed over with Down still held and the player in the same place, so it
        // alone can be what opens the door in the next frame.
        w.g->carried[c.carried] = 1;
        EXPECT_TRUE(w.frame());
        EXPECT_EQ(w.g->level, c.level);
        EXPECT_EQ(w.g->entry.x, c.x_to);
        EXPECT_EQ(w.g->entry.y, c.y_to);
        w.release(KEY_DOWN);
        // And back through the door where the warp puts the player.
        land(w, c.level, c.x_to, c.y_to);
        w.hold(KEY_DOWN);
        EXPECT_TRUE(w.frame());
        EXPECT_EQ(w.g->level, 18);
        EXPECT_EQ(w.g->entry.x, 303);
    }
}

TEST(open_doors, every_door_can_be_reached_and_leads_to_solid_ground) {
    for (const level_object& d : LEVEL_OBJECTS) {
        // Quitting doors are left out because going through one would end the game in the middle
        // of the loop.
        if (d.kind != KIND_DOOR || d.aux == WARP_QUIT) continue;
        SCOPED_TRACE(testing::Message() << "the door at column " << d.x << " of level " << int(d.level));
        open_world w;
        // Both items are carried so that the locked doors open like the others.
        w.g->carried[CARRIED_KEY] = w.g->carried[CARRIED_COMPANION] = 1;
        land(w, d.level, d.x, int16_t(d.y + 3));
        ASSERT_EQ(w.player()->x, d.x);
        w.hold(KEY_DOWN);
        if (d.aux == WARP_HIGH_SCORES) {
            // The player stays in the level, so there is no destination to check.
            EXPECT_FALSE(w.frame());
            continue;
        }
        ASSERT_TRUE(w.frame()) << "the door opens";
        // aux counts from 1 and the table from 0: warp 5 is WARPS[4], which leads to level 1 at
        // 44, 108.
        const warp& to = WARPS[d.aux - 1];
        EXPECT_EQ(w.g->level, to.level);
        w.release(KEY_DOWN);
        land(w, to.level, to.x, to.y);
        // Allows a settling of two pixels: an entry at 108 may come to rest at 110, but 111 would
        // mean that it hangs above the floor.
        EXPECT_LE(std::abs(w.player()->y - to.y), 2) << "the entry point stands on the ground";
    }
}

}  // namespace
