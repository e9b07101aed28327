// A fast deflate for the PNG encoder: one hash probe per position, greedy
// matches, the fixed Huffman codes, one block, wrapped as a zlib stream.
#include "assets/deflate.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int MIN_MATCH = 4;  // pixels are four bytes: shorter matches rarely pay
constexpr int MAX_MATCH = 258;
constexpr int WINDOW = 32768;
constexpr int HASH_BITS = 15;

// An unreversed code would come out backwards, since put_bits sends the lowest bit first.
struct code {
    uint16_t bits;  // already reversed: deflate sends Huffman codes high bit first
    uint8_t length;
};

// Lookups indexed by the match length or distance itself, so the compressor never searches the
// base tables.
struct deflate_tables {
    code literal[288];
    uint16_t length_symbol[MAX_MATCH + 1];
    uint8_t length_extra_bits[MAX_MATCH + 1];
    uint16_t length_extra[MAX_MATCH + 1];
    uint8_t distance_symbol[WINDOW + 1];
};

const uint16_t LENGTH_BASE[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t LENGTH_BITS[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t DISTANCE_BASE[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                    33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t DISTANCE_BITS[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                   6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Mirrors the low `length` bits: 0x30 in 8 bits, 00110000, becomes 00001100.
uint16_t reversed(uint32_t value, int length) {
    uint32_t r = 0;
    for (int i = 0; i < length; i++) r |= ((value >> i) & 1) << (length - 1 - i);
    return (uint16_t)r;
}

// Filled on the first call and returned as they stand afterwards.
const deflate_tables& tables() {
    static deflate_tables t;
    static bool ready = false;
    if (ready) return t;
    for (int s = 0; s < 288; s++) {
        uint32_t c;
        int n;
        if (s < 144) c = 0x30 + s, n = 8;
        else if (s < 256) c = 0x190 + (s - 144), n = 9;
        else if (s < 280) c = s - 256, n = 7;
        else c = 0xC0 + (s - 280), n = 8;
        t.literal[s] = {reversed(c, n), (uint8_t)n};
    }
    for (int i = 0; i < 29; i++) {
        // Each symbol runs up to the next base, and 258 has one of its own. Length 20 falls in 19
        // to 22: symbol 269, two extra bits holding 1.
        int end = i == 28 ? MAX_MATCH + 1 : LENGTH_BASE[i + 1];
        for (int len = LENGTH_BASE[i]; len < end && len <= MAX_MATCH; len++) {
            t.length_symbol[len] = (uint16_t)(257 + i);
            t.length_extra_bits[len] = LENGTH_BITS[i];
            t.length_extra[len] = (uint16_t)(len - LENGTH_BASE[i]);
        }
    }
    for (int i = 0; i < 30; i++)
        for (int d = DISTANCE_BASE[i]; d < DISTANCE_BASE[i] + (1 << DISTANCE_BITS[i]) && d <= WINDOW; d++)
            t.distance_symbol[d] = (uint8_t)i;
    ready = true;
    return t;
}

// Bits gather in `pending`, the oldest lowest; fewer than 8 remain between calls. Nothing here
// checks the room in `out`.
struct bit_writer {
    uint8_t* out;
    size_t at;
    uint64_t pending;
    int count;
};

// `value` must have no bits set above `length`, or they would mix with the bits that follow. A
// length of 0 adds nothing.
inline void put_bits(bit_writer* w, uint32_t value, int length) {
    w->pending |= (uint64_t)value << w->count;
    w->count += length;
    while (w->count >= 8) {
        w->out[w->at++] = (uint8_t)w->pending;
        w->pending >>= 8;
        w->count -= 8;
    }
}

inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The top 15 bits of the product pick the slot. Different values can share one, so a hit must
// still be compared.
inline uint32_t hash_of(uint32_t v) { return (v * 2654435761u) >> (32 - HASH_BITS); }

}  // namespace

uint32_t adler32(const uint8_t* data, size_t length) {
    uint32_t a = 1, b = 0;
    while (length > 0) {
        // 5552 bytes is the longest run for which `b` cannot overflow 32 bits before the remainder
        // is taken.
        size_t n = length < 5552 ? length : 5552;
        length -= n;
        for (; n > 0; n--) {
            a += *data++;
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return (b << 16) | a;
}

// Returns a malloc'd stream that the caller frees, or null when memory runs out, leaving
// *out_length unset. A length of zero or less gives a valid empty stream.
unsigned char* fast_zlib_compress(unsigned char* data, int length, int* out_length, int) {
    const deflate_tables& t = tables();
    size_t n = length > 0 ? (size_t)length : 0;
    // Every byte a literal of at most 9 bits, plus the headers.
    uint8_t* out = (uint8_t*)std::malloc(n + n / 8 + 16);
    int32_t* head = (int32_t*)std::malloc(sizeof(int32_t) << HASH_BITS);
    if (!out || !head) {
        std::free(out);
        std::free(head);
        return nullptr;
    }
    // An empty slot lies more than a window behind even position 0 (distance 32769), so the
    // distance test rejects it before data is read at a negative index.
    for (int i = 0; i < (1 << HASH_BITS); i++) head[i] = -WINDOW - 1;

    bit_writer w = {out, 0, 0, 0};
    out[w.at++] = 0x78;  // deflate, 32 KB window
    // Makes the two header bytes, 0x7801, a multiple of 31, as zlib requires.
    out[w.at++] = 0x01;
    put_bits(&w, 3, 3);  // the final block, fixed Huffman codes
    size_t i = 0;
    while (i + MIN_MATCH <= n) {
        uint32_t v = load32(data + i);
        uint32_t h = hash_of(v);
        int64_t candidate = head[h];
        head[h] = (int32_t)i;
        int64_t distance = (int64_t)i - candidate;
        if (distance <= WINDOW && load32(data + candidate) == v) {
            // The match may run past `i` into the bytes it is producing: ten equal bytes become
            // one literal and a match of length 9 at distance 1.
            size_t limit = n - i < MAX_MATCH ? n - i : MAX_MATCH;
            size_t len = MIN_MATCH;
            while (len < limit && data[candidate + len] == data[i + len]) len++;
            const code& c = t.literal[t.length_symbol[len]];
            put_bits(&w, c.bits, c.length);
            put_bits(&w, t.length_extra[len], t.length_extra_bits[len]);
            int ds = t.distance_symbol[distance];
            put_bits(&w, reversed((uint32_t)ds, 5), 5);
            // Extra bits go out unreversed, unlike the codes. Distance 100 is symbol 13, base 97,
            // with 3 in five bits.
            put_bits(&w, (uint32_t)(distance - DISTANCE_BASE[ds]), DISTANCE_BITS[ds]);
            size_t end = i + len;
            // Positions inside the match are entered too, so later data can match from them. This
            // stops early near the end of the input, hence the explicit jump to `end`.
            for (i++; i < end && i + MIN_MATCH <= n; i++) head[hash_of(load32(data + i))] = (int32_t)i;
            i = end;
        } else {
            const code& c = t.literal[data[i]];
            put_bits(&w, c.bits, c.length);
            i++;
        }
    }
    // The last one to three bytes are too few to hash.
    for (; i < n; i++) put_bits(&w, t.literal[data[i]].bits, t.literal[data[i]].length);
    put_bits(&w, t.literal[256].bits, t.literal[256].length);
    // Fills the last byte with zeros, because the checksum is written straight to `out` and must
    // start on a byte boundary.
    if (w.count > 0) put_bits(&w, 0, 8 - w.count);
    // Taken over the uncompressed input and stored high byte first.
    uint32_t check = adler32(data, n);
    for (int k = 3; k >= 0; k--) out[w.at++] = (uint8_t)(check >> (8 * k));
    std::free(head);
    *out_length = (int)w.at;
    return out;
}
