// Expected lines in files: read once, compared, and written back when updating.
#include "expected.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// Holds each expected file in memory from the first time a test names it until the run ends.
// expect_line gets the file through file_named, then compares the line under a key or, when
// updating, stores the new one and marks the file changed. write_expected_lines puts only the
// marked files back on disk, so it has to run after the last expect_line, and
// update_expected_lines before the first.
struct expected_file {
    std::vector<std::pair<std::string, std::string>> lines;  // in the file's order
    bool changed = false;
};

bool updating = false;
std::map<std::string, expected_file> files;

std::string path_of(const std::string& name) { return std::string(BRIMWALD_SOURCE_DIR) + "/tests/expected/" + name + ".txt"; }

expected_file& file_named(const std::string& name) {
    auto found = files.find(name);
    if (found != files.end()) return found->second;
    // The entry is made before the file is opened, so a file that does not exist counts as read
    // and empty, and each key then fails as missing.
    expected_file& f = files[name];
    std::ifstream in(path_of(name));
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(": ");
        // The first ": " ends the key: "a: b: c" gives key "a" and line "b: c". A key must
        // therefore hold no ": " and not begin with '#'.
        if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
        f.lines.emplace_back(line.substr(0, colon), line.substr(colon + 2));
    }
    return f;
}

}  // namespace

void update_expected_lines() { updating = true; }

std::string test_key(const std::string& what) {
    return std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + " | " + what;
}

void expect_line(const std::string& name, const std::string& key, const std::string& actual) {
    expected_file& f = file_named(name);
    for (auto& [k, line] : f.lines) {
        if (k != key) continue;
        if (updating) {
            // Once set, the mark stays, even if a later call stores an equal line.
            f.changed = f.changed || line != actual;
            line = actual;
        } else {
            EXPECT_EQ(actual, line) << key << " (tests/expected/" << name
                                    << ".txt; --update-expected writes what the game does now)";
        }
        return;
    }
    if (updating) {
        f.lines.emplace_back(key, actual);
        f.changed = true;
    } else {
        ADD_FAILURE() << "tests/expected/" << name << ".txt holds no line for \"" << key
                      << "\"; --update-expected writes it. The line is: " << actual;
    }
}

bool write_expected_lines() {
    bool all = true;
    for (auto& [name, f] : files) {
        if (!f.changed) continue;
        std::ostringstream text;
        text << "# Expected lines of the " << name << " tests, one \"key: line\" a line; the tests' own\n"
             << "# --update-expected writes them again.\n";
        for (const auto& [key, line] : f.lines) text << key << ": " << line << "\n";
        std::ofstream out(path_of(name), std::ios::trunc);
        out << text.str();
        // Closing flushes the buffer, so a full disk shows in the stream's state before it is
        // tested.
        out.close();
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path_of(name).c_str());
            all = false;
        } else {
            std::printf("wrote %s\n", path_of(name).c_str());
        }
    }
    return all;
}
