// The rewind's memory: the image of the newest play frame and, for each frame
// before it, the bytes that frame had where the next one differs, in one ring
// of bytes allocated before play.
#pragma once

#include <cstddef>
#include <cstdint>

struct game_state;

// A minute of play frames (two BIOS ticks each) and the bytes to hold them.
constexpr int REWIND_FRAMES = 547;
constexpr size_t REWIND_BYTES = 28u << 20;

struct rewind_entry {
    uint32_t at, size;  // the undo record in the ring
    uint32_t time;      // the host time of the frame it brings back
};

struct rewind_ring {
    uint8_t* data;  // REWIND_BYTES
    size_t capacity;
    uint8_t* scratch;      // one record as it is made
    game_state* top;       // the newest frame
    uint32_t top_time;
    bool top_valid;
    rewind_entry entries[REWIND_FRAMES];
    int first, count;  // the oldest entry; entries kept
    int frames_limit;
    size_t allocated;  // bytes of the three buffers
};

// Called once before play: false when the memory cannot be had.
bool rewind_init(rewind_ring* r, size_t capacity, int frames);
void rewind_free(rewind_ring* r);
// Forgets every frame (a new game, a load, ORIGINAL mode).
void rewind_clear(rewind_ring* r);
// Called at the top of every play frame: g becomes the newest frame. The
// oldest frames go when the ring is full or a minute is kept.
void rewind_push(rewind_ring* r, const game_state* g, uint32_t now);
// The frame before the newest becomes the newest; false when none is left.
bool rewind_pop(rewind_ring* r);
// The bytes the undo records take now.
size_t rewind_bytes_used(const rewind_ring* r);
