// The tick clock, the four waits in which the game spends its idle time, and
// the frame pacer of the IMPROVED drawing.
#pragma once

#include <cstdint>

struct game_state;

constexpr uint32_t PIT_CLOCK_HZ = 1193182;  // the PC timer's input clock

struct frame_pacer {
    uint32_t fps;
    uint32_t refresh;  // Hz while presenting waits for the vertical blank, else 0
    int32_t second_start;
    uint32_t frames_done;
    int32_t last_call;
    uint32_t unstable;
};

// The BIOS tick count at host time ms: floor(ms * 1193182 / 65536000).
uint32_t bios_ticks(uint32_t ms);
// The first host time after ms at which that count moves on.
uint32_t next_tick_at(uint32_t ms);

// Called at set-up and by F6: chooses vertical-blank waiting for this rate and
// restarts the pacer.
void set_frame_rate(game_state* g, uint32_t fps);
void pacer_init(frame_pacer* p, uint32_t fps, uint32_t refresh, uint32_t now);
// Called once per pass of the render step: true when a frame is due now.
bool frame_due(frame_pacer* p, uint32_t now);
// Milliseconds to the next frame (at least 1), or, while presenting waits for
// the vertical blank, half a refresh interval (1 while blanks are missed).
uint32_t pacer_wait(const frame_pacer* p, uint32_t now);
// Called by the render step's pass after drawing: milliseconds to sleep, until
// the earliest of the next frame, the next tick, the next sub-step and a held
// key's repeat (the pacer's blank-paced sleeps as they are), at least 1.
uint32_t pass_wait(const game_state* g, uint32_t now);

// Mode 0 is play, mode 1 the title screen's attract sequence. Returns true only
// when the tick hook asked to stop.
bool tick_wait(game_state* g, int mode);
void delay_ms(game_state* g, uint32_t ms);
// The rewind's pace: a game frame's two ticks, showing the page and taking
// the keys, with nothing played.
void rewind_wait(game_state* g);
// The scan code of the next key typed.
uint8_t key_wait(game_state* g);

void interpolation_off(game_state* g);
void begin_interpolation(game_state* g);
// One pass of the IMPROVED drawing inside a smooth tick wait.
void render_step(game_state* g);
