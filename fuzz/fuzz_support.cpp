// The fuzz targets' scratch folder and file writing.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

namespace {

std::string made;

void remove_scratch() {
    // With an error code remove_all reports failure without a filesystem exception, which could
    // not leave an atexit handler.
    std::error_code ignored;
    if (!made.empty()) std::filesystem::remove_all(made, ignored);
}

}  // namespace

const std::string& scratch_folder() {
    if (made.empty()) {
        struct stat st;
        std::string base = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/brimwald_fuzz_XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        made = pattern;
        std::atexit(remove_scratch);
    }
    return made;
}

std::string write_scratch_file(const char* name, const uint8_t* data, size_t size) {
    std::string path = scratch_folder() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // An empty input skips fwrite and leaves an empty file. fclose is checked too, because
    // buffered bytes may fail only when flushed.
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) std::abort();
    return path;
}

void fuzz_fault(const char* what, const char* detail) {
    std::fprintf(stderr, "fuzz fault: %s: %s\n", what, detail);
    // abort runs no atexit handlers, so the scratch folder stays behind with the files of the
    // failing run.
    std::abort();
}
