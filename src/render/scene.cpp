// Sprite scenes and the smooth interpolation: what each game frame drew, the
// blend from the screen towards the next frame, and its paced presentation.
#include "render/scene.h"

#include <cstdlib>
#include <cstring>

#include "base/check.h"
#include "game/game.h"
#include "host/host.h"
#include "render/text.h"

namespace {

constexpr int32_t JUMP_PIXELS = 32;      // a longer move is drawn at once, not blended
constexpr int32_t SHORTEST_BLEND = 50;   // ms
constexpr int32_t GAME_FRAME_MS = 110;   // two timer ticks
constexpr int32_t SUB_STEP_PARTS = 110;  // a sub-step counted in 110ths
constexpr int32_t COMPANION_DROP = 3;    // the companion is drawn this far below its trail

// Process-wide work areas: one update or composition runs at a time, and none
// of them is allocated per frame.
scene target_buffer;
slide drawing_copy;
slide saved_record;

// Host times wrap: differences and sums are taken modulo 2^32.
int32_t time_diff(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
int32_t time_add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

scene* filling(scene_list* list) { return &list->scenes[list->write_index % SCENE_SLOTS]; }

bool pairs_as_player(uint32_t id) { return id == SCENE_PLAYER || id == SCENE_PLAYER_SECOND; }
bool pairs_as_background(uint32_t id) {
    return id >= SCENE_BACKGROUND && id < SCENE_BACKGROUND + MAX_BACKGROUND_SPRITES;
}

const scene_entry* first_with_id(const scene* s, uint32_t id) {
    for (int i = 0; i < s->sprite_count; i++)
        if (s->sprites[i].scene_id == id) return &s->sprites[i];
    return nullptr;
}

int first_index_with_id(const scene* s, uint32_t id) {
    for (int i = 0; i < s->sprite_count; i++)
        if (s->sprites[i].scene_id == id) return i;
    return -1;
}

// Nothing moves: every entry starts where it ends.
void snapshot(slide* r, const scene* s) {
    r->scene = *s;
    r->from_scroll = s->scroll_x;
    for (int i = 0; i < s->sprite_count; i++) {
        r->from_x[i] = s->sprites[i].x;
        r->from_y[i] = s->sprites[i].y;
    }
}

// Frames, drawing offsets, the map and its counter do not count.
bool same_layout(const scene* a, const scene* b) {
    if (a->picture != b->picture || a->tile_set != b->tile_set || a->scroll_x != b->scroll_x ||
        a->sprite_count != b->sprite_count)
        return false;
    for (int i = 0; i < a->sprite_count; i++) {
        const scene_entry *p = &a->sprites[i], *q = &b->sprites[i];
        if (p->scene_id != q->scene_id || p->x != q->x || p->y != q->y) return false;
    }
    return true;
}

// The new blend starts from what the record shows at `progress`, so a new
// target mid-way never makes a sprite jump.
void retarget(slide* r, const scene* n, int32_t progress, const scene* o) {
    CHECK(progress >= 0 && progress <= SLIDE_END);
    saved_record = *r;
    const slide* saved = &saved_record;
    snapshot(r, n);
    if (std::abs(int64_t(o->scroll_x) - n->scroll_x) > JUMP_PIXELS) return;
    r->from_scroll = blend(saved->from_scroll, saved->scene.scroll_x, progress);
    for (int i = 0; i < n->sprite_count; i++) {
        const scene_entry* e = &n->sprites[i];
        if (e->scene_id == SCENE_NONE) continue;
        const scene_entry* before = first_with_id(o, e->scene_id);
        if (!before) continue;
        if (std::abs(int64_t(before->x) - e->x) > JUMP_PIXELS ||
            std::abs(int64_t(before->y) - e->y) > JUMP_PIXELS)
            continue;
        int k = first_index_with_id(&saved->scene, e->scene_id);
        if (k >= 0) {
            r->from_x[i] = blend(saved->from_x[k], saved->scene.sprites[k].x, progress);
            r->from_y[i] = blend(saved->from_y[k], saved->scene.sprites[k].y, progress);
        } else {
            r->from_x[i] = before->x;
            r->from_y[i] = before->y;
        }
    }
}

// from + (to - from) * b / 110, truncating towards zero.
int32_t sub_step_blend(int32_t from, int32_t to, int32_t b) {
    return int32_t(from + (int64_t(to) - from) * b / SUB_STEP_PARTS);
}

}  // namespace

// ---- recording -------------------------------------------------------------

void scene_begin_map(scene_list* list, const ::tile_set* tiles, const level_map* map,
                     int32_t scroll_col, uint32_t anim) {
    scene* s = filling(list);
    s->picture = nullptr;
    s->tile_set = tiles;
    s->map = *map;
    s->anim = anim;
    s->scroll_x = 8 * scroll_col;
    s->sprite_count = 0;
}

void scene_begin_picture(scene_list* list, const image_view* picture) {
    scene* s = filling(list);
    s->picture = picture;
    s->tile_set = nullptr;
    s->anim = 0;
    // Picture scenes are drawn unscrolled: a scroll left in the slot by an
    // earlier map scene would shift every sprite of the title screen by it.
    s->scroll_x = 0;
    s->sprite_count = 0;
}

void scene_add_sprite(scene_list* list, const scene_entry* entry) {
    scene* s = filling(list);
    if (s->sprite_count < MAX_SCENE_SPRITES) s->sprites[s->sprite_count++] = *entry;
}

void scene_finish(scene_list* list) {
    list->write_index = uint8_t((list->write_index + 1) % SCENE_SLOTS);
    if (list->finished_count < SCENE_SLOTS - 1) list->finished_count++;
}

void scene_list_reset(scene_list* list) {
    list->write_index = uint8_t(list->write_index % SCENE_SLOTS);
    list->finished_count = 0;
}

int scene_count(const scene_list* list) { return list->finished_count; }

const scene* scene_recent(const scene_list* list, int back) {
    return &list->scenes[(list->write_index + SCENE_SLOTS - 1 - back) % SCENE_SLOTS];
}

// ---- the interpolation -----------------------------------------------------

int32_t slide_progress(const slide* s, int32_t t) {
    int32_t elapsed = time_diff(t, s->start), length = time_diff(s->end, s->start);
    if (elapsed <= 0) return 0;
    if (elapsed >= length) return SLIDE_END;
    return int32_t(int64_t(elapsed) * SLIDE_END / length);
}

int32_t blend(int32_t start, int32_t target, int32_t progress) {
    return int32_t(target + (int64_t(start) - target) * (SLIDE_END - progress) / SLIDE_END);
}

const scene* stepping_target(const game_state* g, const scene* newest, const scene* p) {
    scene* b = &target_buffer;
    if (g->smooth && !g->original) {
        *b = *p;
    } else {
        // Only the player comes from the prediction; everything else stays
        // where the logic last drew it.
        *b = *newest;
        for (int i = 0; i < b->sprite_count; i++) {
            uint32_t id = b->sprites[i].scene_id;
            if (!pairs_as_player(id)) continue;
            for (int k = 0; k < p->sprite_count; k++)
                if (p->sprites[k].scene_id == id) b->sprites[i] = p->sprites[k];
        }
    }
    // The sub-steps move these: they start from the newest scene.
    b->scroll_x = newest->scroll_x;
    for (int i = 0; i < b->sprite_count; i++) {
        scene_entry* e = &b->sprites[i];
        if (!pairs_as_player(e->scene_id) && !pairs_as_background(e->scene_id)) continue;
        const scene_entry* n = first_with_id(newest, e->scene_id);
        if (!n) continue;
        if (pairs_as_background(e->scene_id)) {
            *e = *n;
        } else {
            e->x = n->x;
            e->y = n->y;
        }
    }
    return b;
}

void update_interpolation(game_state* g, int32_t t) {
    slide* r = &g->slide;
    if (scene_count(&g->scenes) == 0) {
        r->running = 0;
        return;
    }
    const scene* newest = scene_recent(&g->scenes, 0);
    const scene* older = newest;
    const scene* target = newest;
    if (r->wait_mode) {
        // The title screen records both ends itself: no prediction.
        if (scene_count(&g->scenes) == 2) older = scene_recent(&g->scenes, 1);
    } else if (const scene* p = run_lookahead(g)) {
        target = stepping_is_active(g) ? stepping_target(g, newest, p) : p;
    }
    if (!r->running) {
        snapshot(r, r->wait_mode ? target : older);
        r->start = r->end = t;
        r->running = 1;
        r->composed = 0;
    }
    if (same_layout(&r->scene, target)) {
        // New frames alone do not restart the blend.
        r->scene = *target;
        return;
    }
    if (g->smooth && !g->original) {
        retarget(r, target, slide_progress(r, t), older);
        r->start = t;
        int32_t frame_end = time_add(g->tick_start, GAME_FRAME_MS);
        r->end = time_diff(frame_end, time_add(t, SHORTEST_BLEND)) > 0
                     ? frame_end
                     : time_add(t, SHORTEST_BLEND);
    } else {
        snapshot(r, target);
    }
}

void interpolate_player(const game_state* g, slide* c, int32_t t) {
    const smooth_stepping_block* st = &g->stepping;
    int64_t b = int64_t(time_diff(t, st->step_time)) * 4;
    if (b < 0) b = 0;
    if (b > SUB_STEP_PARTS || !g->smooth || g->original) b = SUB_STEP_PARTS;
    int32_t parts = int32_t(b);
    int32_t px = sub_step_blend(st->step_from_x, st->step_to_x, parts);
    int32_t py = sub_step_blend(st->step_from_y, st->step_to_y, parts);
    int32_t scroll = sub_step_blend(st->step_from_scroll, st->step_to_scroll, parts);
    c->scene.scroll_x = scroll;
    c->from_scroll = scroll;
    for (int i = 0; i < c->scene.sprite_count; i++) {
        scene_entry* e = &c->scene.sprites[i];
        uint32_t id = e->scene_id;
        if (pairs_as_player(id)) {
            e->x = px;
            e->y = py;
        } else if (id == SCENE_COMPANION) {
            const trail_point *from = &st->companion_from, *to = &st->companion_to;
            e->x = sub_step_blend(from->x, to->x, parts);
            e->y = sub_step_blend(from->y, to->y, parts) + COMPANION_DROP;
            e->frame = frame_of(g, g->objects[COMPANION_SLOT].sprite, companion_pose(to->pose));
        } else if (pairs_as_background(id)) {
            const background_sprite* bg = &g->background[id - SCENE_BACKGROUND];
            int32_t f = bg->sprite < SPRITE_COUNT ? g->assets->sprites[bg->sprite].frame_count : 0;
            // The clouds drift at (f - 1) / f of the map's speed.
            if (f > 0) e->x = int32_t(int64_t(scroll) * (f - 1) / f) + 8 * bg->base_x;
        } else {
            continue;  // everything else keeps its own blend
        }
        c->from_x[i] = e->x;
        c->from_y[i] = e->y;
    }
}

const uint8_t* compose_frame(const slide* r, screen* s, int32_t progress) {
    CHECK(progress >= 0 && progress <= SLIDE_END);
    uint8_t drawing = s->drawing_page;
    std::memcpy(s->pages[COMPOSE_PAGE], s->pages[s->visible_page], PAGE_BYTES);
    s->drawing_page = COMPOSE_PAGE;
    const ::scene* sc = &r->scene;
    int32_t scroll = blend(r->from_scroll, sc->scroll_x, progress);
    if (sc->picture)
        draw_picture(s, sc->picture);
    else
        draw_map(s, sc->tile_set, &sc->map, scroll, sc->anim);
    for (int i = 0; i < sc->sprite_count; i++) {
        const scene_entry* e = &sc->sprites[i];
        draw_sprite_at_pixel(s, e->frame, e->dx + blend(r->from_x[i], e->x, progress) - scroll,
                             blend(r->from_y[i], e->y, progress) + e->dy);
    }
    s->drawing_page = drawing;
    return s->pages[COMPOSE_PAGE];
}

void draw_paced_frame(game_state* g) {
    slide* r = &g->slide;
    uint32_t now = host_ticks();
    if (frame_due(&g->pacer, now)) {
        if (!r->running) update_interpolation(g, int32_t(now));
        if (!r->running) {
            present_frame(g, visible_frame(&g->screen));
        } else {
            r->composed = 1;
            int32_t t = int32_t(now);
            const uint8_t* page;
            if (stepping_is_active(g)) {
                drawing_copy = *r;
                interpolate_player(g, &drawing_copy, t);
                page = compose_frame(&drawing_copy, &g->screen, slide_progress(&drawing_copy, t));
            } else {
                page = compose_frame(r, &g->screen, slide_progress(r, t));
            }
            present_frame(g, page);
        }
    } else if (g->pacer.refresh != 0) {
        // Presenting again blocks until the next vertical blank.
        present_frame(g, r->running && r->composed ? g->screen.pages[COMPOSE_PAGE]
                                                   : visible_frame(&g->screen));
    }
    host_sleep(pass_wait(g, host_ticks()));
}
