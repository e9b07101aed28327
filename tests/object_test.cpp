// The object table and the world frame: pushing, removing and hurting
// objects, the frame's edges, scroll, timers and drawing order, the object loop
// with its culling and falls, the key poll, and the play loop of a level.
#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

#include "game/creatures.h"
#include "render/text.h"
#include "world_fixture.h"
#include "quit_status.h"

namespace {

constexpr int EMPTY_LEVEL = 7;  // with the item flags clear it places nothing

// Slot 2 is filled with leftovers before the push. The fields the push owns must be overwritten or
// zeroed, and the others must keep the old values, so code that makes an object cannot count on
// those being zero.
TEST(object_table, push_sets_the_fields_it_owns_and_keeps_the_rest) {
    world w;
    object* stale = &w.g->objects[2];
    *stale = {};
    stale->box_index = 7, stale->saved_dx = 3, stale->saved_dy = -4, stale->base_y = 99, stale->standing_on = 4;
    stale->placed = 1, stale->dx = 5, stale->dy = 6, stale->aux = 9;
    // With the counter at 0, the first id handed out below is 16 and the next 17.
    w.g->next_scene_id = 0;
    add_object(w.g, 12, 34, 3, SPRITE_CREATURE, KIND_FLAME, 8);
    // The count includes the player in slot 1, so it is also the number of the highest slot in
    // use.
    EXPECT_EQ(w.g->object_count, 2);
    const object& o = w.g->objects[2];
    EXPECT_EQ(o.x, 12);
    EXPECT_EQ(o.y, 34);
    EXPECT_EQ(o.frame, 3);
    EXPECT_EQ(o.sprite, SPRITE_CREATURE);
    EXPECT_EQ(o.kind, KIND_FLAME);
    EXPECT_EQ(o.energy, 8);
    EXPECT_EQ(o.box_class, BOX_DEADLY);
    EXPECT_EQ(o.placed, 0);
    EXPECT_EQ(o.dx, 0);
    EXPECT_EQ(o.dy, 0);
    EXPECT_EQ(o.aux, 0);
    EXPECT_EQ(o.scene_id, 16u);
    EXPECT_EQ(o.box_index, 7) << "left as the slot held it";
    EXPECT_EQ(o.saved_dx, 3);
    EXPECT_EQ(o.saved_dy, -4);
    EXPECT_EQ(o.base_y, 99);
    EXPECT_EQ(o.standing_on, 4);
    // This variant returns the new object, and null when the table is full. The box class again
    // follows from the kind.
    object* made = add_object_if_room(w.g, 1, 2, 1, 16, KIND_ITEM, 1);
    ASSERT_EQ(made, &w.g->objects[3]);
    EXPECT_EQ(made->scene_id, 17u);
    EXPECT_EQ(made->box_class, BOX_ITEM);
}

// Walks through the kinds by number. A kind is a creature unless listed otherwise, so a newly
// added kind must be entered here if its class or points differ from the default.
TEST(object_table, box_class_and_points_by_kind) {
    for (int k = 0; k < KIND_COUNT; k++) {
        int8_t kind = int8_t(k);
        uint8_t expected = BOX_CREATURE;
        if (k == KIND_DOOR) expected = BOX_DOOR;
        if (k == KIND_ITEM) expected = BOX_ITEM;
        if (k == 10 || k == 11 || k == 21 || k == 22 || k == 23 || k == 24 || k == 26 || k == 27) expected = BOX_DEADLY;
        EXPECT_EQ(box_class_of_kind(kind), expected) << "kind " << k;
    }
    // Indexed by kind; entries not written out are 0. Being deadly does not rule out points: kinds
    // 21, 23, 26 and 27 appear in both lists.
    const int32_t points[KIND_COUNT] = {0, 0, 0, 0, 0, 0, 0, 0, 5, 25, 0, 0, 0, 5, 5, 1, 5, 0, 5, 5, 0, 25, 0, 30, 0, 0, 40, 35, 5};
    for (int k = 0; k < KIND_COUNT; k++) EXPECT_EQ(kind_points(int8_t(k)), points[k]) << "kind " << k;
}

// The player and 14 more objects fill slots 1 to 15. The variant that may find no room then
// returns null and changes nothing, neither the count nor the next id nor the last slot. The plain
// one treats a full table as a programming error and asserts.
TEST(object_table, a_full_table_makes_nothing_at_run_time_and_is_fatal_at_set_up) {
    world w;
    for (int i = 0; i < 14; i++) w.add(KIND_STILL, SPRITE_CREATURE, 1, int16_t(i), 10, 1);
    ASSERT_EQ(w.g->object_count, 15);
    uint32_t ids = w.g->next_scene_id;
    object before = w.g->objects[15];
    EXPECT_EQ(add_object_if_room(w.g, 1, 1, 1, 1, KIND_BOMB, 1), nullptr);
    EXPECT_EQ(w.g->object_count, 15);
    EXPECT_EQ(w.g->next_scene_id, ids);
    EXPECT_EQ(std::memcmp(&before, &w.g->objects[15], sizeof before), 0);
    EXPECT_DEATH(add_object(w.g, 1, 1, 1, 1, KIND_BOMB, 1),
                 "src/game/object.cpp:[0-9]+: assertion failed: g->object_count \\+ 1 < OBJECT_SLOTS");
}

// Removal keeps the table without gaps by moving the highest object into the freed slot, so the
// order changes and a slot number kept from before may name another object.
TEST(object_table, dropping_moves_the_highest_object_down_and_never_the_player) {
    world w;
    for (int i = 2; i <= 5; i++) w.add(KIND_STILL, SPRITE_CREATURE, 1, int16_t(10 * i), 10, uint8_t(i));
    drop_object(w.g, 3);
    EXPECT_EQ(w.g->object_count, 4);
    // Slots 2 to 5 held x 20, 30, 40 and 50. Dropping slot 3 puts the 50 there and leaves slot 4
    // alone.
    const int xs[] = {20, 50, 40};  // slots 2 to 4
    for (int s = 2; s <= 4; s++) EXPECT_EQ(w.g->objects[s].x, xs[s - 2]) << "slot " << s;
    drop_object(w.g, 4);
    EXPECT_EQ(w.g->object_count, 3) << "the highest slot only lowers the count";
    EXPECT_EQ(w.g->objects[3].x, 50);
    // Slot 0, the player's slot 1, the slot just past the count and one far beyond it are all
    // ignored.
    for (int bad : {0, 1, 4, 9}) {
        drop_object(w.g, bad);
        EXPECT_EQ(w.g->object_count, 3) << "slot " << bad;
        EXPECT_EQ(w.g->objects[2].x, 20);
        EXPECT_EQ(w.g->objects[3].x, 50);
    }
    world alone;
    drop_object(alone.g, 1);
    drop_object(alone.g, 2);
    EXPECT_EQ(alone.g->object_count, 1);
}

// A survivor scores its points times the amount: 2 x 25 is 50 for the jumper with energy 5. A
// destroyed object scores its points times its old energy plus one, whatever the amount: (2 + 1) x
// 25 is 75. Energy stops at 0.
TEST(object_table, damage_takes_energy_and_scores_per_point_taken) {
    const struct {
        int8_t kind;
        uint8_t energy, amount, left;
        int32_t score;
    } cases[] = {
        {KIND_STEPPER, 1, 1, 0, 10},  // destroyed: energy + 1 times the points
        {KIND_STEPPER, 0, 1, 0, 5},   // already destroyed: once
        {KIND_JUMPER, 5, 2, 3, 50},
        {KIND_JUMPER, 2, 2, 0, 75},
        {KIND_FINAL_BOSS, 25, 4, 21, 160},
        {KIND_PACER, 0, 4, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " energy " << int(c.energy));
        world w;
        w.g->score = 1000;
        int s = w.add(c.kind, SPRITE_CREATURE, 1, 10, 10, c.energy);
        hurt_object(w.g, s, c.amount);
        EXPECT_EQ(w.g->objects[s].energy, c.left);
        EXPECT_EQ(w.g->score, 1000 + c.score);
        // Set even when the kind is worth nothing, as with the pacer.
        EXPECT_EQ(w.g->score_changed, 1);
    }
    world w;
    int s = w.add(KIND_STILL, SPRITE_CREATURE, 1, 10, 10, 3);
    // KIND_COUNT is the first number past the valid kinds. It is set after the object is made, so
    // that hurt_object is the one to meet it.
    w.g->objects[s].kind = KIND_COUNT;
    EXPECT_DEATH(hurt_object(w.g, s, 1),
                 "src/game/object.cpp:[0-9]+: assertion failed: object->kind >= 0 && object->kind < KIND_COUNT");
}

// A counter below 16 is raised to 16 before use; from there on the current value is handed out and
// then increased.
TEST(object_table, scene_ids_start_at_16_and_rise) {
    world w;
    w.g->next_scene_id = 0;
    EXPECT_EQ(next_scene_id(w.g), 16u);
    EXPECT_EQ(next_scene_id(w.g), 17u);
    w.g->next_scene_id = 500;
    EXPECT_EQ(next_scene_id(w.g), 500u);
    EXPECT_EQ(w.g->next_scene_id, 501u);
}

// Frames are numbered from 1, so frame 5 is frames[4], and 0 is as much out of range as 6. A bad
// sprite or frame yields a frame of size zero and not a null pointer, so callers need no check
// before reading it.
TEST(object_table, a_missing_sprite_or_frame_is_the_empty_frame) {
    world w;
    const sprite_frame* real = frame_of(w.g, SPRITE_CREATURE, 5);
    EXPECT_EQ(real, &w.art.set->sprites[SPRITE_CREATURE].frames[4]);
    for (auto [sprite, frame] : {std::pair{SPRITE_COUNT, 1}, {SPRITE_CREATURE, 0}, {SPRITE_CREATURE, 6}, {-1, 1}}) {
        const sprite_frame* f = frame_of(w.g, sprite, frame);
        EXPECT_EQ(f->cols, 0) << sprite << " " << frame;
        EXPECT_EQ(f->rows, 0);
        EXPECT_EQ(f->view.w, 0);
    }
    object o = {};
    o.sprite = SPRITE_CREATURE, o.frame = 9;
    EXPECT_EQ(object_frame(w.g, &o)->cols, 0);
}

// ---- the world frame --------------------------------------------------------

TEST(world_frame, leaving_an_edge_ends_the_level_except_past_the_first_and_last) {
    // Level 1 has nothing to its left and level 20 nothing to its right, so those edges do not end
    // the level. The x values -1 and 0, and 79 and 78, lie on either side of the limits.
    const struct {
        int level;
        int16_t x;
        bool ends;
        int level_after, exit;
    } cases[] = {
        {2, -1, true, 1, EXIT_LEFT},   {1, -1, false, 1, 0},        {20, -1, true, 19, EXIT_LEFT},
        {5, 79, true, 6, EXIT_RIGHT},  {5, 78, false, 5, 0},        {19, 79, true, 20, EXIT_RIGHT},
        {20, 79, false, 20, 0},        {2, 0, false, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " x " << c.x);
        world w;
        w.enter(c.level, c.x);
        // Cleared so that the 0 expected in the rows that do not end shows that the frame set no
        // reason.
        w.g->exit_reason = 0;
        uint16_t ticks = w.g->tick_counter;
        EXPECT_EQ(w.frame(), c.ends);
        EXPECT_EQ(w.g->level, c.level_after);
        EXPECT_EQ(w.g->exit_reason, c.exit);
        EXPECT_EQ(w.g->tick_counter, c.ends ? ticks : ticks + 1) << "an ending frame draws nothing";
    }
}

// The player's screen column is x minus the scroll. At x 20, scroll 0 gives column 20, so the
// scroll rises to 6; scroll 13 gives column 7, so it falls to 12. The result is held between 0 and
// 2 x (width - 12): at x 78 the wish is 64, but a map 40 wide stops at 56.
TEST(world_frame, the_scroll_keeps_the_player_between_screen_columns_8_and_14) {
    // On level 20 the rule changes once x is past 50. At x 51 the scroll moves by one column, 30
    // to 31, and rests at 50; at x 50 the usual rule still gives 50 - 14 = 36.
    const struct {
        int level, width;
        int16_t x;
        int32_t before, after;
    } cases[] = {
        {EMPTY_LEVEL, 40, 20, 0, 6},   {EMPTY_LEVEL, 40, 20, 10, 10}, {EMPTY_LEVEL, 40, 20, 13, 12},
        {EMPTY_LEVEL, 40, 5, 0, 0},    {EMPTY_LEVEL, 40, 78, 60, 56}, {EMPTY_LEVEL, 12, 20, 0, 0},
        {20, 40, 51, 30, 31},          {20, 40, 51, 50, 50},          {20, 40, 50, 30, 36},
        {20, 30, 55, 36, 36},  // a narrow level 20 stops at its last column
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " x " << c.x << " scroll " << c.before);
        world w;
        w.set_level_width(c.level, c.width);
        w.enter(c.level, c.x);
        w.g->scroll_column = c.before;
        EXPECT_FALSE(w.frame());
        EXPECT_EQ(w.g->scroll_column, c.after);
    }
}

