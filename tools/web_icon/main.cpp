// web_icon ASSETS SIDE OUT.png: the window's icon, drawn from an assets folder
// as the programs draw it, at SIDE pixels square, for the installed page.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "assets/assets.h"
#include "assets/files.h"
#include "assets/png_codec.h"
#include "render/render.h"

int main(int argc, char** argv) {
    // A wrong number of arguments gives side 0, as does a SIDE that is not a number, so the range
    // test below catches all three mistakes.
    int side = argc == 4 ? std::atoi(argv[2]) : 0;
    if (side < 16 || side > 1024) {
        std::fputs("usage: web_icon ASSETS SIDE OUT.png (SIDE 16 to 1024)\n", stderr);
        return 2;
    }
    char msg[LOAD_MESSAGE_SIZE];
    asset_set* set = load_assets(argv[1], LEVEL_TILE_SETS, msg, sizeof msg);
    if (!set) {
        std::fprintf(stderr, "web_icon: %s\n", msg);
        return 1;
    }
    std::vector<uint32_t> argb(size_t(side) * side);
    bool drawn = window_icon(set, argb.data(), side);
    // The icon is already in argb, so the assets can go before the result is looked at, and both
    // outcomes free them.
    free_assets(set);
    if (!drawn) {
        std::fprintf(stderr, "web_icon: %s has no picture of the player firing\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> rgba(argb.size() * 4);
    for (size_t i = 0; i < argb.size(); i++) {
        // Each value holds alpha, red, green, blue from the top byte down, while the encoder wants
        // red first and alpha last: 0xFF102030 becomes the bytes 10 20 30 FF.
        uint32_t c = argb[i];
        rgba[4 * i] = uint8_t(c >> 16), rgba[4 * i + 1] = uint8_t(c >> 8);
        rgba[4 * i + 2] = uint8_t(c), rgba[4 * i + 3] = uint8_t(c >> 24);
    }
    int length = 0;
    uint8_t* png = png_encode_rgba(rgba.data(), side, side, &length);
    bool ok = png && write_file(argv[3], png, size_t(length));
    png_free(png);
    if (!ok) {
        std::fprintf(stderr, "web_icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
