// The tick clock, the tick wait, delay and key wait, and the frame pacer.
#include "game/clock.h"

#include "base/check.h"
#include "game/game.h"
#include "game/input.h"
#include "game/player.h"
#include "host/host.h"
#include "render/scene.h"
#include "render/text.h"

namespace {

constexpr uint64_t MS_PER_TICK_SCALED = 65536000;  // one tick is 65536000 / 1193182 ms
constexpr uint32_t SHOW_EVERY_MS = 50;             // keeps the window alive while waiting

// Only the low byte is kept, so the value wraps from 255 to 0 about every 14 seconds.
uint8_t tick_byte(uint32_t ms) { return uint8_t(bios_ticks(ms)); }

// The plain difference, not the modular one: after 255 the next tick (0)
// already ends the wait.
bool tick_wait_over(const game_state* g, uint32_t now) {
    int diff = int(tick_byte(now)) - int(g->last_tick);
    return diff >= 2 || diff <= -2;
}

// The earlier of the deadline so far and `at`, both as seen from now.
uint32_t sooner(uint32_t now, uint32_t due, uint32_t at) {
    return int32_t(at - now) < int32_t(due - now) ? at : due;
}

// A held key's next repeat, when one is due before `due`.
uint32_t with_repeat(const game_state* g, uint32_t now, uint32_t due) {
    return g->repeat_key != 0 ? sooner(now, due, uint32_t(g->repeat_due)) : due;
}

// Sleeps until `due`, at least 1 ms so that no wait spins; the host's sleep
// ends sooner at the first input event.
void sleep_until(uint32_t now, uint32_t due) {
    int32_t left = int32_t(due - now);
    host_sleep(left < 1 ? 1 : uint32_t(left));
}

void show_visible_page(game_state* g) {
    interpolation_off(g);
    present_frame(g, visible_frame(&g->screen));
}

}  // namespace

// The product needs 64 bits: from 3600 ms on it no longer fits in 32. By example, 54 ms gives 0
// ticks and 55 ms gives 1.
uint32_t bios_ticks(uint32_t ms) { return uint32_t(uint64_t(ms) * PIT_CLOCK_HZ / MS_PER_TICK_SCALED); }

uint32_t next_tick_at(uint32_t ms) {
    uint64_t next = uint64_t(bios_ticks(ms)) + 1;
    return uint32_t((next * MS_PER_TICK_SCALED + PIT_CLOCK_HZ - 1) / PIT_CLOCK_HZ);
}

// ---- the frame pacer -------------------------------------------------------

void set_frame_rate(game_state* g, uint32_t fps) {
    uint32_t refresh = host_choose_vsync(fps);
    pacer_init(&g->pacer, fps, refresh, host_ticks());
}

void pacer_init(frame_pacer* p, uint32_t fps, uint32_t refresh, uint32_t now) {
    // frame_due and pacer_wait divide by fps.
    CHECK(fps > 0);
    p->fps = fps;
    p->refresh = refresh;
    p->frames_done = 0;
    p->unstable = 0;
    // With no frames done and the window starting now, the first frame_due call is due at once.
    p->second_start = int32_t(now);
    p->last_call = int32_t(now);
}

