// The level editor inside the viewer: what each key and button does to the
// painted map, its history, its check and its drawing.
#include "app/editor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/files.h"
#include "host/host.h"
#include "host/keyboard.h"
#include "render/label.h"

namespace {

constexpr uint8_t KEY_E = 18, KEY_Y = 21, KEY_Z = 44, KEY_N = 49, KEY_PAGE_UP = 73, KEY_PAGE_DOWN = 81,
                  KEY_INSERT = 82;
constexpr uint8_t BLACK = 0, DARK_GREY = 8, LIGHT_RED = 12, YELLOW = 14, WHITE = 15;

// The palette covers the status panels right of the map: six tiles a row.
constexpr int PALETTE_X = 214, PALETTE_Y = 10, PALETTE_COLS = 6, PALETTE_ROWS = 9, CELL = 17;
// The right and lower edges are exclusive. The cells start two pixels inside the area and fill 6 *
// 17 by 9 * 17 pixels, which leaves room for the frame drawn one pixel outside the picked tile.
constexpr clip_rect PALETTE_AREA = {212, 8, 318, 178};
// Two lines of text below the map, over the frame.
constexpr clip_rect LINES_AREA = {8, 179, 312, 198};

// The editor's own copy of the set, whose one level is the painted map.
asset_set checked_set;

const tile_set* tiles_of(const asset_set* set, const uint8_t level_tile_sets[LEVEL_COUNT], int level_index) {
    return &set->tile_sets[level_tile_sets[level_index]];
}

// The whole tile array is compared, not just the columns within the width, so this relies on
// unused columns holding 0. Leftovers there would make two equal maps look different.
bool same_map(const level_map& a, const level_map& b) {
    return a.width == b.width && std::memcmp(a.tiles, b.tiles, sizeof a.tiles) == 0;
}

// The map as it is now becomes the newest state; states undone are dropped.
void record(editor_state* e) {
    // A stroke that changed nothing adds no state, so the undone states also stay available to
    // redo.
    if (same_map(e->map, e->history[e->history_at])) return;
    e->history_count = e->history_at + 1;
    // With all 64 places taken the oldest state falls off. The other 63 move down one index, and
    // saved_at steps down with them because it is an index into the same array.
    if (e->history_count == EDITOR_HISTORY) {
        std::memmove(&e->history[0], &e->history[1], sizeof e->history[0] * (EDITOR_HISTORY - 1));
        e->history_count--;
        e->saved_at--;
    }
    e->history[e->history_count++] = e->map;
    e->history_at = e->history_count - 1;
    // Any new state counts as unsaved, even when painting happens to bring back the saved tiles;
    // maps are not compared here.
    e->dirty = 1;
    e->check_due = 1;
}

// Tiles are stored column by column. Only the map changes here; the history gets its entry when
// the button is released and record runs, which makes a whole stroke one undo step.
void paint(editor_state* e, int column, int row, uint32_t now) {
    uint8_t* t = &e->map.tiles[column * MAP_ROWS + row];
    if (*t == e->picked) return;
    *t = e->picked;
    e->changed_at = now;
    e->check_due = 1;
}

// Stepping past the first or last level does nothing and editing goes on. Otherwise editor_begin
// replaces the map and the history, so the caller must have settled unsaved changes first.
void go_level(editor_state* e, viewer_state* v, const asset_set* set, int step) {
    int next = v->level_index + step;
    if (next < 0 || next >= LEVEL_COUNT) return;
    // This has to be set before editor_begin, which reads the level to load from the viewer.
    v->level_index = next;
    v->scroll_column = 0;
    editor_begin(e, set, v);
}

// What the answered question was for.
void carry_out(editor_state* e, viewer_state* v, const asset_set* set, uint8_t pending) {
    // The question is closed before the action runs, so each way out leaves the editor ready for
    // events again.
    e->asking = EDITOR_ASK_NONE;
    e->said[0] = 0;
    switch (pending) {
    case EDITOR_ASK_QUIT: v->quit = 1; break;
    case EDITOR_ASK_LEAVE: e->on = 0; break;
    case EDITOR_ASK_LEVEL_UP: go_level(e, v, set, 1); break;
    case EDITOR_ASK_LEVEL_DOWN: go_level(e, v, set, -1); break;
    default: break;
    }
}

// Unsaved changes are never lost without a word: the action waits for S
// (save, then do it), N (do it, the changes dropped) or Esc (neither).
bool ask_or_do(editor_state* e, viewer_state* v, const asset_set* set, uint8_t action) {
    // With nothing to lose the action runs at once; otherwise it is parked in asking, and answer
    // picks it up from a later key press.
    if (!e->dirty) {
        carry_out(e, v, set, action);
        return true;
    }
    e->asking = action;
    std::snprintf(e->said, sizeof e->said,
                  "Level %d has unsaved changes. S saves them, N drops them, Esc goes on editing.",
                  int(e->level_index + 1));
    return true;
}

bool answer(editor_state* e, viewer_state* v, const asset_set* set, const uint8_t level_tile_sets[LEVEL_COUNT],
            const char* folder, const host_event* ev) {
    // Pointer events and key releases are swallowed while the question stands, so nothing can be
    // painted behind it.
    if (ev->kind != HOST_KEY_DOWN) return true;
    uint8_t pending = e->asking;
    if (ev->code == KEY_S) {
        e->asking = EDITOR_ASK_NONE;
        // When saving fails the action is dropped: the editor stays on the level, the changes are
        // still unsaved, and said holds the reason instead of the question.
        if (editor_save(e, set, level_tile_sets, folder)) carry_out(e, v, set, pending);
    } else if (ev->code == KEY_N) {
        carry_out(e, v, set, pending);
    } else if (ev->code == KEY_ESCAPE) {
        e->asking = EDITOR_ASK_NONE;
        e->said[0] = 0;
    }
    return true;
}

// The highest first row that still fills the palette. 100 tiles make (100 + 5) / 6 = 17 rows, so
// the last start is row 8; up to 54 tiles fit without scrolling and give 0.
int visible_rows_first_max(const tile_set* tiles) {
    int rows = (tiles->tile_count + PALETTE_COLS - 1) / PALETTE_COLS;
    return rows > PALETTE_ROWS ? rows - PALETTE_ROWS : 0;
}

// A column counted from the pointer, or the map's last when it is off the map.
int pointed_column(const editor_state* e, const viewer_state* v) {
    int column, row;
    if (editor_tile_at(e, v, v->pointer_x, v->pointer_y, &column, &row)) return column;
    return e->map.width - 1;
}

// Scrolling counts steps of 8 pixels, two to a tile. A map 20 columns wide stops at 2 * (20 - 12)
// = 16, with column 8 at the left edge. Needed after a step that can narrow the map, or the view
// would stay beyond its end.
void clamp_scroll(const editor_state* e, viewer_state* v) {
    int last = 2 * (e->map.width - MIN_MAP_COLS);
    if (v->scroll_column > last) v->scroll_column = last;
}

// Both corners belong to the frame, while the clip's right and lower edges do not. Each pixel is
// clipped by itself, so a tile half scrolled out of view still gets the visible part of its frame.
void frame(screen* s, int x0, int y0, int x1, int y1, uint8_t colour, clip_rect clip) {
    uint8_t* page = s->pages[s->drawing_page];
    auto dot = [&](int x, int y) {
        if (x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1) page[y * 320 + x] = colour;
    };
    for (int x = x0; x <= x1; x++) dot(x, y0), dot(x, y1);
    for (int y = y0; y <= y1; y++) dot(x0, y), dot(x1, y);
}

// Nothing is clipped here: the rectangle must lie within the 320-pixel-wide page.
void fill(screen* s, clip_rect r, uint8_t colour) {
    uint8_t* page = s->pages[s->drawing_page];
    for (int y = r.y0; y < r.y1; y++) std::memset(page + y * 320 + r.x0, colour, size_t(r.x1 - r.x0));
}

}  // namespace

