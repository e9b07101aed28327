// The title, help, map, victory and high score screens, and the title's
// attract sequence of walkers and fliers.
#include "render/screens.h"

#include <cstdio>
#include <cstring>

#include "base/check.h"
#include "base/error_log.h"
#include "game/game.h"
#include "game/input.h"
#include "render/scene.h"
#include "render/text.h"

namespace {

constexpr uint8_t TEXT_BACKGROUND = 10;  // light green
constexpr uint8_t CURSOR_COLOUR = 9;     // light blue
constexpr int TEXT_PLAIN = 1;
constexpr int TEXT_HIGHLIGHT = 2;
constexpr int TEXT_HEADING = 0;
constexpr int LINE_SIZE = 32;
constexpr int LINE_CHARACTERS = 12;  // the play area's width in text cells
constexpr int32_t TABLE_SCORE_LIMIT = 99999;
constexpr int MARKER_SPRITE = 31;
constexpr int DECORATION_SPRITE = 31;
constexpr int CRAWLER_SPRITE = SPRITE_FINAL_BOSS;

// Game texts: code page 862 in visual order, so a word reads backwards here.
const char ENTRY_CAPTION_1[] = "\x9A\x91\x90\x8B\x90";
const char ENTRY_CAPTION_2[] = "\x8D\x89\x80\x89\x99\x84 \x98\x94\x91\x8C";
const char ENTRY_CAPTION_3[] = "\x8D\x92";
const char POINTS_LINE[] = "\x9A\x85\x83\x85\x97\x90 %05ld";
const char ENTRY_CAPTION_4[] = "\x8A\x8E\x99";
const char TABLE_HEADING[] = " \x8D\x89\x80\x89\x99\x84 \x98\x94\x91 ";

// The name being typed, in text cells, and the bar under its cursor.
constexpr int NAME_A = 3;
constexpr int NAME_B = 8;
constexpr int32_t CURSOR_TOP = 157;
constexpr int32_t CURSOR_BOTTOM = 159;

struct level_marker {
    int16_t column;
    int16_t row;
    uint8_t frame;
};

constexpr int FIRST_MARKED_LEVEL = 2;
constexpr int LAST_MARKED_LEVEL = 16;

const level_marker MARKERS[LAST_MARKED_LEVEL - FIRST_MARKED_LEVEL + 1] = {
    {2, 100, 1}, {4, 85, 1},  {6, 70, 1},  {8, 60, 2},  {9, 55, 2},
    {10, 50, 2}, {11, 45, 2}, {12, 40, 3}, {14, 39, 3}, {16, 38, 3},
    {18, 37, 3}, {20, 37, 4}, {23, 65, 5}, {22, 90, 5}, {19, 115, 5},
};

// ---- the attract sequence --------------------------------------------------

enum { LEAD = 0, FIRST_FLIER = 4 };

struct attract_phase {
    int walkers;  // actors 0 to walkers - 1 are drawn
    bool decorations;
};

const attract_phase PHASES[ATTRACT_PHASES] = {
    {1, true}, {2, false}, {2, false}, {4, false}, {4, false}, {2, false}, {2, true}, {1, false},
};

// The flier bounces off its turning columns and rows, tested before it moves.
constexpr int16_t FLIER_LEFT_TURN = 1, FLIER_RIGHT_TURN = 22;
constexpr int16_t FLIER_TOP_TURN = 10, FLIER_BOTTOM_TURN = 70;
constexpr int8_t FLIER_DY = 4;

void place_fliers(actor* a) {
    actor* f = &a[FIRST_FLIER];
    f[0].x = 0, f[0].y = 0, f[0].sprite = 3, f[0].frame = 1;
    f[1].x = 12, f[1].y = 70, f[1].sprite = 42, f[1].frame = 1, f[1].dx = 1;
    f[2].x = 23, f[2].y = 35, f[2].sprite = 43, f[2].frame = 1, f[2].dy = 4;
}

// Only the fields a phase names change; the rest carry over from before.
void start_phase(actor* a, int phase) {
    actor* lead = &a[LEAD];
    switch (phase) {
        case 1: lead->x = -2, lead->y = 111, lead->sprite = 1, lead->frame = 1; break;
        case 2:
            lead->frame = 5, lead->y = 130;
            a[1].x = 27, a[1].y = 130, a[1].sprite = 14, a[1].frame = 3;
            break;
        case 3:
            lead->x = -2, lead->y = 110, lead->frame = 3, lead->dy = -8;
            a[1].x = -2, a[1].frame = 1;
            break;
        case 4:
            lead->x = 25, lead->y = 130, lead->frame = 5;
            a[1].x = 26, a[1].y = 100, a[1].sprite = 35, a[1].frame = 2;
            a[2].x = 28, a[2].y = 130, a[2].sprite = 10, a[2].frame = 2;
            a[3].x = 30, a[3].y = 100, a[3].sprite = 19, a[3].frame = 1;
            break;
        case 5:
            lead->x = -7, lead->sprite = 41, lead->frame = 1;
            a[1].x = -6, a[1].frame = 1;
            a[2].x = -4, a[2].frame = 1;
            a[3].x = -2, a[3].frame = 2;
            break;
        case 6:
            lead->x = 26, lead->sprite = 1, lead->frame = 5;
            a[1].x = 27, a[1].y = 80, a[1].sprite = CRAWLER_SPRITE, a[1].frame = 1, a[1].rising = 0;
            break;
        case 7:
            lead->x = -2, lead->y = 111, lead->frame = 1;
            a[1].x = -5, a[1].y = 114, a[1].sprite = 0, a[1].frame = 1;
            break;
        case 8: lead->x = 26, lead->y = 130, lead->frame = 5; break;
    }
}

bool phase_goes_on(const actor* a, int phase) {
    switch (phase) {
        case 2: return a[1].x >= -2;
        case 4: return a[3].x >= -2;
        case 6: return a[1].x >= -10;
        case 7: return a[1].x <= 26;
        case 8: return a[LEAD].x >= -2;
        default: return a[LEAD].x <= 26;  // phases 1, 3 and 5
    }
}

// Four frames move the crawler four columns: a stretch of two, two pulls of one
// and a rest.
void crawl(actor* c) {
    if (c->frame == 1) {
        c->frame = 2, c->rising = 1, c->x -= 2;
    } else if (c->frame == 3) {
        c->frame = 2, c->rising = 0, c->x -= 1;
    } else if (c->frame == 2 && c->rising) {
        c->frame = 3, c->x -= 1;
    } else if (c->frame == 2) {
        c->frame = 1;
    }
}

// Walking poses alternate 1 and 2 facing right, 5 and 6 facing left.
uint8_t step_right(uint8_t frame) { return uint8_t(3 - frame); }
uint8_t step_left(uint8_t frame) { return uint8_t(11 - frame); }

void end_phase_frame(actor* a, int phase) {
    actor* lead = &a[LEAD];
    switch (phase) {
        case 1:
            lead->frame = step_right(lead->frame);
            lead->x += 1;
            break;
        case 2:
            lead->frame = step_left(lead->frame);
            lead->x -= 2;
            a[1].x -= 1;
            a[1].frame = uint8_t(7 - a[1].frame);
            break;
        case 3:
            // A hop every nine frames: up by 8, 6, 4, 2, then down again.
            lead->y += lead->dy;
            lead->dy += 2;
            if (lead->dy > 8) lead->dy = -8;
            lead->frame = lead->dy < 0 ? 3 : 4;
            lead->x += 1;
            a[1].frame = step_right(a[1].frame);
            a[1].x += 1;
            break;
        case 4:
            lead->frame = step_left(lead->frame);
            lead->x -= 2;
            for (int i = 1; i <= 3; i++) a[i].x -= 1;
            break;
        case 5:
            lead->sprite = uint8_t(SPRITE_PLAYER + SPRITE_PLAYER_INVULNERABLE - lead->sprite);
            lead->x += 1;
            for (int i = 1; i <= 3; i++) a[i].x += 2;
            lead->frame = step_right(lead->frame);
            break;
        case 6:
            lead->frame = step_left(lead->frame);
            lead->x -= 2;
            crawl(&a[1]);
            break;
        case 7:
            a[1].frame = lead->frame;
            lead->frame = step_right(lead->frame);
            lead->x += 1;
            a[1].x += 1;
            break;
        case 8:
            lead->frame = step_left(lead->frame);
            lead->x -= 1;
            break;
    }
}

// The wings run base, +1, +2, +1, base, and start again from the base of the
// new direction when the flier turns.
void fly(actor* f) {
    if (f->x < FLIER_LEFT_TURN)
        f->dx = 1;
    else if (f->x > FLIER_RIGHT_TURN)
        f->dx = -1;
    if (f->y < FLIER_TOP_TURN)
        f->dy = FLIER_DY;
    else if (f->y >= FLIER_BOTTOM_TURN)
        f->dy = -FLIER_DY;
    f->x += f->dx;
    f->y += f->dy;
    uint8_t base = f->dx > 0 ? 1 : 4;
    if (f->frame == base) {
        f->rising = 1, f->frame = uint8_t(base + 1);
    } else if (f->frame == base + 1) {
        f->frame = f->rising ? uint8_t(base + 2) : base;
    } else if (f->frame == base + 2) {
        f->rising = 0, f->frame = uint8_t(base + 1);
    } else {
        f->frame = base;
    }
}

void draw_actor(game_state* g, const actor* a, uint32_t scene_id) {
    const sprite_frame* f = frame_of(g, a->sprite, a->frame);
    // Recorded by its right edge, as the world records this sprite.
    if (a->sprite == CRAWLER_SPRITE)
        draw_sprite(g, scene_id, f, a->x + f->cols, a->y, -f->cols, 0);
    else
        draw_sprite(g, scene_id, f, a->x, a->y, 0, 0);
    if (a->sprite == SPRITE_PLAYER || a->sprite == SPRITE_PLAYER_INVULNERABLE)
        draw_player_second_sprite(g, 0, 0);
}

// One game frame of the sequence, drawn on the page that is not shown and
// recorded as a picture scene, so the smooth drawing glides between frames.
void attract_frame(game_state* g, actor* a, const attract_phase* phase) {
    screen* s = &g->screen;
    set_drawing_page(s, uint8_t(1 - s->drawing_page));
    tick_wait(g, 1);
    // The player's second sprite follows the player object.
    object* player = &g->objects[PLAYER_SLOT];
    player->x = a[LEAD].x;
    player->y = a[LEAD].y;
    player->sprite = a[LEAD].sprite;
    player->frame = a[LEAD].frame;

    const image_view* title = &g->assets->pictures[PICTURE_TITLE];
    draw_picture(s, title);
    scene_begin_picture(&g->scenes, title);
    for (int i = phase->walkers - 1; i >= 0; i--)
        draw_actor(g, &a[i], i == LEAD ? SCENE_PLAYER : uint32_t(i + 8));
    if (phase->decorations) {
        draw_sprite(g, SCENE_NONE, frame_of(g, DECORATION_SPRITE, 7), 0, 93, 0, 0);
        draw_sprite(g, SCENE_NONE, frame_of(g, DECORATION_SPRITE, 8), 22, 93, 0, 0);
    }
    for (int k = FIRST_FLIER; k < ATTRACT_ACTORS; k++) {
        draw_actor(g, &a[k], uint32_t(k + 8));
        fly(&a[k]);
    }
    scene_finish(&g->scenes);
    set_visible_page(s, s->drawing_page);
}

// ---- the high score screens ------------------------------------------------

void blank_play_area(game_state* g) {
    set_drawing_page(&g->screen, 1);
    set_visible_page(&g->screen, 0);
    fill_columns(&g->screen, 2, PLAY_Y, 25, PLAY_Y + PLAY_H - 1, TEXT_BACKGROUND);
}

// The opaque glyphs cover the bar of the cursor's last place.
void draw_name(game_state* g, const char* name, int cursor) {
    draw_text(g, NAME_A, NAME_B, TEXT_HIGHLIGHT, name);
    fill_columns(&g->screen, 2 * cursor + 6, CURSOR_TOP, 2 * cursor + 7, CURSOR_BOTTOM, CURSOR_COLOUR);
}

bool is_name_code(uint8_t code) { return code == ' ' || (code >= 128 && code <= 154); }

}  // namespace

