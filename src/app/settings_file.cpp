// The settings file: its place, reading it, and writing it beside and renaming.
#include "app/settings_file.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_error.h>
#include <SDL3/SDL_stdinc.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/files.h"
#include "base/error_log.h"
#include "game/game.h"
#include "host/host.h"

namespace {

// Keeps the player's settings in a settings_store and its file in step. The path is found first,
// then the file is read over the defaults; an empty path turns both reading and writing off. A
// setting changed in play is copied into the store and the whole file written at once, while a new
// window size only marks the store until a fullscreen switch or the exit writes it. watch_window
// has to run before window changes can be told from the size the window opened with.
bool fits(int n, size_t size) { return n >= 0 && size_t(n) < size; }

// A file of noise would fill the terminal: the first lines are named, the
// rest counted.
constexpr int NAMED_LINES = 20;

struct complaints {
    const char* path;
    int count;
};

void name_line(int line, const char* sentence, void* user) {
    // The count goes up before the test, so the 20th complaint is still printed and the 21st only
    // counted; load_settings_file gives the rest as one number.
    complaints* c = static_cast<complaints*>(user);
    if (++c->count <= NAMED_LINES)
        print_error("brimwald: %s:%d: %s; the line is ignored\n", c->path, line, sentence);
}

// Makes the folder that holds `path`, and the one above it, when missing.
void make_folders_for(const char* path) {
    // A copy, since the path is cut in place at its separators. For
    // /home/u/.config/brimwald/brimwald.ini this makes /home/u/.config and then brimwald in it,
    // but not /home/u. Failures are not looked at here: the write that follows fails and
    // store_settings_file says so.
    char folder[PATH_SIZE];
    std::snprintf(folder, sizeof folder, "%s", path);
    char* last = std::strrchr(folder, '/');
    if (!last || last == folder) return;
    *last = 0;
    if (path_kind(folder) == PATH_FOLDER) return;
    char* parent_end = std::strrchr(folder, '/');
    if (parent_end && parent_end != folder) {
        *parent_end = 0;
        if (path_kind(folder) == PATH_NONE) make_folder(folder);
        *parent_end = '/';
    }
    make_folder(folder);
}

}  // namespace

bool settings_file_path(char* out, size_t size, char* msg, size_t msg_size) {
    out[0] = 0;
#if defined(_WIN32) || defined(__APPLE__)
    // SDL makes this folder itself, ends it with a separator and leaves the string for the caller
    // to free.
    char* folder = SDL_GetPrefPath(nullptr, "brimwald");
    if (!folder) {
        std::snprintf(msg, msg_size, "there is no folder for your settings (%s)", SDL_GetError());
        return false;
    }
    bool ok = fits(std::snprintf(out, size, "%s%s", folder, SETTINGS_NAME), size);
    SDL_free(folder);
#else
    // Only an absolute XDG_CONFIG_HOME counts; a relative one is ignored.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    bool ok;
    if (config && config[0] == '/') {
        ok = fits(std::snprintf(out, size, "%s/brimwald/%s", config, SETTINGS_NAME), size);
    } else if (home && home[0] == '/') {
        ok = fits(std::snprintf(out, size, "%s/.config/brimwald/%s", home, SETTINGS_NAME), size);
    } else {
        std::snprintf(msg, msg_size, "neither XDG_CONFIG_HOME nor HOME names a folder for your settings");
        return false;
    }
#endif
    if (!ok) {
        // A cut path would name some other file; an empty one turns reading and writing off.
        out[0] = 0;
        std::snprintf(msg, msg_size, "the folder for your settings is too long a path");
    }
    return ok;
}