void editor_begin(editor_state* e, const asset_set* set, const viewer_state* v) {
    e->on = 1;
    // A button held across a change of level must be pressed again before it paints or picks on
    // the new map.
    e->stroke = e->right_held = 0;
    e->asking = EDITOR_ASK_NONE;
    e->level_index = v->level_index;
    e->map = set->levels[v->level_index];
    e->history[0] = e->map;
    e->history_count = 1;
    e->history_at = 0;
    e->saved_at = 0;
    e->dirty = 0;
    // The map is checked once as loaded, before anything is painted.
    e->check_due = 1;
    e->checked_at = 0;
    e->palette_top = 0;
    e->findings.count = e->findings.left_out = e->findings.errors_left_out = 0;
    e->said[0] = 0;
}

void editor_undo(editor_state* e) {
    // Tiles of an unfinished stroke are not in the history yet, so stepping back now would
    // overwrite them without a way to redo them.
    if (e->stroke || e->history_at == 0) return;
    e->map = e->history[--e->history_at];
    // Positions are compared, not tiles: save at state 3, paint to state 4, undo, and the position
    // is 3 again, so the map counts as saved.
    e->dirty = e->history_at != e->saved_at;
    e->check_due = 1;
}

void editor_redo(editor_state* e) {
    if (e->stroke || e->history_at + 1 >= e->history_count) return;
    e->map = e->history[++e->history_at];
    e->dirty = e->history_at != e->saved_at;
    e->check_due = 1;
}

