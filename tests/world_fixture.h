// A small hand-built world for the game-world tests: solid-colour sprites whose
// colour tells sprite and frame, six tiles of known attributes, levels of a
// plain floor, and a host backend on a virtual clock that records presents.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/level.h"
#include "game/object.h"
#include "game/player.h"
#include "game/tunes.h"
#include "host/audio.h"
#include "host/host.h"
#include "host/keyboard.h"
#include "render/render.h"
#include "render/scene.h"
#include "test_art.h"
#include "test_files.h"

// Tiles of every tile set in the fixture.
enum : uint8_t { T_EMPTY = 0, T_SOLID = 1, T_PLATFORM = 2, T_DEADLY = 3, T_TWO = 4, T_THREE = 5 };
constexpr int FIXTURE_TILES = 6;
constexpr int FLOOR_ROW = 8;                // tile rows 8 and 9 are solid ground
constexpr int16_t STAND_Y = 16 * FLOOR_ROW - 19;  // a player standing on the floor
constexpr int FIXTURE_WIDTH = 40;
constexpr uint8_t SPRITE_CREATURE = 2;  // five frames of 2 by 16

struct frame_size {
    int cols, rows;
};

struct spot {
    int x, y;
    bool operator==(const spot&) const = default;
};
constexpr spot NOWHERE = {-1000, -1000};
inline std::ostream& operator<<(std::ostream& out, const spot& s) { return out << "(" << s.x << ", " << s.y << ")"; }

struct presented {
    uint32_t at;
    const uint8_t* page;
    std::vector<uint8_t> pixels;  // a copy, when capturing
};

struct played {
    std::vector<tone> tones;
    uint8_t loop;
};

struct world {
    test_art art;
    std::unique_ptr<game_state> state = std::make_unique<game_state>();
    game_state* g = state.get();
    uint8_t colours[SPRITE_COUNT][MAX_SPRITE_FRAMES + 1] = {};
    uint32_t now = 1000;
    std::vector<presented> presents;
    bool capture = false;
    std::vector<played> plays;  // a null list: the sound was stopped
    host_backend backend = {};  // the host keeps a pointer to it
    world* outer = installed();   // put back when this world ends
    static world*& installed() {
        static world* w = nullptr;
        return w;
    }

    world() {
        uint8_t next_colour = 1;
        auto sprite = [&](int number, int frames, frame_size size, std::vector<std::pair<int, frame_size>> odd = {}) {
            ::sprite* sp = &art.set->sprites[number];
            sp->frame_count = frames;
            for (int f = 1; f <= frames; f++) {
                frame_size s = size;
                for (auto& o : odd)
                    if (o.first == f) s = o.second;
                uint8_t c = next_colour++;
                colours[number][f] = c;
                sp->frames[f - 1].view = add_image(&art, 8 * s.cols, s.rows, [=](int, int) { return c; });
                sp->frames[f - 1].cols = int16_t(s.cols);
                sp->frames[f - 1].rows = int16_t(s.rows);
            }
        };
        sprite(0, 6, {2, 16});
        sprite(SPRITE_PLAYER, 13, {2, 19}, {{10, {4, 19}}, {11, {2, 29}}, {12, {2, 29}}});
        sprite(SPRITE_PLAYER_INVULNERABLE, 13, {2, 19}, {{10, {4, 19}}, {11, {2, 29}}, {12, {2, 29}}});
        sprite(SPRITE_CREATURE, 5, {2, 16});
        sprite(4, 2, {4, 12});
        sprite(5, 1, {1, 18});
        sprite(13, 4, {2, 16}, {{2, {2, 32}}, {3, {2, 48}}, {4, {2, 32}}});
        sprite(SPRITE_ITEMS, 11, {2, 16});
        sprite(17, 4, {3, 22});
        sprite(SPRITE_FINAL_BOSS, 9, {6, 44});
        sprite(SPRITE_SECOND, 4, {1, 10});
        sprite(SPRITE_SECOND_INVULNERABLE, 4, {1, 10});
        sprite(40, 4, {3, 22});
        for (int i = 0; i < PROJECTILE_FRAMES; i++) {
            uint8_t c = next_colour++;
            art.set->projectiles[i].view = add_image(&art, 16, 4, [=](int, int) { return c; });
            art.set->projectiles[i].cols = 2, art.set->projectiles[i].rows = 4;
        }
        for (int i = 0; i < DIGIT_COUNT; i++)
            art.set->digits[i].view = add_image(&art, 16, 16, [=](int, int) { return uint8_t(200 + i); });
        const uint8_t attributes[FIXTURE_TILES] = {0, ATTRIBUTE_SOLID, ATTRIBUTE_PLATFORM, ATTRIBUTE_DEADLY, 2, 3};
        for (int t = 0; t < TILE_SET_COUNT; t++) {
            tile_set* ts = &art.set->tile_sets[t];
            ts->tile_count = FIXTURE_TILES;
            for (int k = 0; k < FIXTURE_TILES; k++) {
                ts->tiles[k].frame_count = 1;
                ts->tiles[k].attribute = attributes[k];
                uint8_t c = uint8_t(k == 0 ? 0 : 240 + k);
                ts->tiles[k].frames[0] = add_image(&art, TILE_SIZE, TILE_SIZE, [=](int, int) { return c; });
            }
        }
        for (int l = 0; l < LEVEL_COUNT; l++) set_level_width(l + 1, FIXTURE_WIDTH);
        g->assets = art.set.get();
        // Every key wait (a pause, a screen) ends with Enter at once.
        g->key_hook = [](game_state* s, void*) {
            key_press(&s->keyboard, KEY_ENTER);
            s->keyboard.down[KEY_ENTER] = 0;
        };
        g->sound_on = 1;
        g->next_life_score = 10000;
        g->lives = 6;
        add_object(g, 5, 80, POSE_STAND_RIGHT, SPRITE_PLAYER, KIND_PLAYER, 10);

        host_backend& b = backend;
        b.user = this;
        b.ticks = [](void* u) { return static_cast<world*>(u)->now; };
        b.sleep = [](void* u, uint32_t ms) { static_cast<world*>(u)->now += ms; };
        b.poll = [](void*, host_event*) { return false; };
        b.present = [](void* u, const uint8_t* page, const palette*) {
            world* w = static_cast<world*>(u);
            presented p = {w->now, page, {}};
            if (w->capture) p.pixels.assign(page, page + PAGE_BYTES);
            w->presents.push_back(std::move(p));
        };
        b.play = [](void* u, const tone* tones, int count, uint8_t loop) {
            static_cast<world*>(u)->plays.push_back({std::vector<tone>(tones, tones + count), loop});
        };
        b.stop = [](void* u) { static_cast<world*>(u)->plays.push_back({{}, 0}); };
        host_use_backend(&b);
        installed() = this;
    }
    world(const world&) = delete;
    ~world() {
        installed() = outer;
        host_use_backend(outer ? &outer->backend : nullptr);
    }

