// The level check: each finding is one sentence about one place of one level.
#include "game/level_check.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "game/doors.h"
#include "game/game.h"
#include "game/level.h"
#include "game/level_table.h"
#include "game/object.h"
#include "render/render.h"

namespace {

const char* const KIND_NAMES[KIND_COUNT] = {
    "door", "item", "player", "reserved", "dying creature", "dead player", "still ball", "homing shot",
    "stepper", "jumper", "flame", "piston", "ball", "hopper", "bomber", "bomb", "walker", "pacer",
    "dropper", "flyer", "leaper", "hopping boss", "boss segment", "bobbing boss", "boss base",
    "delayed blast", "final boss", "cannon boss", "flutterer",
};

struct checker {
    const asset_set* set;
    int level;
    reach_search* work;
    level_findings* out;
    level_view view;    // the map as set up
    level_view opened;  // level 8's with its passage open; the same map elsewhere
};

__attribute__((format(printf, 5, 6))) void add(checker* c, uint8_t severity, int column, int row, const char* format,
                                               ...) {
    level_finding f = {};
    f.level = uint8_t(c->level);
    f.severity = severity;
    f.column = int16_t(column);
    f.row = int16_t(row < 0 ? 0 : row >= MAP_ROWS ? MAP_ROWS - 1 : row);
    va_list args;
    va_start(args, format);
    std::vsnprintf(f.what, sizeof f.what, format, args);
    va_end(args);
    // The many ways in by one edge often meet the same tile: one line for it.
    for (int i = 0; i < c->out->count; i++) {
        const level_finding& o = c->out->items[i];
        if (o.level == f.level && o.column == f.column && o.row == f.row && std::strcmp(o.what, f.what) == 0) return;
    }
    if (c->out->count == MAX_LEVEL_FINDINGS) {
        c->out->left_out++;
        if (severity == FINDING_ERROR) c->out->errors_left_out++;
        return;
    }
    c->out->items[c->out->count++] = f;
}

struct extent {
    int cols, rows;
};

// A frame the set lacks is taken as one tile, so the places can still be checked.
extent object_extent(const asset_set* set, const level_object& o) {
    const sprite_frame* f = sprite_frame_of(set, o.sprite, o.frame);
    if (f->cols <= 0 || f->rows <= 0) return {BODY_COLS, TILE_SIZE};
    return {f->cols, f->rows};
}

const char* article(const char* noun) { return std::strchr("aeiou", noun[0]) ? "an" : "a"; }

// "object 3 (a door to warp 5)"
void describe_object(int number, const level_object& o, char* text, size_t size) {
    const char* name = kind_name(o.kind);
    if (o.kind == KIND_DOOR)
        std::snprintf(text, size, "object %d (a door to warp %d)", number, int(o.aux));
    else if (o.kind >= KIND_HOPPING_BOSS && o.kind <= KIND_CANNON_BOSS && o.kind != KIND_DELAYED_BLAST)
        std::snprintf(text, size, "object %d (the %s)", number, name);
    else
        std::snprintf(text, size, "object %d (%s %s)", number, article(name), name);
}

int feet_row(int y) { return (y + BODY_ROWS - 1) / 16; }

void check_objects(checker* c) {
    int width = c->view.map.width, number = 0;
    for (const level_object& o : LEVEL_OBJECTS) {
        if (o.level != c->level) continue;
        number++;
        extent e = object_extent(c->set, o);
        char name[96];
        describe_object(number, o, name, sizeof name);
        int col = o.x / 2, row = o.y / 16, tc, tr;
        if (o.x < 0 || (o.x + e.cols - 1) / 2 >= width) {
            add(c, FINDING_ERROR, col, row, "%s lies past the map's width of %d columns", name, width);
            continue;
        }
        // Level 8's boss and its segments start on the rubble they guard: only
        // the passage may hold them.
        if (view_overlaps(&c->opened, o.x, o.y, e.cols, e.rows, BOX_SOLID, &tc, &tr)) {
            add(c, FINDING_ERROR, col, row, "%s lies inside the solid tile at column %d, row %d", name, tc, tr);
            continue;
        }
        if ((o.kind == KIND_DOOR || o.kind == KIND_ITEM) &&
            view_overlaps(&c->view, o.x, o.y, e.cols, e.rows, BOX_DEADLY, &tc, &tr))
            add(c, FINDING_WARNING, col, row, "%s lies on the deadly tile at column %d, row %d", name, tc, tr);
        // Doors and flames stand on the ground, a piston on its base row.
        if (o.kind == KIND_DOOR || o.kind == KIND_FLAME || o.kind == KIND_PISTON) {
            int bottom = o.kind == KIND_PISTON ? o.base_y : o.y + e.rows;  // the first row below it
            int ground = -1;
            for (int r = (bottom + 15) / 16; r < MAP_ROWS && ground < 0; r++)
                for (int k = o.x / 2; k <= (o.x + e.cols - 1) / 2; k++)
                    if (stands_on(view_attribute(&c->view, k, r))) ground = 16 * r;
            if (ground < 0)
                add(c, FINDING_WARNING, col, row, "%s stands in the air with no ground below it", name);
            else if (ground != bottom)
                add(c, FINDING_WARNING, col, row, "%s stands in the air, %d pixels above the ground", name,
                    ground - bottom);
        }
    }
}

// ---- the ways in -------------------------------------------------------------

// "level 13's door (object 5, warp 11)", or "warp 3" when no door leads there.
void describe_warp(int number, char* text, size_t size) {
    int index[LEVEL_COUNT + 1] = {};
    for (const level_object& o : LEVEL_OBJECTS) {
        index[o.level]++;
        if (o.kind == KIND_DOOR && o.aux == number) {
            std::snprintf(text, size, "level %d's door (object %d, warp %d)", int(o.level), index[o.level], number);
            return;
        }
    }
    std::snprintf(text, size, "warp %d", number);
}

void check_entry(checker* c, const level_view* v, int x, int y, const char* name, bool new_game = false) {
    int width = v->map.width, col = x / 2, row = feet_row(y), tc = 0, tr = 0;
    switch (judge_place(v, c->level, x, y, c->work, &tc, &tr)) {
    case PLACE_PAST_WIDTH:
        if (new_game)
            add(c, FINDING_ERROR, col, row,
                "a new game starts past the lobby's width of %d columns and walks straight on to level 2", width);
        else
            add(c, FINDING_ERROR, col, row, "%s enters past the map's width of %d columns", name, width);
        return;
    case PLACE_IN_WALL:
        add(c, FINDING_ERROR, col, row, "%s enters inside the solid tile at column %d, row %d", name, tc, tr);
        return;
    case PLACE_FALLS_OUT:
        add(c, FINDING_ERROR, col, row, "%s has no floor below it: the player falls out of the map", name);
        return;
    case PLACE_IN_DEADLY:
    case PLACE_DEADLY_EVERY_WAY:
        add(c, FINDING_WARNING, col, row, "every way from %s leads into deadly tiles (the deadly tile at column %d, row %d)",
            name, tc, tr);
        return;
    case PLACE_STANDS:
    case PLACE_STEERS_CLEAR:
        return;
    }
}

void check_entries(checker* c) {
    int n = c->level;
    if (n == 1) check_entry(c, &c->view, GAME_START.x, GAME_START.y, "a new game", true);
    for (int w = 0; w < WARP_COUNT; w++) {
        if (WARPS[w].level != n) continue;
        char name[96];
        describe_warp(w + 1, name, sizeof name);
        check_entry(c, &c->view, WARPS[w].x, WARPS[w].y, name);
    }
    // Leaving by an edge enters the neighbour with the same row: at column 1
    // going right, at twice its width minus 3 going left. Level 9 is entered,
    // and level 8 entered back from it, once level 8's passage is open.
    edge_place places[MAP_ROWS];
    level_view neighbour;
    level_view* other = &neighbour;
    char name[96];
    if (n > 1) {
        view_level(c->set, n - 1, other);
        if (n - 1 == 8) view_open_passage(other);
        std::snprintf(name, sizeof name, "the way in from level %d's right edge", n - 1);
        for (int i = 0, k = edge_places(other, other->map.width - 1, places); i < k; i++)
            for (int y : {places[i].y, places[i].top}) check_entry(c, &c->view, 1, y, name);
    }
    if (n < LEVEL_COUNT) {
        view_level(c->set, n + 1, other);
        std::snprintf(name, sizeof name, "the way in from level %d's left edge", n + 1);
        for (int i = 0, k = edge_places(other, 0, places); i < k; i++)
            for (int y : {places[i].y, places[i].top}) check_entry(c, &c->opened, 2 * c->view.map.width - 3, y, name);
    }
}

// ---- what the player can reach ---------------------------------------------------

// From every place the player reached and can stand on, each jump that
// clears a danger and falls into a pit off the screen it saw; one line a pit
// and direction, at the first place such a jump starts from.
void check_pits(checker* c, const level_view* v) {
    bool said[2][MAX_MAP_COLS + 2] = {};
    for (int x = 0; x < 2 * v->map.width - 1; x++)
        for (int y = REACH_Y0; y < REACH_Y0 + REACH_YS; y++) {
            if (!reach_seen(c->work, x, y, 0) || !body_stands(v, {x, y, 0})) continue;
            blind_jump jumps[MAX_BLIND_JUMPS];
            for (int i = 0, k = blind_jumps_from(v, {x, y, 0}, jumps); i < k; i++) {
                // The pit: the run of columns around the fall with no floor in the bottom row.
                int first = std::clamp(jumps[i].dies_at / 2, 0, MAX_MAP_COLS - 1);
                if (stands_on(view_attribute(v, first, MAP_ROWS - 1))) first++;  // the body's other column
                int last = first;
                while (first > 0 && !stands_on(view_attribute(v, first - 1, MAP_ROWS - 1))) first--;
                while (last + 1 < v->map.width && !stands_on(view_attribute(v, last + 1, MAP_ROWS - 1))) last++;
                bool& once = said[jumps[i].dir > 0][first];
                if (once) continue;
                once = true;
                char pit[48];
                if (first == last)
                    std::snprintf(pit, sizeof pit, "the pit at column %d", first);
                else
                    std::snprintf(pit, sizeof pit, "the pit at columns %d to %d", first, last);
                add(c, FINDING_WARNING, x / 2, feet_row(y),
                    "a jump to the %s from here (Up held %d %s) clears a danger and falls into %s, which the "
                    "screen did not show",
                    jumps[i].dir > 0 ? "right" : "left", jumps[i].up_frames, jumps[i].up_frames == 1 ? "frame" : "frames",
                    pit);
            }
        }
}

int edge_row(const level_view* v, int col) {
    edge_place places[MAP_ROWS];
    return edge_places(v, col, places) > 0 ? feet_row(places[0].y) : MAP_ROWS - 1;
}

// Every door and item within reach from the ways into the level, and each edge
// from the other. The bosses that bar levels 12, 16 and 20 are no part of the map.
void check_reach(checker* c) {
    int n = c->level;
    const level_view* v = &c->opened;
    body by_door[WARP_COUNT + 1], left[2 * MAP_ROWS], right[2 * MAP_ROWS];
    int doors = 0;
    for (const warp& w : WARPS)
        if (w.level == n && w.x >= 0 && (w.x + BODY_COLS - 1) / 2 < v->map.width) by_door[doors++] = settle_body(v, w.x, w.y);
    if (n == 1) by_door[doors++] = settle_body(v, GAME_START.x, GAME_START.y);
    int lefts = edge_starts(v, n, true, false, left), rights = edge_starts(v, n, false, true, right);
    // Level 1 is crossed from the start, level 20 from its warp.
    bool right_edge = false, left_edge = false;
    if (n < LEVEL_COUNT) {
        reach_explore(v, n, n == 1 ? by_door : left, n == 1 ? doors : lefts, c->work, REACH_UNTIL_RIGHT_EDGE);
        right_edge = c->work->right_edge;
    }
    if (n > 1) {
        reach_explore(v, n, n == LEVEL_COUNT ? by_door : right, n == LEVEL_COUNT ? doors : rights, c->work,
                      REACH_UNTIL_LEFT_EDGE);
        left_edge = c->work->left_edge;
    }
    // Doors and items from every way in at once.
    body all[WARP_COUNT + 1 + 4 * MAP_ROWS];
    int count = 0;
    for (int i = 0; i < doors; i++) all[count++] = by_door[i];
    for (int i = 0; i < lefts; i++) all[count++] = left[i];
    for (int i = 0; i < rights; i++) all[count++] = right[i];
    reach_explore(v, n, all, count, c->work);
    check_pits(c, v);
    bool reached[LEVEL_OBJECT_COUNT] = {};
    for (int i = 0; i < LEVEL_OBJECT_COUNT; i++) {
        const level_object& o = LEVEL_OBJECTS[i];
        if (o.level != n || (o.kind != KIND_DOOR && o.kind != KIND_ITEM)) continue;
        extent e = object_extent(c->set, o);
        reached[i] = reach_touches(c->work, o.x, o.y, e.cols, e.rows);
    }
    int number = 0;
    for (int i = 0; i < LEVEL_OBJECT_COUNT; i++) {
        const level_object& o = LEVEL_OBJECTS[i];
        if (o.level != n) continue;
        number++;
        if ((o.kind != KIND_DOOR && o.kind != KIND_ITEM) || reached[i]) continue;
        extent e = object_extent(c->set, o);
        if (o.x < 0 || (o.x + e.cols - 1) / 2 >= v->map.width) continue;  // an error already
        char name[96];
        describe_object(number, o, name, sizeof name);
        add(c, FINDING_WARNING, o.x / 2, o.y / 16, "%s is out of the player's reach", name);
    }
    if (n < LEVEL_COUNT && !right_edge)
        add(c, FINDING_WARNING, v->map.width - 1, edge_row(v, v->map.width - 1),
            "the right edge is out of the player's reach from the %s", n == 1 ? "start" : "left edge");
    if (n > 1 && !left_edge)
        add(c, FINDING_WARNING, 0, edge_row(v, 0), "the left edge is out of the player's reach from the %s",
            n == LEVEL_COUNT ? "way in" : "right edge");
}

}  // namespace