// From 38 it takes 12 frames to reach 50; the remaining four show that it stays there. A map 37
// wide ends at exactly 50, while widths 30 and 27 end at 36 and 27 x 2 - 24 = 30.
TEST(world_frame, level_20_scrolls_by_itself_to_column_50_but_never_past_a_narrow_map) {
    for (int width : {40, 37, 30, 27}) {
        SCOPED_TRACE(width);
        world w;
        w.set_level_width(20, width);
        w.enter(20, 52);
        // For the two narrow maps this is already past the last column, so their first frame has
        // to pull the scroll back.
        w.g->scroll_column = 38;
        std::vector<int32_t> scrolls;
        for (int i = 0; i < 16; i++) {
            ASSERT_FALSE(w.frame());
            scrolls.push_back(w.g->scroll_column);
        }
        int32_t last = width >= 37 ? 50 : 2 * (width - 12);
        EXPECT_EQ(scrolls.back(), last);
        if (width == 40) {
            EXPECT_EQ(scrolls[0], 39) << "one column a frame";
        }
        for (int32_t s : scrolls) EXPECT_LE(s, 2 * (width - 12));
    }
}

// Each frame draws on the page that is not the current drawing page and leaves the number of that
// page behind, hence 1 first when starting from 0.
TEST(world_frame, flips_pages_and_counts_frames) {
    world w;
    w.enter(EMPTY_LEVEL, 10);
    set_drawing_page(&w.g->screen, 0);
    std::vector<int> pages;
    for (int i = 0; i < 4; i++) w.frame(), pages.push_back(w.g->screen.drawing_page);
    EXPECT_EQ(pages, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(w.g->tick_counter, 4);
    // The map is drawn at the scroll position on the drawing page.
    EXPECT_EQ(w.drawn()[(PLAY_Y + 16 * FLOOR_ROW) * 320 + PLAY_X], 240 + T_SOLID);
    // A tile row is 16 pixels high, so this is the left end of map row 1, which is air.
    EXPECT_EQ(w.drawn()[(PLAY_Y + 16) * 320 + PLAY_X], 0);
}

// The timer loses one a frame. Above 20 the icon stands on both pages, at 20 it starts to blink,
// and at 0 it is wiped from both and the carried entry is cleared. The pages are checked
// separately because the icon can be on one and not on the other.
TEST(world_frame, power_ups_run_down_and_their_icons_blink_then_go) {
    const struct {
        uint8_t type;
        int carried, x, y;
        bool invulnerable;
    } cases[] = {{ITEM_INVULNERABLE, CARRIED_INVULNERABLE, 232, 37, true}, {ITEM_HIGH_JUMP, CARRIED_HIGH_JUMP, 256, 18, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        world w;
        w.enter(EMPTY_LEVEL, 10);
        // The carried entries form a grid three wide, so the index gives the column by remainder
        // and the row by division.
        show_item(w.g, c.type, c.carried % 3, c.carried / 3);
        uint8_t* timer = c.invulnerable ? &w.g->invulnerable_timer : &w.g->high_jump_timer;
        *timer = 23;
        uint8_t icon = w.colours[SPRITE_ITEMS][c.type];
        // Samples one pixel, four in from the icon's corner, and compares it with the colour the
        // fixture gave that item.
        auto shown = [&](int page) { return w.g->screen.pages[page][(c.y + 4) * 320 + c.x + 4] == icon; };
        w.frames(2);
        EXPECT_EQ(*timer, 21);
        EXPECT_TRUE(shown(0) && shown(1));
        w.frame();
        EXPECT_EQ(*timer, 20);
        EXPECT_FALSE(shown(0)) << "blinks: gone from page 0";
        EXPECT_TRUE(shown(1));
        EXPECT_EQ(w.g->carried[c.carried], 1);
        // 20 - 19 leaves 1, the last value at which the item still counts as carried.
        w.frames(19);
        EXPECT_EQ(*timer, 1);
        EXPECT_EQ(w.g->carried[c.carried], 1);
        w.frame();
        EXPECT_EQ(*timer, 0);
        EXPECT_FALSE(shown(0) || shown(1));
        EXPECT_EQ(w.g->carried[c.carried], 0);
        EXPECT_EQ(w.player()->sprite, SPRITE_PLAYER);
        // The timer is an unsigned byte, so one more step down from 0 would wrap to 255 and bring
        // the power-up back.
        w.frame();
        EXPECT_EQ(*timer, 0) << "stays at 0";
    }
}

// The door has the lower slot. Were objects drawn from the highest slot down, it would cover the
// creature, so this fails unless doors are drawn ahead of the rest.
TEST(world_frame, doors_are_drawn_behind_everything_else) {
    world w;
    w.enter(EMPTY_LEVEL, 14);
    int door = w.add(KIND_DOOR, 17, 1, 10, 106, 0, true);
    w.add(KIND_STILL, SPRITE_CREATURE, 1, 11, 112, 1, true);
    ASSERT_EQ(door, 2) << "the door lies below the creature in the table";
    w.g->shot_count = 1;
    w.g->shots[0] = {10, 108, 4, 0, 0, 99};
    w.frame();
    // The pixels below assume no scroll. A column is 8 pixels wide, so x 10 starts at 80 and the
    // creature at x 11 starts at 88.
    ASSERT_EQ(w.g->scroll_column, 0);
    const uint8_t* page = w.drawn();
    EXPECT_EQ(page[(PLAY_Y + 120) * 320 + PLAY_X + 88], w.colours[SPRITE_CREATURE][1]) << "the creature over the door";
    EXPECT_EQ(page[(PLAY_Y + 109) * 320 + PLAY_X + 81], w.art.set->projectiles[4 + w.g->screen.drawing_page].view.pixels[0])
        << "the shot over the door";
    // Row 107 lies below the door's top at 106 but above the shot at 108 and the creature at 112,
    // so the door shows.
    EXPECT_EQ(page[(PLAY_Y + 107) * 320 + PLAY_X + 81], w.colours[17][1]) << "the door where nothing covers it";
}

// Columns 10 and 20 become pixels 80 and 160, and y is taken over unchanged. The kind is a plain
// still one, so any special placing would have to come from the sprite.
TEST(world_frame, the_final_boss_and_pistons_are_drawn_where_they_stand) {
    world w;
    w.enter(EMPTY_LEVEL, 14);
    w.add(KIND_STILL, SPRITE_FINAL_BOSS, 2, 10, 60, 1, true);
    w.add(KIND_STILL, 13, 3, 20, 70, 1, true);
    w.frame();
    EXPECT_EQ(w.on_page(w.g->screen.drawing_page, SPRITE_FINAL_BOSS, 2), (spot{80, 60}));
    EXPECT_EQ(w.on_page(w.g->screen.drawing_page, 13, 3), (spot{160, 70}));
}

// The object starts on frame 3 and is removed when it would go past frame 5, the fixture's last.
TEST(world_frame, the_death_animation_runs_to_its_last_frame_at_its_speed) {
    const struct {
        uint8_t aux;
        std::vector<int> frames;  // 0: removed
    } cases[] = {
        {0, {4, 5, 0}},
        {255, {3, 4, 4, 5, 5, 0}},  // half speed: no advance while the frame count is odd
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.aux));
        world w;
        w.enter(EMPTY_LEVEL, 30);
        // Fixes whether the count is odd or even. The first frame leaves the slow animation at 3,
        // so the count has already gone from 0 to 1 when the object is updated.
        w.g->tick_counter = 0;
        int s = w.add(KIND_DYING, SPRITE_CREATURE, 3, 20, 112, 0, true);
        w.g->objects[s].aux = c.aux;
        std::vector<int> frames;
        for (size_t i = 0; i < c.frames.size(); i++) {
            w.frame();
            // The dying object is the highest in the table, so the count equals its slot for as
            // long as it exists. After removal the slot is stale and must not be read, and 0 is
            // recorded.
            frames.push_back(w.g->object_count == s ? w.g->objects[s].frame : 0);
        }
        EXPECT_EQ(frames, c.frames);
    }
}

