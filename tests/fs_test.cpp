// The file layer on awkward paths: names beyond ASCII, paths longer than
// Windows' MAX_PATH, device names, trailing dots and spaces, files held open
// by someone else. The same cases run in the Linux and the Windows build.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "assets/assets.h"
#include "assets/extract.h"
#include "assets/files.h"
#include "assets/sha256.h"
#include "game/scores.h"
#include "rsc_fixture.h"
#include "test_files.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

const std::vector<uint8_t>& resource(std::string* digest) {
    static rsc_art art;
    static std::vector<uint8_t> bytes;
    static std::string hex;
    if (bytes.empty()) {
        std::string why;
        if (!make_fixture(11, &art, &bytes, &why)) ADD_FAILURE() << why;
        char h[SHA256_HEX_SIZE];
        sha256_hex(bytes.data(), bytes.size(), h);
        hex = h;
    }
    *digest = hex;
    return bytes;
}

std::string read_all(const std::string& path) {
    bool not_regular = false;
    std::FILE* f = open_regular_file(path.c_str(), &not_regular);
    if (!f) return not_regular ? "<not regular>" : "<cannot open>";
    std::string text;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

bool collect(const char*, const char* name, void* user) {
    static_cast<std::vector<std::string>*>(user)->push_back(name);
    return true;
}

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    EXPECT_TRUE(list_folder(folder.c_str(), collect, &names)) << folder;
    return names;
}

// Folders below `base` whose joined path is at least `length` bytes long.
std::string deep_folder(const std::string& base, size_t length) {
    std::string path = base;
    while (path.size() < length) {
        path += "/" + std::string(40, 'd');
        EXPECT_TRUE(make_folder(path.c_str())) << path.size();
    }
    return path;
}

// Extracts the fixture into `target` and loads what was written.
std::string extract_and_load(const std::string& target) {
    std::string digest;
    const std::vector<uint8_t>& bytes = resource(&digest);
    temp_folder d;
    std::string rsc = d.file("TORVEN.RSC");
    if (!write_file(rsc.c_str(), bytes.data(), bytes.size())) return "cannot write the resource file";
    char msg[EXTRACT_MESSAGE_SIZE];
    if (!extract_assets_expecting(rsc.c_str(), target.c_str(), false, digest.c_str(), msg, sizeof msg))
        return msg;
    char load_msg[LOAD_MESSAGE_SIZE];
    asset_set* set = load_assets(target.c_str(), LEVEL_TILE_SETS, load_msg, sizeof load_msg);
    if (!set) return load_msg;
    free_assets(set);
    return "";
}

}  // namespace

TEST(FilePaths, NamesBeyondAsciiArePassedWholeEveryWay) {
    temp_folder d;
    const char* names[] = {"J\xC3\xBCrgen", "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0"};  // Jürgen, ゲーム
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::string folder = d.path + "/" + name;
        ASSERT_TRUE(make_folder(folder.c_str()));
        EXPECT_EQ(path_kind(folder.c_str()), PATH_FOLDER);
        std::string file = folder + "/" + name + ".txt";
        ASSERT_TRUE(write_file_synced(file.c_str(), "abc", 3));
        EXPECT_EQ(read_all(file), "abc");
        EXPECT_EQ(names_in(folder), std::vector<std::string>{std::string(name) + ".txt"});
        std::string moved = folder + "/" + name + ".dat";
        ASSERT_TRUE(rename_path(file.c_str(), moved.c_str()));
        EXPECT_EQ(entry_kind(file.c_str()), ENTRY_NONE);
        EXPECT_EQ(read_all(moved), "abc");

        // An assets folder below such a name is written and loads.
        EXPECT_EQ(extract_and_load(folder + "/assets"), "");
        EXPECT_TRUE(remove_tree(folder.c_str()));
        EXPECT_EQ(entry_kind(folder.c_str()), ENTRY_NONE);
    }
}

TEST(FilePaths, PathsLongerThanWindowsMaxPathWork) {
    temp_folder d;
    std::string deep = deep_folder(d.path, 300);
    std::string file = deep + "/score.dat";
    ASSERT_TRUE(write_file_synced(file.c_str(), "xyz", 3));
    EXPECT_EQ(path_kind(file.c_str()), PATH_FILE);
    EXPECT_EQ(read_all(file), "xyz");
    ASSERT_TRUE(rename_path(file.c_str(), (deep + "/other.dat").c_str()));
    EXPECT_EQ(names_in(deep), std::vector<std::string>{"other.dat"});

    // The whole extraction with its staging, at a target past 260 characters.
    std::string target = deep + "/assets";
    EXPECT_EQ(extract_and_load(target), "");
    EXPECT_FALSE(is_assets_folder((target + ".new").c_str()));

    EXPECT_TRUE(remove_tree((d.path + "/" + std::string(40, 'd')).c_str()));
    EXPECT_TRUE(folder_is_empty(d.path.c_str()));
}

