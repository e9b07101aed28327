// The level text reader and the whole-file reader.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "assets/assets.h"
#include "test_files.h"
#include "tree_snapshot.h"

namespace {

// Puts a blank between numbers but none before the first or after the last. Twelve two-digit
// numbers with the line feed are therefore 12 * 2 + 11 + 1 = 36 bytes, a size other tests here
// count on.
std::string row_of(int count, const char* number = "00", const char* end = "\n") {
    std::string row;
    for (int i = 0; i < count; i++) row += std::string(i ? " " : "") + number;
    return row + end;
}

std::string rows_of(int rows, int count) {
    std::string text;
    for (int r = 0; r < rows; r++) text += row_of(count);
    return text;
}

struct level_result {
    bool ok;
    std::string message;
    level_map map;
};

// Loads the text by way of a real file named level.txt in the given folder. A second call with the
// same folder replaces the text of the first.
level_result load_text(const temp_folder& dir, const std::string& text, int tile_count) {
    write_text(dir.file("level.txt"), text);
    level_result r;
    // Zeroed byte by byte, so that two results can be compared whole with memcmp, and cells beyond
    // the width read as 0.
    std::memset(&r.map, 0, sizeof r.map);
    char msg[LOAD_MESSAGE_SIZE] = "";
    r.ok = load_level(dir.path.c_str(), "level.txt", tile_count, &r.map, msg, sizeof msg);
    r.message = msg;
    return r;
}

const char* const BAD_NUMBER = "expected tile numbers of two hexadecimal digits, separated by spaces";
// Built from a count and a character because a string made from the literal "\0" would stop at its
// first zero and be empty.
const std::string ZERO(1, '\0');
const char* const LACKS = "has a tile number that this level's tile set lacks";

// One text and what comes of it. The line number decides the outcome: 0 asks for success and an
// empty message, anything else for a failure whose message is the path, this line and the reason.
struct level_case {
    const char* name;
    std::string text;
    int tile_count;
    int line;            // 0: the level loads
    std::string reason;
};

TEST(Level, TableOfTexts) {
    const level_case cases[] = {
        {"ten rows of twelve", rows_of(10, 12), 1, 0, ""},
        {"last row without a line feed", rows_of(9, 12) + row_of(12, "00", ""), 1, 0, ""},
        {"blanks, tabs and returns around numbers", "\t " + row_of(12, "00", " \r\n") + rows_of(9, 12), 1, 0, ""},
        {"trailing blank lines and spaces", rows_of(10, 12) + "\n\n   \t\r\n  ", 1, 0, ""},
        {"lone digits", rows_of(3, 12) + row_of(12, "7") + rows_of(6, 12), 8, 0, ""},
        {"201 tiles", rows_of(10, 201), 1, 0, ""},
        {"202 tiles", rows_of(2, 201) + row_of(202) + rows_of(7, 201), 1, 3,
         "has too many tiles (a row holds up to 201)"},
        {"202nd tile also too large", rows_of(2, 201) + row_of(201) .substr(0, 201 * 3 - 1) + " 05\n", 5, 3, LACKS},
        {"three digits", "007" + row_of(11, "00", "") .insert(0, " ") + "\n" + rows_of(9, 12), 8, 1, BAD_NUMBER},
        {"prefix", rows_of(1, 12) + "0x07 " + row_of(11) + rows_of(8, 12), 8, 2, BAD_NUMBER},
        {"comma", rows_of(4, 12) + "00,01 " + row_of(10) + rows_of(5, 12), 8, 5, BAD_NUMBER},
        {"letter g", rows_of(4, 12) + "0g " + row_of(11) + rows_of(5, 12), 8, 5, BAD_NUMBER},
        {"11 tiles on line 1", row_of(11) + rows_of(9, 11), 1, 1, "has too few tiles (a row needs at least 12)"},
        {"13 tiles on line 2", row_of(12) + row_of(13) + rows_of(8, 12), 1, 2,
         "has a different number of tiles than line 1"},
        {"blank line between rows", rows_of(4, 12) + "\n" + rows_of(6, 12), 1, 5,
         "has too few tiles (a row needs at least 12)"},
        {"empty file", "", 1, 1, "is missing (a level has 10 rows)"},
        {"nine rows", rows_of(9, 12), 1, 10, "is missing (a level has 10 rows)"},
        {"stray letter three lines down", rows_of(10, 12) + "\n\n  x\n", 1, 11,
         "is one too many (a level has 10 rows)"},
        {"an eleventh row", rows_of(11, 12), 1, 11, "is one too many (a level has 10 rows)"},
        {"2b of 44", row_of(12, "2b") + rows_of(9, 12), 44, 0, ""},
        {"2B of 44", row_of(12, "2B") + rows_of(9, 12), 44, 0, ""},
        {"2c of 44", row_of(12, "2c") + rows_of(9, 12), 44, 1, LACKS},
        {"2C of 44", rows_of(9, 12) + row_of(12, "2C"), 44, 10, LACKS},
        // A zero byte is a character like any other, not the end of the text.
        {"a zero byte after the tenth row", rows_of(10, 12) + ZERO + "junk", 1, 11,
         "is one too many (a level has 10 rows)"},
        {"a zero byte inside a row", rows_of(2, 12) + "00 00" + ZERO + " " + row_of(10) + rows_of(7, 12), 1,
         3, BAD_NUMBER},
        {"a zero byte where a row ends", rows_of(3, 12) + row_of(12, "00", "") + ZERO + "\n" + rows_of(6, 12),
         1, 4, BAD_NUMBER},
    };
    for (const level_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that a level.txt from the case before cannot be read by
        // mistake.
        temp_folder dir;
        level_result r = load_text(dir, c.text, c.tile_count);
        EXPECT_EQ(r.ok, c.line == 0);
        if (c.line == 0)
            EXPECT_EQ(r.message, "");
        else
            EXPECT_EQ(r.message, dir.file("level.txt") + ": line " + std::to_string(c.line) + " " + c.reason);
    }
}

// The text runs row by row but the map is stored column by column. Row 2, column 3 is written as 2
// * 16 + 3 = 35, that is "23", and must be found at index 3 * MAP_ROWS + 2. A reader that mixed up
// rows and columns would find other numbers there.
TEST(Level, TilesLandColumnByColumnAndLineEndingsDoNotMatter) {
    temp_folder dir;
    std::string text;
    for (int r = 0; r < MAP_ROWS; r++) {
        for (int c = 0; c < 13; c++) {
            char number[4];
            // The last column is written as lone digits.
            std::snprintf(number, sizeof number, c == 12 ? "%x" : "%02x", c == 12 ? r + 6 : (r * 16 + c) % 85);
            text += std::string(c ? " " : "") + number;
        }
        text += "\n";
    }
    level_result lf = load_text(dir, text, 85);
    ASSERT_TRUE(lf.ok) << lf.message;
    EXPECT_EQ(lf.map.width, 13);
    for (int c = 0; c < 13; c++)
        for (int r = 0; r < MAP_ROWS; r++)
            EXPECT_EQ(lf.map.tiles[c * MAP_ROWS + r], c == 12 ? r + 6 : (r * 16 + c) % 85);
    // The first cell after the thirteenth column: nothing may be written past the width.
    EXPECT_EQ(lf.map.tiles[13 * MAP_ROWS], 0);

    level_result crlf = load_text(dir, replace_all(text, "\n", "\r\n"), 85);
    ASSERT_TRUE(crlf.ok) << crlf.message;
    // Compares the width and all tiles at once. This works because load_text clears both maps
    // first, unused cells included.
    EXPECT_EQ(std::memcmp(&lf.map, &crlf.map, sizeof lf.map), 0);
}

// Calls the row parser directly, without a file. It returns null for a good row and the reason for
// a bad one, and moves the pointer on as it reads.
TEST(Level, RowStepsOverOneLineFeedOnly) {
    level_map map = {};
    std::string text = row_of(12, "01") + "\n" + row_of(12);
    const char* p = text.c_str();
    const char* end = p + text.size();
    EXPECT_EQ(parse_level_row(&p, end, 2, &map, 0), nullptr);
    // The first row and its line feed are 36 bytes, so the pointer now stands on the second line
    // feed, which is a blank line. If the parser skipped both, blank lines between rows would pass
    // unnoticed and the reported line numbers would be too low.
    EXPECT_EQ(p, text.c_str() + 12 * 3);
    EXPECT_EQ(map.width, 12);
    EXPECT_STREQ(parse_level_row(&p, end, 2, &map, 1), "has too few tiles (a row needs at least 12)");
}

TEST(Level, FileProblems) {
    temp_folder dir;
    level_map map = {};
    char msg[LOAD_MESSAGE_SIZE] = "";
    EXPECT_FALSE(load_level(dir.path.c_str(), "gone.txt", 1, &map, msg, sizeof msg));
    EXPECT_EQ(std::string(msg), dir.file("gone.txt") + ": cannot read this level");
    // Folder, slash and name come to 512 characters, or 513 bytes with the closing zero. As no
    // joined path can be formed, the message carries the bare name without the folder.
    std::string long_name(512 - dir.path.size() - 1, 'n');
    EXPECT_FALSE(load_level(dir.path.c_str(), long_name.c_str(), 1, &map, msg, sizeof msg));
    EXPECT_EQ(std::string(msg), long_name + ": the path is too long");
}

#ifndef _WIN32  // FIFOs, devices under /dev and symbolic links are Linux things here
TEST(Level, OnlyARegularFileOfAFewKilobytesIsRead) {
    // A FIFO would block the start for ever, /dev/zero would fill the memory.
    temp_folder dir;
    ASSERT_EQ(mkfifo(dir.file("fifo.txt").c_str(), 0600), 0);
    make_dirs(dir.file("folder.txt"));
    // Ten rows take 360 bytes and spaces fill the rest. Blanks after the tenth row are allowed, so
    // the file is a good level of exactly the limit: limit.txt must load, and big.txt fails for
    // its one extra byte alone.
    std::string padded = rows_of(10, 12) + std::string(LEVEL_FILE_LIMIT - 10 * 36, ' ');
    ASSERT_EQ(padded.size(), LEVEL_FILE_LIMIT);
    write_text(dir.file("limit.txt"), padded);
    write_text(dir.file("big.txt"), padded + " ");
    const std::string not_regular = ": cannot read this level (it is not a regular file)";
    const struct {
        std::string folder, name, message;
    } cases[] = {
        {dir.path, "fifo.txt", dir.file("fifo.txt") + not_regular},
        {dir.path, "folder.txt", dir.file("folder.txt") + not_regular},
        {"/dev", "zero", "/dev/zero" + not_regular},
        {dir.path, "big.txt", dir.file("big.txt") + ": cannot read this level (a level file holds at most 16384 bytes)"},
        {dir.path, "limit.txt", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        level_map map = {};
        char msg[LOAD_MESSAGE_SIZE] = "";
        // An empty message in the table also means that the load must succeed.
        EXPECT_EQ(load_level(c.folder.c_str(), c.name.c_str(), 1, &map, msg, sizeof msg), c.message.empty());
        EXPECT_EQ(std::string(msg), c.message);
    }
}
#endif

// With an empty folder name no slash may be put in front of the file name, or the search would go
// to the root folder.
TEST(Level, AnEmptyFolderNameIsTheCurrentFolder) {
    temp_folder dir;
    write_text(dir.file("level.txt"), rows_of(10, 12));
    std::string before = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.path);
    level_map map = {};
    char msg[LOAD_MESSAGE_SIZE] = "";
    bool found = load_level("", "level.txt", 1, &map, msg, sizeof msg);
    bool missing = load_level("", "gone.txt", 1, &map, msg, sizeof msg);
    // Goes back before the results are checked, so that later tests start in the folder they
    // expect.
    std::filesystem::current_path(before);
    EXPECT_TRUE(found);
    EXPECT_FALSE(missing);
    EXPECT_STREQ(msg, "gone.txt: cannot read this level");
}

// The sizes lie closely around 4096, where a reader that works in blocks could drop a byte or miss
// the end. The text returned belongs to the caller, who releases it with free.
TEST(WholeFile, ReadsEveryByteAndEndsWithZero) {
    temp_folder dir;
    for (size_t size : {0, 1, 4094, 4095, 4096, 4097, 20000}) {
        SCOPED_TRACE(size);
        std::string bytes;
        // Runs through all values from 0 to 250 before it repeats, so zero bytes occur from the
        // first byte on, and a lost or shifted byte shows up in the comparison.
        for (size_t i = 0; i < size; i++) bytes += (char)(i * 131 % 251);
        write_text(dir.file("f"), bytes);
        // None of the sizes tried, so a length left unset is noticed.
        size_t length = 12345;
        char* text = read_whole_file(dir.file("f").c_str(), &length);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(length, size);
        EXPECT_EQ(std::string(text, length), bytes);
        EXPECT_EQ(text[length], 0);
        std::free(text);
    }
    // The length is optional: null may be passed for it. The file still holds the 20000 bytes of
    // the last round.
    char* text = read_whole_file(dir.file("f").c_str(), nullptr);
    EXPECT_NE(text, nullptr);
    std::free(text);
}

#ifndef _WIN32  // FIFOs, devices under /dev and symbolic links are Linux things here
TEST(WholeFile, ReadsOnlyRegularFilesWithinTheLimitAndSaysWhy) {
    temp_folder dir;
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    write_text(dir.file("ten"), "0123456789");
    const struct {
        std::string path;
        size_t limit;
        read_failure why;  // READ_ERROR stands for none here: the read succeeds
        bool read;
    } cases[] = {
        {dir.file("gone"), 100, READ_CANNOT_OPEN, false},
        {dir.path, 100, READ_NOT_A_FILE, false},
        {dir.file("fifo"), 100, READ_NOT_A_FILE, false},
        {"/dev/zero", 100, READ_NOT_A_FILE, false},
        {dir.file("ten"), 9, READ_TOO_LARGE, false},
        {dir.file("ten"), 10, READ_ERROR, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " within " + std::to_string(c.limit));
        // No failing case expects this value, so the reader has to set the reason itself.
        read_failure why = READ_ERROR;
        size_t length = 0;
        char* text = read_file_upto(c.path.c_str(), c.limit, &length, &why);
        EXPECT_EQ(text != nullptr, c.read);
        if (!c.read) {
            EXPECT_EQ(why, c.why);
        }
        if (text) {
            EXPECT_EQ(std::string(text, length), "0123456789");
        }
        // Freeing null does nothing, so refused files need no branch of their own.
        std::free(text);
    }
    // The two-argument form keeps the manifest's limit.
    write_text(dir.file("big"), std::string(MANIFEST_FILE_LIMIT + 1, 'x'));
    // One byte over the limit, which must give null and not a shortened text.
    EXPECT_EQ(read_whole_file(dir.file("big").c_str(), nullptr), nullptr);
    EXPECT_EQ(read_whole_file("/dev/zero", nullptr), nullptr);
}
#endif

}  // namespace
