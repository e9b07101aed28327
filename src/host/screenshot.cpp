// Screenshots: the frame last presented, through its palette, written as a
// PNG under the first free name of the current folder (on Windows, of the
// player's Pictures\Brimwald).
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <SDL3/SDL_filesystem.h>
#endif

#include "assets/png_codec.h"
#include "base/fs.h"
#include "host/platform.h"

namespace {

constexpr int LAST_NUMBER = 9999;

// Opaque RGBA, the form the encoder takes.
uint8_t rgba[SCREEN_W * SCREEN_H * 4];

// The folder the names go in, with its separator; empty for the current one.
// Deliberately not the current folder on Windows: a Start-menu game starts in
// a folder that is not the player's, and Windows players look in Pictures.
bool screenshot_folder(char* folder, size_t size, char* msg, size_t msg_size) {
    folder[0] = 0;
#ifdef _WIN32
    const char* pictures = SDL_GetUserFolder(SDL_FOLDER_PICTURES);
    if (!pictures) return true;  // none known: the current folder serves
    int n = std::snprintf(folder, size, "%sBrimwald", pictures);
    if (n < 0 || size_t(n) + 2 > size) {
        std::snprintf(msg, msg_size, "cannot save a screenshot: the folder %sBrimwald is too long a path.", pictures);
        return false;
    }
    fs_entry entry;
    if (!fs_status(folder, true, &entry) && !fs_make_folder(folder)) {
        std::snprintf(msg, msg_size, "cannot make the folder %s for screenshots: %s.", folder, std::strerror(errno));
        return false;
    }
    std::strcat(folder, "\\");
#else
    (void)size, (void)msg, (void)msg_size;
#endif
    return true;
}

}  // namespace

bool host_screenshot(char* name, size_t name_size, char* msg, size_t msg_size) {
    const shown_picture* shown = last_shown_picture();
    if (!shown->valid) {
        std::snprintf(msg, msg_size, "there is no picture on the screen to save yet.");
        return false;
    }
    for (int i = 0; i < SCREEN_W * SCREEN_H; i++) {
        const uint8_t* c = shown->rgb[shown->page[i]];
        rgba[4 * i] = c[0], rgba[4 * i + 1] = c[1], rgba[4 * i + 2] = c[2], rgba[4 * i + 3] = 255;
    }
    int length = 0;
    uint8_t* png = png_encode_rgba(rgba, SCREEN_W, SCREEN_H, &length);
    if (!png) {
        std::snprintf(msg, msg_size, "there is not enough memory to save the screenshot.");
        return false;
    }
    char folder[512];
    if (!screenshot_folder(folder, sizeof folder, msg, msg_size)) {
        png_free(png);
        return false;
    }
    bool written = false;
    msg[0] = 0;
    for (int number = 1; number <= LAST_NUMBER && !written && !msg[0]; number++) {
        std::snprintf(name, name_size, "%sbrimwald-%04d.png", folder, number);
        // Created only if it does not exist: no file is ever overwritten, even
        // one that appears between two looks.
        std::FILE* f = fs_open(name, "wbx");
        if (!f) {
            if (errno != EEXIST)
                std::snprintf(msg, msg_size, "cannot write the screenshot %s: %s.", name, std::strerror(errno));
            continue;
        }
        bool ok = std::fwrite(png, 1, size_t(length), f) == size_t(length);
        ok = std::fclose(f) == 0 && ok;
        if (ok) {
            written = true;
        } else {
            std::snprintf(msg, msg_size, "cannot write the screenshot %s: %s.", name, std::strerror(errno));
            fs_remove_entry(name);  // a cut file is no screenshot
        }
    }
    png_free(png);
    if (!written && !msg[0])
        std::snprintf(msg, msg_size, "cannot save a screenshot: %sbrimwald-0001.png to brimwald-%04d.png all exist.",
                      folder, LAST_NUMBER);
    return written;
}
