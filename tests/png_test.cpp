// PNG import into the shared palette: colour order, transparency, the colour
// limit and the colour types the decoder converts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "test_files.h"

namespace {

// Writes small PNG files into a temporary folder, imports them and compares the palette indices,
// the size, the message and the colour count. The palette is passed in by the test and lives
// across imports, so later files in a test see the colours that earlier ones added. The indices
// are copied out of the image before its pixels are freed. The first tests work on the palette
// alone, and the last ones feed in files that must be refused.
struct rgba {
    uint8_t r, g, b, a;
};

std::vector<uint8_t> bytes_of(const std::vector<rgba>& pixels) {
    std::vector<uint8_t> out;
    for (const rgba& p : pixels) out.insert(out.end(), {p.r, p.g, p.b, p.a});
    return out;
}

// Fully opaque, so the importer should find it among the sixteen starting entries.
rgba ega(int n) { return {EGA_RGB[n][0], EGA_RGB[n][1], EGA_RGB[n][2], 255}; }

struct import_result {
    bool ok;
    std::string message;
    std::vector<uint8_t> indices;
    int width, height;
};

// Returns plain copies, so callers own no image memory. After a failed import the indices stay
// empty, provided the importer has set the pixel pointer to null.
import_result import_file(const std::string& path, palette* pal) {
    image img = {(uint8_t*)1, 99, 99};  // import must clear it
    char msg[LOAD_MESSAGE_SIZE] = "";
    import_result r;
    r.ok = import_png(&img, path.c_str(), pal, msg, sizeof msg);
    r.message = msg;
    r.width = img.width;
    r.height = img.height;
    if (img.pixels) r.indices.assign(img.pixels, img.pixels + img.width * img.height);
    // Runs after failures too. Had the import left the starting pointer in place, this would free
    // an address that was never allocated.
    std::free(img.pixels);
    return r;
}

// Makes a picture one row high and as wide as the list. Each call overwrites the same art.png,
// which is the name the expected messages carry.
import_result import_pixels(const temp_folder& dir, const std::vector<rgba>& pixels, palette* pal) {
    std::string path = dir.file("art.png");
    write_png_rgba(path, (int)pixels.size(), 1, bytes_of(pixels));
    return import_file(path, pal);
}

const char* const HALF = "has partly transparent pixels; use only fully opaque or fully transparent ones";
const char* const LIMIT = "takes the art over the limit of 255 different colours in all images together";

TEST(Palette, ResetHoldsTheSixteenEgaColours) {
    const uint32_t expected[EGA_COLOURS] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                            0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                            0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    palette pal;
    // Fills the palette with rubbish first, to show that the reset also writes the entries after
    // the sixteen colours.
    std::memset(&pal, 0x77, sizeof pal);
    palette_reset(&pal);
    EXPECT_EQ(pal.colour_count, 16);
    for (int i = 0; i < PALETTE_SIZE; i++) {
        uint32_t rgb = pal.rgb[i][0] << 16 | pal.rgb[i][1] << 8 | pal.rgb[i][2];
        EXPECT_EQ(rgb, i < EGA_COLOURS ? expected[i] : 0u) << "entry " << i;
    }
}

TEST(Palette, FindsTheFirstMatchAndStopsAtTheLimit) {
    palette pal;
    palette_reset(&pal);
    EXPECT_EQ(palette_find_or_add(&pal, 0xAA, 0x55, 0x00), 6);
    EXPECT_EQ(palette_find_or_add(&pal, 1, 2, 3), 16);
    EXPECT_EQ(palette_find_or_add(&pal, 1, 2, 3), 16);
    // Written directly into the table, because palette_find_or_add would return 15 and never store
    // a duplicate.
    pal.rgb[17][0] = 0xFF, pal.rgb[17][1] = 0xFF, pal.rgb[17][2] = 0xFF;  // a second white
    pal.colour_count = 18;
    EXPECT_EQ(palette_find_or_add(&pal, 0xFF, 0xFF, 0xFF), 15);
    // The blue value equals the expected index, so entries 18 to 254 are all new and fill the
    // palette.
    for (int i = 18; i < MAX_COLOURS; i++) EXPECT_EQ(palette_find_or_add(&pal, 9, 9, (uint8_t)i), i);
    EXPECT_EQ(pal.colour_count, 255);
    // The palette is full, so a new colour gives -1, while one already present is still found.
    EXPECT_EQ(palette_find_or_add(&pal, 9, 9, 0), -1);
    EXPECT_EQ(palette_find_or_add(&pal, 9, 9, 254), 254);
    // Entry 255 is never handed out as a colour; it is the index that transparent pixels get.
    EXPECT_EQ(pal.rgb[255][0] | pal.rgb[255][1] | pal.rgb[255][2], 0);
}

TEST(Png, EgaArtAndTransparentPixelsAddNothing) {
    temp_folder dir;
    palette pal;
    palette_reset(&pal);
    std::vector<rgba> pixels;
    std::vector<uint8_t> expected;
    for (int i = 0; i < EGA_COLOURS; i++) {
        // Counting down makes the indices differ from the order of appearance, so numbering by
        // first use would be noticed.
        pixels.push_back(ega(15 - i));
        expected.push_back((uint8_t)(15 - i));
        pixels.push_back({255, 255, 255, 0});  // transparent white
        // This colour is not in the palette. If the importer looked at the colour of a transparent
        // pixel, the count would rise above 16.
        pixels.push_back({12, 34, 56, 0});
        expected.insert(expected.end(), {TRANSPARENT_INDEX, TRANSPARENT_INDEX});
    }
    import_result r = import_pixels(dir, pixels, &pal);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.indices, expected);
    EXPECT_EQ(r.width, (int)pixels.size());
    EXPECT_EQ(r.height, 1);
    EXPECT_EQ(pal.colour_count, 16);
}

