// A little-endian byte cursor over a caller's buffer: every binary file of the
// game (recordings, score.dat, saves) is packed and read through it.
#pragma once

#include <cstddef>
#include <cstdint>

// Writing past the end writes nothing more and sets `overflow`; the bytes
// before stay as they were written.
struct byte_writer {
    uint8_t* data;
    size_t size;
    size_t at;
    bool overflow;
};

// Reading past the end gives zeros, moves `at` to the end and sets `short_read`.
struct byte_reader {
    const uint8_t* data;
    size_t size;
    size_t at;
    bool short_read;
};

byte_writer bytes_writer(uint8_t* data, size_t size);
byte_reader bytes_reader(const uint8_t* data, size_t size);

void put_u8(byte_writer* w, uint8_t v);
void put_u16(byte_writer* w, uint16_t v);
void put_u32(byte_writer* w, uint32_t v);
void put_i16(byte_writer* w, int16_t v);
void put_i32(byte_writer* w, int32_t v);
void put_bytes(byte_writer* w, const void* data, size_t size);
// `size` copies of one byte: padding, a name's spaces.
void put_fill(byte_writer* w, uint8_t v, size_t size);

uint8_t get_u8(byte_reader* r);
uint16_t get_u16(byte_reader* r);
uint32_t get_u32(byte_reader* r);
int16_t get_i16(byte_reader* r);
int32_t get_i32(byte_reader* r);
// A short read leaves `out` zeroed.
void get_bytes(byte_reader* r, void* out, size_t size);
void skip_bytes(byte_reader* r, size_t size);
// Bytes not yet read.
size_t bytes_left(const byte_reader* r);
