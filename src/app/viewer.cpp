// The level viewer's loop: arrow keys scroll and step through the levels, O
// and G mark the objects and the grid, and the files are followed.
#include "app/viewer.h"

#include "app/editor.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "assets/files.h"
#include "game/doors.h"
#include "game/game.h"
#include "game/level_check.h"
#include "game/level_table.h"
#include "game/reach.h"
#include "host/host.h"
#include "host/keyboard.h"
#include "render/label.h"
#include "render/render.h"
#include "render/text.h"

namespace {

constexpr uint32_t ANIM_MS = 110;
constexpr uint32_t SCROLL_MS = 40;
constexpr uint32_t PASS_SLEEP_MS = 5;
constexpr uint8_t WHITE = 15, YELLOW = 14, LIGHT_RED = 12, LIGHT_CYAN = 11, LIGHT_GREEN = 10;

// The viewer's own pages and its editor; too big for the stack.
screen view_screen;
editor_state editing;

// The map shown: the one being painted, or the set's.
const level_map* shown_map(const asset_set* set, const viewer_state* v) {
    if (editing.on && editing.level_index == v->level_index) return &editing.map;
    return set ? &set->levels[v->level_index] : nullptr;
}

// No set yet, or a map that did not load, has nothing to scroll.
int32_t last_scroll_column(const asset_set* set, const viewer_state* v) {
    const level_map* map = shown_map(set, v);
    if (!map || map->width < MIN_MAP_COLS) return 0;
    return 2 * (map->width - MIN_MAP_COLS);
}

void scroll_by_held(viewer_state* v, const asset_set* set) {
    int32_t next = v->scroll_column + v->held;
    if (next >= 0 && next <= last_scroll_column(set, v)) v->scroll_column = next;
}

void handle_event(viewer_state* v, const asset_set* set, const host_event* e) {
    if (e->kind == HOST_QUIT) {
        v->quit = 1;
        return;
    }
    if (e->kind == HOST_POINTER_MOVE || e->kind == HOST_POINTER_DOWN || e->kind == HOST_POINTER_UP) {
        v->pointer_x = e->x;
        v->pointer_y = e->y;
        return;
    }
    bool pressed = e->kind == HOST_KEY_DOWN;
    if (e->code == KEY_LEFT || e->code == KEY_RIGHT) {
        int32_t direction = e->code == KEY_LEFT ? -1 : 1;
        if (pressed) {
            v->held = direction;
            scroll_by_held(v, set);
        } else if (v->held == direction) {
            v->held = 0;
        }
        return;
    }
    if (!pressed) return;
    if (e->code == KEY_ESCAPE) {
        v->quit = 1;
    } else if (e->code == KEY_UP && v->level_index + 1 <= LEVEL_COUNT - 1) {
        v->level_index++;
        v->scroll_column = 0;
    } else if (e->code == KEY_DOWN && v->level_index - 1 >= 0) {
        v->level_index--;
        v->scroll_column = 0;
    } else if (e->code == KEY_O) {
        v->show_objects ^= 1;
    } else if (e->code == KEY_G) {
        v->show_grid ^= 1;
    }
}

// ---- following the files ---------------------------------------------------

struct follower {
    uint64_t stamp;
    uint32_t checked_at;
    asset_set* loaded;  // the viewer's own set, once one was loaded again
    char said[LOAD_MESSAGE_SIZE];
};

// Loads the set again when the files changed since the last look; the
// viewer's scroll stays, within the new map's width.
void follow_files(viewer_state* v, follower* f, const asset_set** shown, const uint8_t tile_sets[LEVEL_COUNT]) {
    uint64_t stamp = folder_stamp(v->folder);
    if (stamp == f->stamp) return;
    f->stamp = stamp;
    char msg[LOAD_MESSAGE_SIZE];
    asset_set* set = load_assets(v->folder, tile_sets, msg, sizeof msg);
    if (!set) {
        std::snprintf(v->problem, sizeof v->problem, "%s", msg);
        // Each new message once on standard error, where it can be copied
        // (the one the start-up printed included).
        if (std::strcmp(f->said, msg) != 0) {
            std::fprintf(stderr, "brimwald: %s\n", msg);
            std::snprintf(f->said, sizeof f->said, "%s", msg);
        }
        return;
    }
    if (f->loaded) free_assets(f->loaded);
    f->loaded = set;
    *shown = set;
    v->problem[0] = 0;
    f->said[0] = 0;
    v->reloads++;
    int32_t last = last_scroll_column(set, v);
    if (v->scroll_column > last) v->scroll_column = last;
}

// ---- what O and G draw -----------------------------------------------------

// Screen x of an 8-pixel world column.
int screen_x(int column, int scroll_column) { return PLAY_X + 8 * (column - scroll_column); }

void frame_rect(screen* s, int x0, int y0, int x1, int y1, uint8_t colour) {
    for (int x = x0; x <= x1; x++)
        for (int y : {y0, y1})
            if (x >= PLAY_AREA.x0 && x < PLAY_AREA.x1 && y >= PLAY_AREA.y0 && y < PLAY_AREA.y1)
                s->pages[s->drawing_page][y * 320 + x] = colour;
    for (int y = y0; y <= y1; y++)
        for (int x : {x0, x1})
            if (x >= PLAY_AREA.x0 && x < PLAY_AREA.x1 && y >= PLAY_AREA.y0 && y < PLAY_AREA.y1)
                s->pages[s->drawing_page][y * 320 + x] = colour;
}

// Every object of the level's fixed table, drawn and framed with its number
// (the check's "object N"), and the places the player enters, with the warp's
// number, "s" for a new game's start.
void draw_objects(screen* s, const asset_set* set, const viewer_state* v, label_room* room) {
    int level = v->level_index + 1;
    char text[16];
    for (int number = 1; number <= level_object_count(level); number++) {
        const level_object& o = LEVEL_OBJECTS[level_object_row(level, number)];
        const sprite_frame* f = sprite_frame_of(set, o.sprite, o.frame);
        draw_sprite_at_column(s, f, o.x, o.y, v->scroll_column);
        int cols = f->cols > 0 ? f->cols : 2, rows = f->rows > 0 ? f->rows : 16;
        int x0 = screen_x(o.x, v->scroll_column), y0 = PLAY_Y + o.y;
        uint8_t colour = o.kind == KIND_DOOR ? LIGHT_CYAN : o.kind == KIND_ITEM ? YELLOW : LIGHT_RED;
        frame_rect(s, x0, y0, x0 + 8 * cols - 1, y0 + rows - 1, colour);
        std::snprintf(text, sizeof text, "%d", number);
        draw_label_apart(s, room, x0 + 1, y0 + 1, colour, text, PLAY_AREA);
    }
    auto mark_entry = [&](int x, int y, const char* name) {
        int x0 = screen_x(x, v->scroll_column), y0 = PLAY_Y + y;
        frame_rect(s, x0, y0, x0 + 8 * BODY_COLS - 1, y0 + BODY_ROWS - 1, LIGHT_GREEN);
        draw_label_apart(s, room, x0 + 1, y0 + BODY_ROWS - LABEL_HEIGHT - 2, LIGHT_GREEN, name, PLAY_AREA);
    };
    // Warps that enter at one place share one label: "w1,2,3".
    for (int w = 0; w < WARP_COUNT; w++) {
        if (WARPS[w].level != level) continue;
        bool earlier = false;
        for (int k = 0; k < w; k++)
            earlier |= WARPS[k].level == level && WARPS[k].x == WARPS[w].x && WARPS[k].y == WARPS[w].y;
        if (earlier) continue;
        char names[64];
        int n = std::snprintf(names, sizeof names, "w%d", w + 1);
        for (int k = w + 1; k < WARP_COUNT && n < int(sizeof names) - 4; k++)
            if (WARPS[k].level == level && WARPS[k].x == WARPS[w].x && WARPS[k].y == WARPS[w].y)
                n += std::snprintf(names + n, sizeof names - size_t(n), ",%d", k + 1);
        mark_entry(WARPS[w].x, WARPS[w].y, names);
    }
    if (level == 1) mark_entry(GAME_START.x, GAME_START.y, "s");
}

// Dotted lines between the tiles, each column's number along the top and
// each row's down the left.
void draw_grid(screen* s, const viewer_state* v, label_room* room) {
    uint8_t* page = s->pages[s->drawing_page];
    int first = v->scroll_column / 2, left = screen_x(2 * first, v->scroll_column);
    char text[16];
    for (int c = first, x = left; x < PLAY_AREA.x1; c++, x += TILE_SIZE) {
        if (x >= PLAY_AREA.x0)
            for (int y = PLAY_AREA.y0; y < PLAY_AREA.y1; y += 2) page[y * 320 + x] = WHITE;
        std::snprintf(text, sizeof text, "%d", c);
        draw_label_apart(s, room, x + 2, PLAY_Y + 1, WHITE, text, PLAY_AREA);
    }
    for (int r = 0; r < MAP_ROWS; r++) {
        int y = PLAY_Y + TILE_SIZE * r;
        for (int x = PLAY_AREA.x0; x < PLAY_AREA.x1; x += 2) page[y * 320 + x] = WHITE;
        std::snprintf(text, sizeof text, "%d", r);
        if (r > 0) draw_label_apart(s, room, PLAY_X + 1, y + 2, WHITE, text, PLAY_AREA);
    }
}

// ---- the status panels -------------------------------------------------------

// The tile under the pointer, when it is over the map.
bool pointed_tile(const viewer_state* v, const asset_set* set, int* column, int* row) {
    if (!set) return false;
    int x = v->pointer_x - PLAY_X, y = v->pointer_y - PLAY_Y;
    if (x < 0 || x >= PLAY_W || y < 0 || y >= PLAY_H) return false;
    *column = (8 * v->scroll_column + x) / TILE_SIZE;
    *row = y / TILE_SIZE;
    return *column < set->levels[v->level_index].width;
}

// The four black panels right of the map, top to bottom: where the view
// is, what the pointer is over, the marks, the keys.
constexpr clip_rect STATUS_PANELS[4] = {{224, 16, 304, 57}, {224, 76, 304, 98}, {224, 117, 304, 137}, {224, 156, 304, 175}};
constexpr int STATUS_PANEL_OF_LINE[VIEWER_STATUS_LINES] = {0, 0, 0, 1, 1, 2, 2, 3};

// The frame as drawn at the start: where the editor's palette and lines
// stood, it comes back when editing ends.
uint8_t plain_frame[SCREEN_W * SCREEN_H];

void keep_plain_frame(const screen* s) { std::memcpy(plain_frame, s->pages[0], sizeof plain_frame); }

void clear_editor_marks(screen* s) {
    uint8_t* page = s->pages[s->drawing_page];
    for (int y = 0; y < SCREEN_H; y++) {
        int x0 = y >= PLAY_AREA.y1 ? 0 : PLAY_AREA.x1;
        std::memcpy(page + y * SCREEN_W + x0, plain_frame + y * SCREEN_W + x0, size_t(SCREEN_W - x0));
    }
}

void draw_status(screen* s, const viewer_status* status) {
    uint8_t* page = s->pages[s->drawing_page];
    for (const clip_rect& p : STATUS_PANELS)
        for (int y = p.y0; y < p.y1; y++) std::memset(page + y * 320 + p.x0, 0, size_t(p.x1 - p.x0));
    int used[4] = {};
    for (int i = 0; i < VIEWER_STATUS_LINES; i++) {
        const clip_rect& p = STATUS_PANELS[STATUS_PANEL_OF_LINE[i]];
        int y = p.y0 + 3 + 8 * used[STATUS_PANEL_OF_LINE[i]]++;
        draw_label(s, p.x0 + 3, y, i == 0 ? YELLOW : WHITE, status->lines[i], p);
    }
}

}  // namespace

