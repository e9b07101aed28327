// Screenshots: the frame last presented, through its palette, written as a
// PNG under the first free name of the current folder.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "assets/png_codec.h"
#include "base/fs.h"
#include "host/platform.h"

namespace {

constexpr int LAST_NUMBER = 9999;

// Opaque RGBA, the form the encoder takes.
uint8_t rgba[SCREEN_W * SCREEN_H * 4];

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
    bool written = false;
    msg[0] = 0;
    for (int number = 1; number <= LAST_NUMBER && !written && !msg[0]; number++) {
        std::snprintf(name, name_size, "brimwald-%04d.png", number);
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
        std::snprintf(msg, msg_size, "cannot save a screenshot: brimwald-0001.png to brimwald-%04d.png all exist.",
                      LAST_NUMBER);
    return written;
}