const char* attribute_name(int attribute) {
    switch (attribute) {
    case BOX_SOLID: return "solid";
    case BOX_PLATFORM: return "platform";
    case BOX_DEADLY: return "deadly";
    default: return "scenery";
    }
}

const char* kind_name(int kind) { return kind >= 0 && kind < KIND_COUNT ? KIND_NAMES[kind] : "object"; }

int level_object_count(int level) {
    int n = 0;
    for (const level_object& o : LEVEL_OBJECTS) n += o.level == level;
    return n;
}

int level_object_row(int level, int number) {
    for (int i = 0, k = 0; i < LEVEL_OBJECT_COUNT; i++)
        if (LEVEL_OBJECTS[i].level == level && ++k == number) return i;
    return -1;
}

void check_level(const asset_set* set, int level, reach_search* work, level_findings* out) {
    checker check;
    checker* c = &check;
    c->set = set;
    c->level = level;
    c->work = work;
    c->out = out;
    view_level(set, level, &c->view);
    c->opened = c->view;
    if (level == 8) {
        view_open_passage(&c->opened);
        int last = PASSAGE[PASSAGE_TILES - 1][0];
        if (last >= c->view.map.width)
            add(c, FINDING_ERROR, PASSAGE[0][0], PASSAGE[0][1] - 1,
                "level 8's passage (columns %d to %d) lies past the map's width of %d columns: the way on never opens",
                int(PASSAGE[0][0]), last, c->view.map.width);
    }
    check_objects(c);
    check_entries(c);
    check_reach(c);
}

