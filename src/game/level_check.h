// The level check: the game's fixed tables (objects, doors, items, creatures,
// bosses, entry points, warps) held against the maps an author edited.
#pragma once

#include <cstddef>
#include <cstdint>

#include "assets/assets.h"
#include "game/reach.h"

enum : uint8_t { FINDING_WARNING = 0, FINDING_ERROR = 1 };

// Column and row are tile columns and rows of the level's map; for a place
// the player enters, the tile its feet are in (what --at takes).
struct level_finding {
    uint8_t level;
    uint8_t severity;
    int16_t column;
    int16_t row;
    char what[200];
};

constexpr int MAX_LEVEL_FINDINGS = 48;

struct level_findings {
    level_finding items[MAX_LEVEL_FINDINGS];
    int count;
    int left_out;  // findings past the table's end
    int errors_left_out;
};

// Checks level `level` (1 to 20) of a loaded set; `work` is scratch for the
// reach search. Appends to `out`, which the caller clears.
void check_level(const asset_set* set, int level, reach_search* work, level_findings* out);

// What becomes of the player put at (x, y) of a level (x in 8-pixel columns,
// y in pixel rows) and left alone there, or steered out of a fall.
enum place_end : uint8_t {
    PLACE_STANDS = 0,
    PLACE_STEERS_CLEAR,       // falls into deadly tiles unless steered away
    PLACE_PAST_WIDTH,
    PLACE_IN_WALL,            // inside a solid tile
    PLACE_FALLS_OUT,          // no floor below: out of the map
    PLACE_IN_DEADLY,          // on a deadly tile at once
    PLACE_DEADLY_EVERY_WAY,   // every way from it leads into deadly tiles
};
// The tile met (the wall, the deadly tile, the column fallen out by) goes to
// *tc and *tr. `work` is scratch for the search of the ways out of a fall.
place_end judge_place(const level_view* v, int level, int x, int y, reach_search* work, int* tc, int* tr);

// "level 2, column 5, row 6: error: ..." without a line feed.
void format_finding(const level_finding* f, char* line, size_t size);

// How many objects the fixed table places on a level; the check and the
// viewer number them from 1 in the table's order.
int level_object_count(int level);
// The row of LEVEL_OBJECTS that is object `number` of the level, or -1.
int level_object_row(int level, int number);
// "door", "item", "flame", ... for the check's lines and the viewer's labels.
const char* kind_name(int kind);
// What a tile's attribute makes it: "solid", "platform", "deadly" or "scenery".
const char* attribute_name(int attribute);
