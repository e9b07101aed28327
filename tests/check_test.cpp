// The always-on check reports the condition and ends the program.
#include <gtest/gtest.h>

#include <string>

#include "base/check.h"

TEST(Check, FailureNamesConditionAndItsTrueFileAndLineAndEnds) {
    int page = 2;
    const int line = __LINE__ + 1;
    EXPECT_DEATH(CHECK(page < 2), "tests/check_test.cpp:" + std::to_string(line) + ": assertion failed: page < 2");
}

TEST(Check, APassingConditionIsEvaluatedOnceAndLetsTheProgramGoOn) {
    // Once: a check whose condition has an effect must not repeat it, nor
    // skip it as a compiled-out assertion would.
    int evaluated = 0;
    CHECK(++evaluated == 1);
    EXPECT_EQ(evaluated, 1);
}