void viewer_status_of(const viewer_state* v, const asset_set* set, const uint8_t level_tile_sets[LEVEL_COUNT],
                      viewer_status* out) {
    *out = {};
    auto line = [out](int i, const char* format, auto... args) {
        if constexpr (sizeof...(args) == 0)
            std::snprintf(out->lines[i], sizeof out->lines[i], "%s", format);
        else
            std::snprintf(out->lines[i], sizeof out->lines[i], format, args...);
    };
    line(0, "level %d", int(v->level_index + 1));
    int width = set ? set->levels[v->level_index].width : 0;
    if (width >= MIN_MAP_COLS) {
        line(1, "%d columns", width);
        line(2, "scroll %d of %d", int(v->scroll_column), int(last_scroll_column(set, v)));
    } else {
        line(1, "not loaded");
    }
    int column = 0, row = 0;
    if (pointed_tile(v, set, &column, &row)) {
        const tile_set* tiles = &set->tile_sets[level_tile_sets[v->level_index]];
        int number = set->levels[v->level_index].tiles[column * MAP_ROWS + row];
        line(3, "column %d, row %d", column, row);
        line(4, "tile %02x %s", number, number < tiles->tile_count ? attribute_name(tiles->tiles[number].attribute) : "");
    } else {
        line(3, "no tile pointed at");
    }
    line(5, "G grid %s", v->show_grid ? "on" : "off");
    line(6, "O objects %s", v->show_objects ? "on" : "off");
    line(7, "Up, Down: level");
}

