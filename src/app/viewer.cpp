// The level viewer's loop: arrow keys scroll and step through the levels.
#include "app/viewer.h"

#include "host/host.h"
#include "host/keyboard.h"
#include "render/render.h"
#include "render/text.h"

namespace {

constexpr uint32_t ANIM_MS = 110;
constexpr uint32_t SCROLL_MS = 40;
constexpr uint32_t PASS_SLEEP_MS = 5;

// The viewer's own pages; too big for the stack.
screen view_screen;

int32_t last_scroll_column(const asset_set* set, const viewer_state* v) {
    return 2 * (set->levels[v->level_index].width - MIN_MAP_COLS);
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
    }
}

}  // namespace

void run_viewer_with_tile_sets(viewer_state* v, const asset_set* set,
                               const uint8_t level_tile_sets[LEVEL_COUNT]) {
    // Waiting for the blank keeps a scrolling map free of tearing; the present
    // gate still skips the unchanged pictures of the 5 ms passes.
    host_viewer_vsync();
    screen* s = &view_screen;
    screen_clear(s);
    draw_playfield_frame(s);
    uint32_t anim_time = host_ticks(), scroll_time = anim_time;
    while (!v->quit) {
        host_event e;
        while (host_poll(&e)) handle_event(v, set, &e);
        uint32_t now = host_ticks();
        if (now - anim_time >= ANIM_MS) {
            v->anim++;
            anim_time = now;
        }
        if (now - scroll_time >= SCROLL_MS) {
            scroll_time = now;
            scroll_by_held(v, set);
        }
        set_drawing_page(s, uint8_t(1 - s->drawing_page));
        draw_map_at_column(s, &set->tile_sets[level_tile_sets[v->level_index]],
                           &set->levels[v->level_index], v->scroll_column, v->anim);
        set_visible_page(s, s->drawing_page);
        host_present(visible_frame(s), &set->palette);
        host_sleep(PASS_SLEEP_MS);
    }
}