// ---- the picture screens ---------------------------------------------------

void show_picture_screen(game_state* g, const image_view* picture) {
    set_visible_page(&g->screen, 0);
    set_drawing_page(&g->screen, 1);
    draw_picture(&g->screen, picture);
    scroll_in(g);
    key_flush(&g->keyboard);
}

void help_screen(game_state* g) {
    show_picture_screen(g, &g->assets->pictures[PICTURE_HELP]);
    g->last_key = key_wait(g);
    g->full_redraw = 1;
    set_drawing_page(&g->screen, 0);
}

uint8_t map_screen(game_state* g, int picture, bool markers) {
    CHECK(picture >= 0 && picture < PICTURE_COUNT);
    show_picture_screen(g, &g->assets->pictures[picture]);
    if (markers) {
        // Straight onto the page that is shown: the map has already arrived.
        set_drawing_page(&g->screen, g->screen.visible_page);
        for (int level = FIRST_MARKED_LEVEL; level <= g->level && level <= LAST_MARKED_LEVEL; level++) {
            const level_marker* m = &MARKERS[level - FIRST_MARKED_LEVEL];
            blit_at_column(&g->screen, m->column, m->row,
                           &frame_of(g, MARKER_SPRITE, m->frame)->view, BLIT_MASKED);
        }
    }
    g->last_key = key_wait(g);
    return g->last_key;
}

