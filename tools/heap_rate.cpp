// A preloaded library that counts a process's heap allocations second by
// second, for tools/bench: with HEAP_RATE_REPORT naming a file, at exit the
// file gets one line per second since the library was loaded, "SECOND COUNT".
//
//     HEAP_RATE_REPORT=counts.txt LD_PRELOAD=build/libheap_rate.so PROGRAM
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

constexpr int SECONDS = 600;
unsigned long counts[SECONDS];
long long loaded_ns = 0;

long long now_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

void note() {
    long long t = now_ns();
    if (loaded_ns == 0) loaded_ns = t;
    long long s = (t - loaded_ns) / 1000000000LL;
    if (s >= 0 && s < SECONDS) counts[s]++;
}

__attribute__((constructor)) void start() { loaded_ns = now_ns(); }

// Written with the bare calls: a report that allocated would count itself.
__attribute__((destructor)) void report() {
    const char* path = std::getenv("HEAP_RATE_REPORT");
    if (!path || !*path) return;
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    long long last = (now_ns() - loaded_ns) / 1000000000LL;
    for (long long s = 0; s <= last && s < SECONDS; s++) {
        char line[48];
        int n = std::snprintf(line, sizeof line, "%lld %lu\n", s, counts[s]);
        if (n > 0) (void)!write(fd, line, size_t(n));
    }
    close(fd);
}

}  // namespace

extern "C" {
void* malloc(size_t size) noexcept {
    note();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept {
    note();
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) noexcept {
    note();
    return __libc_realloc(p, size);
}
void* aligned_alloc(size_t alignment, size_t size) noexcept {
    note();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    note();
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}
