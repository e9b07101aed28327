// make_open_assets: draws the open assets and writes them out as an assets
// folder (and, on request, as a resource file in TORVEN.RSC's layout, and the
// programs' desktop icon as a PNG or a Windows .ico).
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "assets/extract.h"
#include "assets/png_codec.h"
#include "base/fs.h"
#include "icon.h"
#include "open_art.h"
#include "rsc_build.h"

namespace {

int fail(const char* message) {
    std::fprintf(stderr, "make_open_assets: %s\n", message);
    return 1;
}

bool write_file(const char* path, const std::vector<uint8_t>& bytes, char* msg, size_t size) {
    std::FILE* f = fs_open(path, "wb");
    if (!f) {
        std::snprintf(msg, size, "%s: cannot be written.", path);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::snprintf(msg, size, "%s: writing failed.", path);
    return ok;
}

bool write_icon(const char* path, char* msg, size_t size) {
    ega_image icon = draw_icon();
    std::vector<uint8_t> rgba = icon_rgba(icon, ICON_SCALE);
    int side = ICON_ART_SIZE * ICON_SCALE, length = 0;
    uint8_t* png = png_encode_rgba(rgba.data(), side, side, &length);
    if (!png) {
        std::snprintf(msg, size, "%s: out of memory while encoding.", path);
        return false;
    }
    std::vector<uint8_t> bytes(png, png + length);
    png_free(png);
    // A name ending in .ico gets a Windows icon: the PNG as its one image.
    size_t n = std::strlen(path);
    if (n > 4 && std::strcmp(path + n - 4, ".ico") == 0) {
        uint32_t count = uint32_t(length), offset = 22;
        std::vector<uint8_t> ico = {0, 0, 1, 0, 1, 0,                               // an icon, one image
                                    uint8_t(side & 255), uint8_t(side & 255), 0, 0,  // size, no palette
                                    1, 0, 32, 0};                                    // planes, bits a pixel
        for (uint32_t v : {count, offset})
            for (int k = 0; k < 4; k++) ico.push_back(uint8_t(v >> (8 * k)));
        ico.insert(ico.end(), bytes.begin(), bytes.end());
        bytes.swap(ico);
    }
    return write_file(path, bytes, msg, size);
}

constexpr const char* USAGE = "usage: make_open_assets OUT_DIR [--rsc FILE] [--icon FILE], or make_open_assets --icon FILE";

}  // namespace

int main(int argc, char** argv) {
    const char* out_dir = nullptr;
    const char* rsc_path = nullptr;
    const char* icon_path = nullptr;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--rsc") == 0 && i + 1 < argc)
            rsc_path = argv[++i];
        else if (std::strcmp(argv[i], "--icon") == 0 && i + 1 < argc)
            icon_path = argv[++i];
        else if (argv[i][0] != '-' && !out_dir)
            out_dir = argv[i];
        else
            return fail(USAGE);
    }
    if (!out_dir && (!icon_path || rsc_path)) return fail(USAGE);

    char msg[EXTRACT_MESSAGE_SIZE];
    if (icon_path && !write_icon(icon_path, msg, sizeof msg)) return fail(msg);
    if (!out_dir) return 0;

    // The art is large and built once: keep it off the stack.
    auto art = std::make_unique<rsc_art>();
    draw_cast(art.get());
    draw_world(art.get());

    std::vector<uint8_t> bytes;
    std::string why;
    if (!build_rsc(*art, &bytes, &why)) return fail(("the art does not fit the layout: " + why).c_str());

    if (rsc_path && !write_file(rsc_path, bytes, msg, sizeof msg)) return fail(msg);
    // The folder is ours to remake: the build regenerates it whenever the art changes.
    if (!replace_assets_folder(bytes.data(), bytes.size(), out_dir, true, msg, sizeof msg))
        return fail(msg);
    return 0;
}
