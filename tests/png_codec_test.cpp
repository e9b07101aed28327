// The PNG encoder's own deflate: whatever it packs, the decoder gives back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/png_codec.h"
#include "test_files.h"

namespace {

// Builds pictures from small pixel functions, encodes them and requires two decoders to return the
// same bytes. One reads the encoded bytes in memory and checks strictly; the other reads them back
// from a temporary file. A further test puts a limit on the packed size of repetitive art.
struct picture_case {
    const char* name;
    int width, height;
    uint32_t (*pixel)(int x, int y, uint32_t* seed);
};

// A generator with fixed arithmetic modulo 2^32, so the noise is the same in every run. The seed
// is both the state and the result.
uint32_t next(uint32_t* seed) { return *seed = *seed * 1664525u + 1013904223u; }

const picture_case CASES[] = {
    {"one pixel", 1, 1, [](int, int, uint32_t*) { return 0x11223344u; }},
    {"noise", 97, 61, [](int, int, uint32_t* s) { return next(s); }},
    {"all clear", 300, 50, [](int, int, uint32_t*) { return 0u; }},
    {"runs of colour", 128, 128, [](int x, int y, uint32_t*) { return ((x / 6 + y / 5) % 5) * 0x01030507u; }},
    {"rows repeated far apart", 700, 90,
     [](int x, int y, uint32_t*) { return (uint32_t)((x * 2654435761u) ^ (y % 30 == 0 ? 7u : 0u)); }},
    {"noise with copies", 256, 256,
     [](int x, int y, uint32_t* s) { return (x % 64 < 20) ? (uint32_t)(x % 64) * 0x9E3779B9u + y % 3 : next(s); }},
};

TEST(PngCodec, DecodesToTheEncodedPixels) {
    for (const picture_case& c : CASES) {
        SCOPED_TRACE(c.name);
        uint32_t seed = 12345;
        std::vector<uint8_t> rgba((size_t)c.width * c.height * 4);
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++) {
                uint32_t v = c.pixel(x, y, &seed);
                // The lowest byte goes first: 0x11223344 is stored as red 0x44, green 0x33, blue
                // 0x22 and alpha 0x11.
                for (int k = 0; k < 4; k++) rgba[((size_t)y * c.width + x) * 4 + k] = (uint8_t)(v >> (8 * k));
            }
        int length = 0;
        uint8_t* png = png_encode_rgba(rgba.data(), c.width, c.height, &length);
        ASSERT_NE(png, nullptr);
        // stb_image checks neither the CRCs nor the zlib checksum; every
        // other decoder does.
        int sw = 0, sh = 0;
        std::vector<uint8_t> strict;
        // An empty string means the strict decoder found no fault.
        EXPECT_EQ(strict_png_rgba(std::string((const char*)png, (size_t)length), &sw, &sh, &strict), "");
        EXPECT_EQ(sw, c.width);
        EXPECT_EQ(sh, c.height);
        EXPECT_TRUE(strict == rgba) << "the checking decoder reads other pixels";
        // png_decode_rgba takes a path, so the bytes have to go through a file, which must be
        // closed before it is read.
        std::string path = testing::TempDir() + "png_codec_case.png";
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(png, 1, (size_t)length, f), (size_t)length);
        std::fclose(f);
        png_free(png);

        int w = 0, h = 0;
        const char* reason = nullptr;
        uint8_t* back = png_decode_rgba(path.c_str(), &w, &h, &reason);
        ASSERT_NE(back, nullptr) << reason;
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(0, std::memcmp(back, rgba.data(), rgba.size()));
        png_free(back);
        std::remove(path.c_str());
    }
}

TEST(PngCodec, RepeatedArtPacksSmall) {
    // Each row has 16 pixels with red 0xAA and 48 clear ones. The raw size is 64 * 1360 * 4 =
    // 348160 bytes, so the packed file must stay below 17408.
    std::vector<uint8_t> rgba(64 * 1360 * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = (uint8_t)((i / 4) % 64 < 16 ? 0xAA : 0);
    int length = 0;
    uint8_t* png = png_encode_rgba(rgba.data(), 64, 1360, &length);
    ASSERT_NE(png, nullptr);
    png_free(png);
    EXPECT_LT(length, (int)rgba.size() / 20);
}

}  // namespace
