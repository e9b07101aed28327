// The check's own reading of the files: each fault of a level text at its
// tile column and row, in step with the loader on every text, and the
// manifest's names that lead outside the folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "assets/assets.h"
#include "game/folder_check.h"
#include "test_files.h"

namespace {

// Feeds made-up level texts to check_level_text and compares its findings with exact lines, then
// with the verdict of the loader's parse_level_text on randomly broken texts. The helpers build a
// sound text and spoil one row or one word of it, and findings_text turns the result into one
// string to compare. The last test needs no level text: it puts path names to name_leaves_folder.
// This constant is a count, so the last tile that passes is one less, and 2f is the first to be
// refused.
constexpr int SET_1_TILES = 0x2f;  // tiles 00 to 2e

// Every tile takes two characters and a blank stands only between tiles, so a row is 3 * width - 1
// characters long, 3 * width with its line end. The offsets in the tests below count on that.
std::string good_row(int width, const char* tile = "00") {
    std::string row;
    for (int c = 0; c < width; c++) row += std::string(c ? " " : "") + tile;
    return row;
}

// Ten rows of `width` tiles, row `row` replaced by `line` when row >= 0.
std::string level_text(int width, int row = -1, const std::string& line = "") {
    std::string text;
    for (int r = 0; r < MAP_ROWS; r++) text += (r == row ? line : good_row(width)) + "\n";
    return text;
}

// Row 7 of 24 columns with `word` standing at column 17.
std::string with_word(const std::string& word) {
    // The word stands between blanks among sound tiles, so a finding can only come from the word
    // itself, and its place is known: column 17, row 7.
    std::string line;
    for (int c = 0; c < 24; c++) line += std::string(c ? " " : "") + (c == 17 ? word : "01");
    return level_text(24, 7, line);
}

// One line for each finding, in the order they were stored, so a single comparison covers their
// number, order, places and wording. An empty string means that nothing was found.
std::string findings_text(const std::string& text, int level = 2, int tiles = SET_1_TILES) {
    auto out = std::make_unique<level_findings>();
    *out = {};
    // The length goes along with the pointer because a text may hold a zero byte, which must be
    // reported and not end the text.
    check_level_text(level, text.data(), text.size(), tiles, out.get());
    std::string all;
    for (int i = 0; i < out->count; i++) {
        char line[512];
        format_finding(&out->items[i], line, sizeof line);
        all += std::string(line) + "\n";
    }
    // Findings beyond those stored are only counted; the count becomes a last line of its own.
    if (out->left_out) all += std::to_string(out->left_out) + " more\n";
    return all;
}

// The text is a std::string so that it can carry a zero byte; the name only labels a failure.
struct text_case {
    const char* name;
    std::string text;
    const char* lines;
};

TEST(FolderCheck, EachFaultOfALevelTextIsNamedByItsPlace) {
    std::string three_faults = level_text(24);
    three_faults.replace(three_faults.find("00"), 2, "0x");        // row 0, column 0
    // A row of 24 tiles is 72 characters with its line end and a tile with its blank is 3, so row
    // 3, column 5 starts at 3 * 72 + 3 * 5 = 231.
    three_faults.replace(3 * 72 + 3 * 5, 2, "2f");                  // row 3, column 5
    // This edit comes last because it shortens the text: 71 characters give way to 68, and offsets
    // computed from 72 no longer fit the rows after it. The line end of row 6 is left in place.
    three_faults.replace(6 * 72, 71, good_row(23));                 // row 6 one short
    // Columns and rows count from 0, lines in the messages from 1. For a row of the wrong length
    // the column is the first one missing or too many: 21 tiles against 24 give column 21, 26
    // against 24 give column 24. In the nine-row case a row of 12 tiles is 36 characters, so 9 *
    // 36 cuts the text right after row 8.
    const text_case cases[] = {
        {"a tile past its set", with_word("2f"),
         "level 2, column 17, row 7: error: tile 2f is past the last tile of its set (2e)\n"},
        {"the same in capitals, a lone digit passes", with_word("FF").replace(0, 2, "7 "),
         "level 2, column 17, row 7: error: tile ff is past the last tile of its set (2e)\n"},
        {"three digits", with_word("007"),
         "level 2, column 17, row 7: error: \"007\" has 3 digits: a tile number has one or two\n"},
        {"a word", with_word("0x07"),
         "level 2, column 17, row 7: error: \"0x07\" is no tile number: a tile number is one or two "
         "hexadecimal digits\n"},
        {"a stray zero byte", with_word(std::string("0\0", 2)),
         "level 2, column 17, row 7: error: \"0\\x00\" is no tile number: a tile number is one or two "
         "hexadecimal digits\n"},
        {"a comma between numbers", with_word("01,01"),
         "level 2, column 17, row 7: error: \"01,01\" is no tile number: a tile number is one or two "
         "hexadecimal digits\n"},
        {"a short row", level_text(24, 4, good_row(21)), "level 2, column 21, row 4: error: row 4 has 21 tiles, row 0 has 24\n"},
        {"a long row", level_text(24, 9, good_row(26)), "level 2, column 24, row 9: error: row 9 has 26 tiles, row 0 has 24\n"},
        {"a blank line", level_text(24, 5, ""), "level 2, column 0, row 5: error: row 5 is a blank line, where row 0 has 24 tiles\n"},
        {"a first row too short", level_text(11),
         "level 2, column 11, row 0: error: row 0 has 11 tiles, fewer than the 12 a row needs\n"},
        {"a row too long for any map", level_text(12, 3, good_row(202)),
         "level 2, column 201, row 3: error: row 3 has 202 tiles, more than the 201 a row may hold\n"},
        {"an empty file", "", "level 2, column 0, row 0: error: the file is empty: a level has 10 rows, 0 to 9\n"},
        {"nine rows", level_text(12).substr(0, 9 * 36),
         "level 2, column 0, row 9: error: the text ends after row 8: a level has 10 rows, 0 to 9\n"},
        {"a stray letter further down", level_text(12) + "\n \n  x\n",
         "level 2, column 0, row 12: error: line 13 holds text below row 9, the last: a level has 10 rows\n"},
        {"every fault, not the first alone", three_faults,
         "level 2, column 0, row 0: error: \"0x\" is no tile number: a tile number is one or two hexadecimal "
         "digits\n"
         "level 2, column 5, row 3: error: tile 2f is past the last tile of its set (2e)\n"
         "level 2, column 23, row 6: error: row 6 has 23 tiles, row 0 has 24\n"},
        {"a row of another set", level_text(12, 0, good_row(12, "30")),
         "level 2, column 0, row 0: error: tile 30 is past the last tile of its set (2e)\n"
         "level 2, column 1, row 0: error: tile 30 is past the last tile of its set (2e)\n"
         "level 2, column 2, row 0: error: tile 30 is past the last tile of its set (2e)\n"
         "level 2, column 3, row 0: error: tile 30 is past the last tile of its set (2e)\n"
         "level 2, column 4, row 0: error: tile 30 is past the last tile of its set (2e)\n"
         "level 2, column 5, row 0: error: tile 30 is past the last tile of its set (2e)\n"
         "level 2, column 6, row 0: error: tile 30 is past the last tile of its set (2e)\n"
         "level 2, column 7, row 0: error: tile 30 is past the last tile of its set (2e)\n"
         "level 2, column 8, row 0: error: tile 30 is past the last tile of its set (2e)\n"
         "level 2, column 9, row 0: error: tile 30 is past the last tile of its set (2e)\n"
         "level 2, column 10, row 0: error: tile 30 is past the last tile of its set (2e)\n"
         "level 2, column 11, row 0: error: tile 30 is past the last tile of its set (2e)\n"},
        {"Windows line ends and blanks around the numbers load", replace_all(level_text(12), "\n", " \t\r\n"), ""},
    };
    for (const text_case& c : cases) EXPECT_EQ(findings_text(c.text), c.lines) << c.name;
    // A map drawn for another set: a few lines, and the rest only counted.
    std::string many = level_text(12);
    // Blanks and line ends stay, so the shape is still right and each of the 120 tiles becomes the
    // word "gg", one finding apiece.
    for (char& c : many)
        if (c == '0') c = 'g';
    // What does not fit in MAX_TEXT_FINDINGS must appear in the count, so stored and counted
    // findings together make 120. Only the end of the text is compared.
    std::string lines = findings_text(many), more = std::to_string(MAP_ROWS * 12 - MAX_TEXT_FINDINGS) + " more\n";
    EXPECT_EQ(lines.substr(lines.size() - more.size()), more) << lines;
}

// The check and the loader read every text alike: the check finds a fault
// exactly when the loader refuses the text, and its first fault stands on
// the line the loader names (text below the rows the loader calls line 11).
TEST(FolderCheck, TheCheckFindsWhatTheLoaderRefusesAndOnItsLine) {
    // Two tiles wider than the least width of 12, so a first row that loses one tile is still long
    // enough, and the fault then shows in row 1, whose length differs from it.
    const std::string base = level_text(14);
    // Digits, blanks and line ends are mixed with characters no tile number may hold, so some
    // edits leave a text that loads and others break it. The braces add no terminator: the zero
    // byte is an entry of its own and sizeof counts exactly the choices.
    const char alphabet[] = {'0', '1', '2', 'f', 'F', 'x', ' ', '\t', '\r', '\n', ',', '\0'};
    // The fixed seed, and remainders in place of a library distribution, give the same texts on
    // every run and platform, so a failing trial can be repeated.
    std::mt19937 random(35);
    int refused = 0;
    for (int trial = 0; trial < 3000; trial++) {
        // Each trial starts from the sound text again. At most three edits hit its 420 characters,
        // so it never becomes empty and the remainder by its size is always defined.
        std::string text = base;
        int edits = 1 + int(random() % 3);
        for (int e = 0; e < edits; e++) {
            size_t at = random() % text.size();
            char c = alphabet[random() % sizeof alphabet];
            switch (random() % 3) {
            case 0: text[at] = c; break;
            case 1: text.insert(at, 1, c); break;
            default: text.erase(at, 1); break;
            }
        }
        auto map = std::make_unique<level_map>();
        char msg[LOAD_MESSAGE_SIZE];
        // The tile count 0x20 has to be the same here and in the check, or the two would disagree
        // on tiles between the limits. The name "lev.txt" is what the message is parsed for below.
        bool loads = parse_level_text("lev.txt", text.data(), text.size(), 0x20, map.get(), msg, sizeof msg);
        auto out = std::make_unique<level_findings>();
        *out = {};
        check_level_text(5, text.data(), text.size(), 0x20, out.get());
        ASSERT_EQ(loads, out->count == 0) << (loads ? "" : msg) << "\n" << findings_text(text, 5, 0x20);
        if (loads) continue;
        refused++;
        int line = 0;
        ASSERT_EQ(std::sscanf(msg, "lev.txt: line %d", &line), 1) << msg;
        int first_row = out->items[0].row;
        EXPECT_EQ(line, first_row < MAP_ROWS ? first_row + 1 : MAP_ROWS + 1) << msg << "\n" << findings_text(text, 5, 0x20);
    }
    // Keeps the comparison from passing on little evidence: the line check above runs only for
    // refused texts, so more than a third of the 3000 must be refused.
    EXPECT_GT(refused, 1000) << "the edits should break most texts";
}

TEST(FolderCheck, NamesThatLeaveTheFolder) {
    // What counts is whether the path climbs above its start at some point: "a/../x.png" comes
    // back to the folder and stays, "a/../../x.png" goes one step further and leaves. Backslashes
    // and drive letters count on every platform, and dots that are merely part of a name, as in
    // "..x.png", do not.
    const struct {
        const char* name;
        bool leaves;
    } cases[] = {
        {"sprites/spr00.png", false}, {"./x.png", false},       {"a/../x.png", false},   {"a//b/../../x.png", false},
        {"../x.png", true},           {"a/../../x.png", true},  {"/home/me/x.png", true}, {"\\share\\x.png", true},
        {"C:/art/x.png", true},       {"d:x.png", true},        {"a\\..\\..\\x.png", true}, {"..", true},
        {"..x.png", false},           {"x..png", false},
    };
    for (const auto& c : cases) EXPECT_EQ(name_leaves_folder(c.name), c.leaves) << c.name;
}

}  // namespace