void load_settings_file(settings_store* st) {
    // Set first, so that each early return below leaves usable settings.
    default_settings(&st->stored);
    if (!st->path[0]) return;
    bool not_regular = false;
    std::FILE* f = open_regular_file(st->path, &not_regular);
    if (!f) {
        if (not_regular)
            print_error("brimwald: %s is not a file; the default settings serve\n", st->path);
        else if (errno != ENOENT)
            print_error("brimwald: cannot read %s (%s); the default settings serve\n", st->path,
                         std::strerror(errno));
        return;
    }
    // One byte more than the limit: filling it shows that the file is too large without asking for
    // its size.
    static char text[SETTINGS_MAX_FILE + 1];
    size_t got = std::fread(text, 1, sizeof text, f);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        print_error("brimwald: cannot read %s; the default settings serve\n", st->path);
        return;
    }
    if (got > SETTINGS_MAX_FILE) {
        print_error("brimwald: %s is larger than %d bytes; the default settings serve\n", st->path,
                     int(SETTINGS_MAX_FILE));
        return;
    }
    complaints said = {st->path, 0};
    parse_settings(text, got, &st->stored, name_line, &said);
    if (said.count > NAMED_LINES)
        print_error("brimwald: %s: %d more lines cannot be used and are ignored\n", st->path,
                     said.count - NAMED_LINES);
}

bool store_settings_file(settings_store* st) {
    // No path counts as success, so callers have nothing left to retry.
    if (!st->path[0]) return true;
    char text[SETTINGS_TEXT_SIZE];
    size_t length = format_settings(&st->stored, text, sizeof text);
    make_folders_for(st->path);
    // Written beside and renamed, as score.dat is: a failed or interrupted
    // write must not leave half a file, whose lost lines would be defaults.
    char temporary[PATH_SIZE];
    bool ok = fits(std::snprintf(temporary, sizeof temporary, "%s.tmp", st->path), sizeof temporary);
    if (ok) {
        ok = write_file_synced(temporary, text, length) && rename_path(temporary, st->path);
        // Removing the temporary file may change errno, which the message below still needs.
        int error = errno;
        if (!ok) remove_file(temporary);
        errno = error;
    } else {
        errno = ENAMETOOLONG;
    }
    // Nothing here clears write_failed, so the message comes once, yet each later change tries the
    // write again.
    if (!ok && !st->write_failed) {
        st->write_failed = true;
        print_error("brimwald: cannot write %s (%s); the game goes on without saving its settings\n",
                     st->path, std::strerror(errno));
    }
    return ok;
}

void setting_changed_in_play(const game_state* g, int setting, void* store) {
    settings_store* st = static_cast<settings_store*>(store);
    settings* s = &st->stored;
    // Only the changed setting is copied: when the command line turned the sound off and the
    // player switches the timer, the file keeps its own sound setting.
    switch (setting) {
        case SETTING_MODE: s->original = g->original; break;
        case SETTING_FPS: s->fps = int32_t(g->pacer.fps); break;
        case SETTING_SMOOTH: s->smooth = g->smooth; break;
        case SETTING_SOUND: s->sound = g->sound_on; break;
        case SETTING_TIMER: s->timer = g->timer; break;
        default: return;
    }
    store_settings_file(st);
}

void watch_window(settings_store* st) {
    host_window_choice now;
    host_window_state(&now);
    // The stored size is left alone; these fields are what later changes are measured against, so
    // they are taken before the hook is set.
    st->window_w = now.w;
    st->window_h = now.h;
    st->display = now.display;
    host_on_window_change(window_changed_in_play, st);
}

void window_changed_in_play(bool fullscreen_switched, void* store) {
    settings_store* st = static_cast<settings_store*>(store);
    host_window_choice now;
    host_window_state(&now);
    settings* s = &st->stored;
    // Only what the player changed: a window that kept the size it opened
    // with keeps "auto" in the file.
    if (now.w != st->window_w || now.h != st->window_h || now.display != st->display) {
        // One difference stores all three: a window only moved to another display also puts its
        // present size in the file.
        st->window_w = s->window_w = now.w;
        st->window_h = s->window_h = now.h;
        st->display = s->display = now.display;
        st->window_moved = true;
    }
    if (fullscreen_switched) {
        s->fullscreen = now.fullscreen;
        // The whole store is written, the size with it; after a failure the mark stays and
        // store_window_at_exit tries again.
        if (store_settings_file(st)) st->window_moved = false;
    }
}

void store_window_at_exit(settings_store* st) {
    if (st->window_moved && store_settings_file(st)) st->window_moved = false;
}
