// What a world frame records for the smooth drawing: the map and every sprite
// in drawing order with its scene id, position and offsets. They need the
// scene list: until it records, these tests are skipped; the drawn pages are
// checked by the other world tests.
#include <gtest/gtest.h>

#include <vector>

#include "game/items.h"
#include "render/text.h"
#include "world_fixture.h"

namespace {

// Worlds are drawn either as a whole frame through w.frame() or piece by piece between
// scene_begin_map and scene_finish. The newest finished list is then read with scene_recent(...,
// 0) and reduced by entries() to plain values, so one vector comparison checks content and drawing
// order together. Positions are in map pixels, eight to a column, with the scroll kept apart. The
// last test looks only at how many lists are held.
constexpr int EMPTY_LEVEL = 7;

// A macro rather than a function, because GTEST_SKIP returns from the function it stands in and so
// has to expand inside the test body.
#define NEEDS_SCENES() \
    if (!scenes_record()) GTEST_SKIP() << "the scene list records nothing yet"

// The default comparison takes frame by address: an expected entry must name the very frame that
// was drawn, not one that looks the same.
struct entry {
    uint32_t id;
    const sprite_frame* frame;
    int32_t x, y, dx, dy;
    bool operator==(const entry&) const = default;
};

// Lets gtest print a mismatch in readable form. The frame is left out, so two entries that print
// alike can still differ in it.
std::ostream& operator<<(std::ostream& out, const entry& e) {
    return out << "{id " << e.id << " at " << e.x << "," << e.y << " offset " << e.dx << "," << e.dy << "}";
}

std::vector<entry> entries(const scene* s) {
    std::vector<entry> out;
    for (int i = 0; i < s->sprite_count; i++) {
        const scene_entry& e = s->sprites[i];
        out.push_back({e.scene_id, e.frame, e.x, e.y, e.dx, e.dy});
    }
    return out;
}

TEST(world_scenes, a_frame_records_the_map_and_its_sprites_back_to_front) {
    NEEDS_SCENES();
    world w;
    w.enter(EMPTY_LEVEL, 20);
    w.g->scroll_column = 6;
    w.g->tick_counter = 41;
    int door = w.add(KIND_DOOR, 17, 1, 12, 106, 0, true);
    int item = w.add(KIND_ITEM, SPRITE_ITEMS, ITEM_250, 14, 60, 1, true);
    // Column 24 is pixel 192, but the boss is recorded at 240 with an offset of -48, which leads
    // back to 192.
    int boss = w.add(KIND_STILL, SPRITE_FINAL_BOSS, 1, 24, 20, 1, true);
    w.g->shot_count = 1;
    // The last value, 300, comes back as the shot's scene id, and column 26 as x 208.
    w.g->shots[0] = {26, 100, 0, 0, 2, 300};
    w.g->companion_active = 1;
    reset_companion_trail(w.g);
    w.g->objects[COMPANION_SLOT].frame = 1;
    w.g->objects[COMPANION_SLOT].x = 18, w.g->objects[COMPANION_SLOT].y = STAND_Y + 3;
    set_drawing_page(&w.g->screen, 1);
    int before = scene_count(&w.g->scenes);
    EXPECT_FALSE(w.frame());
    // The count stops at two: from 0 it goes to 1, from 1 to 2, and from 2 it stays at 2.
    ASSERT_EQ(scene_count(&w.g->scenes), before + 1 > 2 ? 2 : before + 1);
    const scene* s = scene_recent(&w.g->scenes, 0);
    EXPECT_EQ(s->picture, nullptr);
    EXPECT_EQ(s->tile_set, w.g->level_tiles);
    EXPECT_EQ(s->scroll_x, 48);
    EXPECT_EQ(s->anim, 41u);
    const object* o = w.g->objects;
    const asset_set* a = w.art.set.get();
    // This is drawing order, not the order of adding: the item was added before the boss but is
    // drawn after it, and the shot comes between door and boss.
    std::vector<entry> expected = {
        {o[door].scene_id, frame_of(w.g, 17, 1), 96, 106, 0, 0},
        {300, &a->projectiles[0], 208, 100, 0, 0},
        {o[boss].scene_id, frame_of(w.g, SPRITE_FINAL_BOSS, 1), 8 * 30, 20, -48, 0},  // its right edge
        {o[item].scene_id, frame_of(w.g, SPRITE_ITEMS, ITEM_250), 112, 60, 0, 0},
        {SCENE_PLAYER, frame_of(w.g, SPRITE_PLAYER, POSE_STAND_RIGHT), 160, STAND_Y, 0, 0},
        {SCENE_PLAYER_SECOND, frame_of(w.g, SPRITE_SECOND, 1), 160, STAND_Y, -8, 0},
        {SCENE_COMPANION, frame_of(w.g, 0, 1), 144, STAND_Y + 3, 0, 0},
    };
    EXPECT_EQ(entries(s), expected);
}

TEST(world_scenes, pistons_never_glide) {
    NEEDS_SCENES();
    world w;
    w.enter(EMPTY_LEVEL, 20);
    int piston = w.add(KIND_PISTON, 13, 2, 16, 80, 0, true);
    // The same sprite and frame as the piston, so only the kind can explain why the piston gets id
    // 0 while this one keeps its own id.
    int still = w.add(KIND_STILL, 13, 2, 18, 80, 0, true);
    scene_begin_map(&w.g->scenes, w.g->level_tiles, &w.g->map, 0, 0);
    draw_object(w.g, piston);
    draw_object(w.g, still);
    scene_finish(&w.g->scenes);
    std::vector<entry> expected = {
        {0, frame_of(w.g, 13, 2), 128, 80, 0, 0},
        {w.g->objects[still].scene_id, frame_of(w.g, 13, 2), 144, 80, 0, 0},
    };
    EXPECT_EQ(entries(scene_recent(&w.g->scenes, 0)), expected);
}

TEST(world_scenes, the_player_keeps_its_position_and_carries_its_offsets) {
    NEEDS_SCENES();
    // Offsets are kept apart from the position, which stays 80,40 in each case. For POSE_FIRE_LEFT
    // the body appears at 64,40 and the second sprite at 96,39.
    const struct {
        uint8_t pose;
        int32_t body_dx, body_dy, second_dx, second_dy;
        int second_frame;
    } cases[] = {
        {POSE_FIRE_LEFT, -16, 0, 16, -1, 3},
        {POSE_FIRE_UP_RIGHT, 0, -10, -8, 0, 1},
        {POSE_FALL_LEFT, 0, 0, 16, -3, 3},
    };
    for (const auto& c : cases) {
        // Without the cast a uint8_t would print as a character.
        SCOPED_TRACE(int(c.pose));
        world w;
        w.enter(EMPTY_LEVEL, 10, 40, c.pose);
        w.g->stepping = {};
        set_drawing_page(&w.g->screen, 0);
        scene_begin_map(&w.g->scenes, w.g->level_tiles, &w.g->map, 0, 0);
        draw_player(w.g);
        scene_finish(&w.g->scenes);
        std::vector<entry> got = entries(scene_recent(&w.g->scenes, 0));
        std::vector<entry> expected = {
            {SCENE_PLAYER, frame_of(w.g, SPRITE_PLAYER, c.pose), 80, 40, c.body_dx, c.body_dy},
            {SCENE_PLAYER_SECOND, frame_of(w.g, SPRITE_SECOND, c.second_frame), 80, 40, c.second_dx, c.second_dy},
        };
        EXPECT_EQ(got, expected);
    }
}

TEST(world_scenes, level_3_records_its_clouds_under_their_own_ids) {
    NEEDS_SCENES();
    world w;
    w.set_level_width(3, 60);
    w.enter(3, 30);
    w.g->scroll_column = 16;  // stays: the player is 14 columns in
    w.frame();
    // The cloud positions below are worked out for scroll column 16, so a frame that scrolled
    // would make them meaningless.
    ASSERT_EQ(w.g->scroll_column, 16);
    std::vector<entry> got = entries(scene_recent(&w.g->scenes, 0));
    // Guards the indexing below; the clouds are expected first in the list, before other sprites.
    ASSERT_GE(got.size(), 4u);
    const int bases[4] = {40, 45, 88, 90}, ys[4] = {20, 10, 20, 10};
    for (int i = 0; i < 4; i++) {
        // Two frames: half the scroll speed, 8 columns on at scroll column 16.
        int32_t x = 8 * bases[i] + 8 * 16 / 2;
        // The offset leads from the gliding position to the drawn column. For base 40 both are
        // 384, so it is 0 here.
        entry e = {uint32_t(SCENE_BACKGROUND + i), frame_of(w.g, 4, 1), x, ys[i], int32_t(8 * (bases[i] + 8) - x), 0};
        EXPECT_EQ(got[i], e) << "cloud " << i;
    }
}

TEST(world_scenes, a_page_change_in_the_middle_of_a_frame_starts_the_list_again) {
    NEEDS_SCENES();
    world w;
    w.enter(EMPTY_LEVEL, 10);
    w.frame();
    w.frame();
    // With two lists held beforehand, the 0 below can only come from clearing.
    ASSERT_EQ(scene_count(&w.g->scenes), 2);
    show_item(w.g, ITEM_BOMB, 2, 0);
    w.hold(KEY_M);
    set_drawing_page(&w.g->screen, 1);  // the frame draws on page 0; the bomb's icon ends on page 1
    w.frame();
    EXPECT_EQ(scene_count(&w.g->scenes), 0);
    w.release(KEY_M);
    w.frame();
    // One, not two: the lists from before the page change do not come back.
    EXPECT_EQ(scene_count(&w.g->scenes), 1);
}

}  // namespace
