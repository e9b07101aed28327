// The viewer's level editor driven by host events, as the mouse and keys give
// them: painting, picking, undo and redo, columns, saving into the level's
// file alone, the questions before unsaved changes are lost, and the live
// check on the painted map.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/editor.h"
#include "app/level_report.h"
#include "host/keyboard.h"
#include "test_files.h"
#include "tree_snapshot.h"

namespace {

constexpr uint8_t KEY_E = 18, KEY_Y = 21, KEY_Z = 44, KEY_N = 49, KEY_INSERT = 82;

struct editing : testing::Test {
    temp_folder folder;
    std::string path = folder.file("assets");
    asset_set* set = nullptr;
    viewer_state v = {};
    std::unique_ptr<editor_state> e = std::make_unique<editor_state>();
    uint32_t now = 1000;

    void SetUp() override {
        std::filesystem::copy(BRIMWALD_BUILD_DIR "/assets", path, std::filesystem::copy_options::recursive);
        char msg[LOAD_MESSAGE_SIZE];
        set = load_assets(path.c_str(), LEVEL_TILE_SETS, msg, sizeof msg);
        ASSERT_NE(set, nullptr) << msg;
        *e = {};
        v.level_index = 1;  // level 2
        v.folder = path.c_str();
        send({HOST_KEY_DOWN, KEY_E, 0, 0});
        ASSERT_EQ(e->on, 1);
    }
    void TearDown() override { free_assets(set); }

    bool send(host_event ev) { return editor_event(e.get(), &v, set, LEVEL_TILE_SETS, path.c_str(), &ev, now += 10); }
    void key(uint8_t code) { send({HOST_KEY_DOWN, code, 0, 0}); }
    // The page pixel in the middle of a tile of the map, unscrolled.
    static int16_t tx(int column) { return int16_t(PLAY_X + TILE_SIZE * column + 8); }
    static int16_t ty(int row) { return int16_t(PLAY_Y + TILE_SIZE * row + 8); }
    void pick_from_palette(int tile) {
        for (int y = 0; y < 200; y++)
            for (int x = 208; x < 320; x++)
                if (editor_palette_tile(e.get(), set, LEVEL_TILE_SETS, x, y) == tile) {
                    send({HOST_POINTER_DOWN, HOST_BUTTON_LEFT, int16_t(x), int16_t(y)});
                    send({HOST_POINTER_UP, HOST_BUTTON_LEFT, int16_t(x), int16_t(y)});
                    return;
                }
        FAIL() << "tile " << tile << " is not in the palette";
    }
    void drag(int c0, int r0, int c1, int r1) {
        send({HOST_POINTER_MOVE, 0, tx(c0), ty(r0)});
        send({HOST_POINTER_DOWN, HOST_BUTTON_LEFT, tx(c0), ty(r0)});
        send({HOST_POINTER_MOVE, 0, tx(c1), ty(r1)});
        send({HOST_POINTER_UP, HOST_BUTTON_LEFT, tx(c1), ty(r1)});
    }
    uint8_t tile(int column, int row) const { return e->map.tiles[column * MAP_ROWS + row]; }
};

// The level's text with some tiles replaced, word for word: what the
// extractor's writer makes of the painted map.
std::string with_tiles(const std::string& text, const std::vector<std::vector<int>>& changes) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        rows.emplace_back();
        for (std::string w; words >> w;) rows.back().push_back(w);
    }
    for (const auto& c : changes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", c[2]);
        rows[size_t(c[1])][size_t(c[0])] = hex;
    }
    std::string out;
    for (const auto& r : rows) {
        for (size_t i = 0; i < r.size(); i++) out += (i ? " " : "") + r[i];
        out += "\n";
    }
    return out;
}

