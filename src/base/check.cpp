// Checks for programming errors.
#include "base/check.h"

#include "base/error_log.h"

#include <cstdio>
#include <cstdlib>

// print_error flushes the report to standard error and any open log before abort.
void check_failed(const char* condition, const char* file, int line) {
    print_error("brimwald: %s:%d: assertion failed: %s\n", file, line, condition);
    std::abort();
}