TEST(Png, NewColoursTakeIndicesInOrderOfFirstAppearance) {
    temp_folder dir;
    palette pal;
    palette_reset(&pal);
    rgba a = {1, 2, 3, 255}, b = {4, 5, 6, 255}, c = {7, 8, 9, 255}, d = {10, 11, 12, 255};
    // Two rows, so row-major order shows.
    write_png_rgba(dir.file("two_rows.png"), 3, 2, bytes_of({a, ega(3), b, a, c, c}));
    import_result first = import_file(dir.file("two_rows.png"), &pal);
    ASSERT_TRUE(first.ok) << first.message;
    // In order: a is new and takes 16, the EGA colour keeps 3, b takes 17, a is found again, and c
    // takes 18 for both its pixels.
    EXPECT_EQ(first.indices, (std::vector<uint8_t>{16, 3, 17, 16, 18, 18}));
    import_result second = import_pixels(dir, {c, b, d, a}, &pal);
    ASSERT_TRUE(second.ok) << second.message;
    // Only d is new here and takes 19; the others keep the indices the first picture gave them.
    EXPECT_EQ(second.indices, (std::vector<uint8_t>{18, 17, 19, 16}));
    EXPECT_EQ(pal.colour_count, 20);
    EXPECT_EQ(pal.rgb[19][0], 10);
}

TEST(Png, PartlyTransparentPixelFailsEvenAsTheLastPixel) {
    temp_folder dir;
    palette pal;
    palette_reset(&pal);
    // An alpha of 254 is the nearest to opaque that must still be refused, and the alpha of 1
    // further down is the nearest to transparent.
    import_result r = import_pixels(dir, {ega(1), {50, 60, 70, 255}, ega(2), {0, 0, 0, 254}}, &pal);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, dir.file("art.png") + ": " + HALF);
    EXPECT_TRUE(r.indices.empty());
    EXPECT_EQ(r.width, 0);
    EXPECT_EQ(r.height, 0);
    EXPECT_EQ(pal.colour_count, 17);  // colours met before the pixel stay
    r = import_pixels(dir, {{0, 0, 0, 1}}, &pal);
    EXPECT_EQ(r.message, dir.file("art.png") + ": " + HALF);
}