void run_viewer_with_tile_sets(viewer_state* v, const asset_set* set,
                               const uint8_t level_tile_sets[LEVEL_COUNT]) {
    // Waiting for the blank keeps a scrolling map free of tearing; the present
    // gate still skips the unchanged pictures of the 5 ms passes.
    host_viewer_vsync();
    host_take_pointer(true);
    screen* s = &view_screen;
    screen_clear(s);
    draw_playfield_frame(s);
    keep_plain_frame(s);
    // Before anything loaded there are only the EGA colours to draw with.
    static palette first_colours;
    palette_reset(&first_colours);
    uint32_t anim_time = host_ticks(), scroll_time = anim_time;
    follower files = {};
    if (v->folder) {
        files.stamp = folder_stamp(v->folder);
        files.checked_at = anim_time;
        std::snprintf(files.said, sizeof files.said, "%s", v->problem);
    }
    auto work = std::make_unique<label_room>();
    std::unique_ptr<reach_search> check_work;  // the editor's live check, once it is used
    editing.on = 0;
    while (!v->quit) {
        host_event e;
        while (host_poll(&e))
            if (!editor_event(&editing, v, set, level_tile_sets, v->folder, &e, host_ticks())) handle_event(v, set, &e);
        uint32_t now = host_ticks();
        if (editing.on) {
            if (!check_work) check_work = std::make_unique<reach_search>();
            editor_check_if_due(&editing, set, check_work.get(), now);
        }
        if (v->folder && now - files.checked_at >= VIEWER_FOLLOW_MS) {
            files.checked_at = now;
            follow_files(v, &files, &set, level_tile_sets);
        }
        if (now - anim_time >= ANIM_MS) {
            v->anim++;
            anim_time = now;
        }
        if (now - scroll_time >= SCROLL_MS) {
            scroll_time = now;
            scroll_by_held(v, set);
        }
        set_drawing_page(s, uint8_t(1 - s->drawing_page));
        const level_map* map = shown_map(set, v);
        if (map && map->width >= MIN_MAP_COLS) {
            draw_map_at_column(s, &set->tile_sets[level_tile_sets[v->level_index]], map, v->scroll_column, v->anim);
        } else {
            fill_rect(s, PLAY_AREA.x0, PLAY_AREA.y0, PLAY_AREA.x1 - 1, PLAY_AREA.y1 - 1, 0);
        }
        label_room* room = work.get();
        room->count = 0;
        if (set && v->show_grid) draw_grid(s, v, room);
        // While painting, the fixed objects always show: a door walled in is seen at once.
        if (set && (v->show_objects || editing.on)) draw_objects(s, set, v, room);
        if (v->problem[0]) draw_label_block(s, PLAY_X + 2, PLAY_Y + 2, PLAY_W / LABEL_ADVANCE - 1, YELLOW, v->problem, PLAY_AREA);
        if (editing.on) {
            editor_draw(s, &editing, set, level_tile_sets, v);
        } else {
            clear_editor_marks(s);
            viewer_status status;
            viewer_status_of(v, set, level_tile_sets, &status);
            draw_status(s, &status);
        }
        set_visible_page(s, s->drawing_page);
        host_present(visible_frame(s), set ? &set->palette : &first_colours);
        host_sleep(PASS_SLEEP_MS);
    }
    host_take_pointer(false);
    if (files.loaded) free_assets(files.loaded);
}
