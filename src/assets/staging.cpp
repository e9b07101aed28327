// Replacing the assets folder: the new one is written beside it and swapped in,
// so a failure at any point leaves the old folder or the new one in place.
#include <cstdio>
#include <cstring>

#include "assets/extract.h"
#include "assets/files.h"

bool clear_temp_name(const char* path, char* msg, size_t size) {
    // A link is nobody's leftover of ours: it stays, whatever it points to.
    int entry = entry_kind(path);
    if (entry == ENTRY_NONE) return true;
    if (entry == ENTRY_FOLDER && (has_marker(path) || folder_is_empty(path))) {
        if (remove_tree(path)) return true;
        std::snprintf(msg, size, "cannot remove %s, left from an earlier run; please delete it",
                      path);
        return false;
    }
    std::snprintf(msg, size,
                  "%s is in the way: the game needs that name while it extracts; move or rename it",
                  path);
    return false;
}

bool replace_assets_folder(const uint8_t* bytes, size_t count, const char* target, bool force,
                           char* msg, size_t size) {
    return replace_assets_folder_using(write_assets_folder, bytes, count, target, force, msg, size);
}

bool replace_assets_folder_using(assets_writer writer, const uint8_t* bytes, size_t count,
                                 const char* target, bool force, char* msg, size_t size) {
    // The separators at the end go, keeping at least one character.
    size_t length = std::strlen(target);
    while (length > 1 && (target[length - 1] == '/' || target[length - 1] == '\\')) length--;
    if (length + 5 > PATH_SIZE) {
        std::snprintf(msg, size, "%s: the path is too long", target);
        return false;
    }
    char t[PATH_SIZE];
    char n[PATH_SIZE];
    char o[PATH_SIZE];
    std::memcpy(t, target, length);
    t[length] = 0;
    std::memcpy(n, t, length);
    std::memcpy(n + length, ".new", 5);
    std::memcpy(o, t, length);
    std::memcpy(o + length, ".old", 5);

    // A run that stopped between moving the old folder aside and putting the
    // new one in place left it stranded: bring it back first.
    if (entry_kind(t) == ENTRY_NONE && has_marker(o) && is_assets_folder(o) && !rename_path(o, t)) {
        std::snprintf(msg, size, "cannot move %s back to %s", o, t);
        return false;
    }
    // A marker in the target is left by a run that stopped while moving it
    // aside, or comes with the folder just brought back.
    if (entry_kind(t) == ENTRY_FOLDER) remove_marker(t);

    // A link as the target is judged by the folder it points to, but only the
    // link is ever moved or replaced. Nothing is written into a target that
    // is not plainly a real folder: a marker written through a link would
    // leave the user's own folder looking like a leftover of ours.
    int entry = entry_kind(t);
    bool real = entry == ENTRY_FOLDER;
    int kind = path_kind(t);
    if (kind == PATH_FILE || (entry == ENTRY_LINK && kind == PATH_NONE)) {
        std::snprintf(msg, size, "%s exists and is not a folder", t);
        return false;
    }
    if (kind == PATH_FOLDER) {
        bool assets = is_assets_folder(t);
        if (!assets && !folder_is_empty(t)) {
            std::snprintf(msg, size, "%s is not an assets folder (it has no %s); choose another folder",
                          t, MANIFEST_NAME);
            return false;
        }
        if (assets && !force) {
            std::snprintf(msg, size,
                          "%s already exists and may hold your edits; use --force to replace it", t);
            return false;
        }
    }

    // Both temporary names must be free; an old leftover of ours goes even
    // when there is no target to move aside.
    if (!clear_temp_name(n, msg, size)) return false;
    if (kind != PATH_NONE && !clear_temp_name(o, msg, size)) return false;
    if (has_marker(o) && !remove_tree(o)) {
        std::snprintf(msg, size, "cannot remove %s, left from an earlier run; please delete it", o);
        return false;
    }

    // Only a folder this run made is removed: if making it failed, what stands
    // there may be someone else's.
    bool made = make_folder(n);
    if (!made || !write_marker(n)) {
        if (made) remove_tree(n);
        std::snprintf(msg, size, "cannot write %s: cannot make %s", t, n);
        return false;
    }
    rsc_reader reader = {bytes, count, msg, size, false};
    if (!writer(&reader, n)) {
        remove_tree(n);
        return false;
    }

    // The old folder goes aside with a marker, so a run that stops before the
    // switch finds it and moves it back. Whether there is one is what the
    // checks above saw: a status that could not be read there must not let an
    // assets folder be replaced without the force flag.
    // A link goes aside unmarked, and removing it afterwards removes the link
    // alone.
    bool existed = kind == PATH_FOLDER;
    if (existed && ((real && !write_marker(t)) || !rename_path(t, o))) {
        if (real) remove_marker(t);
        std::snprintf(msg, size, "cannot move %s aside", t);
        remove_tree(n);
        return false;
    }

    if (rename_path(n, t)) {
        remove_marker(t);
        if (existed) remove_tree(o);
        return true;
    }
    std::snprintf(msg, size, "cannot rename %s to %s", n, t);
    if (existed && rename_path(o, t) && real) remove_marker(t);
    remove_tree(n);
    return false;
}
