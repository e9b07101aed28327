// The high score table: what score.dat must hold to load, what a store writes
// and that a failed store keeps the old file, the places, and the name letters.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/files.h"
#include "game/scores.h"
#include "test_files.h"

namespace {

struct entry {
    std::string name;  // font codes
    uint32_t score;
};

std::vector<uint8_t> record(const std::string& name, uint32_t score, int length = -1) {
    std::vector<uint8_t> r(11, ' ');
    r[0] = uint8_t(length >= 0 ? length : int(name.size()));
    std::memcpy(&r[1], name.data(), name.size());
    for (int k = 0; k < 4; k++) r[7 + k] = uint8_t(score >> (8 * k));
    return r;
}

const std::vector<entry> SAMPLE = {
    {"\x80\x81\x82", 7000},   {"\x9a\x99\x98\x97\x96\x95", 0x7FFFFFFF}, {"", 5000},
    {"\x90 \x91", 2500},      {"\x85", 1200},                           {"      ", 300},
    {"\x8a\x8b\x8c\x8d", 10}, {"\x84\x84", 0},
};

std::vector<uint8_t> file_of(const std::vector<entry>& table) {
    std::vector<uint8_t> bytes;
    for (const entry& e : table) {
        std::vector<uint8_t> r = record(e.name, e.score);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    return bytes;
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
}

std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void expect_table(const high_score* table, const std::vector<entry>& want, const char* what) {
    for (int i = 0; i < HIGH_SCORES; i++) {
        EXPECT_EQ(std::string(table[i].name), want[i].name) << what << ", place " << i + 1;
        EXPECT_EQ(table[i].score, int32_t(want[i].score)) << what << ", place " << i + 1;
    }
}

const std::vector<entry> DEFAULT_TABLE(HIGH_SCORES, entry{"      ", 0});

// A table that no load leaves behind, so a load that forgets to reset shows.
void scribble(high_score* table) {
    for (int i = 0; i < HIGH_SCORES; i++) {
        std::strcpy(table[i].name, "junk");
        table[i].score = 4242;
    }
}

}  // namespace

TEST(ScoreFile, LoadsExactlyEightGoodRecordsAndRefusesTheRest) {
    std::vector<uint8_t> good = file_of(SAMPLE);
    auto with = [&](auto change) {
        std::vector<uint8_t> b = good;
        change(b);
        return b;
    };
    struct load_case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loads;
    } cases[] = {
        {"88 good bytes", good, true},
        {"87 bytes", with([](auto& b) { b.pop_back(); }), false},
        {"89 bytes whose first 88 are good", with([](auto& b) { b.push_back(0); }), false},
        {"an empty file", {}, false},
        {"the third name of length 7", with([](auto& b) { b[22] = 7; }), false},
        {"the last name of length 255", with([](auto& b) { b[77] = 255; }), false},
        {"the last score with its top bit set",
         with([](auto& b) { b[87] = 0x80, b[84] = b[85] = b[86] = 0; }), false},
        {"the first score 0xFFFFFFFF", with([](auto& b) { b[7] = b[8] = b[9] = b[10] = 0xFF; }),
         false},
    };
    temp_folder d;
    for (const load_case& c : cases) {
        std::string path = d.file("score.dat");
        write_bytes(path, c.bytes);
        high_score table[HIGH_SCORES];
        scribble(table);
        EXPECT_EQ(load_high_scores(table, path.c_str()), c.loads) << c.what;
        expect_table(table, c.loads ? SAMPLE : DEFAULT_TABLE, c.what);
    }
    high_score table[HIGH_SCORES];
    scribble(table);
    EXPECT_FALSE(load_high_scores(table, d.file("none.dat").c_str()));
    expect_table(table, DEFAULT_TABLE, "a missing file");
}

TEST(ScoreFile, StoreWritesLengthsPaddedNamesAndLittleEndianScores) {
    temp_folder d;
    std::string path = d.file("score.dat");
    // Three letters come back as three letters, padded with spaces on disk.
    write_bytes(path, file_of(SAMPLE));
    high_score table[HIGH_SCORES];
    ASSERT_TRUE(load_high_scores(table, path.c_str()));
    EXPECT_EQ(std::string(table[0].name), "\x80\x81\x82");
    std::remove(path.c_str());
    ASSERT_TRUE(store_high_scores(table, path.c_str()));
    std::vector<uint8_t> bytes = read_bytes(path);
    ASSERT_EQ(bytes.size(), 88u);
    const std::vector<uint8_t> first = {3, 128, 129, 130, ' ', ' ', ' ', 0x58, 0x1B, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 11), first);
    const std::vector<uint8_t> second = {6, 0x9a, 0x99, 0x98, 0x97, 0x96, 0x95, 0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 11, bytes.begin() + 22), second);
    EXPECT_EQ(bytes, file_of(SAMPLE));
    EXPECT_FALSE(exists(path + ".tmp"));

    default_high_scores(table);
    ASSERT_TRUE(store_high_scores(table, path.c_str()));
    EXPECT_EQ(read_bytes(path), file_of(DEFAULT_TABLE)) << "a stored table replaces the old file";
}

