// The rewind's ring: undo records made by comparing each frame with the one
// before, kept oldest first in one buffer, and applied newest first.
#include "game/rewind.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/check.h"
#include "game/game.h"

namespace {

constexpr size_t WORD = 8;
// Stretches of change closer than this are one: a stretch costs two varints.
constexpr size_t JOIN_GAP = 16;
constexpr size_t IMAGE = sizeof(game_state);
// An undo record of the whole image: its bytes and a varint pair per word at most.
constexpr size_t SCRATCH_BYTES = IMAGE + 16 * (IMAGE / JOIN_GAP + 2);

size_t put_varint(uint8_t* p, size_t v) {
    size_t n = 0;
    while (v >= 0x80) {
        p[n++] = uint8_t(v | 0x80);
        v >>= 7;
    }
    p[n++] = uint8_t(v);
    return n;
}

size_t get_varint(const uint8_t* p, size_t* v) {
    size_t n = 0, shift = 0;
    *v = 0;
    for (;;) {
        uint8_t b = p[n++];
        *v |= size_t(b & 0x7f) << shift;
        if (!(b & 0x80)) return n;
        shift += 7;
    }
}

bool same_word(const uint8_t* a, const uint8_t* b) {
    uint64_t x, y;
    std::memcpy(&x, a, WORD);
    std::memcpy(&y, b, WORD);
    return x == y;
}

// What only the drawing holds, composed afresh for every present: the
// composition page, the recorded scenes and the glide between them. Kept out
// of the records, in the order they lie in the record.
struct skipped {
    size_t from, to;
};
skipped skips[3];
int skip_count = 0;

void find_skips(const game_state* g) {
    const uint8_t* base = reinterpret_cast<const uint8_t*>(g);
    auto range = [&](const void* p, size_t n) {
        size_t from = size_t(static_cast<const uint8_t*>(p) - base);
        return skipped{from, from + n};
    };
    skips[0] = range(g->screen.pages[COMPOSE_PAGE], PAGE_BYTES);
    skips[1] = range(&g->scenes, sizeof g->scenes);
    skips[2] = range(&g->slide, sizeof g->slide);
    skip_count = 3;
    std::sort(skips, skips + skip_count, [](const skipped& x, const skipped& y) { return x.from < y.from; });
}

// Past a skipped range that `at` falls in.
size_t unskipped(size_t at) {
    for (int i = 0; i < skip_count; i++)
        if (at >= skips[i].from && at < skips[i].to) at = skips[i].to;
    return at;
}

// The first differing word at or after `at`, or IMAGE.
size_t next_change(const uint8_t* a, const uint8_t* b, size_t at) {
    for (;;) {
        at = unskipped(at);
        size_t stop = IMAGE;
        for (int i = 0; i < skip_count; i++)
            if (skips[i].from >= at && skips[i].from < stop) stop = skips[i].from;
        while (at + WORD <= stop && same_word(a + at, b + at)) at += WORD;
        while (at < stop && a[at] == b[at]) at++;
        if (at < stop || stop == IMAGE) return at;
    }
}

// The end of the word at `at`, not into a skipped range.
size_t past(size_t at) {
    size_t end = at + WORD <= IMAGE ? at + WORD : at + 1;
    for (int i = 0; i < skip_count; i++)
        if (at < skips[i].from && end > skips[i].from) end = skips[i].from;
    return end;
}

// The end of the change that begins at `at`: it goes on while the next
// difference lies within JOIN_GAP bytes.
size_t change_end(const uint8_t* a, const uint8_t* b, size_t at) {
    size_t end = past(at);
    for (;;) {
        size_t next = next_change(a, b, end);
        if (next >= IMAGE || next - end > JOIN_GAP) return end;
        end = past(next);
    }
}

void drop_oldest(rewind_ring* r) {
    r->first = (r->first + 1) % REWIND_FRAMES;
    r->count--;
}

bool overlaps(const rewind_entry* e, size_t at, size_t size) { return e->at < at + size && at < e->at + e->size; }

}  // namespace

bool rewind_init(rewind_ring* r, size_t capacity, int frames) {
    CHECK(frames >= 1 && frames <= REWIND_FRAMES && capacity >= SCRATCH_BYTES);
    *r = {};
    r->data = static_cast<uint8_t*>(std::malloc(capacity));
    r->scratch = static_cast<uint8_t*>(std::malloc(SCRATCH_BYTES));
    r->top = static_cast<game_state*>(std::malloc(IMAGE));
    if (!r->data || !r->scratch || !r->top) {
        rewind_free(r);
        return false;
    }
    find_skips(r->top);
    // Touched now, so that the system gives the pages before play, not in it.
    std::memset(r->data, 0, capacity);
    r->capacity = capacity;
    r->frames_limit = frames;
    r->allocated = capacity + SCRATCH_BYTES + IMAGE;
    return true;
}

void rewind_free(rewind_ring* r) {
    std::free(r->data);
    std::free(r->scratch);
    std::free(r->top);
    *r = {};
}

void rewind_clear(rewind_ring* r) {
    r->top_valid = false;
    r->first = r->count = 0;
}

void rewind_push(rewind_ring* r, const game_state* g, uint32_t now) {
    uint8_t* top = reinterpret_cast<uint8_t*>(r->top);
    const uint8_t* next = reinterpret_cast<const uint8_t*>(g);
    if (!r->top_valid) {
        std::memcpy(top, next, IMAGE);
        r->top_valid = true;
        r->top_time = now;
        return;
    }
    // The record holds the old bytes of every changed stretch; the top takes the new.
    size_t used = 0, at = 0, last_end = 0;
    for (;;) {
        at = next_change(top, next, at);
        if (at >= IMAGE) break;
        size_t end = change_end(top, next, at);
        used += put_varint(r->scratch + used, at - last_end);
        used += put_varint(r->scratch + used, end - at);
        std::memcpy(r->scratch + used, top + at, end - at);
        std::memcpy(top + at, next + at, end - at);
        used += end - at;
        last_end = at = end;
    }
    if (r->count == r->frames_limit) drop_oldest(r);
    size_t place = 0;
    if (r->count > 0) {
        const rewind_entry* newest = &r->entries[(r->first + r->count - 1) % REWIND_FRAMES];
        place = newest->at + newest->size;
        if (r->capacity - place < used) place = 0;
    }
    while (r->count > 0 && overlaps(&r->entries[r->first], place, used)) drop_oldest(r);
    std::memcpy(r->data + place, r->scratch, used);
    r->entries[(r->first + r->count) % REWIND_FRAMES] = {uint32_t(place), uint32_t(used), r->top_time};
    r->count++;
    r->top_time = now;
}

bool rewind_pop(rewind_ring* r) {
    if (!r->top_valid || r->count == 0) return false;
    const rewind_entry* e = &r->entries[(r->first + r->count - 1) % REWIND_FRAMES];
    uint8_t* top = reinterpret_cast<uint8_t*>(r->top);
    const uint8_t* p = r->data + e->at;
    const uint8_t* end = p + e->size;
    size_t at = 0;
    while (p < end) {
        size_t gap, length;
        p += get_varint(p, &gap);
        p += get_varint(p, &length);
        at += gap;
        std::memcpy(top + at, p, length);
        p += length;
        at += length;
    }
    r->top_time = e->time;
    r->count--;
    return true;
}

size_t rewind_bytes_used(const rewind_ring* r) {
    size_t n = 0;
    for (int i = 0; i < r->count; i++) n += r->entries[(r->first + i) % REWIND_FRAMES].size;
    return n;
}