TEST(Png, TheColourLimitSpansEveryImage) {
    temp_folder dir;
    palette pal;
    palette_reset(&pal);
    std::vector<rgba> many;
    // 255 - 16 = 239 new colours fill the palette exactly, with red running from 0 to 238 and
    // indices from 16 to 254.
    for (int i = 0; i < MAX_COLOURS - EGA_COLOURS; i++) many.push_back({(uint8_t)i, 1, 200, 255});
    import_result r = import_pixels(dir, many, &pal);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(pal.colour_count, 255);
    EXPECT_EQ(r.indices.back(), 254);

    // A full palette still accepts pictures made of known colours, and transparent pixels, which
    // take no entry.
    r = import_pixels(dir, {{238, 1, 200, 255}, ega(15), {0, 1, 200, 255}, {0, 0, 0, 0}}, &pal);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.indices, (std::vector<uint8_t>{254, 15, 16, 255}));

    // One known colour does not help: the second pixel needs a new entry and the whole import
    // fails.
    r = import_pixels(dir, {ega(4), {1, 1, 1, 255}}, &pal);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, dir.file("art.png") + ": " + LIMIT);
    EXPECT_EQ(pal.colour_count, 255);
    EXPECT_EQ(pal.rgb[255][0] | pal.rgb[255][1] | pal.rgb[255][2], 0);

    // The first offending pixel in row-major order decides the message.
    r = import_pixels(dir, {{9, 9, 9, 128}, {1, 1, 1, 255}}, &pal);
    EXPECT_EQ(r.message, dir.file("art.png") + ": " + HALF);
}

TEST(Png, GreyPaletteAndSixteenBitFilesImportOpaque) {
    temp_folder dir;
    palette pal;
    palette_reset(&pal);

    // Depth 8 with colour type 0 is greyscale. Each grey is spread to equal red, green and blue,
    // and these four are the EGA colours 0, 8, 7 and 15.
    write_png_raw(dir.file("grey.png"), 4, 1, 8, 0, {0x00, 0x55, 0xAA, 0xFF});
    import_result r = import_file(dir.file("grey.png"), &pal);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.indices, (std::vector<uint8_t>{0, 8, 7, 15}));

    // Three palette entries: EGA blue (1), a new colour that takes 16, and light red (12). The
    // pixels refer to them as 0, 1, 2, 1.
    std::vector<uint8_t> plte = {0x00, 0x00, 0xAA, 0x12, 0x34, 0x56, 0xFF, 0x55, 0x55};
    write_png_raw(dir.file("indexed.png"), 2, 2, 8, 3, {0, 1, 2, 1}, plte);
    r = import_file(dir.file("indexed.png"), &pal);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.indices, (std::vector<uint8_t>{1, 16, 12, 16}));

    // Sixteen-bit samples are cut down to eight: 0xAAAA becomes 0xAA, so the pixels are AA0000 and
    // FFFF55, EGA colours 4 and 14.
    std::vector<uint8_t> wide = {0xAA, 0xAA, 0x00, 0x00, 0x00, 0x00,   // 0xAAAA, 0, 0
                                 0xFF, 0xFF, 0xFF, 0xFF, 0x55, 0x55};  // 0xFFFF, 0xFFFF, 0x5555
    write_png_raw(dir.file("wide.png"), 2, 1, 16, 2, wide);
    r = import_file(dir.file("wide.png"), &pal);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.indices, (std::vector<uint8_t>{4, 14}));
    // Of the three files only the indexed one brought in a new colour.
    EXPECT_EQ(pal.colour_count, 17);
}

TEST(Png, AnEmptyFirstDataChunkIsNoFault) {
    // stb copies the empty chunk's zero bytes to a null pointer, which the
    // sanitizer build would stop on, were that check not off for the codec.
    temp_folder dir;
    palette pal;
    palette_reset(&pal);
    write_png_raw(dir.file("split.png"), 4, 1, 8, 0, {0x00, 0x55, 0xAA, 0xFF}, {}, true);
    import_result r = import_file(dir.file("split.png"), &pal);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.indices, (std::vector<uint8_t>{0, 8, 7, 15}));
}

TEST(Png, SizesBeyondWhatTheArtCanUseAreRefusedBeforeDecoding) {
    // The decoder would allocate what the header claims: 8192 a side at most.
    temp_folder dir;
    palette pal;
    palette_reset(&pal);
    // The largest side that is still accepted; one pixel more in either direction must fail.
    write_png_raw(dir.file("widest.png"), 8192, 1, 8, 0, std::vector<uint8_t>(8192, 0));
    import_result r = import_file(dir.file("widest.png"), &pal);
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.width, 8192);
    write_png_raw(dir.file("wider.png"), 8193, 1, 8, 0, std::vector<uint8_t>(8193, 0));
    write_png_raw(dir.file("taller.png"), 1, 8193, 8, 0, std::vector<uint8_t>(8193, 0));
    for (const char* name : {"wider.png", "taller.png"}) {
        r = import_file(dir.file(name), &pal);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, dir.file(name) + ": cannot load this PNG (too large)");
    }
}