// Every single file-system operation of a store fails in turn, then every
// operation from one on (as if the program stopped there): the old file stays
// whole and still loads.
TEST(ScoreFile, AFailedStoreLeavesTheOldFileWhole) {
    temp_folder d;
    std::string path = d.file("score.dat"), temporary = path + ".tmp";
    std::vector<uint8_t> old = file_of(SAMPLE);
    high_score table[HIGH_SCORES];
    default_high_scores(table);
    std::strcpy(table[0].name, "\x81");
    table[0].score = 99;

    write_bytes(path, old);
    fs_fail_at(0);
    ASSERT_TRUE(store_high_scores(table, path.c_str()));
    long operations = fs_operations();
    ASSERT_GE(operations, 3) << "a store opens, writes and renames";

    for (int stop = 0; stop < 2; stop++) {
        for (long k = 1; k <= operations; k++) {
            const char* how = stop ? "every operation failing from" : "only operation";
            write_bytes(path, old);
            if (stop)
                fs_stop_at(k);
            else
                fs_fail_at(k);
            EXPECT_FALSE(store_high_scores(table, path.c_str())) << how << " " << k;
            fs_fail_at(0);
            EXPECT_EQ(read_bytes(path), old) << how << " " << k;
            if (!stop) {
                EXPECT_FALSE(exists(temporary)) << "left behind by a fault at " << k;
            }
            high_score back[HIGH_SCORES];
            EXPECT_TRUE(load_high_scores(back, path.c_str())) << how << " " << k;
        }
    }
    // A temporary file that a stopped store left is simply written over.
    ASSERT_TRUE(store_high_scores(table, path.c_str()));
    high_score back[HIGH_SCORES];
    ASSERT_TRUE(load_high_scores(back, path.c_str()));
    EXPECT_EQ(std::string(back[0].name), "\x81");
    EXPECT_EQ(back[0].score, 99);
    EXPECT_FALSE(exists(temporary));
}

// Real failures, which stop root as well as anyone.
TEST(ScoreFile, AStoreThatCannotWriteChangesNothing) {
    temp_folder d;
    high_score table[HIGH_SCORES];
    default_high_scores(table);

    std::string nowhere = d.file("missing/score.dat");
    EXPECT_FALSE(store_high_scores(table, nowhere.c_str()));
    EXPECT_FALSE(exists(d.file("missing")));

    // The temporary name taken by a folder of the user's: kept, with its contents.
    std::string path = d.file("score.dat");
    write_bytes(path, file_of(SAMPLE));
    ASSERT_TRUE(std::filesystem::create_directory(path + ".tmp"));
    write_text(path + ".tmp/mine.txt", "mine");
    EXPECT_FALSE(store_high_scores(table, path.c_str()));
    EXPECT_EQ(read_bytes(path), file_of(SAMPLE));
    EXPECT_EQ(read_bytes(path + ".tmp/mine.txt").size(), 4u);

    // score.dat itself a folder: the rename fails and the temporary file goes.
    std::string folder = d.file("folder.dat");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    write_text(folder + "/inside.txt", "kept");
    EXPECT_FALSE(store_high_scores(table, folder.c_str()));
    EXPECT_EQ(read_bytes(folder + "/inside.txt").size(), 4u);
    EXPECT_FALSE(exists(folder + ".tmp"));
}

TEST(ScorePlace, TiesRankBelowTheScoresAlreadyThere) {
    const int32_t table_scores[HIGH_SCORES] = {500, 400, 400, 300, 0, 0, 0, 0};
    high_score table[HIGH_SCORES];
    default_high_scores(table);
    for (int i = 0; i < HIGH_SCORES; i++) table[i].score = table_scores[i];
    struct { int32_t score; int place; } cases[] = {
        {400, 4}, {401, 2}, {0, 9}, {501, 1}, {500, 2}, {300, 5}, {1, 5}, {-5, 9},
    };
    for (const auto& c : cases) EXPECT_EQ(score_place(table, c.score), c.place) << c.score;

    default_high_scores(table);
    EXPECT_EQ(score_place(table, 0), 9) << "a table of zeros gives 0 no place";
    EXPECT_EQ(score_place(table, 1), 1);
}

TEST(NameCharacter, KeysGiveTheLettersOfTheHebrewLayout) {
    struct { char typed; uint8_t code; } cases[] = {
        {'T', 128}, {'C', 129}, {'D', 130}, {'A', 153}, {'M', 150}, {'N', 142}, {'Z', 134},
        {'Q', 47},  {'W', 39},  {',', 154}, {'.', 149}, {'/', 46},  {';', 147}, {'`', 59},
        {'5', 53},  {' ', 32},  {'a', 'a'}, {'[', '['}, {'@', '@'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(name_character(uint8_t(c.typed)), c.code) << "typed " << c.typed;
    // The 27 letters, each from exactly one key, and every code a letter.
    std::vector<int> seen(256, 0);
    for (int c = 0; c < 128; c++) seen[name_character(uint8_t(c))]++;
    for (int code = 128; code <= 154; code++) EXPECT_EQ(seen[code], 1) << "font code " << code;
}