// Running out of energy takes one frame to turn the player into the dead kind, with the plain
// sprite even if the invulnerable one was shown. From then on it rises 4 a frame, from 20 down to
// -12, where the level ends.
TEST(world_frame, the_dead_player_rises_off_the_screen_and_ends_the_level) {
    world w;
    w.enter(EMPTY_LEVEL, 10, 20);
    w.player()->energy = 0;
    w.player()->sprite = SPRITE_PLAYER_INVULNERABLE;
    EXPECT_FALSE(w.frame());
    EXPECT_EQ(w.player()->kind, KIND_PLAYER_DEAD);
    EXPECT_EQ(w.player()->frame, POSE_DEAD);
    EXPECT_EQ(w.player()->sprite, SPRITE_PLAYER);
    EXPECT_EQ(w.player()->y, 20) << "it only dies in this frame";
    std::vector<int> ys;
    bool ended = false;
    while (!ended && ys.size() < 20) ended = w.frame(), ys.push_back(w.player()->y);
    EXPECT_EQ(ys, (std::vector<int>{16, 12, 8, 4, 0, -4, -8, -12}));
    EXPECT_TRUE(ended);
    EXPECT_EQ(w.g->exit_reason, EXIT_DIED);
}

TEST(object_loop, what_falls_below_row_165_is_gone_before_it_moves) {
    // The limit is strict: 165 stays and 166 goes. The leaper is exempt and survives even at 200.
    const struct {
        int8_t kind;
        int16_t y;
        bool stays;
    } cases[] = {
        {KIND_STILL, 165, true}, {KIND_STILL, 166, false}, {KIND_DYING, 170, false}, {KIND_LEAPER, 200, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " y " << c.y);
        world w;
        w.enter(EMPTY_LEVEL, 10);
        w.add(c.kind, SPRITE_CREATURE, 1, 12, c.y, 1, true);
        w.frame();
        EXPECT_EQ(w.g->object_count, c.stays ? 2 : 1);
    }
    world w;
    w.enter(EMPTY_LEVEL, 10, 166);
    // An upward speed that could lift the player back above the limit if the update ran before the
    // check.
    w.player()->dy = -4;
    EXPECT_TRUE(w.frame());
    EXPECT_EQ(w.g->exit_reason, EXIT_DIED);
    EXPECT_EQ(w.player()->energy, 0);
    EXPECT_EQ(w.player()->kind, KIND_PLAYER) << "no rising death";
    EXPECT_EQ(w.player()->y, 166) << "its update did not run";
}

