// Checks for programming errors: values that no user input can produce.
#pragma once

// Reports the condition and where it failed on standard error, then ends the
// program. Always on, whatever NDEBUG says.
[[noreturn]] void check_failed(const char* condition, const char* file, int line);

#define CHECK(condition) \
    ((condition) ? (void)0 : check_failed(#condition, __FILE__, __LINE__))