// A pattern painted by a click, a drag and a tile picked from the map with
// the right button, saved: the file holds exactly that, nothing else in the
// folder changed, and the set loads with it.
TEST_F(editing, APaintedPatternIsSavedIntoTheLevelsFileAlone) {
    std::string level = path + "/levels/lev02.txt", before = read_text(level);
    tree untouched = snapshot(path);
    pick_from_palette(0x13);
    EXPECT_EQ(e->picked, 0x13);
    drag(3, 2, 3, 2);             // a click
    drag(4, 3, 6, 3);             // a drag paints every tile it passes over, 5 too
    send({HOST_POINTER_MOVE, 0, tx(5), ty(3)});
    send({HOST_POINTER_DOWN, HOST_BUTTON_LEFT, tx(5), ty(4)});
    send({HOST_POINTER_MOVE, 0, tx(5), ty(5)});
    send({HOST_POINTER_UP, HOST_BUTTON_LEFT, tx(5), ty(5)});
    uint8_t ground = tile(0, 9);
    send({HOST_POINTER_DOWN, HOST_BUTTON_RIGHT, tx(0), ty(9)});  // picked from the map
    send({HOST_POINTER_UP, HOST_BUTTON_RIGHT, tx(0), ty(9)});
    EXPECT_EQ(e->picked, ground);
    drag(7, 1, 7, 1);
    EXPECT_EQ(e->dirty, 1);
    key(KEY_S);
    EXPECT_EQ(e->dirty, 0) << e->said;
    EXPECT_STREQ(e->said, "Saved levels/lev02.txt.");

    std::string expected = with_tiles(before, {{3, 2, 0x13}, {4, 3, 0x13}, {5, 3, 0x13}, {6, 3, 0x13}, {5, 4, 0x13},
                                               {5, 5, 0x13}, {7, 1, ground}});
    EXPECT_EQ(read_text(level), expected);
    untouched["levels/lev02.txt"] = expected;
    EXPECT_TRUE(snapshot(path) == untouched) << "something beside the level's file changed";
    char msg[LOAD_MESSAGE_SIZE];
    asset_set* again = load_assets(path.c_str(), LEVEL_TILE_SETS, msg, sizeof msg);
    ASSERT_NE(again, nullptr) << msg;
    EXPECT_EQ(std::memcmp(again->levels[1].tiles, e->map.tiles, sizeof e->map.tiles), 0);
    free_assets(again);
}

// Each stroke and each column step is one undo; a new change drops what was
// undone; undoing back to the saved state is no unsaved change.
TEST_F(editing, UndoAndRedoStepThroughStrokesAndColumns) {
    const level_map original = set->levels[1];
    pick_from_palette(0x02);
    drag(2, 1, 4, 1);
    level_map painted = e->map;
    send({HOST_POINTER_MOVE, 0, tx(6), ty(0)});
    key(KEY_INSERT);
    EXPECT_EQ(e->map.width, original.width + 1);
    for (int r = 0; r < MAP_ROWS; r++) {
        EXPECT_EQ(tile(6, r), original.tiles[6 * MAP_ROWS + r]);
        EXPECT_EQ(tile(7, r), original.tiles[6 * MAP_ROWS + r]) << "the copy goes in before";
        EXPECT_EQ(tile(original.width, r), original.tiles[(original.width - 1) * MAP_ROWS + r]);
    }
    key(KEY_Z);
    EXPECT_EQ(e->map.width, original.width);
    EXPECT_EQ(std::memcmp(e->map.tiles, painted.tiles, sizeof painted.tiles), 0);
    key(KEY_Z);
    EXPECT_EQ(std::memcmp(e->map.tiles, original.tiles, sizeof original.tiles), 0);
    EXPECT_EQ(e->dirty, 0) << "back where the file is";
    key(KEY_Z);  // nothing before the start
    EXPECT_EQ(std::memcmp(e->map.tiles, original.tiles, sizeof original.tiles), 0);
    key(KEY_Y);
    EXPECT_EQ(std::memcmp(e->map.tiles, painted.tiles, sizeof painted.tiles), 0);
    EXPECT_EQ(e->dirty, 1);
    drag(9, 9, 9, 9);  // a new stroke: the column step is gone for good
    key(KEY_Y);
    EXPECT_EQ(e->map.width, original.width);
    key(KEY_DELETE);  // the column under the pointer (9)
    EXPECT_EQ(e->map.width, original.width - 1);
    EXPECT_EQ(tile(9, 0), original.tiles[10 * MAP_ROWS + 0]);
    for (int r = 0; r < MAP_ROWS; r++) EXPECT_EQ(e->map.tiles[e->map.width * MAP_ROWS + r], 0);
}

TEST_F(editing, TheMapStaysTwelveToTwoHundredAndOneColumnsWide) {
    while (e->map.width > MIN_MAP_COLS) ASSERT_TRUE(editor_delete_column(e.get(), 0));
    EXPECT_FALSE(editor_delete_column(e.get(), 0));
    while (e->map.width < MAX_MAP_COLS) ASSERT_TRUE(editor_insert_column(e.get(), e->map.width - 1));
    EXPECT_FALSE(editor_insert_column(e.get(), 0));
    EXPECT_EQ(e->map.width, MAX_MAP_COLS);
    key(KEY_S);
    EXPECT_EQ(e->dirty, 0) << e->said;
}

