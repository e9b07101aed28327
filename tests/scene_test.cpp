// Scenes and the smooth interpolation: recording, the blend arithmetic, what
// glides and what jumps, composition, the sub-step placement and the paced
// presentation, run on hand-built scene lists and a virtual clock.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include "game/game.h"
#include "host/host.h"
#include "render/scene.h"
#include "test_art.h"

namespace {

// The defaulted comparison lets EXPECT_EQ check both coordinates at once, and the stream operator
// below prints them when a check fails.
struct point {
    int x, y;
    bool operator==(const point&) const = default;
};
std::ostream& operator<<(std::ostream& os, point p) { return os << "(" << p.x << ", " << p.y << ")"; }

// It lies outside the play area, so it can't be mistaken for a position that find returns.
constexpr point ABSENT = {-999, -999};

// The top-left pixel of a colour in the play area, in play-area pixels.
point find(const uint8_t* page, uint8_t colour) {
    // Rows are scanned from the top and each from the left, so for a solid rectangle the first hit
    // is its top-left corner. A sprite cut off or covered at that corner gives its first visible
    // pixel instead.
    for (int y = PLAY_Y; y < PLAY_Y + PLAY_H; y++)
        for (int x = PLAY_X; x < PLAY_X + PLAY_W; x++)
            if (page[y * 320 + x] == colour) return {x - PLAY_X, y - PLAY_Y};
    return ABSENT;
}

scene_entry entry(uint32_t id, const sprite_frame* f, int32_t x, int32_t y, int16_t dx = 0,
                  int16_t dy = 0) {
    return {id, f, x, y, dx, dy};
}

// Holds what a blend needs: art, a level of 40 columns, a game state and sprites of one colour. A
// test records scenes, calls update_interpolation with a host time, then composes a frame and
// looks for a sprite's colour in it.
struct interpolation : testing::Test {
    test_art art;
    std::unique_ptr<game_state> g = std::make_unique<game_state>();
    image_view picture = {};
    // Scene entries keep raw pointers to these frames. Holding each frame by unique_ptr keeps
    // those pointers valid when the vector grows.
    std::vector<std::unique_ptr<sprite_frame>> frames;

    void SetUp() override {
        g->assets = art.set.get();
        g->smooth = 1;
        add_tile_set(&art, 0, 9);
        fill_level(&art.set->levels[0], 40, 9, 0);
        // The background is colour 1 throughout, so the sprite colours from 200 up that the tests
        // search for stand out from it.
        picture = add_image(&art, PICTURE_W, PICTURE_H, [](int, int) { return uint8_t(1); });
    }
    // A w by h sprite of one colour that nothing else on the page uses.
    const sprite_frame* solid(uint8_t colour, int w = 2, int h = 2) {
        frames.push_back(std::make_unique<sprite_frame>());
        frames.back()->view = add_image(&art, w, h, [=](int, int) { return colour; });
        return frames.back().get();
    }
    // Runs the recorder's whole cycle of begin, add and finish; a scene counts as recorded once it
    // is finished.
    void picture_scene(const std::vector<scene_entry>& entries) {
        scene_begin_picture(&g->scenes, &picture);
        for (const scene_entry& e : entries) scene_add_sprite(&g->scenes, &e);
        scene_finish(&g->scenes);
    }
    // Any pixel scroll, as the sub-steps make.
    void map_scene(int32_t scroll_x, const std::vector<scene_entry>& entries) {
        scene_begin_map(&g->scenes, &art.set->tile_sets[0], &art.set->levels[0], 0, 5);
        // scene_begin_map takes the scroll in whole columns of 8 pixels. The value is overwritten
        // while write_index still names the scene being recorded, so this has to come before
        // scene_finish.
        g->scenes.scenes[g->scenes.write_index].scroll_x = scroll_x;
        for (const scene_entry& e : entries) scene_add_sprite(&g->scenes, &e);
        scene_finish(&g->scenes);
    }
    // The result points into the state's composition page, so the next call overwrites what an
    // earlier pointer shows.
    const uint8_t* compose(int32_t progress) {
        return compose_frame(&g->slide, &g->screen, progress);
    }
    point at(int32_t progress, uint8_t colour) { return find(compose(progress), colour); }
    // Goes through slide_progress, so the position depends on the blend's start and end as well as
    // on t.
    point at_time(int32_t t, uint8_t colour) { return at(slide_progress(&g->slide, t), colour); }
};

}  // namespace

// ---- recording ---------------------------------------------------------------

