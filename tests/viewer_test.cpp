// The level viewer's keys and timing, run on a scripted host with a virtual clock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/viewer.h"
#include "host/host.h"
#include "host/keyboard.h"
#include "render/render.h"
#include "test_art.h"
#include "test_files.h"
#include "tree_snapshot.h"

namespace {

constexpr uint32_t START = 0xFFFFFF00u;  // the clock wraps during every run

struct timed_event {
    uint32_t at;  // ms after the start
    int32_t kind;
    uint8_t code;
    int16_t x = 0, y = 0;  // a pointer's
};

struct shown {
    uint32_t at;
    int32_t level, column, held;
    uint32_t anim;
    const uint8_t* page;
    uint64_t picture;  // a hash of the page's pixels
    std::string problem;
    uint32_t reloads;
    std::vector<uint8_t> pixels;  // with keep_pixels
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
    // A loaded folder to show and follow in place of the hand-made set.
    const asset_set* folder_set = nullptr;
    const char* folder = nullptr;
    std::function<void(uint32_t t)> at_poll;  // ms after the start
    bool keep_pixels = false;
    // The folder did not load at the start-up: the viewer gets no set, this message.
    bool start_broken = false;
    std::string first_problem;

    void SetUp() override {
        add_tile_set(&art, 0, 9);
        add_tile_set(&art, 1, 5, SET1_PATTERN);
        for (int l = 0; l < LEVEL_COUNT; l++)
            fill_level(&art.set->levels[l], level_width(l), TILE_SETS[l] ? 5 : 9, l);
    }