place_end judge_place(const level_view* v, int level, int x, int y, reach_search* work, int* tc, int* tr) {
    if (x < 0 || (x + BODY_COLS - 1) / 2 >= v->map.width) return PLACE_PAST_WIDTH;
    switch (fall_straight(v, x, y, tc, tr)) {
    case FALL_IN_WALL: return PLACE_IN_WALL;
    case FALL_OUT_OF_MAP: return PLACE_FALLS_OUT;
    case FALL_STANDS: return PLACE_STANDS;
    case FALL_INTO_DEADLY: break;
    }
    // Straight down is deadly; the player may still steer to ground.
    int at_c, at_r;
    bool at_once = view_overlaps(v, x, y, BODY_COLS, BODY_ROWS, BOX_DEADLY, &at_c, &at_r);
    body start = {x, y, 0};
    reach_explore(v, level, &start, 1, work, REACH_UNTIL_SAFE);
    if (work->safe) return PLACE_STEERS_CLEAR;
    return at_once ? PLACE_IN_DEADLY : PLACE_DEADLY_EVERY_WAY;
}

void format_finding(const level_finding* f, char* line, size_t size) {
    std::snprintf(line, size, "level %d, column %d, row %d: %s: %s", int(f->level), int(f->column), int(f->row),
                  f->severity == FINDING_ERROR ? "error" : "warning", f->what);
}
