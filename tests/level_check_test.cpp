// The level check: nothing to say about the open assets, and each finding on
// a small deliberately broken level, line for line; brimwald_view --check on
// a folder with a level file that does not load.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/level_report.h"
#include "game/level.h"
#include "game/level_check.h"
#include "test_files.h"
#include "tree_snapshot.h"

namespace {

// Hands the same search object to every check, made on the first call and kept until the process
// ends. Nothing here resets it between calls, so check_level has to cope with what an earlier
// check left in it.
reach_search* work() {
    static reach_search* r = new reach_search;
    return r;
}

// ASSERT_NE returns without a value and so cannot be used in a function that returns one. The
// failure is only recorded here, and each test must stop on null itself before it uses the set.
const asset_set* open_set() {
    std::string message;
    const asset_set* set = open_assets_once(&message);
    EXPECT_NE(set, nullptr) << message;
    return set;
}

// Levels count from 1. The findings start zeroed, so count covers just this check, and the lines
// keep the order in which check_level stored them.
std::vector<std::string> findings_of(const asset_set* set, int level) {
    auto out = std::make_unique<level_findings>();
    *out = {};
    check_level(set, level, work(), out.get());
    std::vector<std::string> lines;
    for (int i = 0; i < out->count; i++) {
        char line[512];
        format_finding(&out->items[i], line, sizeof line);
        lines.push_back(line);
    }
    return lines;
}

// An empty list gives an empty string, which lets a test compare with "" and still show every
// finding when it fails.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

// The first tile of the level's tile set with that attribute.
uint8_t tile_with(const asset_set* set, int level, int attribute) {
    // Two steps lead to the tiles: the level number, less one, picks an entry of LEVEL_TILE_SETS,
    // and that entry picks the tile set.
    const tile_set* tiles = &set->tile_sets[LEVEL_TILE_SETS[level - 1]];
    for (int t = 0; t < tiles->tile_count; t++)
        if (tiles->tiles[t].attribute == attribute) return uint8_t(t);
    // ADD_FAILURE does not stop the test. The 0 returned after it only lets the edit run on in a
    // case that has already failed.
    ADD_FAILURE() << "level " << level << " has no tile of attribute " << attribute;
    return 0;
}

// Writes only the first width columns; tiles beyond them keep their old values. The width must fit
// the map's array.
void fill(level_map* map, int width, uint8_t tile) {
    map->width = width;
    for (int i = 0; i < width * MAP_ROWS; i++) map->tiles[i] = tile;
}
// Tiles are stored column by column. With 10 rows, column 5, row 9 is entry 5 * 10 + 9 = 59.
void set_tile(level_map* map, int col, int row, uint8_t tile) { map->tiles[col * MAP_ROWS + row] = tile; }

TEST(LevelCheck, TheOpenAssetsHaveNothingToSay) {
    const asset_set* set = open_set();
    ASSERT_NE(set, nullptr);
    for (int n = 1; n <= LEVEL_COUNT; n++) EXPECT_EQ(joined(findings_of(set, n)), "") << "level " << n;
}

// An edited level, and a line the check must print for it.
struct broken_level {
    const char* name;
    // Counts from 1. It names both the map that is edited and the level that is checked.
    int level;
    // Works on a copy of the assets. The set is passed so that an edit can look up tiles by
    // attribute instead of fixing their numbers.
    std::function<void(asset_set* set, level_map* map)> edit;
    // Has to match one finding exactly, while further findings are allowed. Null means the line
    // depends on the map's width and is built in the loop.
    const char* line;
};

TEST(LevelCheck, EachBrokenLevelGetsItsLine) {
    const asset_set* open = open_set();
    ASSERT_NE(open, nullptr);
    const broken_level cases[] = {
        {"the lobby cut to 12 columns", 1, [](asset_set*, level_map* m) { m->width = 12; },
         "level 1, column 32, row 4: error: a new game starts past the lobby's width of 12 columns and walks "
         "straight on to level 2"},
        {"the lobby's doors cut off with it", 1, [](asset_set*, level_map* m) { m->width = 12; },
         "level 1, column 32, row 6: error: object 1 (a door to warp 1) lies past the map's width of 12 columns"},
        {"level 14 cut to 12 columns", 14, [](asset_set*, level_map* m) { m->width = 12; },
         "level 14, column 143, row 7: error: level 13's door (object 5, warp 11) enters past the map's width of "
         "12 columns"},
        {"level 2 solid everywhere", 2,
         [](asset_set* s, level_map* m) { fill(m, m->width, tile_with(s, 2, ATTRIBUTE_SOLID)); },
         "level 2, column 5, row 7: error: level 1's door (object 1, warp 1) enters inside the solid tile at "
         "column 5, row 6"},
        {"level 2 solid everywhere, a door in the rock", 2,
         [](asset_set* s, level_map* m) { fill(m, m->width, tile_with(s, 2, ATTRIBUTE_SOLID)); },
         "level 2, column 5, row 6: error: object 1 (a door to warp 5) lies inside the solid tile at column 5, "
         "row 6"},
        {"level 2 with no floor", 2, [](asset_set*, level_map* m) { fill(m, m->width, 0); },
         "level 2, column 5, row 7: error: level 1's door (object 1, warp 1) has no floor below it: the player "
         "falls out of the map"},
        {"level 20 cut to 12 columns", 20, [](asset_set*, level_map* m) { m->width = 12; },
         "level 20, column 32, row 5: error: object 1 (the final boss) lies past the map's width of 12 columns"},
        {"level 8 cut to 12 columns: the passage", 8, [](asset_set*, level_map* m) { m->width = 12; },
         "level 8, column 15, row 6: error: level 8's passage (columns 15 to 17) lies past the map's width of 12 "
         "columns: the way on never opens"},
        {"level 8 cut to 12 columns: the boss", 8, [](asset_set*, level_map* m) { m->width = 12; },
         "level 8, column 15, row 6: error: object 1 (the hopping boss) lies past the map's width of 12 columns"},
        {"a floor of deadly tiles", 2,
         [](asset_set* s, level_map* m) {
             // Clears the level first, so that the deadly bottom row is the only thing a player
             // coming from the door can land on.
             fill(m, m->width, 0);
             for (int c = 0; c < m->width; c++) set_tile(m, c, 9, tile_with(s, 2, ATTRIBUTE_DEADLY));
         },
         "level 2, column 5, row 7: warning: every way from level 1's door (object 1, warp 1) leads into deadly "
         "tiles (the deadly tile at column 5, row 9)"},
        {"a flat floor under an item that hangs too high", 2,
         [](asset_set* s, level_map* m) {
             fill(m, m->width, 0);
             // With only row 9 solid there is nothing to climb on, and the item at row 3 hangs six
             // rows above the floor.
             for (int c = 0; c < m->width; c++) set_tile(m, c, 9, tile_with(s, 2, ATTRIBUTE_SOLID));
         },
         "level 2, column 28, row 3: warning: object 3 (an item) is out of the player's reach"},
        {"a wall from top to bottom", 2,
         [](asset_set* s, level_map* m) {
             // The wall fills every row, leaving no gap to jump or walk through, so the columns
             // right of 40 are cut off from the left edge.
             for (int r = 0; r < MAP_ROWS; r++) set_tile(m, 40, r, tile_with(s, 2, ATTRIBUTE_SOLID));
         },
         nullptr},  // the line names the width: filled in below
        {"a jump over spikes that lands in a pit off the screen", 2,
         [](asset_set* s, level_map* m) {
             uint8_t ground = tile_with(s, 2, ATTRIBUTE_SOLID), spikes = tile_with(s, 2, ATTRIBUTE_DEADLY);
             fill(m, 40, 0);
             for (int c = 0; c < 40; c++) {
                 // Columns 20 and 21 are the danger, 22 and 23 a short landing, 24 to 29 the pit.
                 // A jump from column 17 that clears the spikes can overshoot the landing.
                 bool spike = c >= 20 && c <= 21, pit = c >= 24 && c <= 29;
                 set_tile(m, c, 8, spike || pit ? 0 : ground);
                 // Column 20 gets air at row 8 and spikes at row 9, column 22 ground in both, and
                 // column 24 nothing in either, so that a fall there leaves the map.
                 set_tile(m, c, 9, spike ? spikes : pit ? 0 : ground);
             }
         },
         "level 2, column 17, row 7: warning: a jump to the right from here (Up held 5 frames) clears a danger and "
         "falls into the pit at columns 24 to 29, which the screen did not show"},
        {"a flame over a hole", 4,
         [](asset_set*, level_map* m) {
             // Empties the whole column, not just the tile under the flame, because ground further
             // down would still be ground below it.
             for (int r = 0; r < MAP_ROWS; r++) set_tile(m, 15, r, 0);
         },
         "level 4, column 15, row 5: warning: object 1 (a flame) stands in the air with no ground below it"},
        {"a door lifted off the ground", 2,
         [](asset_set*, level_map* m) {
             for (int r = 6; r < MAP_ROWS; r++) set_tile(m, 5, r, 0), set_tile(m, 6, r, 0);
             // Puts ground back under both columns at row 9 only, copied from the untouched column
             // 7. Row 8 stays open, which is the gap of one 16-pixel row that the expected line
             // reports.
             set_tile(m, 5, 9, m->tiles[7 * MAP_ROWS + 9]), set_tile(m, 6, 9, m->tiles[7 * MAP_ROWS + 9]);
         },
         "level 2, column 5, row 6: warning: object 1 (a door to warp 5) stands in the air, 16 pixels above the "
         "ground"},
    };
    for (const broken_level& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits a fresh copy: the open set is shared with the other tests, and one
        // case's damage must not show up in the next.
        auto set = std::make_unique<asset_set>(*open);
        level_map* map = &set->levels[c.level - 1];
        c.edit(set.get(), map);
        // The width is read after the edit has run. The last column is width - 1, since columns
        // count from 0.
        std::string line = c.line ? c.line
                                  : "level 2, column " + std::to_string(map->width - 1) +
                                        ", row 7: warning: the right edge is out of the player's reach from the left edge";
        std::vector<std::string> lines = findings_of(set.get(), c.level);
        // Looks for the whole line among the findings. One edit can cause several, which is why
        // some edits appear in two cases with different lines.
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << "the check printed:\n" << joined(lines);
    }
}

// Maps of any width and any tiles, as an author's edits may make them: the
// check runs to its end on each (under the sanitizers, within its arrays) and
// every line names the level and a place on it.
TEST(LevelCheck, AnyMapIsCheckedToTheEnd) {
    const asset_set* open = open_set();
    ASSERT_NE(open, nullptr);
    auto set = std::make_unique<asset_set>(*open);
    // A fixed seed gives the same maps on every run, so a failing round can be repeated.
    uint32_t random = 12345;
    // Gives a number from 0 to n - 1; n must not be 0. The multiplication wraps at 32 bits, and
    // the shift drops the low bits, which repeat soonest in such a generator. The first call steps
    // 12345 to 3554416254 and takes the remainder of 13884438.
    auto next = [&random](uint32_t n) {
        random = random * 1103515245u + 12345u;
        return (random >> 8) % n;
    };
    for (int round = 0; round < 6; round++) {
        int level = 1 + int(next(LEVEL_COUNT));
        SCOPED_TRACE("round " + std::to_string(round) + ", level " + std::to_string(level));
        level_map* map = &set->levels[level - 1];
        *map = {};
        // The + 1 makes MAX_MAP_COLS itself a possible width, so both limits can occur.
        map->width = MIN_MAP_COLS + int(next(MAX_MAP_COLS - MIN_MAP_COLS + 1));
        // Bounds the random tile numbers below, so that each one exists in this level's own tile
        // set.
        int tiles = set->tile_sets[LEVEL_TILE_SETS[level - 1]].tile_count;
        // Mostly sky, some of every other tile, so that ground, walls and spikes all occur.
        for (int i = 0; i < map->width * MAP_ROWS; i++) map->tiles[i] = next(3) == 0 ? uint8_t(next(uint32_t(tiles))) : 0;
        auto out = std::make_unique<level_findings>();
        *out = {};
        check_level(set.get(), level, work(), out.get());
        for (int i = 0; i < out->count; i++) {
            const level_finding& f = out->items[i];
            EXPECT_EQ(f.level, level);
            EXPECT_GE(f.column, 0);
            // The bound is the widest possible map, not this map's width: an object or a door's
            // entry past the width is reported at its own column, as with column 143 on a map of
            // 12.
            EXPECT_LT(f.column, MAX_MAP_COLS);
            EXPECT_GE(f.row, 0);
            EXPECT_LT(f.row, MAP_ROWS);
            EXPECT_NE(f.what[0], 0);
        }
        *map = open->levels[level - 1];
    }
}

// Bit n - 1 of levels asks for level n. The return value of report_levels goes to status, the
// printed text to the caller.
std::string report_of(const std::string& folder, uint32_t levels, int* status) {
    char* output = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&output, &size);
    *status = report_levels(folder.c_str(), levels, out);
    // The stream must be closed before output and size are read; until a flush or close they need
    // not hold the final text. The buffer then belongs to the caller, who frees it.
    std::fclose(out);
    std::string printed(output, size);
    std::free(output);
    return printed;
}