// With the scroll at 10, x 5 to 38 is kept, which is 5 columns to the left of the scroll up to 28
// to the right of it. Objects marked as placed are exempt at any distance.
TEST(object_loop, culls_what_strays_off_screen_unless_placed) {
    const struct {
        int16_t x;
        bool placed, stays;
    } cases[] = {
        {4, false, false}, {5, false, true}, {38, false, true}, {39, false, false},
        {0, true, true},   {60, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << (c.placed ? " placed" : ""));
        world w;
        w.enter(EMPTY_LEVEL, 20);
        w.g->scroll_column = 10;
        w.add(KIND_STILL, SPRITE_CREATURE, 1, c.x, 112, 1, c.placed);
        w.frame();
        // The player at x 20 is on screen column 10, inside the range that needs no scrolling. Had
        // the scroll moved, the limits in the table would be off.
        ASSERT_EQ(w.g->scroll_column, 10);
        EXPECT_EQ(w.g->object_count, c.stays ? 2 : 1);
    }
}

// The culled object in slot 3 is replaced by the dying one from slot 4. The loop must neither skip
// the moved object nor update it twice: frame 1 becomes 2, not 3.
TEST(object_loop, a_removed_object_takes_the_highest_one_which_is_not_moved_twice) {
    world w;
    w.enter(EMPTY_LEVEL, 20);
    w.add(KIND_STILL, SPRITE_CREATURE, 1, 12, 112, 1, true);
    w.add(KIND_STILL, SPRITE_CREATURE, 1, 80, 112, 1);  // off screen: culled
    w.add(KIND_DYING, SPRITE_CREATURE, 1, 14, 112, 0);
    w.frame();
    ASSERT_EQ(w.g->object_count, 3);
    EXPECT_EQ(w.g->objects[3].kind, KIND_DYING);
    EXPECT_EQ(w.g->objects[3].frame, 2) << "advanced once";
    // The player at x 20 brings the scroll to 6, so x 14 is column 8, or pixel 64.
    EXPECT_EQ(w.on_page(w.g->screen.drawing_page, SPRITE_CREATURE, 2), (spot{64, 112})) << "and drawn in its new slot";
}

