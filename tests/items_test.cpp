// What the player owns and touches, played through the world frame: items of
// every type, the bomb, shots fired, flying and hitting, and the companion.
#include <gtest/gtest.h>

#include <vector>

#include "game/items.h"
#include "render/text.h"
#include "world_fixture.h"

namespace {

// Places objects, shots or trail points by hand in a small world, advances it and checks both the
// game state and the pixels drawn. Tests that go through w.frame() also pin the order of work
// inside a frame: a touched item acts at once but leaves the object list a frame later, and a
// flying shot is drawn before it moves. Some firing tests call fire_shots directly instead, to see
// a shot where it starts. Positions across are in columns of 8 pixels, positions down in pixel
// rows.
constexpr int EMPTY_LEVEL = 7;
// Equals no panel slot, as slots count from 0, so a case with NONE expects every slot to stay
// empty.
constexpr int NONE = -1;

// Samples one pixel, 8 right and 8 down from the slot's corner, and compares it with the fixture's
// colour for that item type. Slots lie three to a row, 24 pixels apart across and 19 down: slot 4
// has its corner at 256, 37, so the pixel read is 264, 45 on a page 320 wide.
bool icon_shown(const world& w, int page, uint8_t type, int carried) {
    int x = 232 + 24 * (carried % 3), y = 18 + 19 * (carried / 3);
    return w.g->screen.pages[page][(y + 8) * 320 + x + 8] == w.colours[SPRITE_ITEMS][type];
}

TEST(items, each_type_has_its_effect_when_touched) {
    const struct {
        uint8_t type;
        int carried;  // the panel slot shown, or NONE
        bool keeps_flag;
        int32_t score;
        uint8_t invulnerable, high_jump;
    } cases[] = {
        {ITEM_INVULNERABLE, CARRIED_INVULNERABLE, true, 0, 200, 0},
        {ITEM_WEAPON, CARRIED_WEAPON, false, 0, 0, 0},
        {ITEM_HIGH_JUMP, CARRIED_HIGH_JUMP, true, 0, 0, 255},
        {ITEM_BOMB, CARRIED_BOMB, false, 0, 0, 0},
        {ITEM_KEY, CARRIED_KEY, false, 0, 0, 0},
        {ITEM_COMPANION, CARRIED_COMPANION, false, 0, 0, 0},
        {ITEM_250, NONE, false, 250, 0, 0},
        {ITEM_500, NONE, false, 500, 0, 0},
        {ITEM_1000, NONE, false, 1000, 0, 0},
        {ITEM_2000, NONE, false, 2000, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        world w;
        w.enter(EMPTY_LEVEL, 10);
        // Flag 40 is tied to the item through its aux below. It starts at 1 so the test can tell
        // whether taking the item clears it: the invulnerable and high-jump items leave it set,
        // the other types bring it to 0.
        w.g->item_flags[40] = 1;
        int item = w.add(KIND_ITEM, SPRITE_ITEMS, c.type, 11, 112, 1, true);
        w.g->objects[item].aux = 40;
        w.frame();
        // Energy 0 marks the item as taken. The object keeps its slot until the following frame,
        // after which the player is the one object left.
        EXPECT_EQ(w.g->objects[item].energy, 0);
        for (int k = 0; k < CARRIED_ITEMS; k++) {
            EXPECT_EQ(w.g->carried[k], k == c.carried) << "carried " << k;
            EXPECT_EQ(icon_shown(w, 0, c.type, k) && icon_shown(w, 1, c.type, k), k == c.carried) << "icon " << k;
        }
        EXPECT_EQ(w.g->item_flags[40], c.keeps_flag);
        EXPECT_EQ(w.g->score, c.score);
        EXPECT_EQ(w.g->score_changed, c.score != 0);
        EXPECT_EQ(w.g->invulnerable_timer, c.invulnerable);
        EXPECT_EQ(w.g->high_jump_timer, c.high_jump);
        EXPECT_EQ(w.g->companion_active, c.type == ITEM_COMPANION);
        EXPECT_EQ(w.player()->energy, 10);
        w.frame();
        EXPECT_EQ(w.g->object_count, 1) << "removed in the next frame";
    }
}

TEST(items, energy_refills_the_bar_or_gives_a_life_when_it_is_full) {
    // Lives stop at 6. With the bar full at 10 and 5 lives, the item gives the sixth life; with 6
    // lives already, or with the bar at 9, it refills the bar and the lives stay as they were.
    const struct {
        uint8_t energy, lives, energy_after, lives_after;
        bool refills;
    } cases[] = {{4, 3, 10, 3, true}, {10, 5, 10, 6, false}, {10, 6, 10, 6, true}, {9, 5, 10, 5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.energy) << " energy, " << int(c.lives) << " lives");
        world w;
        w.enter(EMPTY_LEVEL, 10);
        w.player()->energy = c.energy;
        set_lives(w.g, c.lives);
        w.g->item_flags[30] = 1;
        int item = w.add(KIND_ITEM, SPRITE_ITEMS, ITEM_ENERGY, 10, 112, 1, true);
        w.g->objects[item].aux = 30;
        w.frame();
        EXPECT_EQ(w.player()->energy, c.energy_after);
        EXPECT_EQ(w.g->lives, c.lives_after);
        EXPECT_EQ(w.g->item_flags[30], 0);
        // A refilled bar is drawn: its last cell on both pages.
        for (int page = 0; page < 2; page++)
            EXPECT_EQ(w.g->screen.pages[page][128 * 320 + 8 * 37 + 4] == w.colours[5][1], c.refills) << "page " << page;
    }
}

TEST(items, the_companion_item_puts_its_trail_at_the_player) {
    world w;
    w.enter(EMPTY_LEVEL, 10, STAND_Y, POSE_STAND_LEFT);
    // Stale points and an index of 2 prove that the item really rewrites the trail and sets the
    // index back to 1.
    w.g->short_trail_index = 2;
    w.g->short_trail[1] = w.g->short_trail[2] = {3, 4, 5};
    w.add(KIND_ITEM, SPRITE_ITEMS, ITEM_COMPANION, 10, 112, 1, true);
    w.frame();
    EXPECT_EQ(w.g->companion_active, 1);
    EXPECT_EQ(w.g->short_trail_index, 1);
    for (int i = 1; i <= 2; i++) {
        EXPECT_EQ(w.g->short_trail[i].x, 10);
        EXPECT_EQ(w.g->short_trail[i].y, STAND_Y);
        // The short trail gets a right-facing pose although the player faces left. The stepping
        // trail below gets the player's own pose, and its x is in pixels: 10 * 8 = 80.
        EXPECT_EQ(w.g->short_trail[i].pose, POSE_STAND_RIGHT);
    }
    for (const trail_point& t : w.g->stepping.trail) {
        EXPECT_EQ(t.x, 80);
        EXPECT_EQ(t.y, STAND_Y);
        EXPECT_EQ(t.pose, POSE_STAND_LEFT);
    }
}

// Both boxes overlap the player in the same frame, but a frame takes one item at most. The one
// added first goes first; the other keeps its energy and is taken in the next frame, so the score
// runs 250, then 250 + 500 = 750.
TEST(items, the_first_box_touched_is_the_only_one_that_acts) {
    world w;
    w.enter(EMPTY_LEVEL, 10);
    int first = w.add(KIND_ITEM, SPRITE_ITEMS, ITEM_250, 10, 112, 1, true);
    int second = w.add(KIND_ITEM, SPRITE_ITEMS, ITEM_500, 11, 112, 1, true);
    w.frame();
    EXPECT_EQ(w.g->objects[first].energy, 0);
    EXPECT_EQ(w.g->objects[second].energy, 1);
    EXPECT_EQ(w.g->score, 250);
    w.frame();
    EXPECT_EQ(w.g->score, 750);
}

TEST(bomb, hurts_every_creature_once_and_is_used_up) {
    world w;
    w.enter(EMPTY_LEVEL, 10);
    // This call is what gives the player the bomb: the next test leaves it out, and M then does
    // nothing.
    show_item(w.g, ITEM_BOMB, 2, 0);
    int door = w.add(KIND_DOOR, 17, 1, 20, 106, 0, true);
    int item = w.add(KIND_ITEM, SPRITE_ITEMS, ITEM_250, 24, 60, 1, true);
    int dying = w.add(KIND_DYING, SPRITE_CREATURE, 1, 26, 40, 3, true);
    int still = w.add(KIND_STILL, SPRITE_CREATURE, 1, 28, 40, 6, true);
    int stepper = w.add(KIND_STEPPER, SPRITE_CREATURE, 1, 30, 40, 2, true);
    w.hold(KEY_M);
    w.frame();
    EXPECT_EQ(w.g->objects[door].kind, KIND_DOOR);
    EXPECT_EQ(w.g->objects[item].energy, 1);
    EXPECT_EQ(w.g->objects[dying].energy, 3);
    // A bomb takes 4 energy, so 6 becomes 2. The stepper has just 2, and its energy ends at 0
    // rather than below it. Surviving creatures add no points: the whole score comes from the
    // stepper.
    EXPECT_EQ(w.g->objects[still].energy, 2);
    EXPECT_EQ(w.g->objects[stepper].energy, 0);
    EXPECT_EQ(w.g->score, 15) << "the stepper's 2 energy and 1 more, 5 points each";
    EXPECT_EQ(w.g->carried[CARRIED_BOMB], 0);
    EXPECT_FALSE(icon_shown(w, 0, ITEM_BOMB, CARRIED_BOMB) || icon_shown(w, 1, ITEM_BOMB, CARRIED_BOMB));
    // M was not released, and with the bomb gone this further frame must do no more damage.
    w.frame();
    EXPECT_EQ(w.g->objects[still].energy, 2) << "one bomb per item";
}

TEST(bomb, does_nothing_without_the_item) {
    world w;
    w.enter(EMPTY_LEVEL, 10);
    int still = w.add(KIND_STILL, SPRITE_CREATURE, 1, 28, 40, 6, true);
    w.hold(KEY_M);
    w.frame();
    EXPECT_EQ(w.g->objects[still].energy, 6);
}

// fire_shots is called without a frame, so the shot is seen at its starting place. From a player
// in column 10, sideways shots start 3 columns away, at 13 or 7, and 5 rows down; upward ones
// start 15 rows above, in column 11 or 10 by the side faced.
TEST(shots, fire_from_the_pose_they_face) {
    const struct {
        const char* name;
        uint8_t pose;
        bool space, pad;
        uint8_t pose_after;
        // The initialiser order is x, y, image, dy, dx, scene_id, with dy before dx: the first
        // case flies 2 columns right, not 2 rows down. The scene_id given here is not compared;
        // the test expects 300 instead.
        shot expected;
    } cases[] = {
        {"sideways right", POSE_STAND_RIGHT, true, false, POSE_FIRE_RIGHT, {13, STAND_Y + 5, 0, 0, 2, 0}},
        {"sideways right while falling", POSE_FALL_RIGHT, true, false, POSE_FIRE_RIGHT, {13, STAND_Y + 5, 0, 0, 2, 0}},
        {"sideways left", POSE_STAND_LEFT, true, false, POSE_FIRE_LEFT, {7, STAND_Y + 5, 2, 0, -2, 0}},
        {"upward right", POSE_STAND_RIGHT, false, true, POSE_FIRE_UP_RIGHT, {11, STAND_Y - 15, 4, -16, 0, 0}},
        {"upward left", POSE_STAND_LEFT, false, true, POSE_FIRE_UP_LEFT, {10, STAND_Y - 15, 4, -16, 0, 0}},
        {"both: upward wins", POSE_STAND_RIGHT, true, true, POSE_FIRE_UP_RIGHT, {11, STAND_Y - 15, 4, -16, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world w;
        w.enter(EMPTY_LEVEL, 10, STAND_Y, c.pose);
        w.g->carried[CARRIED_WEAPON] = 1;
        // 300 does not fit in a byte, so this also shows that the shot keeps the full id. The shot
        // takes the value next_scene_id had before firing.
        w.g->next_scene_id = 300;
        if (c.space) w.hold(KEY_SPACE);
        if (c.pad) w.hold(KEY_PAD5);
        fire_shots(w.g);
        ASSERT_EQ(w.g->shot_count, 1);
        const shot& s = w.g->shots[0];
        EXPECT_EQ(s.x, c.expected.x);
        EXPECT_EQ(s.y, c.expected.y);
        EXPECT_EQ(s.image, c.expected.image);
        EXPECT_EQ(s.dx, c.expected.dx);
        EXPECT_EQ(s.dy, c.expected.dy);
        EXPECT_EQ(s.scene_id, 300u);
        EXPECT_EQ(w.player()->frame, c.pose_after);
        // When both keys are held, one shot is fired and both are cleared, so the sideways shot
        // does not follow at the next call.
        EXPECT_EQ(w.g->keyboard.down[KEY_SPACE], 0) << "a held key fires once";
        EXPECT_EQ(w.g->keyboard.down[KEY_PAD5], 0);
    }
}

TEST(shots, fired_in_play_they_fly_on_the_next_frame) {
    world w;
    w.enter(EMPTY_LEVEL, 10);
    w.g->carried[CARRIED_WEAPON] = 1;
    w.hold(KEY_SPACE);
    w.frame();
    ASSERT_EQ(w.g->shot_count, 1);
    // Still at its starting column, 10 + 3: a shot fired during a frame is not moved by that same
    // frame.
    EXPECT_EQ(w.g->shots[0].x, 13);
    EXPECT_EQ(w.player()->frame, POSE_FIRE_RIGHT);
    w.frame();
    EXPECT_EQ(w.g->shots[0].x, 15) << "drawn at 13 first, then moved";
    EXPECT_EQ(w.g->shot_count, 1) << "the held key fired once";
    EXPECT_EQ(w.player()->frame, POSE_STAND_RIGHT);
    const uint8_t* page = w.drawn();
    // Each image has one version per page, which is why shot images go 0, 2, 4 and the page number
    // is added. The pixel is expected at 13 * 8 = 104, not at the column the shot has moved to
    // since.
    uint8_t colour = w.art.set->projectiles[0 + w.g->screen.drawing_page].view.pixels[0];
    EXPECT_EQ(world::find(page, colour), (spot{13 * 8, STAND_Y + 5}));
}

TEST(shots, five_at_most_and_none_without_the_weapon) {
    world w;
    w.enter(EMPTY_LEVEL, 10);
    w.hold(KEY_SPACE);
    fire_shots(w.g);
    EXPECT_EQ(w.g->shot_count, 0);
    EXPECT_EQ(w.g->keyboard.down[KEY_SPACE], 1);
    w.g->carried[CARRIED_WEAPON] = 1;
    // Each shot clears the key, so every round has to press it again. From the second round on the
    // player is already in a firing pose, and firing works from there too.
    for (int i = 0; i < 5; i++) {
        w.hold(KEY_SPACE);
        fire_shots(w.g);
    }
    EXPECT_EQ(w.g->shot_count, 5);
    w.hold(KEY_SPACE);
    // The five shots left a firing pose. Putting the standing one back lets the last check notice
    // if a refused sixth shot changed the pose.
    w.player()->frame = POSE_STAND_RIGHT;
    fire_shots(w.g);
    EXPECT_EQ(w.g->shot_count, 5);
    EXPECT_EQ(w.g->keyboard.down[KEY_SPACE], 1) << "the key is not used up";
    EXPECT_EQ(w.player()->frame, POSE_STAND_RIGHT);
}

TEST(shots, hit_what_their_reach_covers) {
    // The target covers columns 20 and 21, rows 100 to 115.
    const struct {
        // Hits are judged where the shot is before it moves: from 18 with dx 2 it would land in
        // column 20, yet it misses, while 19 already touches 20. Downward the reach is 12 rows: a
        // shot at row 89 covers up to 100 and hits, one at 88 ends at 99 and misses.
        int16_t x, y;
        int8_t dx, dy;
        bool hits;
    } cases[] = {
        {18, 100, 2, 0, false}, {19, 100, 2, 0, true},  {23, 100, -2, 0, false}, {21, 100, -2, 0, true},
        {22, 100, 0, -16, false}, {21, 110, 0, -16, true}, {20, 89, 2, 0, true},    {20, 88, 2, 0, false},
        {20, 116, -2, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shot at " << c.x << ", " << c.y << " dx " << int(c.dx));
        world w;
        w.enter(EMPTY_LEVEL, 4);
        int target = w.add(KIND_STEPPER, SPRITE_CREATURE, 1, 20, 100, 1, true);
        w.g->shot_count = 1;
        w.g->shots[0] = {c.x, c.y, 0, c.dy, c.dx, 70};
        w.frame();
        EXPECT_EQ(w.g->objects[target].energy, c.hits ? 0 : 1);
        // The creature's single energy point gives 5 points and destroying it 5 more, 10 in all.
        EXPECT_EQ(w.g->score, c.hits ? 10 : 0) << "twice the points for destroying it";
        EXPECT_EQ(w.g->shot_count, c.hits ? 0 : 1);
    }
}

TEST(shots, pass_through_doors_items_remains_and_bombs) {
    for (int8_t kind : {KIND_DOOR, KIND_ITEM, KIND_DYING, KIND_BOMB}) {
        SCOPED_TRACE(int(kind));
        world w;
        w.enter(EMPTY_LEVEL, 4);
        // The creature sprite is used for each kind, so the kind alone lets the shot through. It
        // starts right on the target and still flies on from 20 to 22.
        int target = w.add(kind, SPRITE_CREATURE, 1, 20, 100, 1, true);
        w.g->shot_count = 1;
        w.g->shots[0] = {20, 100, 0, 0, 2, 70};
        w.frame();
        EXPECT_EQ(w.g->objects[target].energy, 1);
        EXPECT_EQ(w.g->shot_count, 1);
        EXPECT_EQ(w.g->shots[0].x, 22);
    }
}

TEST(shots, the_highest_slot_is_hit_first_and_each_shot_hits_once) {
    world w;
    w.enter(EMPTY_LEVEL, 4);
    int low = w.add(KIND_STILL, SPRITE_CREATURE, 1, 20, 100, 5, true);
    int high = w.add(KIND_STILL, SPRITE_CREATURE, 1, 21, 100, 5, true);
    w.g->shot_count = 2;
    w.g->shots[0] = {20, 100, 0, 0, 2, 70};
    w.g->shots[1] = {21, 100, 0, 0, 2, 71};
    w.frame();
    // Both shots overlap both creatures, but each is spent on the higher slot for 1 energy: 5 - 2
    // = 3. The lower slot loses nothing, even though shot 0 starts in its column.
    EXPECT_EQ(w.g->objects[high].energy, 3);
    EXPECT_EQ(w.g->objects[low].energy, 5);
    EXPECT_EQ(w.g->shot_count, 0);
}

TEST(shots, leave_beyond_the_screen_edges_and_the_top) {
    // A shot is kept if, after its move, it is between 1 column left of the scroll column and 24
    // right of it, and no higher than row -16. With the scroll at 10 that means columns 9 to 34:
    // 33 + 2 = 35 is out.
    const struct {
        int16_t x, y;
        int8_t dx, dy;
        bool stays;
    } cases[] = {
        {11, 50, -2, 0, true},   // moves to 9: one column left of the screen
        {10, 50, -2, 0, false},  // moves to 8
        {32, 50, 2, 0, true},    // moves to 34: 24 columns in
        {33, 50, 2, 0, false},
        {20, 0, 0, -16, true},   // moves to -16
        {20, -1, 0, -16, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        world w;
        w.enter(EMPTY_LEVEL, 24);
        w.g->shot_count = 1;
        w.g->shots[0] = {c.x, c.y, 0, c.dy, c.dx, 70};
        w.frame();
        // The limits are relative to the scroll, so the cases hold only if a player in column 24
        // has brought it to 10.
        ASSERT_EQ(w.g->scroll_column, 10);
        EXPECT_EQ(w.g->shot_count, c.stays ? 1 : 0);
    }
}

TEST(shots, a_removed_shot_takes_the_last_ones_place) {
    world w;
    w.enter(EMPTY_LEVEL, 4);
    w.g->shot_count = 3;
    w.g->shots[0] = {20, 40, 0, 0, 2, 70};
    w.g->shots[1] = {20, -10, 4, -16, 0, 71};  // leaves by the top
    w.g->shots[2] = {12, 50, 2, 0, -2, 72};
    w.frame();
    ASSERT_EQ(w.g->shot_count, 2);
    EXPECT_EQ(w.g->shots[0].scene_id, 70u);
    EXPECT_EQ(w.g->shots[0].x, 22);
    EXPECT_EQ(w.g->shots[1].scene_id, 72u);
    // The shot moved into the freed slot must still get its own move, and just one: 12 - 2 = 10. A
    // loop that skipped it would leave 12, one that handled it twice would give 8.
    EXPECT_EQ(w.g->shots[1].x, 10);
}

// ---- the companion ------------------------------------------------------------

TEST(companion, pose_map) {
    // Sixteen player poses share the companion frames 0 to 6. A value past the table, such as 255,
    // gives 6.
    const uint8_t expected[16] = {0, 1, 2, 3, 3, 4, 5, 6, 6, 1, 4, 1, 4, 6, 6, 6};
    for (int pose = 0; pose < 16; pose++) EXPECT_EQ(companion_pose(uint8_t(pose)), expected[pose]) << pose;
    EXPECT_EQ(companion_pose(255), 6);
}

// Holds Right for the first walk frames, lets go for the rest, and returns the companion's column
// after each frame. The caller must have made the companion active and set its trail beforehand.
std::vector<int> companion_columns(world& w, int walk, int rest) {
    std::vector<int> xs;
    w.hold(KEY_RIGHT);
    for (int i = 0; i < walk + rest; i++) {
        if (i == walk) w.release(KEY_RIGHT);
        w.frame();
        xs.push_back(w.g->objects[COMPANION_SLOT].x);
    }
    return xs;
}

TEST(companion, follows_two_moves_behind_and_stops_with_the_player) {
    world w;
    w.enter(EMPTY_LEVEL, 10);
    w.g->objects[COMPANION_SLOT] = {};
    w.g->objects[COMPANION_SLOT].x = 10, w.g->objects[COMPANION_SLOT].y = STAND_Y + 3;
    w.g->companion_active = 1;
    reset_companion_trail(w.g);
    // The player's three steps take it to 13. The companion waits two frames, moves to 11 in the
    // third and stops there once the player stops, two columns behind.
    EXPECT_EQ(companion_columns(w, 3, 3), (std::vector<int>{10, 10, 11, 11, 11, 11}));
    EXPECT_EQ(w.player()->x, 13);
    EXPECT_EQ(w.g->objects[COMPANION_SLOT].y, STAND_Y + 3);
    EXPECT_EQ(w.g->objects[COMPANION_SLOT].frame, 2) << "in the walking pose the player had";
    EXPECT_EQ(w.on_page(w.g->screen.drawing_page, 0, 2), (spot{88, STAND_Y + 3}));

    world once;
    once.enter(EMPTY_LEVEL, 10);
    once.g->objects[COMPANION_SLOT].x = 10;
    once.g->companion_active = 1;
    reset_companion_trail(once.g);
    EXPECT_EQ(companion_columns(once, 1, 3), (std::vector<int>{10, 10, 10, 10})) << "a single step: it stays";
}

TEST(companion, in_mid_air_it_keeps_following) {
    world w;
    w.enter(EMPTY_LEVEL, 10);
    w.g->companion_active = 1;
    reset_companion_trail(w.g);
    // With the index at 1, the first frame follows point 2, so the companion goes to column 8 and
    // row 90 + 3 = 93. These points are written after the reset so that it cannot replace them.
    w.g->short_trail[2] = {8, 90, POSE_RISE_RIGHT};
    w.g->short_trail_index = 1;
    w.g->short_trail[1] = {10, STAND_Y, POSE_STAND_RIGHT};
    w.g->objects[COMPANION_SLOT].frame = 3;  // airborne
    w.frame();
    EXPECT_EQ(w.g->objects[COMPANION_SLOT].x, 8);
    EXPECT_EQ(w.g->objects[COMPANION_SLOT].y, 93);
    EXPECT_EQ(w.g->objects[COMPANION_SLOT].frame, 3);
    w.frame();
    EXPECT_EQ(w.g->objects[COMPANION_SLOT].x, 10) << "catches up although the player stands";
    // Frame 1 is a standing one, so the companion has landed. From here a resting player keeps it
    // still, as the next frame checks.
    EXPECT_EQ(w.g->objects[COMPANION_SLOT].frame, 1);
    w.frame();
    EXPECT_EQ(w.g->objects[COMPANION_SLOT].x, 10);
}

TEST(companion, shows_only_while_found_and_the_player_lives) {
    const struct {
        bool active, dead;
        bool shown;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const auto& c : cases) {
        world w;
        w.enter(EMPTY_LEVEL, 10);
        w.g->objects[COMPANION_SLOT].x = 6, w.g->objects[COMPANION_SLOT].y = 60;
        w.g->objects[COMPANION_SLOT].frame = 1;
        w.g->companion_active = c.active;
        reset_companion_trail(w.g);
        // Both points lead to where the companion already is, 57 + 3 = 60, so following the trail
        // cannot move it away from the spot checked, 6 * 8 = 48 across.
        w.g->short_trail[1] = w.g->short_trail[2] = {6, 57, POSE_STAND_RIGHT};
        if (c.dead) w.player()->kind = KIND_PLAYER_DEAD;
        w.frame();
        EXPECT_EQ(w.on_page(w.g->screen.drawing_page, 0, 1) == (spot{48, 60}), c.shown)
            << (c.active ? "found" : "not found") << (c.dead ? ", dead" : "");
    }
}

}  // namespace
