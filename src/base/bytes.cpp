// The little-endian byte cursor.
#include "base/bytes.h"

#include <cstring>

namespace {

// Room for `n` more bytes, or the writer marked as overflowed.
bool room(byte_writer* w, size_t n) {
    // The request is compared with the space left, since at + n could wrap around. The flag stays
    // set, so a smaller write that would still fit is refused too and the output has no gap in its
    // middle.
    if (w->overflow || n > w->size - w->at) {
        w->overflow = true;
        return false;
    }
    return true;
}

// The next `n` bytes, or null with the reader marked short and at its end.
const uint8_t* take(byte_reader* r, size_t n) {
    if (r->short_read || n > r->size - r->at) {
        // A read is all or nothing: get_u32 with 3 bytes left gives 0 and consumes the 3. Later
        // reads of any size then fail as well, so callers can check once at the end.
        r->short_read = true;
        r->at = r->size;
        return nullptr;
    }
    const uint8_t* p = r->data + r->at;
    r->at += n;
    return p;
}

void put_le(byte_writer* w, uint32_t v, size_t n) {
    if (!room(w, n)) return;
    // The low byte goes first: 0x1234 in two bytes is written as 34 12.
    for (size_t i = 0; i < n; i++) w->data[w->at++] = uint8_t(v >> (8 * i));
}

uint32_t get_le(byte_reader* r, size_t n) {
    const uint8_t* p = take(r, n);
    uint32_t v = 0;
    if (p)
        for (size_t i = 0; i < n; i++) v |= uint32_t(p[i]) << (8 * i);
    return v;
}

}  // namespace

byte_writer bytes_writer(uint8_t* data, size_t size) { return {data, size, 0, false}; }
byte_reader bytes_reader(const uint8_t* data, size_t size) { return {data, size, 0, false}; }

void put_u8(byte_writer* w, uint8_t v) { put_le(w, v, 1); }
void put_u16(byte_writer* w, uint16_t v) { put_le(w, v, 2); }
void put_u32(byte_writer* w, uint32_t v) { put_le(w, v, 4); }
void put_i16(byte_writer* w, int16_t v) { put_le(w, uint16_t(v), 2); }
void put_i32(byte_writer* w, int32_t v) { put_le(w, uint32_t(v), 4); }

void put_bytes(byte_writer* w, const void* data, size_t size) {
    if (!room(w, size)) return;
    // memcpy must not be given a null pointer even for zero bytes, so an empty block skips the
    // call.
    if (size > 0) std::memcpy(w->data + w->at, data, size);
    w->at += size;
}

void put_fill(byte_writer* w, uint8_t v, size_t size) {
    if (!room(w, size)) return;
    if (size > 0) std::memset(w->data + w->at, v, size);
    w->at += size;
}

uint8_t get_u8(byte_reader* r) { return uint8_t(get_le(r, 1)); }
uint16_t get_u16(byte_reader* r) { return uint16_t(get_le(r, 2)); }
uint32_t get_u32(byte_reader* r) { return get_le(r, 4); }
// The value passes through uint16_t so that its top bit becomes the sign: FE FF reads as 0xFFFE,
// which is -2.
int16_t get_i16(byte_reader* r) { return int16_t(uint16_t(get_le(r, 2))); }
int32_t get_i32(byte_reader* r) { return int32_t(get_le(r, 4)); }

void get_bytes(byte_reader* r, void* out, size_t size) {
    const uint8_t* p = take(r, size);
    // An empty read returns before touching `out`, which may then be null.
    if (size == 0) return;
    if (p)
        std::memcpy(out, p, size);
    else
        std::memset(out, 0, size);
}

void skip_bytes(byte_reader* r, size_t size) { take(r, size); }

size_t bytes_left(const byte_reader* r) { return r->size - r->at; }
