// The always-on check reports the condition and ends the program.
#include <gtest/gtest.h>

#include "base/check.h"

TEST(Check, FailureNamesConditionAndFileAndEnds) {
    int page = 2;
    EXPECT_DEATH(CHECK(page < 2), "tests/check_test.cpp:[0-9]+: assertion failed: page < 2");
}

TEST(Check, PassingConditionDoesNothing) {
    int page = 1;
    CHECK(page < 2);
    SUCCEED();
}