void victory_screen(game_state* g) {
    play_tune(g, TUNE_VICTORY);
    show_picture_screen(g, &g->assets->pictures[PICTURE_VICTORY]);
    g->last_key = key_wait(g);
    g->level = 1;
    set_drawing_page(&g->screen, 0);
}

uint8_t title_screen(game_state* g) {
    screen* s = &g->screen;
    set_drawing_page(s, 1);
    set_visible_page(s, 0);
    draw_picture(s, &g->assets->pictures[PICTURE_TITLE]);
    scroll_in(g);
    key_flush(&g->keyboard);
    g->scroll_column = 0;
    reset_player_smoothing(g);
    scene_list_reset(&g->scenes);

    actor a[ATTRACT_ACTORS] = {};
    while (!key_waiting(&g->keyboard)) {
        place_fliers(a);
        for (int phase = 1; phase <= ATTRACT_PHASES && !key_waiting(&g->keyboard); phase++) {
            start_phase(a, phase);
            while (!key_waiting(&g->keyboard) && phase_goes_on(a, phase)) {
                attract_frame(g, a, &PHASES[phase - 1]);
                end_phase_frame(a, phase);
            }
        }
    }
    g->last_key = key_read(&g->keyboard);
    // The sequence flips pages; the game that follows is brought in over page 0.
    set_visible_page(s, 0);
    return g->last_key;
}

