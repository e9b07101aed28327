// File-system helpers over POSIX calls; every call passes the fault switch.
#include "assets/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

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

int stat_path(const char* path, struct stat* st) { return step() ? stat(path, st) : -1; }
int lstat_path(const char* path, struct stat* st) { return step() ? lstat(path, st) : -1; }

bool regular_file(const char* path) {
    struct stat st;
    return stat_path(path, &st) == 0 && S_ISREG(st.st_mode);
}

// The path itself, not what a link points to.
bool real_folder(const char* path) {
    struct stat st;
    return lstat_path(path, &st) == 0 && S_ISDIR(st.st_mode);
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
    struct stat st;
    if (lstat_path(path, &st) != 0) return errno == ENOENT || errno == ENOTDIR;
    if (S_ISDIR(st.st_mode)) {
        // Removing entries needs a writable folder.
        if ((st.st_mode & S_IRWXU) != S_IRWXU &&
            (!step() || chmod(path, st.st_mode | S_IRWXU) != 0))
            return false;
        for (;;) {
            if (folder_is_empty(path)) {
                if (!step() || rmdir(path) != 0) return false;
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
    if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR) &&
        (!step() || chmod(path, st.st_mode | S_IWUSR) != 0))
        return false;
    if (!step() || unlink(path) != 0) return false;
    (*removed)++;
    return true;
}

// Opens for reading without waiting on a FIFO, then takes only a regular
// file, back in blocking mode. -1 with errno set otherwise.
int open_regular(const char* path, bool* not_regular) {
    *not_regular = false;
    if (!step()) return -1;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    bool known = fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        int error = known ? EINVAL : errno;
        *not_regular = known;
        close(fd);
        errno = error;
        return -1;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// Writes everything, flushes it to the disk and closes; the descriptor is
// closed whatever happens, errno kept from the first failure.
bool write_synced_and_close(int fd, const void* data, size_t size) {
    const char* at = static_cast<const char*>(data);
    size_t left = size;
    bool written = step();
    while (written && left > 0) {
        ssize_t n = write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            written = false;
        } else {
            at += n;
            left -= size_t(n);
        }
    }
    bool synced = written && step() && fsync(fd) == 0;
    int error = errno;
    bool closed = close(fd) == 0;
    if (!synced) errno = error;
    return synced && step() && closed;
}

void close_keeping_errno(int fd) {
    int error = errno;
    close(fd);
    errno = error;
}

}  // namespace

bool join_path(char out[PATH_SIZE], const char* folder, const char* name) {
    // "" + "/" + name would name a file at the root of the file system.
    int n = folder[0] ? std::snprintf(out, PATH_SIZE, "%s/%s", folder, name)
                      : std::snprintf(out, PATH_SIZE, "%s", name);
    return n >= 0 && static_cast<size_t>(n) < PATH_SIZE;
}

int path_kind(const char* path) {
    struct stat st;
    if (stat_path(path, &st) != 0) return PATH_NONE;
    return S_ISDIR(st.st_mode) ? PATH_FOLDER : PATH_FILE;
}

int entry_kind(const char* path) {
    struct stat st;
    if (lstat_path(path, &st) != 0)
        return errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG ? ENTRY_NONE
                                                                           : ENTRY_UNKNOWN;
    if (S_ISLNK(st.st_mode)) return ENTRY_LINK;
    return S_ISDIR(st.st_mode) ? ENTRY_FOLDER : ENTRY_FILE;
}

std::FILE* open_regular_file(const char* path, bool* not_regular) {
    int fd = open_regular(path, not_regular);
    if (fd < 0) return nullptr;
    std::FILE* f = fdopen(fd, "rb");
    if (!f) close(fd);
    return f;
}

bool make_folder(const char* path) { return step() && mkdir(path, 0777) == 0; }

bool rename_path(const char* from, const char* to) { return step() && rename(from, to) == 0; }

