// File-system helpers over the system's file calls; every call passes the
// fault switch.
#include "assets/files.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "base/fs.h"

namespace {

long operations = 0;
long fail_at = 0;
bool fail_after = false;

// Counts one operation; false (with errno set) when this is one to fail.
bool step() {
    operations++;
    if (fail_at != 0 && (operations == fail_at || (fail_after && operations > fail_at))) {
        errno = EIO;
        return false;
    }
    return true;
}

bool stat_path(const char* path, fs_entry* st) { return step() && fs_status(path, true, st); }
bool lstat_path(const char* path, fs_entry* st) { return step() && fs_status(path, false, st); }

bool regular_file(const char* path) {
    fs_entry st;
    return stat_path(path, &st) && st.type == FS_REGULAR;
}

// The path itself, not what a link points to.
bool real_folder(const char* path) {
    fs_entry st;
    return lstat_path(path, &st) && st.type == FS_FOLDER;
}

bool note_entry(const char*, const char*, void* user) {
    *static_cast<bool*>(user) = true;
    return false;
}

struct removal {
    long removed;     // paths removed in this pass, and below
    long others;      // entries seen that are not the marker
    bool saw_marker;  // the marker waits until it is the last entry
};

bool remove_counted(const char* path, long* removed);

bool remove_entry(const char* folder, const char* name, void* user) {
    removal* pass = static_cast<removal*>(user);
    // The marker goes last, so a removal that stops half way still leaves a
    // folder the next run recognises as its own.
    if (std::strcmp(name, MARKER_NAME) == 0) {
        pass->saw_marker = true;
        return true;
    }
    pass->others++;
    char path[PATH_SIZE];
    if (!join_path(path, folder, name)) return false;
    remove_counted(path, &pass->removed);
    return true;
}

bool remove_counted(const char* path, long* removed) {
    fs_entry st;
    if (!lstat_path(path, &st)) return errno == ENOENT || errno == ENOTDIR;
    if (st.type == FS_FOLDER) {
        // Removing entries needs a writable folder.
        if (st.locked && (!step() || !fs_unlock(path, &st))) return false;
        for (;;) {
            if (folder_is_empty(path)) {
                if (!step() || !fs_remove_folder(path)) return false;
                (*removed)++;
                return true;
            }
            removal pass = {0, 0, false};
            bool listed = list_folder(path, remove_entry, &pass);
            if (listed && pass.others == 0 && pass.saw_marker) {
                char marker[PATH_SIZE];
                if (join_path(marker, path, MARKER_NAME)) remove_counted(marker, &pass.removed);
            }
            if (!listed || pass.removed == 0) return false;
            *removed += pass.removed;
        }
    }
    // A link is removed as itself: its target stays untouched.
    if (st.type == FS_REGULAR && st.locked && (!step() || !fs_unlock(path, &st))) return false;
    if (!step() || !fs_remove_entry(path)) return false;
    (*removed)++;
    return true;
}

// Opens for reading without waiting on a FIFO, then takes only a regular
// file, back in blocking mode. FS_NO_FILE with errno set otherwise.
fs_file open_regular(const char* path, bool* not_regular) {
    *not_regular = false;
    if (!step()) return FS_NO_FILE;
    return fs_open_read(path, not_regular);
}

void close_keeping_errno(fs_file f) {
    int error = errno;
    fs_close(f);
    errno = error;
}

// Writes everything, flushes it to the disk and closes; the file is closed
// whatever happens, errno kept from the first failure.
bool write_synced_and_close(fs_file f, const void* data, size_t size) {
    bool written = step() && fs_write_all(f, data, size);
    bool synced = written && step() && fs_sync(f);
    int error = errno;
    bool closed = fs_close(f);
    if (!synced) errno = error;
    return synced && step() && closed;
}

}  // namespace

bool join_path(char out[PATH_SIZE], const char* folder, const char* name) {
    // "" + "/" + name would name a file at the root of the file system.
    int n = folder[0] ? std::snprintf(out, PATH_SIZE, "%s/%s", folder, name)
                      : std::snprintf(out, PATH_SIZE, "%s", name);
    return n >= 0 && static_cast<size_t>(n) < PATH_SIZE;
}

int path_kind(const char* path) {
    fs_entry st;
    if (!stat_path(path, &st)) return PATH_NONE;
    return st.type == FS_FOLDER ? PATH_FOLDER : PATH_FILE;
}

