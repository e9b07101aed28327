// File-system helpers over the system's file calls; every call passes the
// fault switch.
#include "assets/files.h"

#include <cerrno>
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
    *not_regular = false;
    if (!step()) return nullptr;
    return fs_open_regular(path, not_regular);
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
    bool written = step() && fs_write_all(f, data, size);
    bool synced = written && step() && fs_sync(f);
    bool closed = fs_close(f);
    return synced && step() && closed;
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