bool editor_insert_column(editor_state* e, int column) {
    level_map* m = &e->map;
    if (m->width >= MAX_MAP_COLS || column < 0 || column >= m->width) return false;
    // In a map 20 columns wide, inserting at 5 moves columns 5 to 19 to 6 to 20. Column 5 keeps
    // its old tiles, and that is the copy. The ranges overlap, hence memmove.
    std::memmove(&m->tiles[(column + 1) * MAP_ROWS], &m->tiles[column * MAP_ROWS],
                 size_t(m->width - column) * MAP_ROWS);
    m->width++;
    record(e);
    return true;
}

bool editor_delete_column(editor_state* e, int column) {
    level_map* m = &e->map;
    if (m->width <= MIN_MAP_COLS || column < 0 || column >= m->width) return false;
    // Deleting the last column moves zero bytes; the clearing below does the work.
    std::memmove(&m->tiles[column * MAP_ROWS], &m->tiles[(column + 1) * MAP_ROWS],
                 size_t(m->width - column - 1) * MAP_ROWS);
    // The width drops first so that the clearing hits the vacated column: from 20 to 19, column 19
    // is zeroed. same_map depends on it.
    m->width--;
    std::memset(&m->tiles[m->width * MAP_ROWS], 0, MAP_ROWS);  // columns past the width hold 0
    record(e);
    return true;
}

bool editor_tile_at(const editor_state* e, const viewer_state* v, int x, int y, int* column, int* row) {
    int px = x - PLAY_X, py = y - PLAY_Y;
    if (px < 0 || px >= PLAY_W || py < 0 || py >= PLAY_H) return false;
    *column = (8 * v->scroll_column + px) / TILE_SIZE;
    *row = py / TILE_SIZE;
    // Past the map's end the outputs are already filled in although the result is false, so
    // callers must go by the result.
    return *column < e->map.width;
}