bool frame_due(frame_pacer* p, uint32_t now) {
    int32_t slack = 0;
    bool aligned = false;
    if (p->refresh != 0) {
        // Subtracting as unsigned keeps the difference right when the host's millisecond count
        // wraps.
        int32_t d = int32_t(now - uint32_t(p->last_call));
        p->last_call = int32_t(now);
        if (p->unstable > 0) p->unstable--;
        // Between 1.5 and 5 refresh intervals since the last pass: a blank was missed.
        int64_t intervals_x1000 = int64_t(p->refresh) * d;
        // At 60 Hz a gap of 26 ms gives 1560 and sets 600 passes, during which pacer_wait returns
        // 1 ms; 25 ms gives 1500 and does not.
        if (intervals_x1000 >= 1501 && intervals_x1000 <= 4999) p->unstable = 10 * p->refresh;
        // A quarter of a refresh interval, 4 ms at 60 Hz, so a pass just ahead of the due time
        // still counts.
        slack = int32_t(250 / p->refresh);
        aligned = p->refresh % p->fps == 0;
    }
    int32_t since = int32_t(now - uint32_t(p->second_start));
    // The next frame is due frames_done intervals into the window: at 60 fps the second one at 16
    // ms, or from 12 ms with a slack of 4.
    int32_t late = slack + since - int32_t(p->frames_done * 1000 / p->fps);
    if (late < 0) return false;
    // A frame more than one interval late starts a new window instead of a burst.
    if (aligned || late > slack + int32_t(1000 / p->fps)) {
        // When the refresh rate is a multiple of fps, each frame due restarts the window, so
        // timing follows the blanks and not the clock.
        p->second_start = int32_t(now);
        p->frames_done = 0;
    }
    // After fps frames the window moves on by exactly 1000 ms, so the fractions lost in dividing
    // 1000 by fps do not add up.
    if (++p->frames_done == p->fps) {
        p->frames_done = 0;
        p->second_start = int32_t(uint32_t(p->second_start) + 1000);
    }
    return true;
}

uint32_t pacer_wait(const frame_pacer* p, uint32_t now) {
    if (p->refresh != 0) {
        if (p->unstable > 0) return 1;
        uint32_t half = 500 / p->refresh;
        return half ? half : 1;
    }
    // Changed from sleeps of 1 to 4 ms: the whole time to the next frame, since
    // the host's sleep now ends at the first input and the pass's other
    // deadlines are taken by pass_wait.
    int32_t r = int32_t(uint32_t(p->frames_done * 1000 / p->fps) + uint32_t(p->second_start) - now);
    return r < 1 ? 1 : uint32_t(r);
}

uint32_t pass_wait(const game_state* g, uint32_t now) {
    uint32_t wait = pacer_wait(&g->pacer, now);
    // Presenting again waits for the blank: those sleeps stay as they were.
    if (g->pacer.refresh != 0) return wait;
    // A wait entered late ends after this pass: nothing to sleep for.
    uint32_t due = sooner(now, now + wait, tick_wait_over(g, now) ? now : next_tick_at(now));
    int32_t step;
    if (next_sub_step_due(g, &step)) due = sooner(now, due, uint32_t(step));
    due = with_repeat(g, now, due);
    int32_t left = int32_t(due - now);
    return left < 1 ? 1 : uint32_t(left);
}

// ---- the waits -------------------------------------------------------------

bool tick_wait(game_state* g, int mode) {
    leave_lookahead(g);
    key_frame_end(&g->keyboard);
    bool stop = g->tick_hook ? g->tick_hook(g, mode, g->user_data) : false;
    pump_input(g);
    if (stop) return true;

    uint32_t start = host_ticks();
    g->slide.wait_mode = mode == 1;
    if (mode == 0) stepping_check(g);
    bool smooth = smooth_drawing(g) || (mode == 0 && stepping_is_active(g));
    if (smooth) {
        begin_interpolation(g);
        render_step(g);
    } else {
        show_visible_page(g);
    }
    for (;;) {
        uint32_t now = host_ticks();
        if (tick_wait_over(g, now)) break;
        if (smooth) {
            render_step(g);
            continue;
        }
        if (now - start >= SHOW_EVERY_MS) {
            show_visible_page(g);
            start = now;
            now = host_ticks();
        }
        // Changed from steps of 5 ms: asleep until the next thing due (the
        // tick, the keep-alive present, a key's repeat), or the first input.
        sleep_until(now, with_repeat(g, now, sooner(now, next_tick_at(now), start + SHOW_EVERY_MS)));
        pump_input(g);
    }

    uint32_t t = host_ticks();
    uint64_t into_tick = (uint64_t(t) * PIT_CLOCK_HZ) % MS_PER_TICK_SCALED / PIT_CLOCK_HZ;
    g->tick_start = int32_t(t - uint32_t(into_tick));
    g->last_tick = tick_byte(host_ticks());

    if (mode == 0) {
        run_sub_steps(g);
        if (stepping_is_active(g)) play_queued_sounds(g);
    }
    return false;
}

