// The input pump, the option keys and their notices.
#include "game/input.h"

#include <cstring>

#include "game/game.h"
#include "game/state_keys.h"
#include "host/audio.h"
#include "host/host.h"

namespace {

constexpr int32_t FIRST_REPEAT_MS = 500;
constexpr int32_t REPEAT_MS = 91;

bool is_option_key(uint8_t code) {
    return code == KEY_F4 || code == KEY_F6 || code == KEY_F8 || code == KEY_F9;
}

// The arrows whose releases smooth stepping needs at once.
bool is_stepping_arrow(uint8_t code) { return code == KEY_LEFT || code == KEY_RIGHT || code == KEY_UP; }

void option_key(game_state* g, uint8_t code) {
    const char* notice;
    int changed = -1;
    if (code == KEY_F9) {
        g->original = !g->original;
        audio_set_soft(!g->original);
        notice = g->original ? "ORIGINAL" : "IMPROVED";
        changed = SETTING_MODE;
    } else if (g->original) {
        notice = "ORIGINAL";
    } else if (code == KEY_F4) {
        g->timer = !g->timer;
        notice = g->timer ? "TIMER ON" : "TIMER OFF";
        changed = SETTING_TIMER;
    } else if (code == KEY_F6) {
        set_frame_rate(g, g->pacer.fps == 60 ? 30 : 60);
        notice = g->pacer.fps == 60 ? "60 FPS" : "30 FPS";
        changed = SETTING_FPS;
    } else {
        g->smooth = !g->smooth;
        notice = g->smooth ? "SMOOTH ON" : "SMOOTH OFF";
        changed = SETTING_SMOOTH;
    }
    show_notice(g, notice);
    key_frame_end(&g->keyboard);
    if (changed >= 0) setting_changed(g, changed);
}

// A press while the player steps in sub-steps; from a standstill on firm
// ground the step clock restarts, so the first sub-step follows at once.
void arrow_pressed(game_state* g, uint8_t code, uint32_t now) {
    if (!is_stepping_arrow(code) || !stepping_is_active(g)) return;
    smooth_stepping_block* st = &g->stepping;
    if (code == KEY_LEFT) st->left_pressed = 1;
    if (code == KEY_RIGHT) st->right_pressed = 1;
    if (code == KEY_UP) st->up_pressed = 1;
    const object* player = &g->objects[PLAYER_SLOT];
    bool firm = player->standing_on == BOX_SOLID || player->standing_on == BOX_PLATFORM;
    if (st->sub_x == 0 && st->last_dir == 0 && st->v_phase == 0 && player->dy == 0 && firm) {
        st->step_clock = int32_t(now);
        st->sub_step = 0;
    }
}

}  // namespace

bool pump_input(game_state* g) {
    bool seen = false;
    host_event e;
    while (host_poll(&e)) {
        if (e.kind == HOST_QUIT) {
            quit_game(g);
        }
        // The host never sends a code the game does not know; a backend might.
        if (e.code < 1 || e.code >= KEY_CODES) continue;
        if (is_option_key(e.code)) {
            if (e.kind == HOST_KEY_DOWN) option_key(g, e.code);
            continue;
        }
        if (is_state_key(e.code)) {
            if (e.kind == HOST_KEY_DOWN || e.kind == HOST_KEY_UP) state_key(g, e.code, e.kind == HOST_KEY_DOWN);
            continue;
        }
        uint32_t now = host_ticks();
        if (e.kind == HOST_KEY_DOWN) {
            key_press(&g->keyboard, e.code);
            arrow_pressed(g, e.code, now);
            if (g->key_repeat) {
                g->repeat_key = e.code;
                g->repeat_due = int32_t(now + FIRST_REPEAT_MS);
            }
            seen = true;
        } else if (e.kind == HOST_KEY_UP) {
            // A tap between two frames stays visible for one frame, except while
            // nothing glides or when smooth stepping needs the arrow's release.
            if (!g->slide.running || (is_stepping_arrow(e.code) && stepping_is_active(g)))
                key_force_release(&g->keyboard, e.code);
            else
                key_release(&g->keyboard, e.code);
            if (e.code == g->repeat_key) g->repeat_key = 0;
            seen = true;
        }
    }
    if (g->repeat_key != 0) {
        uint32_t now = host_ticks();
        if (int32_t(now - uint32_t(g->repeat_due)) >= 0) {
            key_press(&g->keyboard, g->repeat_key);
            g->repeat_due = int32_t(uint32_t(g->repeat_due) + REPEAT_MS);
            // After a stall one repeat, not a burst.
            if (int32_t(now - uint32_t(g->repeat_due)) >= 0) g->repeat_due = int32_t(now + REPEAT_MS);
            seen = true;
        }
    }
    return seen;
}

void show_notice(game_state* g, const char* text) {
    size_t n = std::strlen(text);
    if (n > NOTICE_SIZE - 1) n = NOTICE_SIZE - 1;
    std::memcpy(g->notice_text, text, n);
    g->notice_text[n] = 0;
    g->notice_time = int32_t(host_ticks());
}

bool smooth_drawing(const game_state* g) { return g->smooth && !g->original; }