bool write_file(const char* path, const void* data, size_t size) {
    if (!step()) return false;
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool written = step() && (size == 0 || std::fwrite(data, 1, size, f) == size);
    bool closed = std::fclose(f) == 0;
    return written && step() && closed;
}

bool write_file_synced(const char* path, const void* data, size_t size) {
    if (!step()) return false;
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    return write_synced_and_close(fd, data, size);
}

bool remove_file(const char* path) { return step() && unlink(path) == 0; }

bool list_folder(const char* path, folder_visitor visit, void* user) {
    char pattern[PATH_SIZE];
    if (!join_path(pattern, path, "*")) return false;
    if (!step()) return false;
    DIR* dir = opendir(path);
    if (!dir) return false;
    bool all = true;
    while (dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (!visit(path, entry->d_name, user)) {
            all = false;
            break;
        }
    }
    closedir(dir);
    return all;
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
    if (join_path(marker, path, MARKER_NAME) && step()) unlink(marker);
}

bool is_assets_folder(const char* path) {
    char manifest[PATH_SIZE];
    return join_path(manifest, path, MANIFEST_NAME) && regular_file(manifest);
}

long read_regular_file(const char* path, void* data, size_t size, bool* not_regular) {
    int fd = open_regular(path, not_regular);
    if (fd < 0) return -1;
    char* at = static_cast<char*>(data);
    size_t got = 0;
    while (got < size) {
        ssize_t n = read(fd, at + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close_keeping_errno(fd);
            return -1;
        }
        if (n == 0) break;
        got += size_t(n);
    }
    close(fd);
    return long(got);
}

bool final_target(const char* path, char out[PATH_SIZE]) {
    int n = std::snprintf(out, PATH_SIZE, "%s", path);
    if (n < 0 || size_t(n) >= PATH_SIZE) {
        errno = ENAMETOOLONG;
        return false;
    }
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        // Anything but a link, or nothing there yet: this is the place.
        if (lstat_path(out, &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char target[PATH_SIZE];
        ssize_t length = readlink(out, target, sizeof target);
        if (length < 0) return false;
        if (size_t(length) >= sizeof target) {
            errno = ENAMETOOLONG;
            return false;
        }
        target[length] = 0;
        const char* slash = std::strrchr(out, '/');
        char next[PATH_SIZE];
        if (target[0] == '/' || !slash) {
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
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; attempt++) {
        int n = std::snprintf(made, PATH_SIZE, "%s.tmp.%ld.%d", path, long(getpid()), attempt);
        if (n < 0 || size_t(n) >= PATH_SIZE) {
            errno = ENAMETOOLONG;
            return false;
        }
        if (!step()) return false;
        // O_EXCL with O_NOFOLLOW: whatever already has the name, a link or a
        // FIFO above all, is never opened.
        fd = open(made, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    if (write_synced_and_close(fd, data, size)) return true;
    int error = errno;
    unlink(made);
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
    int flags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = open(name, O_RDWR | flags, 0644);
    // Another user's lock file: reading is enough to lock it.
    if (fd < 0 && errno == EACCES) fd = open(name, O_RDONLY | flags, 0644);
    if (fd < 0) return -1;
    struct stat st;
    bool known = fstat(fd, &st) == 0;
    bool regular = known && S_ISREG(st.st_mode);
    if (known && !regular) errno = ENOLCK;  // a FIFO or a device of that name
    if (!regular || !step()) {
        close_keeping_errno(fd);
        return -1;
    }
    const timespec pause = {0, 10 * 1000 * 1000};
    for (uint32_t waited = 0;; waited += 10) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (waited >= wait_ms) {
            errno = EWOULDBLOCK;
            break;
        }
        nanosleep(&pause, nullptr);
    }
    close_keeping_errno(fd);
    return -1;
}

void unlock_beside(int handle) {
    if (handle >= 0) close(handle);
}

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }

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