int entry_kind(const char* path) {
    fs_entry st;
    if (!lstat_path(path, &st))
        return errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG ? ENTRY_NONE
                                                                           : ENTRY_UNKNOWN;
    if (st.type == FS_LINK) return ENTRY_LINK;
    return st.type == FS_FOLDER ? ENTRY_FOLDER : ENTRY_FILE;
}

std::FILE* open_regular_file(const char* path, bool* not_regular) {
    fs_file f = open_regular(path, not_regular);
    if (f == FS_NO_FILE) return nullptr;
    std::FILE* stream = fs_stream(f, "rb");
    if (!stream) fs_close(f);
    return stream;
}

bool make_folder(const char* path) { return step() && fs_make_folder(path); }

bool rename_path(const char* from, const char* to) { return step() && fs_rename(from, to); }

bool write_file(const char* path, const void* data, size_t size) {
    if (!step()) return false;
    FILE* f = fs_open(path, "wb");
    if (!f) return false;
    bool written = step() && (size == 0 || std::fwrite(data, 1, size, f) == size);
    bool closed = std::fclose(f) == 0;
    return written && step() && closed;
}

bool write_file_synced(const char* path, const void* data, size_t size) {
    if (!step()) return false;
    fs_file f = fs_create(path);
    if (f == FS_NO_FILE) return false;
    return write_synced_and_close(f, data, size);
}

intptr_t create_file(const char* path) { return step() ? fs_create(path) : FS_NO_FILE; }

bool write_part(intptr_t file, const void* data, size_t size) { return step() && fs_write_all(file, data, size); }

bool close_file(intptr_t file) {
    bool closed = fs_close(file);
    return step() && closed;
}

bool remove_file(const char* path) { return step() && fs_remove_entry(path); }

namespace {

struct listing {
    const char* folder;
    folder_visitor visit;
    void* user;
};

bool visit_entry(const char* name, void* user) {
    listing* l = static_cast<listing*>(user);
    return l->visit(l->folder, name, l->user);
}

}  // namespace

bool list_folder(const char* path, folder_visitor visit, void* user) {
    char pattern[PATH_SIZE];
    if (!join_path(pattern, path, "*")) return false;
    if (!step()) return false;
    listing l = {path, visit, user};
    return fs_list(path, visit_entry, &l);
}

bool folder_is_empty(const char* path) {
    bool seen = false;
    return list_folder(path, note_entry, &seen) && !seen;
}

bool remove_tree(const char* path) {
    long removed = 0;
    return remove_counted(path, &removed);
}

// The extractor makes folders, never links: a link is never its own, whatever
// the folder it points to holds.
namespace {

uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDull;
}

struct stamp_walk {
    const char* folder;
    int depth;
    uint64_t sum;
};

uint64_t stamp_below(const char* path, int depth);

// Each entry adds its own hash, so the order of the listing does not matter.
bool stamp_entry(const char* name, void* user) {
    stamp_walk* w = static_cast<stamp_walk*>(user);
    char child[PATH_SIZE];
    if (!join_path(child, w->folder, name)) return true;
    uint64_t h = 1469598103934665603ull;
    for (const char* c = child; *c; c++) h = (h ^ uint8_t(*c)) * 1099511628211ull;
    uint64_t size = 0, modified = 0;
    fs_entry entry;
    if (fs_changed(child, &size, &modified) && fs_status(child, true, &entry)) {
        h = mix(mix(h, size), modified);
        if (entry.type == FS_FOLDER && w->depth > 0) h = mix(h, stamp_below(child, w->depth - 1));
    }
    w->sum += h;
    return true;
}

uint64_t stamp_below(const char* path, int depth) {
    stamp_walk w = {path, depth, 0};
    fs_list(path, stamp_entry, &w);
    return w.sum;
}

}  // namespace

uint64_t folder_stamp(const char* path) { return stamp_below(path, 3); }

bool has_marker(const char* path) {
    char marker[PATH_SIZE];
    return real_folder(path) && join_path(marker, path, MARKER_NAME) && regular_file(marker);
}

bool write_marker(const char* path) {
    char marker[PATH_SIZE];
    return join_path(marker, path, MARKER_NAME) &&
           write_file(marker, MARKER_TEXT, std::strlen(MARKER_TEXT));
}

