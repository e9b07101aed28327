// Sprite scenes and the smooth interpolation between them.
#include "render/scene.h"

#include "game/game.h"

// Placeholders until the smooth drawing lands: nothing is recorded.
void scene_begin_map(scene_list*, const ::tile_set*, const level_map*, int32_t, uint32_t) {}
void scene_begin_picture(scene_list*, const image_view*) {}
void scene_add_sprite(scene_list*, const scene_entry*) {}
void scene_finish(scene_list*) {}
void scene_list_reset(scene_list* list) { list->finished_count = 0; }
int scene_count(const scene_list* list) { return list->finished_count; }
const scene* scene_recent(const scene_list* list, int back) {
    return &list->scenes[(list->write_index + 2 - back) % SCENE_SLOTS];
}
int32_t slide_progress(const slide*, int32_t) { return SLIDE_END; }
int32_t blend(int32_t, int32_t target, int32_t) { return target; }
void update_interpolation(game_state* g, int32_t) { g->slide.running = 0; }
const uint8_t* compose_frame(const slide*, screen* s, int32_t) { return s->pages[COMPOSE_PAGE]; }
void draw_paced_frame(game_state*) {}