int editor_palette_tile(const editor_state* e, const asset_set* set, const uint8_t level_tile_sets[LEVEL_COUNT],
                        int x, int y) {
    int cx = x - PALETTE_X, cy = y - PALETTE_Y;
    // This must come before the divisions, which round towards zero: a pointer 3 pixels left of
    // the palette would otherwise land in cell column 0.
    if (cx < 0 || cy < 0 || cx >= PALETTE_COLS * CELL || cy >= PALETTE_ROWS * CELL) return -1;
    if (cx % CELL == CELL - 1 || cy % CELL == CELL - 1) return -1;  // the gaps between cells
    // With palette_top 2, the pointer at 250, 30 is 36 and 20 pixels in, which is cell column 2 of
    // the second row shown: (2 + 1) * 6 + 2 = tile 20.
    int t = (e->palette_top + cy / CELL) * PALETTE_COLS + cx / CELL;
    return t < tiles_of(set, level_tile_sets, e->level_index)->tile_count ? t : -1;
}

bool editor_save(editor_state* e, const asset_set* set, const uint8_t level_tile_sets[LEVEL_COUNT],
                 const char* folder) {
    char name[PATH_SIZE], msg[LOAD_MESSAGE_SIZE];
    if (!folder) {
        std::snprintf(e->said, sizeof e->said, "Nothing to save into: the viewer follows no folder.");
        return false;
    }
    // Saving is tried only once the manifest has given the level's file name. Whichever step fails
    // leaves its reason in msg, and dirty and saved_at stay as they were.
    if (!manifest_level_name(folder, e->level_index, name, sizeof name, msg, sizeof msg) ||
        !save_level(folder, name, &e->map, tiles_of(set, level_tile_sets, e->level_index)->tile_count, msg,
                    sizeof msg)) {
        std::snprintf(e->said, sizeof e->said, "Not saved: %s", msg);
        return false;
    }
    // The history survives a save, so undoing past this point is possible and marks the map
    // unsaved again.
    e->saved_at = e->history_at;
    e->dirty = 0;
    std::snprintf(e->said, sizeof e->said, "Saved %s.", name);
    return true;
}

