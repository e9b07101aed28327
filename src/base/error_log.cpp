// Standard error with a copy in a log file of bounded size.
#include "base/error_log.h"

#include <cstdarg>
#include <cstdio>

#include "base/fs.h"

namespace {

std::FILE* log_file = nullptr;
size_t log_room = 0;

}  // namespace

void print_error(const char* format, ...) {
    char line[2048];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0) return;
    size_t length = size_t(n) < sizeof line ? size_t(n) : sizeof line - 1;
    std::fputs(line, stderr);
    std::fflush(stderr);
    // Whole lines only: a log cut in the middle of one would mislead.
    if (log_file && length <= log_room) {
        std::fwrite(line, 1, length, log_file);
        std::fflush(log_file);
        log_room -= length;
    }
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