TEST(SceneList, KeepsTheNewestTwoOfARingOfThree) {
    auto list = std::make_unique<scene_list>();
    test_art art;
    add_tile_set(&art, 0, 4);
    auto map = std::make_unique<level_map>();
    fill_level(map.get(), 20, 4, 0);
    sprite_frame f = {};
    EXPECT_EQ(scene_count(list.get()), 0);

    // The fourth scene has to reuse a slot of the ring, so the last round also checks that old
    // contents are replaced.
    for (int k = 0; k < 4; k++) {
        map->tiles[0] = uint8_t(50 + k);
        scene_begin_map(list.get(), &art.set->tile_sets[0], map.get(), 5 + k, 100 + k);
        scene_entry e = entry(16 + k, &f, k, 2 * k);
        scene_add_sprite(list.get(), &e);
        scene_finish(list.get());
        map->tiles[0] = 99;  // the scene keeps the map as it was drawn
        // Two finished scenes at most are readable, since the third slot is kept for recording.
        EXPECT_EQ(scene_count(list.get()), k == 0 ? 1 : 2);
        const scene* newest = scene_recent(list.get(), 0);
        // The scroll is stored in pixels, 8 to a column: column 5 gives 40, and column 8 in the
        // last round gives 64.
        EXPECT_EQ(newest->scroll_x, 8 * (5 + k));
        EXPECT_EQ(newest->anim, uint32_t(100 + k));
        EXPECT_EQ(newest->picture, nullptr);
        EXPECT_EQ(newest->tile_set, &art.set->tile_sets[0]);
        EXPECT_EQ(newest->map.tiles[0], 50 + k);
        ASSERT_EQ(newest->sprite_count, 1);
        EXPECT_EQ(newest->sprites[0].scene_id, uint32_t(16 + k));
        if (k > 0) {
            // Index 1 is the scene before the newest: in the last round that is column 7, or 56
            // pixels.
            EXPECT_EQ(scene_recent(list.get(), 1)->scroll_x, 8 * (4 + k));
        }
    }

    // A reset forgets the finished scenes; the next finish makes one readable.
    scene_list_reset(list.get());
    EXPECT_EQ(scene_count(list.get()), 0);
    image_view pic = {};
    scene_begin_picture(list.get(), &pic);
    scene_finish(list.get());
    EXPECT_EQ(scene_count(list.get()), 1);
    const scene* s = scene_recent(list.get(), 0);
    EXPECT_EQ(s->picture, &pic);
    // The slot held a map scene before, so a picture scene must clear the tile set, the animation
    // count and the scroll that were left in it.
    EXPECT_EQ(s->tile_set, nullptr);
    EXPECT_EQ(s->anim, 0u);
    EXPECT_EQ(s->sprite_count, 0);
    EXPECT_EQ(s->scroll_x, 0) << "a picture is not scrolled";
    // Four map scenes went through three slots, so whichever slot the picture got had a map 20
    // columns wide in it.
    EXPECT_EQ(s->map.width, 20) << "the map it held is kept";
}

TEST(SceneList, DropsTheFortyNinthSprite) {
    auto list = std::make_unique<scene_list>();
    image_view pic = {};
    sprite_frame f = {};
    scene_begin_picture(list.get(), &pic);
    // Two more than the 48 a scene has room for.
    for (int i = 0; i < 50; i++) {
        scene_entry e = entry(100 + i, &f, i, 0);
        scene_add_sprite(list.get(), &e);
    }
    scene_finish(list.get());
    const scene* s = scene_recent(list.get(), 0);
    ASSERT_EQ(s->sprite_count, MAX_SCENE_SPRITES);
    // Ids start at 100, so index 47 holds 147. Sprites 148 and 149 were turned away and pushed out
    // none of the earlier ones.
    EXPECT_EQ(s->sprites[47].scene_id, 147u);
    // Nothing of the dropped two leaks into the next scene.
    scene_begin_picture(list.get(), &pic);
    EXPECT_EQ(list->scenes[list->write_index].sprite_count, 0);
}

// ---- the blend arithmetic --------------------------------------------------------