bool editor_event(editor_state* e, viewer_state* v, const asset_set* set, const uint8_t level_tile_sets[LEVEL_COUNT],
                  const char* folder, const host_event* ev, uint32_t now) {
    bool key = ev->kind == HOST_KEY_DOWN;
    if (!e->on) {
        // While the editor is off it takes only this key, and only when a set is loaded;
        // everything else goes on to the viewer.
        if (key && ev->code == KEY_E && set) {
            editor_begin(e, set, v);
            return true;
        }
        return false;
    }
    // A further request to quit is swallowed while a question is open; the question has to be
    // answered first.
    if (e->asking) return ev->kind == HOST_QUIT || answer(e, v, set, level_tile_sets, folder, ev);
    if (ev->kind == HOST_QUIT) return ask_or_do(e, v, set, EDITOR_ASK_QUIT);
    const tile_set* tiles = tiles_of(set, level_tile_sets, e->level_index);
    if (ev->kind == HOST_POINTER_MOVE || ev->kind == HOST_POINTER_DOWN || ev->kind == HOST_POINTER_UP) {
        // The viewer leaves alone the events taken here, so its pointer position is kept up to
        // date for it. The column keys read it later through pointed_column.
        v->pointer_x = ev->x;
        v->pointer_y = ev->y;
        int column, row;
        bool on_map = editor_tile_at(e, v, ev->x, ev->y, &column, &row);
        if (ev->kind == HOST_POINTER_DOWN && ev->code == HOST_BUTTON_LEFT) {
            int t = editor_palette_tile(e, set, level_tile_sets, ev->x, ev->y);
            if (t >= 0) e->picked = uint8_t(t);
            // A stroke starts only from a press on the map, so dragging out of the palette onto
            // the map paints nothing.
            if (on_map) e->stroke = 1;
        } else if (ev->kind == HOST_POINTER_DOWN && ev->code == HOST_BUTTON_RIGHT) {
            e->right_held = 1;
        } else if (ev->kind == HOST_POINTER_UP && ev->code == HOST_BUTTON_LEFT && e->stroke) {
            e->stroke = 0;
            record(e);
        } else if (ev->kind == HOST_POINTER_UP && ev->code == HOST_BUTTON_RIGHT) {
            e->right_held = 0;
        }
        // The picked tile is kept when the level changes, and the new level's tile set may be
        // smaller; a number it lacks must not get into the map.
        if (on_map && e->stroke && e->picked < tiles->tile_count) {
            // The pointer jumps between its reports: every tile on the way
            // from the last one painted is painted too.
            bool first = ev->kind == HOST_POINTER_DOWN;
            // A press starts from its own tile, giving zero steps. While the pointer is off the
            // map the last tile stays remembered, so a stroke that returns is joined up from
            // there.
            int c0 = first ? column : e->last_column, r0 = first ? row : e->last_row;
            int steps = std::max(std::abs(column - c0), std::abs(row - r0));
            // From column 2, row 1 to column 6, row 3 there are 4 steps: (3,1), (4,2), (5,2),
            // (6,3). The longer distance sets the count, so no step skips a column or a row.
            for (int k = 1; k <= steps; k++)
                paint(e, c0 + (column - c0) * k / steps, r0 + (row - r0) * k / steps, now);
            // Needed for zero steps, where the loop does not run.
            paint(e, column, row, now);
            e->last_column = column;
            e->last_row = row;
        }
        if (on_map && e->right_held) e->picked = e->map.tiles[column * MAP_ROWS + row];
        return true;
    }
    if (!key) return false;
    switch (ev->code) {
    case KEY_ESCAPE: return ask_or_do(e, v, set, EDITOR_ASK_QUIT);
    case KEY_E: return ask_or_do(e, v, set, EDITOR_ASK_LEAVE);
    case KEY_UP: return ask_or_do(e, v, set, EDITOR_ASK_LEVEL_UP);
    case KEY_DOWN: return ask_or_do(e, v, set, EDITOR_ASK_LEVEL_DOWN);
    case KEY_S: editor_save(e, set, level_tile_sets, folder); return true;
    // Undoing an inserted column, like redoing a deleted one, narrows the map, so the scroll
    // position is brought back into range.
    case KEY_Z: editor_undo(e); clamp_scroll(e, v); return true;
    case KEY_Y: editor_redo(e); clamp_scroll(e, v); return true;
    case KEY_INSERT: editor_insert_column(e, pointed_column(e, v)); return true;
    case KEY_DELETE: editor_delete_column(e, pointed_column(e, v)); clamp_scroll(e, v); return true;
    case KEY_PAGE_UP: e->palette_top = e->palette_top > PALETTE_ROWS ? e->palette_top - PALETTE_ROWS : 0; return true;
    case KEY_PAGE_DOWN: {
        int last = visible_rows_first_max(tiles);
        // The last step is shortened to end on a full page: 200 tiles make 34 rows, so the first
        // row goes 0, 9, 18, 25.
        e->palette_top = e->palette_top + PALETTE_ROWS < last ? e->palette_top + PALETTE_ROWS : last;
        return true;
    }
    default: return false;  // scrolling, the grid and the objects stay the viewer's
    }
}

void editor_check_if_due(editor_state* e, const asset_set* set, reach_search* work, uint32_t now) {
    if (!e->on || !e->check_due) return;
    // While a stroke goes on, the marks follow it a few times a second.
    if (e->stroke && now - e->checked_at < EDITOR_CHECK_MS) return;
    // The check runs on a copy of the whole set, so the caller's set keeps its own map while the
    // painted one is judged among the other levels. The copy must come first, or it would
    // overwrite the painted map.
    checked_set = *set;
    checked_set.levels[e->level_index] = e->map;
    // Emptied first, so that marks from the previous check do not pile up with the new ones.
    e->findings.count = e->findings.left_out = e->findings.errors_left_out = 0;
    check_level(&checked_set, e->level_index + 1, work, &e->findings);
    e->check_due = 0;
    e->checked_at = now;
}