// The lobby's set of 85 tiles takes two pages of the palette.
TEST_F(editing, PageKeysTurnThePaletteOfALongTileSet) {
    constexpr uint8_t KEY_PAGE_UP = 73, KEY_PAGE_DOWN = 81;
    key(KEY_DOWN);  // level 1, nothing unsaved
    ASSERT_EQ(e->level_index, 0);
    auto shown = [&](int tile) {
        for (int y = 0; y < 200; y++)
            for (int x = 208; x < 320; x++)
                if (editor_palette_tile(e.get(), set, LEVEL_TILE_SETS, x, y) == tile) return true;
        return false;
    };
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(84));
    key(KEY_PAGE_DOWN);
    EXPECT_TRUE(shown(84));
    EXPECT_FALSE(shown(0));
    pick_from_palette(84);
    EXPECT_EQ(e->picked, 84);
    key(KEY_PAGE_DOWN);  // no further than the last tile
    EXPECT_TRUE(shown(84));
    key(KEY_PAGE_UP);
    EXPECT_TRUE(shown(0));
}

// Unsaved changes are never dropped without a question: closing, Escape,
// leaving the editor and changing the level ask first.
TEST_F(editing, LeavingWithUnsavedChangesAsksFirst) {
    std::string level = path + "/levels/lev02.txt", before = read_text(level);
    // Nothing changed: no question.
    EXPECT_TRUE(send({HOST_KEY_DOWN, KEY_UP, 0, 0}));
    EXPECT_EQ(v.level_index, 2);
    EXPECT_EQ(e->level_index, 2);
    key(KEY_DOWN);
    ASSERT_EQ(e->level_index, 1);

    pick_from_palette(0x13);
    drag(3, 3, 3, 3);
    send({HOST_QUIT, 0, 0, 0});
    EXPECT_EQ(v.quit, 0);
    EXPECT_EQ(e->asking, EDITOR_ASK_QUIT);
    key(KEY_ESCAPE);  // goes on editing
    EXPECT_EQ(e->asking, EDITOR_ASK_NONE);
    EXPECT_EQ(v.quit, 0);

    key(KEY_UP);
    EXPECT_EQ(e->asking, EDITOR_ASK_LEVEL_UP);
    EXPECT_EQ(v.level_index, 1);
    key(KEY_S);  // saved, then on to level 3
    EXPECT_NE(read_text(level), before);
    EXPECT_EQ(v.level_index, 2);
    EXPECT_EQ(e->level_index, 2);
    EXPECT_EQ(e->dirty, 0);

    drag(3, 3, 3, 3);
    key(KEY_E);
    EXPECT_EQ(e->asking, EDITOR_ASK_LEAVE);
    key(KEY_N);  // dropped
    EXPECT_EQ(e->on, 0);
    EXPECT_EQ(read_text(path + "/levels/lev03.txt"), read_text(BRIMWALD_BUILD_DIR "/assets/levels/lev03.txt"));

    key(KEY_E);
    drag(3, 3, 3, 3);
    key(KEY_ESCAPE);
    EXPECT_EQ(e->asking, EDITOR_ASK_QUIT);
    key(KEY_N);
    EXPECT_EQ(v.quit, 1);
}

// A wall painted over level 2's door: the live check marks the door where
// brimwald_view --check names it once the map is saved, and the mark is
// drawn on that tile.
TEST_F(editing, AWallOverADoorShowsTheChecksMarkWhereTheCheckNamesIt) {
    auto work = std::make_unique<reach_search>();
    editor_check_if_due(e.get(), set, work.get(), now);
    EXPECT_EQ(e->findings.count, 0);
    pick_from_palette(0x01);  // solid
    drag(5, 6, 5, 7);
    editor_check_if_due(e.get(), set, work.get(), now);
    std::vector<std::string> marks;
    for (int i = 0; i < e->findings.count; i++) {
        char line[512];
        format_finding(&e->findings.items[i], line, sizeof line);
        marks.push_back(line);
    }
    ASSERT_FALSE(marks.empty());
    key(KEY_S);
    char* output = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&output, &size);
    report_levels(path.c_str(), 1u << 1, out);
    std::fclose(out);
    std::string printed(output, size);
    std::free(output);
    for (const std::string& m : marks) EXPECT_NE(printed.find(m + "\n"), std::string::npos) << m << "\n" << printed;
    EXPECT_NE(printed.find("level 2, column 5, row 6: error: object 1 (a door to warp 5) lies inside the solid tile"),
              std::string::npos)
        << printed;

    auto s = std::make_unique<screen>();
    screen_clear(s.get());
    set_drawing_page(s.get(), 0);
    editor_draw(s.get(), e.get(), set, LEVEL_TILE_SETS, &v);
    const uint8_t* page = s->pages[0];
    const int x = PLAY_X + TILE_SIZE * 5, y = PLAY_Y + TILE_SIZE * 6;
    EXPECT_EQ(page[y * 320 + x], 12) << "an error's mark, light red, round the tile";
    EXPECT_EQ(page[(y + TILE_SIZE - 1) * 320 + x + TILE_SIZE - 1], 12);
    EXPECT_EQ(page[(y + TILE_SIZE + 4) * 320 + x + 8 + 2 * TILE_SIZE], 0) << "nothing on a tile without a finding";
}

}  // namespace