    // An empty level of that width: floor on rows 8 and 9, air above.
    void set_level_width(int level, int width) {
        level_map* map = &art.set->levels[level - 1];
        std::memset(map, 0, sizeof *map);
        map->width = width;
        for (int c = 0; c < width; c++) map->tiles[c * MAP_ROWS + FLOOR_ROW] = map->tiles[c * MAP_ROWS + 9] = T_SOLID;
    }

    object* player() { return &g->objects[PLAYER_SLOT]; }

    // Sets the level up as the main loop does and puts the player there.
    void enter(int level, int16_t x, int16_t y = STAND_Y, uint8_t pose = POSE_STAND_RIGHT) {
        g->level = uint8_t(level);
        set_up_level(g);
        player()->x = x, player()->y = y, player()->frame = pose;
        g->scroll_column = 0;
    }

    void put_tile(int col, int row, uint8_t t) { g->map.tiles[col * MAP_ROWS + row] = t; }
    void fill_tiles(int c0, int r0, int c1, int r1, uint8_t t) {
        for (int c = c0; c <= c1; c++)
            for (int r = r0; r <= r1; r++) put_tile(c, r, t);
    }

    int add(int8_t kind, uint8_t sprite, uint8_t frame, int16_t x, int16_t y, uint8_t energy, bool placed = false) {
        add_object(g, x, y, frame, sprite, kind, energy);
        g->objects[g->object_count].placed = placed;
        return g->object_count;
    }

    void hold(uint8_t key) { g->keyboard.down[key] = 1; }
    void release(uint8_t key) { g->keyboard.down[key] = 0; }
    void type(uint8_t key) { key_press(&g->keyboard, key), g->keyboard.down[key] = 0; }

    bool frame() { return world_frame(g); }
    // Frames until the level ends or the count runs out; the frames run.
    int frames(int n) {
        for (int i = 0; i < n; i++)
            if (frame()) return i + 1;
        return n;
    }

    // The top-left corner, in play-area pixels, of the pixels of that colour
    // on a page, or NOWHERE when the page does not show it.
    static spot find(const uint8_t* page, uint8_t colour) {
        int best_x = 100000, best_y = 100000;
        for (int y = PLAY_Y; y < PLAY_Y + PLAY_H; y++)
            for (int x = PLAY_X; x < PLAY_X + PLAY_W; x++)
                if (page[y * 320 + x] == colour) {
                    if (y < best_y) best_y = y;
                    if (x < best_x) best_x = x;
                }
        if (best_y == 100000) return NOWHERE;
        return {best_x - PLAY_X, best_y - PLAY_Y};
    }
    spot on_page(int page, int sprite, int frame) const {
        return find(g->screen.pages[page], colours[sprite][frame]);
    }
    const uint8_t* drawn() const { return g->screen.pages[g->screen.drawing_page]; }
};

// The same world on the open assets, with every item flag set as a new game
// sets them.
struct open_world : world {
    static const asset_set* open_assets() {
        std::string message;
        const asset_set* set = open_assets_once(&message);
        EXPECT_NE(set, nullptr) << message;
        return set;
    }
    open_world() {
        g->assets = open_assets();
        for (uint8_t& f : g->item_flags) f = 1;
    }
};

// The sound queue records only once the sound module is in; until then the
// tests that listen to it are skipped.
inline bool sound_queue_records() {
    auto probe = std::make_unique<game_state>();
    probe->sound_on = 1;
    queue_sound(probe.get(), SOUND_STOMP);
    return probe->sound_queue_count == 1 && probe->sound_queue[0] == SOUND_STOMP;
}

inline std::vector<int> queued(const game_state* g) {
    return std::vector<int>(g->sound_queue, g->sound_queue + g->sound_queue_count);
}

// The scene list records only once the smooth drawing is in.
inline bool scenes_record() {
    auto probe = std::make_unique<game_state>();
    scene_begin_map(&probe->scenes, nullptr, &probe->map, 0, 0);
    scene_entry e = {7, nullptr, 8, 9, 0, 0};
    scene_add_sprite(&probe->scenes, &e);
    scene_finish(&probe->scenes);
    return scene_count(&probe->scenes) == 1 && scene_recent(&probe->scenes, 0)->sprite_count == 1;
}