void delay_ms(game_state* g, uint32_t ms) {
    leave_lookahead(g);
    uint32_t start = host_ticks();
    uint32_t shown = start;
    pump_input(g);
    show_visible_page(g);
    for (;;) {
        uint32_t now = host_ticks();
        uint32_t passed = now - start;
        if (passed >= ms) break;
        if (now - shown >= SHOW_EVERY_MS) {
            show_visible_page(g);
            shown = now;
            now = host_ticks();
        }
        // Changed from steps of 5 ms: asleep until the end, the keep-alive
        // present or a key's repeat, or the first input.
        sleep_until(now, with_repeat(g, now, sooner(now, start + ms, shown + SHOW_EVERY_MS)));
        pump_input(g);
    }
}

// Changed from steps of 5 ms, as the other waits: asleep until the next tick
// or the keep-alive present, or the first input.
void rewind_wait(game_state* g) {
    uint32_t shown = host_ticks();
    present_frame(g, visible_frame(&g->screen));
    for (;;) {
        uint32_t now = host_ticks();
        if (tick_wait_over(g, now)) break;
        if (now - shown >= SHOW_EVERY_MS) {
            present_frame(g, visible_frame(&g->screen));
            shown = now;
        }
        sleep_until(now, sooner(now, next_tick_at(now), shown + SHOW_EVERY_MS));
        pump_input(g);
    }
    uint32_t t = host_ticks();
    g->last_tick = tick_byte(t);
    g->tick_start = int32_t(t);
}

uint8_t key_wait(game_state* g) {
    leave_lookahead(g);
    uint32_t start = host_ticks();
    scene_list_reset(&g->scenes);
    pump_input(g);
    if (g->key_hook) g->key_hook(g, g->user_data);
    show_visible_page(g);
    while (!key_waiting(&g->keyboard)) {
        uint32_t now = host_ticks();
        if (now - start >= SHOW_EVERY_MS) {
            show_visible_page(g);
            start = now;
            now = host_ticks();
        }
        // Changed from steps of 5 ms: asleep until the keep-alive present or a
        // key's repeat, or the first input.
        sleep_until(now, with_repeat(g, now, start + SHOW_EVERY_MS));
        pump_input(g);
    }
    return key_read(&g->keyboard);
}

// ---- the IMPROVED drawing inside a smooth tick wait ------------------------

void interpolation_off(game_state* g) { g->slide.running = 0; }

// A blend that began before this frame's tick is retargeted from the tick's
// start, so the glide keeps time with the game frames, not with the waits.
void begin_interpolation(game_state* g) {
    int32_t t = int32_t(host_ticks());
    // The signed view of the unsigned difference orders the two times correctly across a wrap of
    // the clock.
    if (g->slide.running && int32_t(uint32_t(g->tick_start) - uint32_t(g->slide.start)) >= 0)
        t = g->tick_start;
    update_interpolation(g, t);
}

void render_step(game_state* g) {
    bool moved = run_sub_steps(g);
    if (stepping_is_active(g)) play_queued_sounds(g);
    // The blend is retargeted before drawing, so this pass already shows what the sub-steps moved;
    // a change from the input pump below shows in the next pass.
    if (moved && g->slide.running) update_interpolation(g, int32_t(host_ticks()));
    draw_paced_frame(g);
    if (pump_input(g) && g->slide.running) update_interpolation(g, int32_t(host_ticks()));
}