TEST(object_loop, an_object_that_removes_itself_leaves_the_others_alone) {
    // The highest object ends its death animation far off screen: its stale
    // record must not cull the live object below it.
    world w;
    w.enter(EMPTY_LEVEL, 20);
    w.add(KIND_DOOR, 17, 1, 12, 106, 0, true);
    w.add(KIND_STILL, SPRITE_CREATURE, 1, 16, 112, 1);
    // Frame 5 is the last, so this object removes itself during its own update, and x 90 is far
    // outside the range that is kept.
    w.add(KIND_DYING, SPRITE_CREATURE, 5, 90, 112, 0);
    w.frame();
    ASSERT_EQ(w.g->object_count, 3);
    EXPECT_EQ(w.g->objects[2].kind, KIND_DOOR);
    EXPECT_EQ(w.g->objects[3].kind, KIND_STILL);
    EXPECT_EQ(w.on_page(w.g->screen.drawing_page, SPRITE_CREATURE, 1), (spot{80, 112}));
}

// The energy decides, even for a placed item. The frame of an item is its type, so checking it
// shows which of the two remained.
TEST(object_loop, items_without_energy_are_removed) {
    world w;
    w.enter(EMPTY_LEVEL, 30);
    w.add(KIND_ITEM, SPRITE_ITEMS, ITEM_250, 12, 112, 1, true);
    w.add(KIND_ITEM, SPRITE_ITEMS, ITEM_500, 14, 112, 0, true);
    w.frame();
    ASSERT_EQ(w.g->object_count, 2);
    EXPECT_EQ(w.g->objects[2].frame, ITEM_250);
}

