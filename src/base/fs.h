// The operating system's file calls, POSIX or Windows. Paths are UTF-8 here and
// wide only inside the Windows forms; failures leave errno set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

enum : int { FS_MISSING = 0, FS_REGULAR = 1, FS_FOLDER = 2, FS_LINK = 3, FS_OTHER = 4 };

struct fs_entry {
    int type;       // FS_REGULAR, FS_FOLDER, FS_LINK (a symbolic link or a reparse point) or FS_OTHER
    bool locked;    // removing it (a file) or its entries (a folder) needs fs_unlock first
    unsigned bits;  // the POSIX mode or the Windows attributes, for fs_unlock
};

// False with errno set: ENOENT (also for a missing parent or an unusable
// name), ENAMETOOLONG or another error. With follow, a link is judged by its
// target.
bool fs_status(const char* path, bool follow, fs_entry* out);
// The size and the last modification time (nanoseconds, or the system's own
// finer unit) of what the path names, a link followed; false with errno set.
bool fs_changed(const char* path, uint64_t* size, uint64_t* modified);
bool fs_unlock(const char* path, const fs_entry* entry);

// fopen; "x" in the mode creates the file only if it does not exist (EEXIST).
std::FILE* fs_open(const char* path, const char* mode);
// A file open for writing: a descriptor, or a Windows handle.
typedef intptr_t fs_file;
constexpr fs_file FS_NO_FILE = -1;
// A regular file for reading, never waiting on a FIFO or a device; with
// *not_regular set (and EINVAL) when the path is no regular file.
fs_file fs_open_read(const char* path, bool* not_regular);
// The count read, 0 at the end, -1 with errno set.
long fs_read(fs_file f, void* data, size_t size);
// A stdio stream over the file, which it then owns; null on failure.
std::FILE* fs_stream(fs_file f, const char* mode);
// Creates or truncates a file for writing.
fs_file fs_create(const char* path);
// Creates a file only where no entry has the name (EEXIST), never opening a
// link or a FIFO; mode 0644.
fs_file fs_create_new(const char* path);
bool fs_write_all(fs_file f, const void* data, size_t size);
// Flushes the file to the disk (fsync, FlushFileBuffers).
bool fs_sync(fs_file f);
bool fs_close(fs_file f);

// A lock file opened or made for an advisory lock, never through a link; a
// FIFO or a device of that name is refused (ENOLCK).
fs_file fs_open_lock_file(const char* path);
// Takes the exclusive lock without waiting; false with EWOULDBLOCK while
// another holds it.
bool fs_try_lock(fs_file f);

// The target a link names, as readlink: its length (the size itself when it
// did not fit), not terminated; -1 with errno set.
long fs_read_link(const char* path, char* out, size_t size);
// Whether a path stands on its own (from the root or a drive), and its last
// separator or null.
bool fs_is_absolute(const char* path);
const char* fs_last_separator(const char* path);

long fs_process_id();
void fs_sleep_ms(unsigned ms);

bool fs_make_folder(const char* path);
bool fs_remove_folder(const char* path);
// Removes a file or a link itself (a link to a folder included), never what
// a link points to.
bool fs_remove_entry(const char* path);
// Renames a file or folder; a file replaces a file of the new name.
bool fs_rename(const char* from, const char* to);

// Calls visit for every entry but "." and ".." until it returns false. False
// when the folder cannot be opened or a visit returned false.
typedef bool (*fs_visitor)(const char* name, void* user);
bool fs_list(const char* path, fs_visitor visit, void* user);

#ifdef _WIN32
// Windows only: the wide form of a UTF-8 path, long ones with the \\?\ prefix
// that lifts MAX_PATH. False (ENAMETOOLONG or EINVAL) when it cannot be made.
bool fs_wide_path(const char* path, wchar_t* out, size_t count);
#endif
