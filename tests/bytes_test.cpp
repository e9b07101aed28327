// The byte cursor: its little-endian layout, and what a full buffer or a short
// read does to the bytes around it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/bytes.h"

// Runs the byte writer and reader over small arrays on the stack. One test writes a record of
// mixed widths and reads it back with the matching gets in the same order, since the bytes carry
// no types. The other two use up four bytes first, then run a table of calls against the few bytes
// left. A call that does not fit shows in the cursor's own flag, overflow or short_read, which the
// tests read after the calls.
TEST(Bytes, ValuesGoOutLeastSignificantByteFirstAndComeBackTheSame) {
    uint8_t buffer[16];
    std::memset(buffer, 0xEE, sizeof buffer);
    byte_writer w = bytes_writer(buffer, sizeof buffer);
    put_u8(&w, 0x81);
    put_u16(&w, 0xA1B2);
    put_u32(&w, 0xC1D2E3F4u);
    put_i16(&w, -2);
    put_i32(&w, -123456789);
    const uint8_t tail[2] = {'o', 'k'};
    put_bytes(&w, tail, 2);
    put_fill(&w, ' ', 1);
    EXPECT_FALSE(w.overflow);
    // 1 + 2 + 4 + 2 + 4 + 2 + 1 bytes are 16, so the last put ends exactly at the limit, which is
    // not an overflow.
    ASSERT_EQ(w.at, 16u);
    // Negative values go out in two's complement: -2 is 0xFFFE, so FE FF, and -123456789 is
    // 0xF8A432EB, so EB 32 A4 F8.
    const uint8_t expected[16] = {0x81, 0xB2, 0xA1, 0xF4, 0xE3, 0xD2, 0xC1, 0xFE,
                                  0xFF, 0xEB, 0x32, 0xA4, 0xF8, 'o',  'k',  ' '};
    EXPECT_EQ(0, std::memcmp(buffer, expected, sizeof expected));

    byte_reader r = bytes_reader(buffer, sizeof buffer);
    EXPECT_EQ(get_u8(&r), 0x81);
    EXPECT_EQ(get_u16(&r), 0xA1B2);
    EXPECT_EQ(get_u32(&r), 0xC1D2E3F4u);
    EXPECT_EQ(get_i16(&r), -2);
    EXPECT_EQ(get_i32(&r), -123456789);
    uint8_t back[3];
    get_bytes(&r, back, 3);
    EXPECT_EQ(0, std::memcmp(back, "ok ", 3));
    EXPECT_FALSE(r.short_read);
    EXPECT_EQ(bytes_left(&r), 0u);
}

TEST(Bytes, AFullBufferKeepsWhatFitAndWritesNothingAfterIt) {
    // Each put meets a buffer with three bytes left: the ones that need more
    // write nothing, and a later put that would fit writes nothing either,
    // so no hole is ever left in the middle of a record.
    const struct {
        const char* what;
        void (*put)(byte_writer*);
        bool overflows;
    } cases[] = {
        {"u8", [](byte_writer* w) { put_u8(w, 1); }, false},
        {"u16", [](byte_writer* w) { put_u16(w, 1); }, false},
        {"u32", [](byte_writer* w) { put_u32(w, 1); }, true},
        {"i32", [](byte_writer* w) { put_i32(w, -1); }, true},
        {"three bytes", [](byte_writer* w) { put_bytes(w, "abc", 3); }, false},
        {"four bytes", [](byte_writer* w) { put_bytes(w, "abcd", 4); }, true},
        {"a fill of four", [](byte_writer* w) { put_fill(w, ' ', 4); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t buffer[8];
        std::memset(buffer, 0xEE, sizeof buffer);
        // The writer is told of 7 of the 8 bytes, so buffer[7] is a guard; the 32-bit value takes
        // four and leaves three.
        byte_writer w = bytes_writer(buffer, 7);
        put_u32(&w, 0x04030201u);
        c.put(&w);
        EXPECT_EQ(w.overflow, c.overflows);
        EXPECT_EQ(0, std::memcmp(buffer, "\x01\x02\x03\x04", 4));
        if (!c.overflows) continue;
        EXPECT_EQ(w.at, 4u);
        put_u8(&w, 9);
        EXPECT_EQ(w.at, 4u);
        EXPECT_EQ(buffer[4], 0xEE);
        EXPECT_EQ(buffer[7], 0xEE);  // never past the size it was given
    }
}

TEST(Bytes, AShortReadGivesZerosAndEndsTheReading) {
    const uint8_t data[5] = {1, 2, 3, 4, 5};
    const struct {
        const char* what;
        uint32_t (*get)(byte_reader*);
        bool short_read;
    } cases[] = {
        {"u8", [](byte_reader* r) { return uint32_t(get_u8(r)); }, false},
        {"u16", [](byte_reader* r) { return uint32_t(get_u16(r)); }, true},
        {"i16", [](byte_reader* r) { return uint32_t(get_i16(r)); }, true},
        {"u32", [](byte_reader* r) { return get_u32(r); }, true},
        {"skip of two", [](byte_reader* r) { skip_bytes(r, 2); return 0u; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        byte_reader r = bytes_reader(data, sizeof data);
        ASSERT_EQ(get_u32(&r), 0x04030201u);
        uint32_t v = c.get(&r);
        EXPECT_EQ(r.short_read, c.short_read);
        // One byte, 5, is left after the 32-bit read. A call that needs two gives 0, not a value
        // built from that byte.
        EXPECT_EQ(v, c.short_read ? 0u : 5u);
        if (!c.short_read) continue;
        // The unread 5 is given up as well, so the one-byte read below, which would have fitted,
        // also gives 0.
        EXPECT_EQ(bytes_left(&r), 0u);
        EXPECT_EQ(get_u8(&r), 0);
        EXPECT_TRUE(r.short_read);
    }
    byte_reader r = bytes_reader(data, sizeof data);
    skip_bytes(&r, 2);
    uint8_t out[4];
    std::memset(out, 0xEE, sizeof out);
    // Three bytes are left and four are asked for: out becomes all zeros, not 3, 4, 5 and a zero.
    get_bytes(&r, out, 4);
    EXPECT_TRUE(r.short_read);
    EXPECT_EQ(0, std::memcmp(out, "\0\0\0\0", 4));
}