// Found by the fuzzer: a 5 by 2 picture whose chunks made the decoder ask
// for 2 GB before reading on.
const uint8_t GREEDY_PNG[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x02, 0x04, 0x03, 0x00, 0x00, 0x00, 0x8d, 0x86, 0x60,
    0x50, 0x00, 0x00, 0x00, 0x0c, 0x50, 0x4c, 0x54, 0x45, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x10, 0x00, 0x6f, 0xaa, 0x8e, 0x4e, 0x22, 0x14, 0x00, 0x00, 0x00, 0x04, 0x74, 0x52, 0x00,
    0x53, 0x4e, 0xff, 0xff, 0xff, 0xb3, 0x2d, 0x40, 0x31, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41,
    0x54, 0x7a, 0x9c, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x08, 0x06, 0x00, 0x00, 0x00, 0xc4,
    0x0f, 0xbe, 0x8b, 0x40, 0x00, 0x00, 0x00, 0x49, 0x44, 0x41, 0x54, 0x35, 0xaf, 0x06, 0x1e, 0x00,
    0x00, 0x00, 0x4c, 0x49, 0x44, 0x41, 0x78, 0x8d, 0x01, 0x0e, 0x54, 0x00, 0x6d, 0x9c, 0x00, 0x7f,
    0xfd, 0x84, 0x20, 0x48,
};

TEST(Png, AClaimForMoreMemoryThanAnyArtNeedsIsRefused) {
    temp_folder dir;
    palette pal;
    palette_reset(&pal);
    // The length is given explicitly because the data contains zero bytes, at which a plain C
    // string would end.
    write_text(dir.file("greedy.png"), std::string((const char*)GREEDY_PNG, sizeof GREEDY_PNG));
    import_result r = import_file(dir.file("greedy.png"), &pal);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, dir.file("greedy.png") + ": cannot load this PNG (outofmem)");
}

#ifndef _WIN32  // FIFOs, devices under /dev and symbolic links are Linux things here
TEST(Png, OnlyRegularFilesAreRead) {
    temp_folder dir;
    palette pal;
    palette_reset(&pal);
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends, so a
    // reader that did not check the file type first could hang here. The folder itself is the
    // third case.
    ASSERT_EQ(mkfifo(dir.file("fifo.png").c_str(), 0600), 0);
    for (const std::string& path : {dir.file("fifo.png"), dir.path, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        import_result r = import_file(path, &pal);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, path + ": cannot load this PNG (not a regular file)");
    }
}
#endif

TEST(Png, UnreadableFilesNameTheDecodersReason) {
    temp_folder dir;
    palette pal;
    palette_reset(&pal);
    write_text(dir.file("text.png"), "not a picture at all");
    write_png_rgba(dir.file("whole.png"), 8, 8, std::vector<uint8_t>(8 * 8 * 4, 255));
    std::FILE* f = std::fopen(dir.file("whole.png").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // The signature takes 8 bytes and the header chunk 25, so 40 bytes end inside the start of the
    // next chunk: the header is whole but the pixel data is missing.
    char head[40];
    size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    write_text(dir.file("cut.png"), std::string(head, got));
    // The file gone.png is never created, which covers the missing file.
    for (const char* name : {"gone.png", "text.png", "cut.png"}) {
        SCOPED_TRACE(name);
        import_result r = import_file(dir.file(name), &pal);
        EXPECT_FALSE(r.ok);
        std::string start = dir.file(name) + ": cannot load this PNG (";
        // Only the frame of the message is compared, since the words inside the brackets come from
        // the decoder. The length check makes sure that there are some.
        EXPECT_EQ(r.message.substr(0, start.size()), start);
        EXPECT_EQ(r.message.back(), ')');
        EXPECT_GT(r.message.size(), start.size() + 1);
        EXPECT_EQ(r.width, 0);
        EXPECT_TRUE(r.indices.empty());
    }
    // Files that cannot be decoded leave the palette as it was.
    EXPECT_EQ(pal.colour_count, 16);
}

}  // namespace