void remove_marker(const char* path) {
    char marker[PATH_SIZE];
    if (join_path(marker, path, MARKER_NAME) && step()) fs_remove_entry(marker);
}

bool is_assets_folder(const char* path) {
    char manifest[PATH_SIZE];
    return join_path(manifest, path, MANIFEST_NAME) && regular_file(manifest);
}

long read_regular_file(const char* path, void* data, size_t size, bool* not_regular) {
    fs_file f = open_regular(path, not_regular);
    if (f == FS_NO_FILE) return -1;
    char* at = static_cast<char*>(data);
    size_t got = 0;
    while (got < size) {
        long n = fs_read(f, at + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close_keeping_errno(f);
            return -1;
        }
        if (n == 0) break;
        got += size_t(n);
    }
    fs_close(f);
    return long(got);
}

bool final_target(const char* path, char out[PATH_SIZE]) {
    int n = std::snprintf(out, PATH_SIZE, "%s", path);
    if (n < 0 || size_t(n) >= PATH_SIZE) {
        errno = ENAMETOOLONG;
        return false;
    }
    for (int hops = 0; hops < 40; hops++) {
        fs_entry st;
        // Anything but a link, or nothing there yet: this is the place.
        if (!lstat_path(out, &st) || st.type != FS_LINK) return true;
        char target[PATH_SIZE];
        long length = fs_read_link(out, target, sizeof target);
        if (length < 0) return false;
        if (size_t(length) >= sizeof target) {
            errno = ENAMETOOLONG;
            return false;
        }
        target[length] = 0;
        const char* slash = fs_last_separator(out);
        char next[PATH_SIZE];
        if (fs_is_absolute(target) || !slash) {
            std::memcpy(next, target, size_t(length) + 1);
        } else {
            int folder = int(slash - out) + 1;
            n = std::snprintf(next, sizeof next, "%.*s%s", folder, out, target);
            if (n < 0 || size_t(n) >= sizeof next) {
                errno = ENAMETOOLONG;
                return false;
            }
        }
        std::memcpy(out, next, PATH_SIZE);
    }
    errno = ELOOP;
    return false;
}

bool write_new_file_synced(char made[PATH_SIZE], const char* path, const void* data, size_t size) {
    fs_file fd = FS_NO_FILE;
    for (int attempt = 0; fd == FS_NO_FILE && attempt < 100; attempt++) {
        int n = std::snprintf(made, PATH_SIZE, "%s.tmp.%ld.%d", path, fs_process_id(), attempt);
        if (n < 0 || size_t(n) >= PATH_SIZE) {
            errno = ENAMETOOLONG;
            return false;
        }
        if (!step()) return false;
        // Whatever already has the name, a link or a FIFO above all, is
        // never opened.
        fd = fs_create_new(made);
        if (fd == FS_NO_FILE && errno != EEXIST) return false;
    }
    if (fd == FS_NO_FILE) return false;
    if (write_synced_and_close(fd, data, size)) return true;
    int error = errno;
    fs_remove_entry(made);
    errno = error;
    return false;
}

int lock_beside(const char* path, uint32_t wait_ms) {
    char name[PATH_SIZE];
    int n = std::snprintf(name, sizeof name, "%s.lock", path);
    if (n < 0 || size_t(n) >= sizeof name) {
        errno = ENAMETOOLONG;
        return -1;
    }
    if (!step()) return -1;
    fs_file fd = fs_open_lock_file(name);
    if (fd == FS_NO_FILE) return -1;
    if (!step()) {
        close_keeping_errno(fd);
        return -1;
    }
    for (uint32_t waited = 0;; waited += 10) {
        // Windows handles fit in an int, as they must for 32-bit programs.
        if (fs_try_lock(fd)) return int(fd);
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (waited >= wait_ms) {
            errno = EWOULDBLOCK;
            break;
        }
        fs_sleep_ms(10);
    }
    close_keeping_errno(fd);
    return -1;
}

void unlock_beside(int handle) {
    if (handle >= 0) fs_close(fs_file(handle));
}

void ignore_file_size_signal() {
#ifdef SIGXFSZ  // Windows has no file-size limit to signal
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void fs_fail_at(long k) {
    operations = 0;
    fail_at = k;
    fail_after = false;
}

void fs_stop_at(long k) {
    operations = 0;
    fail_at = k;
    fail_after = true;
}

long fs_operations() { return operations; }
