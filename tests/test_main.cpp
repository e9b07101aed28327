// The test program's main: GoogleTest's, and --update-expected to write the
// expected lines (tests/expected.h) again from what the game does now.
#include <gtest/gtest.h>

#include <cstring>

#include "expected.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; i++)
        if (std::strcmp(argv[i], "--update-expected") == 0) update_expected_lines();
    int failed = RUN_ALL_TESTS();
    if (!write_expected_lines()) return 1;
    return failed;
}
