// The few file-system operations that extraction and the score file need, with
// a fault switch for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr size_t PATH_SIZE = 512;
constexpr const char* MARKER_NAME = "brimwald.tmp";
constexpr const char* MARKER_TEXT =
    "brimwald --extract made this folder while it worked; it may be deleted.\n";
constexpr const char* MANIFEST_NAME = "manifest.jsn";

enum : int { PATH_NONE = 0, PATH_FILE = 1, PATH_FOLDER = 2 };

// "%s/%s" into a PATH_SIZE buffer; false when that needs PATH_SIZE bytes or
// more. An empty folder is the current one: the name alone.
bool join_path(char out[PATH_SIZE], const char* folder, const char* name);

// None when the path does not exist or its status cannot be read. Follows links.
int path_kind(const char* path);
// What the path itself is, a link not followed: none, a file, a folder or a
// link (whatever it points to, if anything); unknown when its status cannot
// be read for another reason than its absence.
enum : int { ENTRY_UNKNOWN = -1, ENTRY_NONE = 0, ENTRY_FILE = 1, ENTRY_FOLDER = 2, ENTRY_LINK = 3 };
int entry_kind(const char* path);
// Opens a regular file for binary reading, never waiting on a FIFO or a
// device. Null on failure, with *not_regular set when the path exists but
// is no regular file.
std::FILE* open_regular_file(const char* path, bool* not_regular);
bool make_folder(const char* path);
bool rename_path(const char* from, const char* to);
// Creates or overwrites a file; true when it was opened, written and closed.
bool write_file(const char* path, const void* data, size_t size);
// The same, and flushed to the disk before it is closed.
bool write_file_synced(const char* path, const void* data, size_t size);
// A file created (or emptied) and then written in parts as they come, a
// recording's; FS_NO_FILE with errno set.
intptr_t create_file(const char* path);
bool write_part(intptr_t file, const void* data, size_t size);
bool close_file(intptr_t file);
// Removes a file, never a folder; true when it was removed.
bool remove_file(const char* path);

// Visits every entry but "." and ".." until the visitor returns false. True
// when every entry was visited.
typedef bool (*folder_visitor)(const char* folder, const char* name, void* user);
bool list_folder(const char* path, folder_visitor visit, void* user);
// A path that cannot be listed counts as not empty.
bool folder_is_empty(const char* path);
// Removes a path and everything below it, never following a link; true when
// it is gone or was never there.
bool remove_tree(const char* path);

// A number that changes when any file below the folder (three levels deep)
// is added, removed, renamed, resized or modified; cheap enough to take once
// a second. Reads only.
uint64_t folder_stamp(const char* path);

bool has_marker(const char* path);
bool write_marker(const char* path);
void remove_marker(const char* path);
bool is_assets_folder(const char* path);

// ---- the score file's own operations, each the one place of its system calls ----

// Reads up to `size` bytes of a regular file into `data`, never waiting on a
// FIFO or a device and allocating nothing. The count read, or -1 with errno
// set, and *not_regular set when the path exists but is no regular file.
long read_regular_file(const char* path, void* data, size_t size, bool* not_regular);
// What `path` names once every symbolic link on its last step is followed: the
// path itself when it is no link, else the final link's target (which need
// not exist), relative targets taken from the link's folder. False for a loop
// or a path that does not fit.
bool final_target(const char* path, char out[PATH_SIZE]);
// Writes a file of this program's own beside `path`, named `path`.tmp.PID.N
// at the first N that no entry has: it never opens an existing entry, link or
// FIFO. Mode 0644, flushed to the disk before it is closed; `made` names it.
// On failure nothing is left.
bool write_new_file_synced(char made[PATH_SIZE], const char* path, const void* data, size_t size);
// An exclusive advisory lock on `path`.lock (made when missing, never through
// a link), tried for up to `wait_ms`. A handle, or -1 with errno set
// (EWOULDBLOCK: another program held it all that time).
int lock_beside(const char* path, uint32_t wait_ms);
void unlock_beside(int handle);
// Called once at start-up: a write past the file-size limit then fails with
// an error like any other instead of ending the process.
void ignore_file_size_signal();

// Fault switch for tests: the k-th file-system operation from now on fails
// (k from 1; 0 turns faults off). Counting restarts at every call.
void fs_fail_at(long k);
// Every operation from the k-th on fails, as if the program stopped there.
void fs_stop_at(long k);
// Operations counted since the last fs_fail_at or fs_stop_at.
long fs_operations();