void editor_draw(screen* s, const editor_state* e, const asset_set* set, const uint8_t level_tile_sets[LEVEL_COUNT],
                 const viewer_state* v) {
    // The check's findings on the map, errors and warnings apart.
    int errors = 0, warnings = 0;
    // Warnings first: where both fall on one tile, the error's colour shows.
    for (int k = 0; k < 2 * e->findings.count; k++) {
        const level_finding& f = e->findings.items[k % e->findings.count];
        bool error = f.severity == FINDING_ERROR;
        // The list is walked twice: with 3 findings, k from 0 to 2 takes the warnings and 3 to 5
        // the errors, so each is drawn and counted once. Findings on other levels are neither
        // drawn nor counted.
        if (f.level != e->level_index + 1 || error != (k >= e->findings.count)) continue;
        (error ? errors : warnings)++;
        // A mark scrolled out of view is clipped away but still counts in the line below the map.
        int x = PLAY_X + TILE_SIZE * f.column - 8 * v->scroll_column, y = PLAY_Y + TILE_SIZE * f.row;
        uint8_t colour = error ? LIGHT_RED : YELLOW;
        frame(s, x, y, x + TILE_SIZE - 1, y + TILE_SIZE - 1, colour, PLAY_AREA);
        frame(s, x + 1, y + 1, x + TILE_SIZE - 2, y + TILE_SIZE - 2, colour, PLAY_AREA);
        draw_label(s, x + 6, y + 5, colour, "!", PLAY_AREA);
    }

    // The palette, numbered as the level files number tiles.
    const tile_set* tiles = tiles_of(set, level_tile_sets, e->level_index);
    fill(s, PALETTE_AREA, DARK_GREY);
    for (int k = 0; k < PALETTE_ROWS * PALETTE_COLS; k++) {
        int t = e->palette_top * PALETTE_COLS + k;
        if (t >= tiles->tile_count) break;
        int x = PALETTE_X + (k % PALETTE_COLS) * CELL, y = PALETTE_Y + (k / PALETTE_COLS) * CELL;
        blit(s, x, y, &tiles->tiles[t].frames[0], BLIT_OPAQUE, PALETTE_AREA);
        char number[8];
        std::snprintf(number, sizeof number, "%02x", t);
        draw_label(s, x + 1, y + 1, WHITE, number, PALETTE_AREA);
        if (t == e->picked) {
            // The frame lies in the one-pixel gaps around the cell, so it covers no neighbouring
            // tile and the tiles drawn after it do not cover it.
            frame(s, x - 1, y - 1, x + TILE_SIZE, y + TILE_SIZE, YELLOW, PALETTE_AREA);
        }
    }

    // Below the map: what paints, the state of the file and the findings;
    // then the question, the last save, or the keys.
    fill(s, LINES_AREA, BLACK);
    char line[128];
    // The attribute is looked up only when the picked number exists in this level's tile set;
    // otherwise its name is left blank.
    std::snprintf(line, sizeof line, "Editing level %d: tile %02x %s%s. %d %s, %d %s.", int(e->level_index + 1),
                  int(e->picked), e->picked < tiles->tile_count ? attribute_name(tiles->tiles[e->picked].attribute) : "",
                  e->dirty ? ", unsaved" : "", errors, errors == 1 ? "error" : "errors", warnings,
                  warnings == 1 ? "warning" : "warnings");
    draw_label(s, LINES_AREA.x0 + 2, LINES_AREA.y0 + 2, WHITE, line, LINES_AREA);
    const char* second = e->said[0] ? e->said
                                    : "S save, Z undo, Y redo, Ins Del column, PgUp PgDn tiles, E view";
    draw_label(s, LINES_AREA.x0 + 2, LINES_AREA.y0 + 10, e->asking ? YELLOW : WHITE, second, LINES_AREA);
    // The question also appears over the map itself, laid out to the number of characters that fit
    // across it.
    if (e->asking) draw_label_block(s, PLAY_X + 2, PLAY_Y + 2, PLAY_W / LABEL_ADVANCE - 1, YELLOW, e->said, PLAY_AREA);
}