TEST(Blend, DividesWithTruncationTowardsZero) {
    // The remaining way is what gets truncated, so results lean towards the target: from 0 to 10
    // at 100 gives 10 + (0 - 10) * 156 / 256 = 10 - 6 = 4, where truncating the way gone would
    // give 3. The two rows of 2000000000 differ by more than 32 bits can hold, so the product
    // needs a wider type.
    struct { int32_t start, target, progress, shown; } cases[] = {
        {0, 4, 128, 2},     {0, 4, 0, 0},      {0, 4, 256, 4},   {0, 100, 64, 25},
        {0, 10, 100, 4},    {0, -10, 100, -4}, {10, 0, 100, 6},  {-10, 0, 100, -6},
        {100, 0, 64, 75},   {7, 7, 200, 7},    {0, 3, 1, 1},     {3, 0, 255, 0},
        {-2000000000, 2000000000, 128, 0},     {2000000000, -2000000000, 1, 1984375000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(blend(c.start, c.target, c.progress), c.shown)
            << c.start << " to " << c.target << " at " << c.progress;
}

TEST(Blend, ProgressRunsFromStartToEnd) {
    constexpr int32_t NEAR_WRAP = INT32_MAX - 10;
    // Progress is the elapsed part of the blend in 256ths, rounded down: 1 of 110 ms gives 2, 55
    // gives 128 and 109 gives 253. Times up to the start give 0 and times from the end on give
    // 256; a blend of no length goes from 0 straight to 256 a millisecond later.
    struct { int32_t start, end, t, progress; } cases[] = {
        {1000, 1110, 1000, 0},   {1000, 1110, 990, 0},   {1000, 1110, 1001, 2},
        {1000, 1110, 1055, 128}, {1000, 1110, 1109, 253}, {1000, 1110, 1110, 256},
        {1000, 1110, 5000, 256}, {1000, 1000, 1000, 0},  {1000, 1000, 1001, 256},
        // Host times wrap: differences are taken modulo 2^32.
        {NEAR_WRAP, int32_t(uint32_t(NEAR_WRAP) + 110), int32_t(uint32_t(NEAR_WRAP) + 55), 128},
    };
    for (const auto& c : cases) {
        slide s = {};
        s.start = c.start, s.end = c.end;
        EXPECT_EQ(slide_progress(&s, c.t), c.progress) << c.start << " to " << c.end << " at " << c.t;
    }
}

// ---- what glides and what jumps --------------------------------------------------

TEST_F(interpolation, AnEmptyListStopsTheInterpolation) {
    // Set beforehand, so the test shows that the update clears it and not merely leaves it at
    // zero.
    g->slide.running = 1;
    update_interpolation(g.get(), 100);
    EXPECT_EQ(g->slide.running, 0);
}

TEST_F(interpolation, OnTheTitleScreenActorsGlideFromTheOlderSceneToTheNewest) {
    // With wait_mode 1 the blend runs between the recorded scenes, so no prediction of the next
    // frame enters the result.
    g->slide.wait_mode = 1;
    const sprite_frame *lead = solid(200), *walker = solid(201), *tall = solid(202),
                       *edge = solid(203), *flier = solid(204), *fixed = solid(205);
    picture_scene({entry(1, lead, 40, 100), entry(9, walker, 60, 100), entry(10, tall, 80, 40),
                   entry(11, edge, 100, 40), entry(0, fixed, 120, 60)});
    g->tick_start = 1000;
    update_interpolation(g.get(), 1000);
    EXPECT_EQ(g->slide.running, 1);
    EXPECT_EQ(g->slide.composed, 0);
    EXPECT_EQ(at(128, 200), (point{40, 100})) << "a fresh start shows the scene at rest";

    // The second scene puts sprites on both sides of the limit: 33 pixels on one axis, exactly 32
    // on both, one sprite that the first scene lacks, and one with id 0 in both.
    picture_scene({entry(1, lead, 44, 100), entry(9, walker, 93, 100), entry(10, tall, 80, 73),
                   entry(11, edge, 132, 8), entry(12, flier, 20, 30), entry(0, fixed, 124, 60)});
    g->tick_start = 1100;
    update_interpolation(g.get(), 1100);
    EXPECT_EQ(g->slide.start, 1100);
    // The end is the tick start plus 110 ms, the length of a game frame.
    EXPECT_EQ(g->slide.end, 1210);
    // The limit applies to each axis alone and not to the distance, as 32 pixels both ways still
    // glide. One axis over it makes the sprite jump on both. The middle column is progress 128:
    // 132 + (100 - 132) * 128 / 256 = 116.
    struct { uint8_t colour; point start, half, end; const char* what; } cases[] = {
        {200, {40, 100}, {42, 100}, {44, 100}, "a 4-pixel walk"},
        {201, {93, 100}, {93, 100}, {93, 100}, "33 pixels across: a jump"},
        {202, {80, 73}, {80, 73}, {80, 73}, "33 pixels down: a jump"},
        {203, {100, 40}, {116, 24}, {132, 8}, "32 pixels both ways: a glide"},
        {204, {20, 30}, {20, 30}, {20, 30}, "a newcomer"},
        {205, {124, 60}, {124, 60}, {124, 60}, "scene id 0 never pairs"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(at_time(1100, c.colour), c.start) << c.what;
        EXPECT_EQ(at_time(1155, c.colour), c.half) << c.what;
        EXPECT_EQ(at_time(1210, c.colour), c.end) << c.what;
    }
}

TEST_F(interpolation, ARetargetStartsFromWhatIsOnTheScreen) {
    g->slide.wait_mode = 1;
    const sprite_frame *mover = solid(210), *newcomer = solid(211);
    picture_scene({entry(9, mover, 100, 60), entry(10, newcomer, 50, 10)});
    picture_scene({entry(9, mover, 110, 70), entry(10, newcomer, 60, 20)});
    // On the screen: the mover a quarter of the way from (0, 20) to (100, 60);
    // the newcomer is not shown yet.
    slide* r = &g->slide;
    // The running blend is set by hand: its target is the older scene, cut to the mover alone, so
    // the newcomer has no drawn position to start from.
    r->scene = *scene_recent(&g->scenes, 1);
    r->scene.sprite_count = 1;
    r->from_x[0] = 0, r->from_y[0] = 20, r->from_scroll = 0;
    // With a length of 256 ms, progress equals the elapsed milliseconds, so the update at 64 finds
    // the mover a quarter of the way along.
    r->start = 0, r->end = 256, r->running = 1, r->composed = 1;
    g->tick_start = 0;
    update_interpolation(g.get(), 64);
    EXPECT_EQ(r->start, 64);
    // The next game frame is due at 110, just 46 ms after the update, so the 50 ms minimum decides
    // and the blend ends at 64 + 50.
    EXPECT_EQ(r->end, 114) << "never less than 50 ms";
    EXPECT_EQ(at(0, 210), (point{25, 30})) << "100 + (0 - 100) * 192 / 256, 60 + (20 - 60) * 192 / 256";
    EXPECT_EQ(at(0, 211), (point{50, 10})) << "from its place in the older scene";
    EXPECT_EQ(at(256, 210), (point{110, 70}));
    EXPECT_EQ(at(256, 211), (point{60, 20}));
    EXPECT_EQ(r->composed, 1) << "only a fresh start clears it";
}

TEST_F(interpolation, TheSameLayoutWithNewFramesKeepsTheBlendGoing) {
    g->slide.wait_mode = 1;
    const sprite_frame *one = solid(220), *other = solid(221);
    picture_scene({entry(9, one, 40, 50)});
    g->tick_start = 1000;
    update_interpolation(g.get(), 1000);
    picture_scene({entry(9, one, 48, 50)});
    g->tick_start = 1100;
    update_interpolation(g.get(), 1100);

    // The position is that of the scene before; the frame and the drawing offsets alone differ.
    // Offsets don't count as movement, so this must not restart the blend.
    picture_scene({entry(9, other, 48, 50, 2, 1)});
    update_interpolation(g.get(), 1155);
    EXPECT_EQ(g->slide.start, 1100);
    EXPECT_EQ(g->slide.end, 1210);
    // Half way from 40 to 48 is 44, and the new offsets add 2 across and 1 down at once, without
    // being blended.
    EXPECT_EQ(at_time(1155, 221), (point{46, 51})) << "the new frame and offsets, half way";
    EXPECT_EQ(at_time(1155, 220), ABSENT);

    picture_scene({entry(9, other, 49, 50)});
    update_interpolation(g.get(), 1160);
    EXPECT_EQ(g->slide.start, 1160) << "a sprite one pixel across restarts it";
    picture_scene({entry(9, other, 49, 51)});
    update_interpolation(g.get(), 1165);
    EXPECT_EQ(g->slide.start, 1165) << "and so does one a pixel down";
}

TEST_F(interpolation, AFreshStartOnTheTitleScreenShowsTheNewestSceneAtRest) {
    g->slide.wait_mode = 1;
    const sprite_frame* lead = solid(222);
    picture_scene({entry(1, lead, 40, 100)});
    // An older scene exists, but no blend is running, so it must not serve as a starting point.
    picture_scene({entry(1, lead, 44, 100)});
    update_interpolation(g.get(), 1000);
    EXPECT_EQ(at(0, 222), (point{44, 100}));
    EXPECT_EQ(at(128, 222), (point{44, 100}));
}

TEST_F(interpolation, AScrollChangeOfMoreThan32PixelsMakesEverythingJump) {
    // At half way the scroll is the middle of both values if it glides, such as 132 + (100 - 132)
    // / 2 = 116, and the new value if it jumps, such as 133.
    struct { int32_t delta; bool glides; int32_t half_scroll; } cases[] = {
        {32, true, 116}, {33, false, 133}, {-32, true, 84}, {-33, false, 67}, {0, true, 100},
    };
    const sprite_frame* creature = solid(251);  // no tile pixel has this colour
    for (const auto& c : cases) {
        // Both the recorded scenes and the blend are cleared, or the last case's target would be
        // the starting point of this one.
        g->scenes = {};
        g->slide = {};
        g->slide.wait_mode = 1;
        map_scene(100, {entry(16, creature, 150, 100)});
        update_interpolation(g.get(), 0);
        map_scene(100 + c.delta, {entry(16, creature, 154, 100)});
        g->tick_start = 110;
        update_interpolation(g.get(), 110);
        const uint8_t* page = compose(128);
        // The creature itself moves 4 pixels, well below its own limit, but jumps along with the
        // scroll. Its place on the page is its level position less the scroll: 152 - 116 = 36 when
        // gliding by 32, 154 - 133 = 21 when jumping by 33.
        point want = c.glides ? point{152 - c.half_scroll, 100} : point{154 - c.half_scroll, 100};
        EXPECT_EQ(find(page, 251), want) << "scroll change " << c.delta;
        // The top and bottom rows are enough to check the tiles across the full width, and the
        // creature at row 100 doesn't touch them.
        for (int py : {0, PLAY_H - 1})
            for (int px = 0; px < PLAY_W; px++)
                ASSERT_EQ(page[(PLAY_Y + py) * 320 + PLAY_X + px],
                          expected_map_pixel(&art.set->levels[0], c.half_scroll, 5, px, py))
                    << "scroll change " << c.delta << " at " << px << "," << py;
    }
}

TEST_F(interpolation, TheBlendEndsAtTheNextGameFrameButLastsAtLeast50Ms) {
    // The end is the later of tick start plus 110 and t plus 50. Tick start 941 gives 1051, 940
    // gives 1050 by either rule, and 900 would give 1010 and is raised to 1050. The last two rows
    // check the sum across the wrap and below zero.
    struct { int32_t t, tick_start, end; } cases[] = {
        {1000, 1000, 1110}, {1000, 990, 1100}, {1000, 941, 1051},
        {1000, 940, 1050},  {1000, 900, 1050},
        {INT32_MAX - 20, INT32_MAX - 30, int32_t(uint32_t(INT32_MAX) + 80)},
        {-5, -35, 75},
    };
    const sprite_frame* creature = solid(231);
    for (const auto& c : cases) {
        g->scenes = {};
        g->slide = {};
        g->slide.wait_mode = 1;
        picture_scene({entry(16, creature, 10, 10)});
        // The subtraction is done unsigned so that it wraps, as signed overflow would be
        // undefined. This first update just gets a blend running for the second one to retarget.
        update_interpolation(g.get(), int32_t(uint32_t(c.t) - 110));
        picture_scene({entry(16, creature, 14, 10)});
        g->tick_start = c.tick_start;
        update_interpolation(g.get(), c.t);
        EXPECT_EQ(g->slide.start, c.t);
        EXPECT_EQ(g->slide.end, c.end) << "t " << c.t << ", tick start " << c.tick_start;
    }
}

TEST_F(interpolation, WithoutSmoothingTheNewestSceneIsShownAtOnce) {
    // The three combinations show that original mode turns the glide off even where smooth is set.
    struct { uint8_t smooth, original; } cases[] = {{0, 0}, {1, 1}, {0, 1}};
    const sprite_frame* creature = solid(232);
    for (const auto& c : cases) {
        g->scenes = {};
        g->slide = {};
        g->slide.wait_mode = 1;
        g->smooth = c.smooth, g->original = c.original;
        picture_scene({entry(16, creature, 10, 10)});
        update_interpolation(g.get(), 0);
        picture_scene({entry(16, creature, 14, 12)});
        update_interpolation(g.get(), 110);
        // The blend still counts as running, but it rests on the newest scene, so progress 0
        // already shows the final place.
        EXPECT_EQ(g->slide.running, 1);
        EXPECT_EQ(at(0, 232), (point{14, 12})) << "smooth " << int(c.smooth) << ", original "
                                               << int(c.original);
    }
}

// While the world plays and the lookahead has nothing to offer (here a full
// redraw is pending), the blend runs towards the newest recorded scene.
TEST_F(interpolation, InPlayWithoutAPredictionTheNewestSceneIsTheTarget) {
    // wait_mode stays 0 here, unlike in the title tests, so the pending redraw is what keeps the
    // prediction out.
    g->full_redraw = 1;
    const sprite_frame* creature = solid(252);  // no tile pixel has this colour
    map_scene(0, {entry(16, creature, 40, 80)});
    update_interpolation(g.get(), 0);
    map_scene(0, {entry(16, creature, 44, 80)});
    g->tick_start = 110;
    update_interpolation(g.get(), 110);
    EXPECT_EQ(at_time(165, 252), (point{42, 80})) << "2 pixels on at progress 128";
    EXPECT_EQ(at_time(220, 252), (point{44, 80}));

    // A new target half way starts from where the creature is drawn.
    map_scene(0, {entry(16, creature, 48, 80)});
    update_interpolation(g.get(), 165);
    EXPECT_EQ(g->slide.end, 220);
    // The older recorded scene has the creature at 44, but the screen shows 42 at this moment.
    // Starting from 44 would make it skip two pixels.
    EXPECT_EQ(at_time(165, 252), (point{42, 80}));
    EXPECT_EQ(at_time(220, 252), (point{48, 80}));
}

TEST_F(interpolation, TitleSpritesStandWhereTheyWereDrawnWhateverTheSlotHeld) {
    // Every slot of the ring gets a scroll of 400. If a picture scene kept that value, its sprite
    // at 40 would be drawn 400 pixels further left and be missing from the play area.
    for (int k = 0; k < SCENE_SLOTS; k++) map_scene(400, {});
    scene_list_reset(&g->scenes);
    g->slide.wait_mode = 1;
    const sprite_frame* lead = solid(234);
    picture_scene({entry(1, lead, 40, 100)});
    update_interpolation(g.get(), 0);
    EXPECT_EQ(at(0, 234), (point{40, 100}));
    picture_scene({entry(1, lead, 44, 100)});
    update_interpolation(g.get(), 110);
    EXPECT_EQ(at(128, 234), (point{42, 100}));
}

// ---- composition -------------------------------------------------------------------

namespace {

// A separate, simple way of drawing, used to build the expected page. It takes page coordinates,
// cuts at the play area, which covers columns 16 to 207 and rows 16 to 175, and skips transparent
// pixels.
void paint(std::vector<uint8_t>* page, const image_view& v, int x0, int y0) {
    for (int y = 0; y < v.h; y++)
        for (int x = 0; x < v.w; x++) {
            int X = x0 + x, Y = y0 + y;
            uint8_t p = v.pixels[y * v.stride + x];
            if (X >= 16 && X < 208 && Y >= 16 && Y < 176 && p != TRANSPARENT_INDEX)
                (*page)[Y * 320 + X] = p;
        }
}

}  // namespace

TEST(ComposeFrame, DrawsTheBlendOverACopyOfTheVisiblePage) {
    test_art art;
    add_tile_set(&art, 0, 9);
    level_map* map = &art.set->levels[0];
    fill_level(map, 30, 9, 2);
    // Every seventh value leaves a transparent pixel, to check what the composition puts where the
    // background itself has a hole.
    image_view pic = add_image(&art, PICTURE_W, PICTURE_H, [](int x, int y) {
        return (x + 2 * y) % 7 == 0 ? uint8_t(TRANSPARENT_INDEX) : uint8_t(20 + (x ^ y) % 50);
    });
    sprite_frame a = {}, b = {}, c = {}, d = {}, e = {};
    a.view = add_image(&art, 5, 4, [](int x, int y) {
        return (x + y) % 3 == 0 ? uint8_t(TRANSPARENT_INDEX) : uint8_t(210 + x + 5 * y);
    });
    // The hole at (2, 2) lands on page position (43, 127), over the last pixel of the first
    // sprite, so colour 210 + 4 + 15 = 229 must show through.
    b.view = add_image(&art, 6, 6, [](int x, int y) {
        return x == 2 && y == 2 ? uint8_t(TRANSPARENT_INDEX) : uint8_t(240);
    });
    b.dx = 1, b.dy = -1;
    c.view = add_image(&art, 8, 3, [](int, int) { return uint8_t(241); });
    d.view = add_image(&art, 3, 4, [](int, int) { return uint8_t(242); });
    e.view = add_image(&art, 4, 4, [](int, int) { return uint8_t(243); });

    for (bool picture : {false, true}) {
        auto s = std::make_unique<screen>();
        // The three pages get different contents, so a copy taken from the wrong one, or stale
        // pixels left in the result, would show in the comparison.
        for (int i = 0; i < PAGE_BYTES; i++) {
            s->pages[0][i] = uint8_t(i % 97 + 1);
            s->pages[1][i] = uint8_t(i % 89 + 100);
            s->pages[2][i] = 77;
        }
        s->visible_page = 1, s->drawing_page = 0;
        auto r = std::make_unique<slide>();
        // The tile set and the map are filled in for both rounds, so the picture pointer alone
        // decides which background is drawn.
        r->scene.picture = picture ? &pic : nullptr;
        r->scene.tile_set = &art.set->tile_sets[0];
        r->scene.map = *map;
        r->scene.anim = 6;
        // The target is 40 and the start 20: 40 + (20 - 40) * 156 / 256 = 40 - 12 = 28. Sprites
        // are shifted by this in both rounds, as the hand-made picture scene has a scroll too.
        r->scene.scroll_x = 40, r->from_scroll = 20;  // at progress 100: 28
        const scene_entry entries[] = {
            entry(16, &a, 60, 100, -3, 2),  // from (50, 110): drawn at (39, 124)
            entry(17, &b, 52, 110),         // over the first, at (41, 125)
            entry(0, &c, 24, 4),            // cut at the play area's left edge, (12, 20)
            entry(18, &d, 212, 158),        // cut at its bottom, (200, 174)
            entry(19, &e, 250, 50),         // beyond its right edge, over the panels
        };
        r->scene.sprite_count = 5;
        for (int i = 0; i < 5; i++) {
            r->scene.sprites[i] = entries[i];
            // Equal start and target keep a sprite at rest at any progress; the first entry is
            // then given another start so that one sprite moves.
            r->from_x[i] = entries[i].x, r->from_y[i] = entries[i].y;
        }
        r->from_x[0] = 50, r->from_y[0] = 110;

        std::vector<uint8_t> want(s->pages[1], s->pages[1] + PAGE_BYTES);
        for (int py = 0; py < PLAY_H; py++)
            for (int px = 0; px < PLAY_W; px++) {
                uint8_t v = picture ? pic.pixels[py * PICTURE_W + px]
                                    : expected_map_pixel(map, 28, 6, px, py);
                // A transparent background pixel comes out as colour 0, and not as whatever the
                // visible page had there.
                want[(PLAY_Y + py) * 320 + PLAY_X + px] = v == TRANSPARENT_INDEX ? 0 : v;
            }
        // The order matches the entries, as later sprites cover earlier ones. Page x is the
        // blended x less the scroll plus 16 and the offset: 54 - 28 + 16 - 3 = 39.
        paint(&want, a.view, 39, 124);
        paint(&want, b.view, 41, 125);
        paint(&want, c.view, 12, 20);
        paint(&want, d.view, 200, 174);
        // It starts at column 238, past the last play column 207, so paint changes nothing and the
        // panel pixels must survive.
        paint(&want, e.view, 238, 66);
        // Kept to show afterwards that composing reads the visible page and writes to neither of
        // the two.
        std::vector<uint8_t> page0(s->pages[0], s->pages[0] + PAGE_BYTES),
            page1(s->pages[1], s->pages[1] + PAGE_BYTES);

        const uint8_t* out = compose_frame(r.get(), s.get(), 100);
        EXPECT_EQ(out, s->pages[COMPOSE_PAGE]);
        EXPECT_EQ(std::vector<uint8_t>(out, out + PAGE_BYTES), want) << (picture ? "picture" : "map");
        EXPECT_EQ(s->drawing_page, 0);
        EXPECT_EQ(s->visible_page, 1);
        EXPECT_EQ(std::vector<uint8_t>(s->pages[0], s->pages[0] + PAGE_BYTES), page0);
        EXPECT_EQ(std::vector<uint8_t>(s->pages[1], s->pages[1] + PAGE_BYTES), page1);
    }
}

TEST(ComposeFrame, ProgressOutsideTheBlendIsAProgrammingError) {
    auto s = std::make_unique<screen>();
    auto r = std::make_unique<slide>();
    image_view pic = {};
    r->scene.picture = &pic;
    // EXPECT_DEATH runs the call in a child process and matches this as a regular expression
    // against its error output. The line number is left open, but the path and the wording of the
    // condition must match.
    const char* text =
        "src/render/scene.cpp:[0-9]+: assertion failed: progress >= 0 && progress <= SLIDE_END";
    // One step past either end is tried; 256 itself is a legal progress.
    EXPECT_DEATH(compose_frame(r.get(), s.get(), 257), text);
    EXPECT_DEATH(compose_frame(r.get(), s.get(), -1), text);
}

// ---- smooth stepping -----------------------------------------------------------------

TEST_F(interpolation, SubStepsPlaceThePlayerTheCompanionTheScrollAndTheClouds) {
    constexpr int CLOUD = 4, COMPANION = 7;
    const sprite_frame *body = solid(240), *second = solid(241), *creature = solid(242),
                       *pet = solid(243), *cloud = solid(244);
    art.set->sprites[CLOUD].frame_count = 2;
    art.set->sprites[COMPANION].frame_count = 6;
    g->objects[COMPANION_SLOT].sprite = COMPANION;
    g->background[1] = {46, 10, 45, CLOUD};
    g->background_count = 2;
    smooth_stepping_block* st = &g->stepping;
    // A sub-step lasts a quarter of the 110 ms frame, so elapsed time times 4 is its part in
    // 110ths. The part is truncated towards the start: at 1010 it is 40, and x is 100 - 4 * 40 /
    // 110 = 99.
    st->step_from_x = 100, st->step_to_x = 96;
    st->step_from_y = 80, st->step_to_y = 86;
    st->step_from_scroll = 20, st->step_to_scroll = 24;
    st->step_time = 1000;
    // The third values are poses. The companion is drawn 3 pixels below its position, so 80 shows
    // as 83 at the start and 77 as 80 at the end.
    st->companion_from = {50, 80, 1};
    st->companion_to = {56, 77, 6};

    // The expected cloud places fit 360 plus half the scroll, rounded down: scroll 21 gives 370,
    // 23 gives 371 and 24 gives 372. So a cloud passes over the screen at half the speed of the
    // level.
    struct { int32_t t; uint8_t smooth, original; int px, py, scroll, cx, cy, cloud_x; } cases[] = {
        {1010, 1, 0, 99, 82, 21, 52, 82, 370},  // 40 110ths of the sub-step
        {995, 1, 0, 100, 80, 20, 50, 83, 370},  // before it: its start
        {1027, 1, 0, 97, 85, 23, 55, 81, 371},  // 108 110ths
        {1028, 1, 0, 96, 86, 24, 56, 80, 372},  // past its end: its end
        {1010, 0, 0, 96, 86, 24, 56, 80, 372},  // SMOOTH OFF: the latest sub-step
        {1010, 1, 1, 96, 86, 24, 56, 80, 372},  // ORIGINAL: the same
    };
    for (const auto& c : cases) {
        g->smooth = c.smooth, g->original = c.original;
        auto copy = std::make_unique<slide>();
        copy->scene.picture = &picture;
        // The first four entries start at made-up places, so the checked positions can come from
        // the sub-step alone. The creature must keep the place it has.
        const scene_entry entries[] = {
            entry(1, body, 0, 0), entry(2, second, 0, 0, -8, 0), entry(3, pet, 0, 0),
            entry(5, cloud, 0, 10, 4, 0), entry(16, creature, 70, 30),
        };
        copy->scene.sprite_count = 5;
        for (int i = 0; i < 5; i++) {
            copy->scene.sprites[i] = entries[i];
            copy->from_x[i] = entries[i].x, copy->from_y[i] = entries[i].y;
        }
        copy->from_x[4] = 60;
        // An impossible scroll for this sub-step, which has to be replaced both as target and as
        // start.
        copy->scene.scroll_x = copy->from_scroll = 999;

        interpolate_player(g.get(), copy.get(), c.t);
        const scene& s = copy->scene;
        EXPECT_EQ(s.scroll_x, c.scroll) << "at " << c.t;
        EXPECT_EQ(copy->from_scroll, c.scroll);
        EXPECT_EQ((point{s.sprites[0].x, s.sprites[0].y}), (point{c.px, c.py})) << "at " << c.t;
        EXPECT_EQ((point{s.sprites[1].x, s.sprites[1].y}), (point{c.px, c.py}));
        EXPECT_EQ(s.sprites[1].dx, -8) << "drawing offsets stay";
        EXPECT_EQ((point{s.sprites[2].x, s.sprites[2].y}), (point{c.cx, c.cy})) << "at " << c.t;
        // The pose isn't blended: the later one, 6, is expected at any time within the sub-step,
        // even before its start.
        EXPECT_EQ(s.sprites[2].frame, frame_of(g.get(), COMPANION, companion_pose(6)));
        EXPECT_EQ((point{s.sprites[3].x, s.sprites[3].y}), (point{c.cloud_x, 10})) << "at " << c.t;
        for (int i = 0; i < 4; i++) {
            // Start and target are made equal, so the later composition puts these sprites here
            // whatever its progress is.
            EXPECT_EQ(copy->from_x[i], s.sprites[i].x) << "entry " << i << " rests where it is put";
            EXPECT_EQ(copy->from_y[i], s.sprites[i].y) << "entry " << i;
        }
        EXPECT_EQ((point{s.sprites[4].x, s.sprites[4].y}), (point{70, 30}));
        EXPECT_EQ(copy->from_x[4], 60) << "other sprites keep their own blend";
    }
}

TEST_F(interpolation, SteppingTargetsKeepThePlayerAndTheCloudsOfTheNewestScene) {
    const sprite_frame *body_a = solid(1), *second_a = solid(2), *cloud_a = solid(3),
                       *creature_a = solid(4), *body_p = solid(5), *second_p = solid(6),
                       *second_q = solid(7), *cloud_p = solid(8), *creature_p = solid(9),
                       *newcomer = solid(10);
    // The newest scene is what was last recorded and p is the prediction. They differ in scroll,
    // positions, frames and order, so each expected field shows which scene it came from.
    auto newest = std::make_unique<scene>(), p = std::make_unique<scene>();
    newest->scroll_x = 24, p->scroll_x = 32;
    const scene_entry old_entries[] = {entry(1, body_a, 40, 80), entry(2, second_a, 40, 80, -8),
                                       entry(5, cloud_a, 200, 10, 4), entry(16, creature_a, 100, 50)};
    // The prediction has two sprites with id 2, at different places and with different offsets, to
    // check how several parts of the player are matched.
    const scene_entry new_entries[] = {entry(16, creature_p, 104, 50), entry(1, body_p, 48, 70),
                                       entry(2, second_p, 48, 70, 16), entry(2, second_q, 49, 71, 24),
                                       entry(5, cloud_p, 210, 12), entry(17, newcomer, 30, 30)};
    for (const scene_entry& e : old_entries) newest->sprites[newest->sprite_count++] = e;
    for (const scene_entry& e : new_entries) p->sprites[p->sprite_count++] = e;

    struct want { uint32_t id; const sprite_frame* frame; int x, y, dx; };
    // With smoothing, the predicted order is kept and both id 2 sprites move to the player's place
    // at (40, 80), while the cloud entry is taken over whole. Without it, the recorded order is
    // kept, the last id 2 sprite gives the frame and offset, and the newcomer is left out.
    struct { uint8_t smooth; std::vector<want> sprites; } cases[] = {
        // SMOOTH ON: the prediction, with the player and the clouds from the newest scene.
        {1, {{16, creature_p, 104, 50, 0}, {1, body_p, 40, 80, 0}, {2, second_p, 40, 80, 16},
             {2, second_q, 40, 80, 24}, {5, cloud_a, 200, 10, 4}, {17, newcomer, 30, 30, 0}}},
        // SMOOTH OFF: the newest scene, with the player's frames from the prediction.
        {0, {{1, body_p, 40, 80, 0}, {2, second_q, 40, 80, 24}, {5, cloud_a, 200, 10, 4},
             {16, creature_a, 100, 50, 0}}},
    };
    for (const auto& c : cases) {
        g->smooth = c.smooth;
        const scene* t = stepping_target(g.get(), newest.get(), p.get());
        // Both modes use the recorded scroll and not the predicted 32, since the sub-steps move
        // the scroll themselves.
        EXPECT_EQ(t->scroll_x, 24);
        ASSERT_EQ(t->sprite_count, int(c.sprites.size())) << "smooth " << int(c.smooth);
        for (size_t i = 0; i < c.sprites.size(); i++) {
            const scene_entry& e = t->sprites[i];
            const want& w = c.sprites[i];
            EXPECT_EQ(e.scene_id, w.id) << "smooth " << int(c.smooth) << ", entry " << i;
            EXPECT_EQ(e.frame, w.frame) << "smooth " << int(c.smooth) << ", entry " << i;
            EXPECT_EQ((point{e.x, e.y}), (point{w.x, w.y}))
                << "smooth " << int(c.smooth) << ", entry " << i;
            EXPECT_EQ(e.dx, w.dx) << "smooth " << int(c.smooth) << ", entry " << i;
        }
    }
}

// ---- paced presentation -----------------------------------------------------------------

namespace {

// Puts a host backend with a virtual clock under the interpolation fixture. Time moves just when
// the code sleeps, so a test can tell exactly when a call was made, and pages and sleeps are
// logged in order.
struct paced : interpolation {
    uint32_t now = 5000;
    std::vector<const uint8_t*> presented;
    std::vector<uint32_t> sleeps;
    host_backend backend = {};

    void SetUp() override {
        interpolation::SetUp();
        // The callbacks are plain functions without captures, so they reach the fixture through
        // this pointer.
        backend.user = this;
        backend.ticks = [](void* u) { return static_cast<paced*>(u)->now; };
        backend.sleep = [](void* u, uint32_t ms) {
            static_cast<paced*>(u)->sleeps.push_back(ms);
            static_cast<paced*>(u)->now += ms;
        };
        backend.poll = [](void*, host_event*) { return false; };
        backend.present = [](void* u, const uint8_t* page, const palette*) {
            // The pointer is logged and not the pixels, so a page must be examined before
            // something draws on it again.
            static_cast<paced*>(u)->presented.push_back(page);
        };
        host_use_backend(&backend);
        g->screen.visible_page = 1;
    }
    // The host holds a pointer to a member of this fixture, which must be taken back before the
    // fixture is destroyed.
    void TearDown() override { host_use_backend(nullptr); }

    // 30 frames a second with the window's next frame far ahead: none is due.
    void nothing_due(uint32_t refresh) {
        g->pacer = {30, refresh, int32_t(now + 5000), 0, int32_t(now), 0};
    }
    // The window starts now: its first frame is due, once the pacer paces.
    bool frame_now() {
        g->pacer = {30, 0, int32_t(now), 0, int32_t(now), 0};
        // The question is put to a copy, so that whatever frame_due changes in a pacer, the frame
        // is still due when draw_paced_frame asks.
        frame_pacer probe = g->pacer;
        return frame_due(&probe, now);
    }
};

}  // namespace

TEST_F(paced, WithNoFrameDueOnlyTheVerticalBlankPresentsAgain) {
    enum { NONE, COMPOSED, VISIBLE };
    // Without a refresh rate nothing is shown. With one, the composed page is shown again if a
    // blend is running and has been composed; if either is missing, the visible page is shown.
    struct { uint32_t refresh; uint8_t running, composed; int shown; } cases[] = {
        {0, 1, 1, NONE}, {0, 0, 0, NONE}, {60, 1, 1, COMPOSED}, {60, 1, 0, VISIBLE},
        {60, 0, 1, VISIBLE},
    };
    for (const auto& c : cases) {
        presented.clear(), sleeps.clear();
        nothing_due(c.refresh);
        g->slide.running = c.running, g->slide.composed = c.composed;
        draw_paced_frame(g.get());
        std::vector<const uint8_t*> want;
        if (c.shown == COMPOSED) want = {g->screen.pages[COMPOSE_PAGE]};
        if (c.shown == VISIBLE) want = {g->screen.pages[1]};
        EXPECT_EQ(presented, want) << "refresh " << c.refresh << ", running " << int(c.running)
                                   << ", composed " << int(c.composed);
        ASSERT_EQ(sleeps.size(), 1u);
        // The clock moved by this one sleep alone, so taking it off gives the time at which the
        // wait was worked out.
        EXPECT_EQ(sleeps[0], pass_wait(g.get(), now - sleeps[0]));
    }
}

TEST_F(paced, ADueFrameStartsFromTheNewestSceneAndPresentsItsComposition) {
    if (!frame_now()) GTEST_SKIP() << "the frame pacer does not say a frame is due yet";
    g->slide.wait_mode = 1;
    draw_paced_frame(g.get());
    // With no recorded scene there is nothing to compose, so the due frame falls back to the
    // visible page and no blend is started.
    EXPECT_EQ(presented, std::vector<const uint8_t*>{g->screen.pages[1]}) << "nothing recorded";
    EXPECT_EQ(g->slide.running, 0);

    presented.clear();
    const sprite_frame* lead = solid(250);
    picture_scene({entry(1, lead, 40, 100)});
    // The draw before used up the due frame, so the window is started anew.
    ASSERT_TRUE(frame_now());
    draw_paced_frame(g.get());
    ASSERT_EQ(presented, std::vector<const uint8_t*>{g->screen.pages[COMPOSE_PAGE]});
    EXPECT_EQ(find(presented[0], 250), (point{40, 100}));
    EXPECT_EQ(g->slide.running, 1);
    // The fresh start clears this mark, so a 1 here shows that the draw set it after composing.
    EXPECT_EQ(g->slide.composed, 1);
}

TEST_F(paced, ADueFrameDrawsThePlayerAtItsSubStepPosition) {
    if (!frame_now()) GTEST_SKIP() << "the frame pacer does not say a frame is due yet";
    g->stepping.stepping_active = 1;
    g->objects[PLAYER_SLOT].kind = KIND_PLAYER;
    g->stepping.step_from_x = 100, g->stepping.step_to_x = 104;
    g->stepping.step_from_y = g->stepping.step_to_y = 60;
    // 11 ms are 44 of 110 parts, and 4 * 44 / 110 is 1 after truncation, so the player belongs at
    // 101.
    g->stepping.step_time = int32_t(now) - 11;  // 44 110ths of the sub-step: 1 pixel on
    const sprite_frame *body = solid(251), *creature = solid(252);
    // The scene has the player at 96, outside the sub-step's range from 100 to 104, so the place
    // where it is drawn tells which of the two was used.
    picture_scene({entry(1, body, 96, 60), entry(16, creature, 30, 30)});
    g->slide.wait_mode = 1;
    update_interpolation(g.get(), int32_t(now));
    // A copy to compare with: the sub-step's position goes into the presented frame and must not
    // be written back into the running blend.
    slide before = g->slide;
    ASSERT_TRUE(frame_now());
    draw_paced_frame(g.get());
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(find(presented[0], 251), (point{101, 60}));
    EXPECT_EQ(find(presented[0], 252), (point{30, 30}));
    EXPECT_EQ(g->slide.scene.sprites[0].x, before.scene.sprites[0].x) << "the record itself stays";
}