// A level that does not load is reported with the loader's own message,
// once, and each of its faults at its place; the other levels are still
// checked, and the folder is left as it was.
TEST(LevelCheck, TheReportGoesOnPastALevelThatDoesNotLoad) {
    temp_folder folder;
    std::filesystem::copy(BRIMWALD_BUILD_DIR "/assets", folder.path, std::filesystem::copy_options::recursive);
    std::string level3 = folder.file("levels/lev03.txt");
    // One row of two tiles breaks two rules at once, the row's length and the number of rows, and
    // the report has to place both.
    write_text(level3, "00 00\n");
    char expected[LOAD_MESSAGE_SIZE];
    // Loads the broken folder directly to get the loader's own words, so the test does not repeat
    // them and follows any change to them.
    ASSERT_EQ(load_assets(folder.path.c_str(), LEVEL_TILE_SETS, expected, sizeof expected), nullptr);
    // And one finding beside it, on a level that did load.
    std::string level14 = folder.file("levels/lev14.txt");
    std::string text = read_text(level14), cut;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        // A tile takes two digits and a space, so 12 tiles without the last space are 12 * 3 - 1 =
        // 35 characters. This needs rows longer than that; a shorter one would bring its line
        // break along.
        cut += text.substr(start, 12 * 3 - 1) + "\n";
        // A last line without a line break gives npos; jumping to the end of the text then stops
        // the loop.
        start = end == std::string::npos ? text.size() : end + 1;
    }
    write_text(level14, cut);
    // Taken after the test's own edits, so that any difference later comes from the report.
    tree before = snapshot(folder.path);

    char* output = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&output, &size);
    // 0x7 shifted by 1 sets bits 1 to 3, levels 2 to 4; 0x3 shifted by 12 sets bits 12 and 13,
    // levels 13 and 14.
    const uint32_t levels_2_to_4_13_14 = 0x7u << 1 | 0x3u << 12;
    int status = report_levels(folder.path.c_str(), levels_2_to_4_13_14, out);
    std::fclose(out);
    std::string printed(output, size);
    std::free(output);

    EXPECT_EQ(status, 1);
    std::string loader_line = "level 3: the game says: " + std::string(expected) + "\n";
    EXPECT_NE(printed.find(loader_line), std::string::npos) << printed;
    // Searches again from one character past the first hit. If there was no hit, npos + 1 wraps to
    // 0 and this passes, but the expectation before it has already failed.
    EXPECT_EQ(printed.find(loader_line, printed.find(loader_line) + 1), std::string::npos) << "said once";
    EXPECT_NE(printed.find("level 14, column 143, row 7: error: level 13's door (object 5, warp 11) enters past "
                           "the map's width of 12 columns\n"),
              std::string::npos)
        << printed;
    // Then each fault of that level at its place, beside the loader's line.
    EXPECT_NE(printed.find(loader_line + "level 3, column 2, row 0: error: row 0 has 2 tiles, fewer than the 12 a row "
                                         "needs\nlevel 3, column 0, row 1: error: the text ends after row 0: a level "
                                         "has 10 rows, 0 to 9\n"),
              std::string::npos)
        << printed;
    // The level that did not load counts among the five. The leading line break makes sure the
    // summary is a line of its own.
    EXPECT_NE(printed.find("\n5 levels checked: 13 errors, 0 warnings\n"), std::string::npos) << printed;
    EXPECT_TRUE(snapshot(folder.path) == before) << "the check wrote into the folder";

    // Only the levels named are checked; a clean one passes.
    out = open_memstream(&output, &size);
    // Bit 1 is level 2. Levels 3 and 14 are still broken in the folder, so a status of 0 shows
    // that the mask keeps them out.
    status = report_levels(folder.path.c_str(), 1u << 1, out);
    std::fclose(out);
    printed.assign(output, size);
    std::free(output);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed, "1 level checked: 0 errors, 0 warnings\n");

    // A level with no text to place its faults in is the loader's error alone.
    std::filesystem::remove(level3);
    // A directory under the file's name exists but cannot be read as text. The file has to go
    // first, or the directory could not be made.
    std::filesystem::create_directory(level3);
    printed = report_of(folder.path, 1u << 2, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(printed, "level 3: error: " + level3 + ": cannot read this level (it is not a regular file)\n"
                       "1 level checked: 1 error, 0 warnings\n");
}

