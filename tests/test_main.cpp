// The test program's main: GoogleTest's, and --update-expected to write the
// expected lines (tests/expected.h) again from what the game does now.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "expected.h"

namespace {

// The tests' own environment, however the program is started: ctest gives the
// discovered tests only the first variable of the list the build names, and no
// test may read or write a player's own settings.
void set_test_environment() {
#ifndef _WIN32
    setenv("SDL_VIDEO_DRIVER", "dummy", 0);
    setenv("SDL_AUDIO_DRIVER", "dummy", 0);
    setenv("XDG_CONFIG_HOME", BRIMWALD_BUILD_DIR "/test-config", 1);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    set_test_environment();
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; i++)
        if (std::strcmp(argv[i], "--update-expected") == 0) update_expected_lines();
    int failed = RUN_ALL_TESTS();
    if (!write_expected_lines()) return 1;
    return failed;
}
