// The level viewer's keys and timing, run on a scripted host with a virtual clock.
#include <gtest/gtest.h>

#include <vector>

#include "app/viewer.h"
#include "host/host.h"
#include "host/keyboard.h"
#include "render/render.h"
#include "test_art.h"

namespace {

constexpr uint32_t START = 0xFFFFFF00u;  // the clock wraps during every run

struct timed_event {
    uint32_t at;  // ms after the start
    int32_t kind;
    uint8_t code;
};

struct shown {
    uint32_t at;
    int32_t level, column, held;
    uint32_t anim;
    const uint8_t* page;
    uint64_t picture;  // a hash of the page's pixels
};

uint64_t picture_hash(const uint8_t* page) {
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < 320 * 200; i++) h = (h ^ page[i]) * 1099511628211ull;
    return h;
}

// Levels 1 and 3 use tile set 1, whose tiles draw other patterns than set 0's.
const uint8_t TILE_SETS[LEVEL_COUNT] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int SET1_PATTERN = 50;

int level_width(int level) { return level == 0 ? 40 : level == 1 ? 12 : level == 2 ? 13 : 20; }

struct viewer : testing::Test {
    test_art art;
    viewer_state v = {};
    std::vector<timed_event> events;
    size_t next = 0;
    uint32_t now = START;
    uint32_t limit = 5000;
    bool timed_out = false;
    bool check_pages = false;
    uint8_t gate = HOST_EVERY_PRESENT;
    std::vector<uint32_t> exposures;  // ms after the start; the poll reports each once
    size_t next_exposure = 0;
    std::vector<shown> presents;

    void SetUp() override {
        add_tile_set(&art, 0, 9);
        add_tile_set(&art, 1, 5, SET1_PATTERN);
        for (int l = 0; l < LEVEL_COUNT; l++)
            fill_level(&art.set->levels[l], level_width(l), TILE_SETS[l] ? 5 : 9, l);
    }

    void run(int level) {
        v = {};
        v.level_index = level;
        now = START;
        timed_out = false;
        next_exposure = 0;
        host_backend b = {};
        b.gate = gate;
        b.user = this;
        b.ticks = [](void* u) { return static_cast<viewer*>(u)->now; };
        b.sleep = [](void* u, uint32_t ms) { static_cast<viewer*>(u)->now += ms; };
        b.poll = [](void* u, host_event* out) { return static_cast<viewer*>(u)->poll(out); };
        b.present = [](void* u, const uint8_t* page, const palette* pal) {
            static_cast<viewer*>(u)->present(page, pal);
        };
        host_use_backend(&b);
        run_viewer_with_tile_sets(&v, art.set.get(), TILE_SETS);
        host_use_backend(nullptr);
        EXPECT_FALSE(timed_out) << "the viewer did not end by itself";
        EXPECT_EQ(next, events.size()) << "events left undelivered";
    }
    bool poll(host_event* out) {
        uint32_t t = now - START;
        // What the SDL poll does for an exposed window.
        if (next_exposure < exposures.size() && exposures[next_exposure] <= t) {
            next_exposure++;
            host_picture_lost();
        }
        if (next < events.size() && events[next].at <= t) {
            *out = {events[next].kind, events[next].code};
            next++;
            return true;
        }
        if (t >= limit && !timed_out) {
            timed_out = true;
            *out = {HOST_QUIT, 0};
            return true;
        }
        return false;
    }
    void present(const uint8_t* page, const palette* pal) {
        EXPECT_EQ(pal, &art.set->palette);
        presents.push_back({now - START, v.level_index, v.scroll_column, v.held, v.anim, page, picture_hash(page)});
        if (!check_pages) return;
        const level_map* map = &art.set->levels[v.level_index];
        int pattern = TILE_SETS[v.level_index] ? SET1_PATTERN : 0;
        for (int py = 0; py < PLAY_H; py++)
            for (int px = 0; px < PLAY_W; px++)
                ASSERT_EQ(page[(PLAY_Y + py) * 320 + PLAY_X + px],
                          expected_map_pixel(map, 8 * v.scroll_column, v.anim, px, py, pattern))
                    << "level " << v.level_index << " column " << v.scroll_column << " at " << px << "," << py;
        EXPECT_EQ(page[0], 7);
        EXPECT_EQ(page[14 * 320 + 14], 8);
        EXPECT_EQ(page[20 * 320 + 230], 0);
    }
    void key(uint32_t at, uint8_t code, bool down = true) {
        events.push_back({at, down ? HOST_KEY_DOWN : HOST_KEY_UP, code});
    }
    const shown& at(uint32_t t) {
        for (const shown& s : presents)
            if (s.at >= t) return s;
        return presents.back();
    }
};

}  // namespace