// ---- the high score screens ------------------------------------------------

void enter_high_score(game_state* g, int place) {
    CHECK(place >= 1 && place <= HIGH_SCORES);
    play_tune(g, TUNE_HIGH_SCORE);
    char* name = g->entry_name;
    std::memcpy(name, "      ", NAME_LENGTH + 1);
    g->entry_open = 1;

    blank_play_area(g);
    draw_text(g, 3, 1, TEXT_PLAIN, ENTRY_CAPTION_1);
    draw_text(g, 1, 2, TEXT_PLAIN, ENTRY_CAPTION_2);
    draw_text(g, 5, 3, TEXT_PLAIN, ENTRY_CAPTION_3);
    char line[LINE_SIZE];
    std::snprintf(line, sizeof line, POINTS_LINE, long(g->score));
    line[LINE_CHARACTERS] = 0;  // a sixth digit would stand outside the play area
    draw_text(g, 0, 4, TEXT_PLAIN, line);
    draw_text(g, 5, 7, TEXT_PLAIN, ENTRY_CAPTION_4);
    scroll_in(g);

    // Typed straight onto the page that is shown, from the right end, as the
    // letters are Hebrew.
    set_drawing_page(&g->screen, 0);
    int cursor = NAME_LENGTH;  // 1 to 6 from the left
    draw_name(g, name, cursor);
    for (;;) {
        uint8_t key = key_wait(g);
        g->last_key = key;
        if (key == KEY_ENTER) break;
        if (key == KEY_LEFT && cursor > 1) {
            cursor--;
        } else if (key == KEY_RIGHT && cursor < NAME_LENGTH) {
            cursor++;
        } else {
            uint8_t code = name_character(key_character(key));
            if (is_name_code(code)) {
                name[cursor - 1] = char(code);
                if (cursor > 1) cursor--;
            }
        }
        draw_name(g, name, cursor);
    }
    high_score_table(g, keep_high_score(g));
}

int keep_high_score(game_state* g) {
    g->entry_open = 0;
    high_score entry;
    std::memcpy(entry.name, g->entry_name, sizeof entry.name);
    entry.score = g->score;
    // A game that did not start fairly takes its place in the table shown, never in the file.
    if (g->scores_read_only) {
        int place = place_high_score(g->high_scores, &entry);
        return place <= HIGH_SCORES ? place : 0;
    }
    int place;
    char message[SCORE_MESSAGE_SIZE];
    if (g->scores_read_only) {
        // Shown in the table, never stored.
        place = place_high_score(g->high_scores, &entry);
    } else if (!record_high_score(g->high_scores, &entry, g->score_path, &place, message, sizeof message)) {
        print_error("brimwald: %s\n", message);
        show_notice(g, "SCORES NOT SAVED");
    }
    return place <= HIGH_SCORES ? place : 0;
}

void high_score_table(game_state* g, int highlight) {
    blank_play_area(g);
    draw_text(g, 0, 0, TEXT_HEADING, TABLE_HEADING);
    for (int i = 1; i <= HIGH_SCORES; i++) {
        const high_score* e = &g->high_scores[i - 1];
        long score = e->score < TABLE_SCORE_LIMIT ? long(e->score) : long(TABLE_SCORE_LIMIT);
        char line[LINE_SIZE];
        std::snprintf(line, sizeof line, "%s %05ld", e->name, score);
        draw_text(g, 0, i + 1, i == highlight ? TEXT_HIGHLIGHT : TEXT_PLAIN, line);
    }
    scroll_in(g);
    g->last_key = key_wait(g);
}
