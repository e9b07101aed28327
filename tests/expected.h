// Expected lines kept in files under tests/expected/ instead of in the test
// sources: a meant change of play is one command (--update-expected) and a
// reviewed diff.
#pragma once

#include <string>

// Called by the test program's main when its command line holds
// --update-expected: from then on expect_line stores what it sees.
void update_expected_lines();
// Compares `actual` with the line stored under `key` in
// tests/expected/NAME.txt (one "key: line" a line); a missing key fails. When
// updating, stores `actual` under the key instead.
void expect_line(const std::string& name, const std::string& key, const std::string& actual);
// "TEST | what": the key of a line of the test that runs now.
std::string test_key(const std::string& what);
// Called by main after the tests: writes the files that updating changed.
// False, with the reason on standard error, when one cannot be written.
bool write_expected_lines();
