// Standard error with a copy in a log file of bounded size.
#include "base/error_log.h"

#include <cstdarg>
#include <cstdio>

#include "base/fs.h"

namespace {

std::FILE* log_file = nullptr;
size_t log_room = 0;

}  // namespace

namespace {

void print_to(std::FILE* stream, const char* format, va_list args) {
    char line[2048];
    int n = std::vsnprintf(line, sizeof line, format, args);
    if (n < 0) return;
    size_t length = size_t(n) < sizeof line ? size_t(n) : sizeof line - 1;
    std::fputs(line, stream);
    std::fflush(stream);
    // Whole lines only: a log cut in the middle of one would mislead.
    if (log_file && length <= log_room) {
        std::fwrite(line, 1, length, log_file);
        std::fflush(log_file);
        log_room -= length;
    }
}

}  // namespace

void print_error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    print_to(stderr, format, args);
    va_end(args);
}

void print_out(const char* format, ...) {
    va_list args;
    va_start(args, format);
    print_to(stdout, format, args);
    va_end(args);
}

bool open_error_log(const char* path, size_t limit) {
    close_error_log();
    log_file = fs_open(path, "wb");
    log_room = limit;
    return log_file != nullptr;
}

void close_error_log() {
    if (log_file) std::fclose(log_file);
    log_file = nullptr;
}