TEST_F(viewer, EscapeAndQuitEndTheLoopAfterTheirPass) {
    key(50, KEY_ESCAPE);
    run(0);
    EXPECT_EQ(v.quit, 1);
    EXPECT_EQ(presents.size(), 11u);  // passes at 0, 5, ... 50
    EXPECT_EQ(presents.back().at, 50u);

    presents.clear(), events.clear(), next = 0;
    key(10, KEY_ESCAPE, false);  // releases and other keys change nothing
    key(10, 30);
    events.push_back({20, HOST_QUIT, 0});
    run(0);
    EXPECT_EQ(presents.size(), 5u);
    EXPECT_EQ(presents.back().level, 0);
    EXPECT_EQ(presents.back().column, 0);
}

TEST_F(viewer, PresentsTheLevelMapInThePlayfieldOnAlternatePages) {
    check_pages = true;
    key(10, KEY_RIGHT);
    key(100, KEY_UP);
    key(150, KEY_UP);
    key(200, KEY_UP);
    key(300, KEY_ESCAPE);
    run(0);
    ASSERT_GE(presents.size(), 3u);
    for (size_t i = 0; i + 2 < presents.size(); i++) {
        EXPECT_NE(presents[i].page, presents[i + 1].page);
        EXPECT_EQ(presents[i].page, presents[i + 2].page);
    }
    EXPECT_EQ(presents.back().level, 3);
}

TEST_F(viewer, UpAndDownStepThroughTheLevelsWithinOneToTwenty) {
    key(10, KEY_DOWN);
    for (uint32_t i = 0; i < 25; i++) key(20 + 5 * i, KEY_UP);
    key(200, KEY_DOWN);
    key(205, KEY_DOWN, false);
    key(210, KEY_ESCAPE);
    run(0);
    EXPECT_EQ(at(10).level, 0);
    EXPECT_EQ(at(20).level, 1);
    EXPECT_EQ(at(190).level, 19);
    EXPECT_EQ(v.level_index, 18);

    presents.clear(), events.clear(), next = 0;
    key(10, KEY_UP);
    key(20, KEY_ESCAPE);
    run(19);
    EXPECT_EQ(v.level_index, 19);
}

TEST_F(viewer, HeldArrowScrollsAtOnceAndThenEveryFortyMilliseconds) {
    key(100, KEY_RIGHT);
    key(500, KEY_RIGHT, false);
    key(700, KEY_ESCAPE);
    run(0);
    EXPECT_EQ(at(100).column, 1);
    EXPECT_EQ(at(115).column, 1);
    EXPECT_EQ(at(120).column, 2);
    EXPECT_EQ(at(480).column, 11);  // 1 at once, then at 120, 160, ..., 480
    EXPECT_EQ(at(500).held, 0);
    EXPECT_EQ(v.scroll_column, 11);
}

TEST_F(viewer, TilesAnimateEveryHundredAndTenMilliseconds) {
    key(1000, KEY_ESCAPE);
    run(0);
    for (const shown& s : presents) EXPECT_EQ(s.anim, s.at / 110) << s.at;
}

TEST_F(viewer, TwelveColumnMapHoldsTheArrowButNeverScrolls) {
    key(10, KEY_RIGHT);
    key(300, KEY_LEFT);
    key(600, KEY_ESCAPE);
    run(1);
    EXPECT_EQ(at(10).held, 1);
    EXPECT_EQ(at(300).held, -1);
    for (const shown& s : presents) EXPECT_EQ(s.column, 0);
}

TEST_F(viewer, RightWhileLeftIsHeldTakesOverAndItsReleaseStops) {
    key(10, KEY_LEFT);
    key(100, KEY_RIGHT);
    key(200, KEY_LEFT, false);
    key(300, KEY_RIGHT, false);
    key(600, KEY_ESCAPE);
    run(0);
    EXPECT_EQ(at(10).held, -1);
    EXPECT_EQ(at(95).column, 0);
    EXPECT_EQ(at(100).held, 1);
    EXPECT_EQ(at(100).column, 1);
    EXPECT_EQ(at(200).held, 1) << "releasing Left leaves Right held";
    EXPECT_EQ(at(300).held, 0);
    EXPECT_EQ(at(300).column, 6);  // at once, then at 120, 160, 200, 240, 280
    EXPECT_EQ(v.scroll_column, 6);
}