    void run(int level) {
        v = {};
        v.level_index = level;
        v.folder = folder;
        std::snprintf(v.problem, sizeof v.problem, "%s", first_problem.c_str());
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
        if (start_broken)
            run_viewer(&v, nullptr);
        else if (folder_set)
            run_viewer(&v, folder_set);
        else
            run_viewer_with_tile_sets(&v, art.set.get(), TILE_SETS);
        host_use_backend(nullptr);
        EXPECT_FALSE(timed_out) << "the viewer did not end by itself";
        EXPECT_EQ(next, events.size()) << "events left undelivered";
    }
    bool poll(host_event* out) {
        uint32_t t = now - START;
        if (at_poll) at_poll(t);
        // What the SDL poll does for an exposed window.
        if (next_exposure < exposures.size() && exposures[next_exposure] <= t) {
            next_exposure++;
            host_picture_lost();
        }
        if (next < events.size() && events[next].at <= t) {
            *out = {events[next].kind, events[next].code, events[next].x, events[next].y};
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
        if (!folder_set && !start_broken) {
            EXPECT_EQ(pal, &art.set->palette);
        }
        presents.push_back({now - START, v.level_index, v.scroll_column, v.held, v.anim, page, picture_hash(page),
                            v.problem, v.reloads, {}});
        if (keep_pixels) presents.back().pixels.assign(page, page + 320 * 200);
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

// ---- following the files, and what O and G show ------------------------------

namespace {

// A copy of the open assets that a test may edit; each edit gets a
// modification time of its own, as edits a second apart would.
struct edited_assets {
    temp_folder folder;
    std::string path;
    asset_set* set = nullptr;
    long stamp = 1700000000;
    edited_assets() : path(folder.path + "/assets") {
        std::filesystem::copy(BRIMWALD_BUILD_DIR "/assets", path, std::filesystem::copy_options::recursive);
        char msg[LOAD_MESSAGE_SIZE];
        set = load_assets(path.c_str(), LEVEL_TILE_SETS, msg, sizeof msg);
        EXPECT_NE(set, nullptr) << msg;
    }
    ~edited_assets() { free_assets(set); }
    void write(const std::string& name, const std::string& text) {
        std::string file = path + "/" + name;
        write_text(file, text);
        timespec times[2] = {{stamp, 0}, {stamp, 0}};
        stamp += 10;
        utimensat(AT_FDCWD, file.c_str(), times, 0);
    }
};

bool same_outside_band(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int band_rows) {
    for (int y = PLAY_Y + band_rows; y < PLAY_Y + PLAY_H; y++)
        for (int x = PLAY_X; x < PLAY_X + PLAY_W; x++)
            if (a[y * 320 + x] != b[y * 320 + x]) return false;
    return true;
}

}  // namespace

// An edited map is drawn again within a second at the same scroll; a broken
// manifest puts the loader's message over the last good picture until it is
// mended; nothing is written into the folder.
TEST_F(viewer, FollowsTheFilesAndShowsWhatDoesNotLoad) {
    edited_assets assets;
    ASSERT_NE(assets.set, nullptr);
    std::string level2 = read_text(assets.path + "/levels/lev02.txt");
    std::string manifest = read_text(assets.path + "/manifest.jsn");
    std::string flat;  // level 2 with every tile of row 0 in place of the rest
    {
        std::string first = level2.substr(0, level2.find('\n') + 1);
        for (int r = 0; r < MAP_ROWS; r++) flat += first;
    }
    tree before;
    char expected[LOAD_MESSAGE_SIZE] = "";
    folder_set = assets.set;
    folder = assets.path.c_str();
    keep_pixels = true;
    at_poll = [&](uint32_t t) {
        static uint32_t done = 0;  // the steps taken, so each runs once
        if (t == 0) done = 0;
        if (done == 0 && t >= 400) assets.write("levels/lev02.txt", flat), done = 1;
        if (done == 1 && t >= 1500) assets.write("manifest.jsn", "{"), done = 2;
        if (done == 2 && t >= 2000) {
            EXPECT_EQ(load_assets(assets.path.c_str(), LEVEL_TILE_SETS, expected, sizeof expected), nullptr);
            done = 3;
        }
        if (done == 3 && t >= 2500) {
            assets.write("manifest.jsn", manifest);
            before = snapshot(assets.path);
            done = 4;
        }
    };
    key(10, KEY_RIGHT);
    key(200, KEY_RIGHT, false);
    key(3200, KEY_ESCAPE);
    run(1);

    const shown& edited = at(380);
    EXPECT_GT(edited.column, 2);
    EXPECT_EQ(at(995).reloads, 0u) << "not before the second is up";
    const shown& reloaded = at(1005);
    EXPECT_EQ(reloaded.reloads, 1u);
    EXPECT_EQ(reloaded.column, edited.column) << "the same scroll";
    EXPECT_NE(reloaded.picture, edited.picture) << "the edited map is drawn";

    const shown& broken = at(2005);
    std::string message = broken.problem;
    EXPECT_EQ(message, expected);
    EXPECT_EQ(broken.reloads, 1u);
    EXPECT_NE(broken.picture, reloaded.picture) << "the message is drawn";
    EXPECT_TRUE(same_outside_band(broken.pixels, at(1990).pixels, 40)) << "the last good picture stays underneath";
    EXPECT_EQ(at(2995).problem, message) << "until it is mended";

    const shown& mended = at(3005);
    EXPECT_EQ(mended.problem, "");
    EXPECT_EQ(mended.reloads, 2u);
    EXPECT_EQ(mended.picture, reloaded.picture);
    EXPECT_TRUE(snapshot(assets.path) == before) << "the viewer wrote into the folder";
}

// O frames each fixed object with its number and G draws the tile grid; a
// second press takes each away again. Files that stay as they were are not
// loaded again.
TEST_F(viewer, OAndGMarkTheObjectsAndTheGrid) {
    edited_assets assets;
    ASSERT_NE(assets.set, nullptr);
    folder_set = assets.set;
    folder = assets.path.c_str();
    keep_pixels = true;
    key(100, KEY_O);
    key(200, KEY_O);
    key(300, KEY_G);
    key(400, KEY_G);
    key(3500, KEY_ESCAPE);
    run(1);
    EXPECT_EQ(v.reloads, 0u);
    const std::vector<uint8_t>& plain = at(50).pixels;
    // Level 2's first object, a door at column 10, row 106: its frame's corner.
    int door = (PLAY_Y + 106) * 320 + PLAY_X + 8 * 10;
    // A grid line: the left edge of tile column 2, on an even row.
    int line = (PLAY_Y + 40) * 320 + PLAY_X + 32;
    EXPECT_EQ(at(150).pixels[door], 11);
    EXPECT_NE(plain[door], 11);
    EXPECT_EQ(at(350).pixels[line], 15);
    EXPECT_NE(plain[line], 15);
    EXPECT_EQ(at(250).picture, at(50).picture);
    EXPECT_EQ(at(450).picture, at(50).picture);
}

// A folder that does not load at the start is shown all the same: its
// message on a black map, followed until a save mends it.
TEST_F(viewer, StartsOnAFolderThatDoesNotLoadAndFollowsItUntilItDoes) {
    edited_assets assets;
    ASSERT_NE(assets.set, nullptr);
    std::string manifest = read_text(assets.path + "/manifest.jsn");
    assets.write("manifest.jsn", "{");
    char expected[LOAD_MESSAGE_SIZE] = "";
    ASSERT_EQ(load_assets(assets.path.c_str(), LEVEL_TILE_SETS, expected, sizeof expected), nullptr);
    start_broken = true;
    first_problem = expected;
    folder = assets.path.c_str();
    keep_pixels = true;
    at_poll = [&](uint32_t t) {
        if (t >= 1500 && read_text(assets.path + "/manifest.jsn") != manifest) assets.write("manifest.jsn", manifest);
    };
    key(10, KEY_RIGHT);  // nothing to scroll yet
    key(20, KEY_RIGHT, false);
    key(100, KEY_UP);    // a level can be chosen all the same
    key(3000, KEY_ESCAPE);
    run(0);

    const shown& broken = at(1200);
    EXPECT_EQ(broken.problem, expected);
    EXPECT_EQ(broken.column, 0);
    EXPECT_EQ(broken.level, 1);
    EXPECT_EQ(broken.reloads, 0u);
    std::vector<uint8_t> black(320 * 200, 0);
    EXPECT_TRUE(same_outside_band(broken.pixels, black, 40)) << "black below the message";
    EXPECT_FALSE(same_outside_band(broken.pixels, black, 0)) << "the message is drawn";

    const shown& mended = at(2005);
    EXPECT_EQ(mended.problem, "");
    EXPECT_EQ(mended.reloads, 1u);
    EXPECT_FALSE(same_outside_band(mended.pixels, black, 40)) << "level 2's map is drawn";
    EXPECT_EQ(mended.level, 1);
}

// The status panels tell the level, its width and scroll, and the tile
// under the pointer with its attribute.
TEST_F(viewer, TheStatusSaysWhereTheViewIsAndWhatThePointerIsOver) {
    const asset_set* set = art.set.get();
    art.set->tile_sets[1].tiles[1].attribute = 5;  // what level 3 has at column 2, row 9
    struct {
        const char* name;
        int level, scroll, x, y;
        bool loaded;
        std::vector<std::string> lines;
    } cases[] = {
        {"level 1 at its start", 0, 0, 0, 0, true,
         {"level 1", "40 columns", "scroll 0 of 56", "no tile pointed at", ""}},
        {"the top-left tile", 0, 0, PLAY_X, PLAY_Y, true,
         {"level 1", "40 columns", "scroll 0 of 56", "column 0, row 0", "tile 00 scenery"}},
        // Scrolled by 3 columns of 8 pixels: pixel 40 of the map is tile column 2 (pixels 32 to 47).
        {"scrolled, the pointer further in", 2, 3, PLAY_X + 16, PLAY_Y + 16 * 9 + 15, true,
         {"level 3", "13 columns", "scroll 3 of 2", "column 2, row 9", "tile 01 deadly"}},
        {"the last pixel of the map", 1, 0, PLAY_X + PLAY_W - 1, PLAY_Y + PLAY_H - 1, true,
         {"level 2", "12 columns", "scroll 0 of 0", "column 11, row 9", ""}},
        {"just off the map", 1, 0, PLAY_X + PLAY_W, PLAY_Y, true,
         {"level 2", "12 columns", "scroll 0 of 0", "no tile pointed at", ""}},
        {"nothing loaded", 4, 0, PLAY_X, PLAY_Y, false, {"level 5", "not loaded", "", "no tile pointed at", ""}},
    };
    for (const auto& c : cases) {
        viewer_state st = {};
        st.level_index = c.level;
        st.scroll_column = c.scroll;
        st.pointer_x = int16_t(c.x);
        st.pointer_y = int16_t(c.y);
        st.show_grid = 1;
        viewer_status out;
        viewer_status_of(&st, c.loaded ? set : nullptr, TILE_SETS, &out);
        for (size_t i = 0; i < c.lines.size(); i++) {
            if (i == 4 && c.lines[i].empty()) continue;  // the tile's number depends on the made-up map
            EXPECT_EQ(out.lines[i], c.lines[i]) << c.name << ", line " << i;
        }
        EXPECT_STREQ(out.lines[5], "G grid on") << c.name;
        EXPECT_STREQ(out.lines[6], "O objects off") << c.name;
    }
}

// The pointer's moves reach the viewer (and only while it runs), and the
// status panel shows the tile under it.
TEST_F(viewer, ThePointerMovesTheStatus) {
    keep_pixels = true;
    events.push_back({100, HOST_POINTER_MOVE, 0, int16_t(PLAY_X + 40), int16_t(PLAY_Y + 70)});
    events.push_back({200, HOST_POINTER_DOWN, HOST_BUTTON_LEFT, int16_t(PLAY_X + 70), int16_t(PLAY_Y + 20)});
    key(300, KEY_ESCAPE);
    EXPECT_FALSE(host_pointer_taken());
    run(0);
    EXPECT_FALSE(host_pointer_taken()) << "given back";
    EXPECT_EQ(v.pointer_x, PLAY_X + 70);
    EXPECT_EQ(v.pointer_y, PLAY_Y + 20);
    viewer_status out;
    viewer_status_of(&v, art.set.get(), TILE_SETS, &out);
    EXPECT_STREQ(out.lines[3], "column 4, row 1");
    auto panel_differs = [&](uint32_t a, uint32_t b) {
        for (int y = 76; y < 98; y++)
            for (int x = 224; x < 304; x++)
                if (at(a).pixels[y * 320 + x] != at(b).pixels[y * 320 + x]) return true;
        return false;
    };
    EXPECT_TRUE(panel_differs(50, 150));
    EXPECT_TRUE(panel_differs(150, 250));
    EXPECT_FALSE(panel_differs(250, 290));
}