// A folder that plays here but reaches outside itself breaks when passed on:
// each such name is a warning, also when the load stops at the missing file.
TEST(LevelCheck, FilesOutsideTheFolderAreWarnedAbout) {
    temp_folder outer;
    // The assets lie one level down in the temporary folder, so that "../" leaves them but still
    // ends inside what the test owns.
    std::string folder = outer.file("mine");
    std::filesystem::copy(BRIMWALD_BUILD_DIR "/assets", folder, std::filesystem::copy_options::recursive);
    std::filesystem::rename(folder + "/sprites/spr00.png", outer.file("spr00.png"));
    // Out and in again by the folder's own name, which a copy need not keep.
    std::string round = "../mine/sprites/spr01.png";
    std::string manifest = read_text(folder + "/manifest.jsn");
    // The quotes are part of the search, so only a complete name is replaced, never a piece of a
    // longer path.
    manifest = replace_all(manifest, "\"sprites/spr00.png\"", "\"../spr00.png\"");
    manifest = replace_all(manifest, "\"sprites/spr01.png\"", "\"" + round + "\"");
    // Goes up and down again without leaving the folder. The exact comparison below has no line
    // for it, so it must not be warned about.
    manifest = replace_all(manifest, "\"sprites/spr02.png\"", "\"sprites/../sprites/spr02.png\"");
    write_text(folder + "/manifest.jsn", manifest);

    int status = -1;
    std::string printed = report_of(folder, 1u << 1, &status);
    // Warnings alone leave the status at 0; only errors raise it.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed,
              "manifest.jsn: warning: sprites[0].file names \"../spr00.png\", outside the folder: passed on, the "
              "folder lacks it\n"
              "manifest.jsn: warning: sprites[1].file names \"" + round + "\", outside the folder: passed on, the "
              "folder lacks it\n"
              "1 level checked: 0 errors, 2 warnings\n");

    std::filesystem::remove(outer.file("spr00.png"));
    printed = report_of(folder, 1u << 1, &status);
    EXPECT_EQ(status, 1);
    // Position 0 means the warning is printed before the load error, so a failed load does not
    // swallow it.
    EXPECT_EQ(printed.find("manifest.jsn: warning: sprites[0].file names \"../spr00.png\""), 0u) << printed;
    EXPECT_NE(printed.find("\nerror: "), std::string::npos) << printed;
}

}  // namespace