TEST_F(viewer, HeldRightStaysPutAtTheRightEnd) {
    key(10, KEY_RIGHT);
    key(1000, KEY_ESCAPE);
    run(2);  // 13 columns: the right end is column 2
    EXPECT_EQ(at(10).column, 1);
    EXPECT_EQ(at(40).column, 2);
    for (const shown& s : presents) EXPECT_LE(s.column, 2);
    EXPECT_EQ(v.scroll_column, 2);
    EXPECT_EQ(v.held, 1);

    presents.clear(), events.clear(), next = 0;
    key(10, KEY_RIGHT);
    key(12, KEY_RIGHT, false);
    key(40, KEY_LEFT);
    key(100, KEY_ESCAPE);
    run(0);
    EXPECT_EQ(at(40).column, 0) << "the left end stops a held Left";
}

TEST_F(viewer, SwitchingLevelsStartsAtColumnZeroAndKeepsScrolling) {
    key(10, KEY_RIGHT);
    key(90, KEY_UP);
    key(170, KEY_ESCAPE);
    run(3);
    EXPECT_EQ(at(85).column, 3);  // at once, 40, 80
    EXPECT_EQ(at(90).level, 4);
    EXPECT_EQ(at(90).column, 0);
    EXPECT_EQ(at(90).held, 1);
    EXPECT_EQ(v.scroll_column, 2);  // 120, 160
    EXPECT_EQ(v.level_index, 4);
}

// ---- the window's gate ---------------------------------------------------------

namespace {

// Level 6 of the fixture shows only tile 0, which has one frame: a still picture.
void make_still(test_art* art, int level) {
    level_map* map = &art->set->levels[level];
    for (int i = 0; i < map->width * MAP_ROWS; i++) map->tiles[i] = 0;
}

}  // namespace

TEST_F(viewer, TheGateShowsOnlyChangedPicturesAndTheScreenMatchesEveryPass) {
    make_still(&art, 5);
    struct run_case {
        const char* name;
        int level;
        bool keys;
        uint32_t max_shown;  // presents the gate lets through, at most, of 201
    } cases[] = {
        {"scrolling and animated", 0, true, 80},
        {"still", 5, false, 1},  // at 0 only
        {"still, scrolled and switched", 5, true, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        if (c.keys) {
            key(100, KEY_RIGHT);
            key(300, KEY_RIGHT, false);
            key(400, KEY_UP);
            key(450, KEY_DOWN);
        }
        key(1000, KEY_ESCAPE);
        gate = HOST_EVERY_PRESENT;
        presents.clear(), next = 0;
        run(c.level);
        std::vector<shown> every = presents;

        gate = HOST_WINDOW_GATE;
        presents.clear(), next = 0;
        host_present_counts before = host_presents();
        run(c.level);
        host_present_counts after = host_presents();
        std::vector<shown> gated = presents;

        EXPECT_EQ(after.shown - before.shown, gated.size());
        EXPECT_EQ(after.skipped - before.skipped, every.size() - gated.size()) << "each pass presents once";
        EXPECT_EQ(every.size(), 201u);
        EXPECT_LE(gated.size(), c.max_shown);
        // What the window shows after each pass is what it showed without the gate.
        size_t k = 0;
        for (const shown& s : every) {
            while (k + 1 < gated.size() && gated[k + 1].at <= s.at) k++;
            ASSERT_LE(gated[k].at, s.at);
            EXPECT_EQ(gated[k].picture, s.picture) << "at " << s.at << " ms";
        }
        // Every key had its effect just as without the gate.
        EXPECT_EQ(gated.back().level, every.back().level);
        EXPECT_EQ(gated.back().column, every.back().column);
    }
}

TEST_F(viewer, AnExposedWindowIsDrawnAgainAtOnce) {
    make_still(&art, 5);
    gate = HOST_WINDOW_GATE;
    exposures = {112, 118, 300};
    key(400, KEY_ESCAPE);
    run(5);
    std::vector<uint32_t> times;
    for (const shown& s : presents) times.push_back(s.at);
    // The passes at 115, 120 and 300 show the still picture again only
    // because the window lost it; time alone never does.
    EXPECT_EQ(times, (std::vector<uint32_t>{0, 115, 120, 300}));
}
