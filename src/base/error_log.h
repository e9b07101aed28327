// Lines for standard error (and a few for standard output), copied into a log
// file where one is open: a Windows GUI program's output goes nowhere.
#pragma once

#include <cstddef>

// Prints to standard error, and to the log while it has room.
void print_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for a line of standard output that tells where something went.
void print_out(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Truncates the file and copies every later line into it, up to `limit`
// bytes in all. False when it cannot be made; standard error goes on alone.
bool open_error_log(const char* path, size_t limit);
void close_error_log();