TEST(FilePaths, DeviceNamesAreNeverReadOrWrittenAsFiles) {
    temp_folder d;
    high_score blank[HIGH_SCORES];
    default_high_scores(blank);
    char msg[512];
    // On Windows these name devices in every folder; elsewhere they are files.
    for (const char* name : {"CON", "aux.txt", "nul", "COM1.log", "lpt9", "CONOUT$"}) {
        SCOPED_TRACE(name);
        std::string path = d.file(name);
#ifdef _WIN32
        EXPECT_EQ(read_all(path), "<not regular>");
        EXPECT_FALSE(write_file(path.c_str(), "x", 1));
        EXPECT_FALSE(write_file_synced(path.c_str(), "x", 1));
        bool not_regular = false;
        EXPECT_EQ(open_regular_file(path.c_str(), &not_regular), nullptr);
        EXPECT_TRUE(names_in(d.path).empty());
        EXPECT_FALSE(store_high_scores(blank, path.c_str(), msg, sizeof msg));
#else
        EXPECT_TRUE(write_file(path.c_str(), "x", 1));
        EXPECT_EQ(read_all(path), "x");
        EXPECT_TRUE(store_high_scores(blank, path.c_str(), msg, sizeof msg)) << msg;
        EXPECT_EQ(read_all(path).size(), size_t(SCORE_FILE_SIZE));
#endif
    }
    // An assets folder named like a device can never be made.
#ifdef _WIN32
    EXPECT_NE(extract_and_load(d.file("CON")), "");
#endif
}

TEST(FilePaths, TrailingDotsAndSpacesNameOneFolderThroughout) {
    // Windows drops them from the last name; either way the folder given is
    // the folder written, found and loaded.
    for (const char* name : {"assets.", "assets ", "assets. ."}) {
        SCOPED_TRACE(std::string("\"") + name + "\"");
        temp_folder d;
        std::string target = d.file(name);
        EXPECT_EQ(extract_and_load(target), "");
        EXPECT_TRUE(is_assets_folder(target.c_str()));
        EXPECT_EQ(names_in(d.path).size(), 1u);
        EXPECT_TRUE(remove_tree(target.c_str()));
        EXPECT_TRUE(folder_is_empty(d.path.c_str()));
    }
}

TEST(FilePaths, TheScoreLockIsHeldByOneAtATime) {
    temp_folder d;
    std::string path = d.file("J\xC3\xBCrgen.dat");
    int first = lock_beside(path.c_str(), 0);
    ASSERT_GE(first, 0) << std::strerror(errno);
    // A second taker waits its time, then is told the lock is held.
    EXPECT_EQ(lock_beside(path.c_str(), 50), -1);
    EXPECT_EQ(errno, EWOULDBLOCK);
    unlock_beside(first);
    int second = lock_beside(path.c_str(), 0);
    EXPECT_GE(second, 0) << std::strerror(errno);
    unlock_beside(second);
    EXPECT_EQ(names_in(d.path), std::vector<std::string>{"J\xC3\xBCrgen.dat.lock"});
    // A device of the lock's name is no lock file.
#ifdef _WIN32
    EXPECT_EQ(lock_beside(d.file("aux").c_str(), 0), -1);
    EXPECT_EQ(errno, ENOLCK);
#endif
}

#ifdef _WIN32
namespace {

// Opens a file as a program does that shares it with no one: until it is
// closed, the file can be neither replaced nor deleted.
HANDLE hold(const std::string& path) {
    wchar_t wide[1024];
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide, 1024);
    return CreateFileW(wide, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

std::vector<uint8_t> table_bytes(const high_score* table) {
    temp_folder d;
    char msg[512];
    std::string path = d.file("t.dat");
    store_high_scores(table, path.c_str(), msg, sizeof msg);
    std::string text = read_all(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace

TEST(FilePaths, AScoreFileHeldBrieflyIsReplacedOneHeldLongerIsKept) {
    temp_folder d;
    char msg[512];
    std::string path = d.file("score.dat");
    high_score first[HIGH_SCORES], second[HIGH_SCORES];
    default_high_scores(first);
    default_high_scores(second);
    second[0].score = 1234;
    ASSERT_TRUE(store_high_scores(first, path.c_str(), msg, sizeof msg));
    std::string before = read_all(path);

    // A scanner's look: let go after a moment, and the store goes through.
    HANDLE h = hold(path);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::thread release([h] {
        Sleep(150);
        CloseHandle(h);
    });
    EXPECT_TRUE(store_high_scores(second, path.c_str(), msg, sizeof msg));
    release.join();
    std::vector<uint8_t> want = table_bytes(second);
    EXPECT_EQ(read_all(path), std::string(want.begin(), want.end()));

    // Held throughout: the store fails, the file stays as it was and no
    // temporary file is left.
    before = read_all(path);
    h = hold(path);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(store_high_scores(first, path.c_str(), msg, sizeof msg));
    EXPECT_NE(std::string(msg).find(path), std::string::npos) << msg;
    CloseHandle(h);
    EXPECT_EQ(read_all(path), before);
    EXPECT_EQ(names_in(d.path), std::vector<std::string>{"score.dat"});
}
#endif