// ---- the key poll -------------------------------------------------------------

TEST(key_poll, game_keys_by_code_and_ctrl) {
    // S, Q and P act only with Ctrl held. F1 is ignored while the player is dying, yet like the
    // others it is taken from the buffer and stored in last_key. Ctrl+Q away from level 1 ends the
    // level and leads back there.
    const struct {
        const char* name;
        int level;
        bool ctrl, dead;
        uint8_t key;
        bool ends, help, sound_on;
        int level_after;
    } cases[] = {
        {"F1", 2, false, false, KEY_F1, false, true, true, 2},
        {"F1 while dying", 2, false, true, KEY_F1, false, false, true, 2},
        {"Ctrl+S", 2, true, false, KEY_S, false, false, false, 2},
        {"S", 2, false, false, KEY_S, false, false, true, 2},
        {"Ctrl+Q away from the lobby", 5, true, false, KEY_Q, true, false, true, 1},
        {"Q", 5, false, false, KEY_Q, false, false, true, 5},
        {"P", 5, false, false, KEY_P, false, false, true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world w;
        w.enter(c.level, 10);
        if (c.dead) w.player()->kind = KIND_PLAYER_DEAD;
        if (c.ctrl) w.hold(KEY_CTRL);
        w.type(c.key);
        EXPECT_EQ(w.frame(), c.ends);
        EXPECT_EQ(w.g->last_key, c.key);
        EXPECT_EQ(w.g->help_requested, c.help);
        EXPECT_EQ(w.g->sound_on, c.sound_on);
        EXPECT_EQ(w.g->level, c.level_after);
        EXPECT_FALSE(key_waiting(&w.g->keyboard));
    }
}

TEST(key_poll, ctrl_s_switches_sound_back_on) {
    world w;
    w.enter(2, 10);
    w.hold(KEY_CTRL);
    // Sound is on at the start, so this first press switches it off and the second one is the
    // press under test.
    w.type(KEY_S);
    w.frame();
    w.type(KEY_S);
    w.frame();
    EXPECT_EQ(w.g->sound_on, 1);
}

// While the pause lasts IMPROVED shows "PAUSED" over the play area; ORIGINAL
// shows the frozen picture alone.
TEST(key_poll, ctrl_p_pauses_until_a_key_and_keeps_that_key) {
    for (bool original : {false, true}) {
        SCOPED_TRACE(original ? "ORIGINAL" : "IMPROVED");
        world w;
        w.enter(2, 10);
        w.g->original = original;
        // Keeps the presented pictures, so that those shown during the pause can be examined after
        // the frame has returned.
        w.capture = true;
        w.hold(KEY_CTRL);
        w.type(KEY_P);
        EXPECT_FALSE(w.frame());
        EXPECT_NE(w.g->last_key, KEY_P) << "the key that ended the pause replaces it";
        EXPECT_EQ(w.g->paused, 0);
        // The notice's P has its first dot at (77, 24), its shadow up and left.
        auto noticed = [](const presented& p) {
            return p.pixels[24 * SCREEN_W + 77] == 15 && p.pixels[23 * SCREEN_W + 76] == 0;
        };
        ASSERT_FALSE(w.presents.empty());
        // At least one picture must carry the notice in one mode, and none may in the other.
        EXPECT_EQ(std::count_if(w.presents.begin(), w.presents.end(), noticed) > 0, !original);
        // Shows the visible page once more: a notice left in the page itself would still appear
        // here.
        present_frame(w.g, visible_frame(&w.g->screen));
        EXPECT_FALSE(noticed(w.presents.back())) << "gone once the pause ends";
    }
}

TEST(key_poll, ctrl_q_in_the_lobby_ends_the_game) {
    world w;
    w.enter(1, 10);
    w.hold(KEY_CTRL);
    w.type(KEY_Q);
    // The quit does not return from the frame, so the call is wrapped to obtain the exit status,
    // which must be 0.
    EXPECT_EQ(quit_status([&] { w.frame(); }), 0);
}

// Each object's turn takes at most one key. Alone, the player's turn takes F1 and leaves S in the
// buffer; with two more objects there are turns enough for both keys in one frame.
TEST(key_poll, runs_once_for_every_object) {
    for (int extra : {0, 2}) {
        SCOPED_TRACE(extra);
        world w;
        w.enter(EMPTY_LEVEL, 10);
        for (int i = 0; i < extra; i++) w.add(KIND_STILL, SPRITE_CREATURE, 1, int16_t(14 + 2 * i), 112, 1, true);
        w.type(KEY_F1);
        w.hold(KEY_CTRL);
        w.type(KEY_S);
        w.frame();
        EXPECT_EQ(w.g->help_requested, 1);
        EXPECT_EQ(w.g->sound_on, extra == 0 ? 1 : 0) << "the second key waits for the next object's poll";
        EXPECT_EQ(key_waiting(&w.g->keyboard), extra == 0);
    }
}

// ---- the play loop --------------------------------------------------------------

TEST(play_level, a_victory_pending_on_level_20_comes_even_after_a_death) {
    // The final boss is gone (flag 4 clear) but the victory screen never came.
    world w;
    // Cleared before entering, since the level places its objects by the flags.
    w.g->item_flags[4] = 0;
    w.enter(20, 25);
    w.hold(KEY_LEFT);  // walking off the left edge would end the level at frame 27
    w.g->full_redraw = 1;
    play_level(w.g);
    EXPECT_EQ(w.g->level, 1) << "the victory screen sends the game back to level 1";
    EXPECT_EQ(w.g->tick_counter, 19) << "at the first page-0 frame with the countdown below 3";
}

TEST(play_level, without_a_pending_victory_level_20_plays_on) {
    world w;
    // The counterpart to the test above: with the flag set there is no victory to show, and the
    // level runs until the player leaves it.
    w.g->item_flags[4] = 1;
    w.set_level_width(20, 40);
    w.enter(20, 25);
    w.g->object_count = 1;  // the boss and the door back, placed with the flag, out of the way
    w.hold(KEY_LEFT);
    play_level(w.g);
    EXPECT_EQ(w.g->level, 19);
    EXPECT_EQ(w.g->exit_reason, EXIT_LEFT);
    // Walking one column a frame, the player goes from x 25 to -1 in 26 frames. The 27th finds it
    // past the edge and ends without being counted.
    EXPECT_EQ(w.g->tick_counter, 26);
}

// The score must go past the threshold: 8000 + 2000 only reaches 10000 and earns nothing. With six
// lives already, the threshold stays where it is too. 19000 + 2000 passes both 10000 and 20000,
// yet the walk earns one life and moves the threshold one step, to 20000.
TEST(play_level, a_score_past_the_threshold_earns_a_life_up_to_six) {
    const struct {
        int32_t score;
        uint8_t lives;
        uint8_t lives_after;
        int32_t next_after;
    } cases[] = {
        {9000, 5, 6, 20000}, {8000, 5, 5, 10000}, {7000, 5, 5, 10000}, {9000, 6, 6, 10000}, {19000, 2, 3, 20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score << " with " << int(c.lives) << " lives");
        world w;
        w.enter(12, 3);
        w.g->score = c.score;
        set_lives(w.g, c.lives);
        // The item lies where the player starts, so it is collected before the walk over the left
        // edge ends the level.
        w.add(KIND_ITEM, SPRITE_ITEMS, ITEM_2000, 3, 112, 1);
        w.hold(KEY_LEFT);
        play_level(w.g);
        ASSERT_EQ(w.g->level, 11);
        EXPECT_EQ(w.g->score, c.score + 2000);
        EXPECT_EQ(w.g->lives, c.lives_after);
        EXPECT_EQ(w.g->next_life_score, c.next_after);
        EXPECT_EQ(w.g->score_changed, 0) << "the score was drawn";
    }
}

// Everything set here is left over from an earlier level, and play_level itself has to clear it.
// The walk to the left only serves to end the loop after a few frames.
TEST(play_level, starts_without_shots_and_with_the_plain_sprite) {
    world w;
    w.enter(12, 2);
    w.g->shot_count = MAX_SHOTS;
    for (shot& s : w.g->shots) s = {8, 60, 4, 0, 0, 50};  // would hang in the air
    w.player()->sprite = SPRITE_PLAYER_INVULNERABLE;
    w.g->stepping.sub_x = 3;  // left from smooth stepping in the last level
    w.g->stepping.trail[5].x = 77;
    w.hold(KEY_LEFT);
    play_level(w.g);
    EXPECT_EQ(w.g->shot_count, 0);
    EXPECT_EQ(w.player()->sprite, SPRITE_PLAYER);
    EXPECT_EQ(w.g->stepping.sub_x, 0);
    EXPECT_EQ(w.g->stepping.trail[5].x, 0);
}

// Both page numbers start at 0, so the values at the end come from the frames played. The pending
// full redraw makes the first frame scroll in, and that must clear the flag.
TEST(play_level, the_first_frame_is_scrolled_in_and_leaves_page_0_to_draw_on) {
    world w;
    w.enter(12, 2);
    w.hold(KEY_LEFT);
    w.g->full_redraw = 1;
    set_drawing_page(&w.g->screen, 0);
    set_visible_page(&w.g->screen, 0);
    play_level(w.g);
    EXPECT_EQ(w.g->full_redraw, 0);
    // Frame 1 is drawn on page 1 and scrolled in, leaving page 0 to draw on;
    // frames 2 and 3 are flipped to pages 1 and 0; frame 4 leaves by the edge.
    EXPECT_EQ(w.g->tick_counter, 3);
    EXPECT_EQ(w.g->screen.visible_page, 0);
}

}  // namespace
