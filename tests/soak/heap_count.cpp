// Counting heap allocations. A plain build replaces malloc, calloc, realloc
// and the global operator new, forwarding to the C library's own allocator;
// under the address or the thread sanitizer, which own those functions, the
// sanitizer allocator's hooks do the counting instead. On Windows the linker
// sends the program's calls of malloc, calloc and realloc here (--wrap).
#include "heap_count.h"

#ifdef _WIN32
#include <malloc.h>
#else
#include <execinfo.h>
#include <unistd.h>
#endif

#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces a sanitizer with these macros, Clang through __has_feature. The latter is tested
// in a nested #if, because a compiler without it could not parse the call.
#define SOAK_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SOAK_SANITIZER_HEAP 1
#endif
#endif

namespace {

// volatile, so that the compiler keeps the writes of start and stop in their places around the
// code being counted.
volatile bool counting = false;
bool trace_first = false;
bool tracing = false;  // the stack trace allocates too: those are not counted
// Nothing sets this back to zero: starting again after a stop goes on from the old total.
uint64_t allocations = 0;
uint64_t first_size = 0;

// Every counted path ends here. It runs inside the allocator, so what it calls must not lead back
// into counting.
void note(size_t size) {
    if (!counting || tracing) return;
    // The old value is tested, so the branch is taken for the first counted allocation alone.
    if (allocations++ == 0) {
        first_size = size;
#if !defined(SOAK_SANITIZER_HEAP) && !defined(_WIN32)
        if (trace_first) {
            tracing = true;
            // Written with write and not through stdio, which may allocate a buffer of its own.
            static const char head[] = "soak: the first heap allocation in play, from:\n";
            (void)!write(2, head, sizeof head - 1);
            void* frames[48];
            int n = backtrace(frames, 48);
            // This form writes straight to the descriptor; backtrace_symbols would return memory
            // from malloc.
            backtrace_symbols_fd(frames, n, 2);
            tracing = false;
        }
#endif
    }
}

}  // namespace

void heap_count_start() { counting = true; }
void heap_count_stop() { counting = false; }
heap_counts heap_count_read() { return {allocations, first_size}; }
void heap_count_trace_first(bool on) { trace_first = on; }

#ifdef SOAK_SANITIZER_HEAP

// The sanitizer runtime's own interface (not every compiler ships its header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                          void (*free_hook)(const volatile void*));

namespace {

void on_malloc(const volatile void*, size_t size) { note(size); }
// The hooks are installed as a pair, but releases are not counted.
void on_free(const volatile void*) {}

// Installed before main, so every later allocation passes the hook.
[[maybe_unused]] const int installed = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);

}  // namespace

#else

#ifdef _WIN32

extern "C" {
// With --wrap the linker resolves these names to the C library's functions, and calls of malloc to
// __wrap_malloc.
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* p, size_t size);

void* __wrap_malloc(size_t size) {
    note(size);
    return __real_malloc(size);
}
void* __wrap_calloc(size_t count, size_t size) {
    note(count * size);
    return __real_calloc(count, size);
}
void* __wrap_realloc(void* p, size_t size) {
    // Counts as one allocation of the full new size, even if the block can grow in place.
    note(size);
    return __real_realloc(p, size);
}
}

namespace {

// Only _aligned_free may release what the aligned allocator gave.
void* allocate_aligned(size_t size, std::align_val_t alignment) {
    // _aligned_malloc is not among the wrapped functions, so the count is made here.
    note(size);
    void* p = _aligned_malloc(size ? size : 1, size_t(alignment));
    if (!p) throw std::bad_alloc();
    return p;
}
void free_aligned(void* p) { _aligned_free(p); }

}  // namespace

#else

extern "C" {
// The C library's own entry points. Calling malloc by name from the replacements below would
// recurse without end.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);

void* malloc(size_t size) noexcept {
    note(size);
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept {
    // The product serves the count alone; the library gets both factors and checks them for
    // overflow itself.
    note(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) noexcept {
    note(size);
    return __libc_realloc(p, size);
}
// Replaced along with malloc, so that blocks go back to the allocator they came from.
void free(void* p) noexcept { __libc_free(p); }
void* aligned_alloc(size_t alignment, size_t size) noexcept {
    note(size);
    return __libc_memalign(alignment, size);
}
void* memalign(size_t alignment, size_t size) noexcept {
    note(size);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    note(size);
    void* p = __libc_memalign(alignment, size);
    // The error is the return value, and *out keeps what it held.
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}

namespace {

void* allocate_aligned(size_t size, std::align_val_t alignment) {
    void* p = nullptr;
    // posix_memalign wants at least the size of a pointer, so an alignment of 4 becomes 8 on a
    // 64-bit system. It also does the counting, so there is no note here.
    if (posix_memalign(&p, size_t(alignment) < sizeof(void*) ? sizeof(void*) : size_t(alignment), size ? size : 1))
        throw std::bad_alloc();
    return p;
}
void free_aligned(void* p) { free(p); }

}  // namespace

#endif

namespace {

void* allocate(size_t size) {
    // This malloc is the counted one; a note here would count each new twice. A size of 0 asks for
    // 1 byte, as new must return a non-null pointer.
    void* p = malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
// The nothrow forms hand a failed malloc's null to the caller.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
void* operator new(size_t size, std::align_val_t a) { return allocate_aligned(size, a); }
void* operator new[](size_t size, std::align_val_t a) { return allocate_aligned(size, a); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }
void operator delete[](void* p, size_t) noexcept { free(p); }
// The aligned deletes need their own release function, since the block came from allocate_aligned.
void operator delete(void* p, std::align_val_t) noexcept { free_aligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { free_aligned(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { free_aligned(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { free_aligned(p); }

#endif
