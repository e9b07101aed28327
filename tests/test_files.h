// Test helpers: temporary folders, small files, PNG files of any colour type,
// and an assets folder that loads and meets the game's needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct asset_set;
struct cJSON;

// A fresh folder under /tmp, removed with its contents at the end of the scope.
struct temp_folder {
    std::string path;
    temp_folder();
    ~temp_folder();
    temp_folder(const temp_folder&) = delete;
    temp_folder& operator=(const temp_folder&) = delete;
    std::string file(const std::string& name) const { return path + "/" + name; }
};

void write_text(const std::string& path, const std::string& text);
std::string replace_all(std::string text, const std::string& from, const std::string& to);

// Four bytes per pixel, red, green, blue, alpha, through the codec's own encoder.
void write_png_rgba(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);
// Any colour type and depth: `rows` holds the raw scanlines without filter bytes;
// the data goes into stored deflate blocks, after an empty IDAT chunk when asked.
void write_png_raw(const std::string& path, int w, int h, int bit_depth, int colour_type,
                   const std::vector<uint8_t>& rows, const std::vector<uint8_t>& plte = {},
                   bool empty_idat_first = false);

// Decodes a PNG as the writer makes it (8-bit RGBA, filter type 0) with a
// decoder that checks what stb_image does not: every chunk's CRC and the zlib
// stream's own checksum (zlib's uncompress). Empty on success, else why not.
std::string strict_png_rgba(const std::string& png, int* w, int* h, std::vector<uint8_t>* rgba);

// The art that valid_manifest names: sprite.png (32x24), tiles.png (32x32),
// picture.png (192x160) and level.txt (12 by 10 tiles 00), all in EGA colours.
void write_art(const std::string& folder);
// A manifest over that art with every count the game needs; each sprite frame is
// 16x16 at (0,0), each tile one frame at (0,0). The caller deletes it.
cJSON* valid_manifest();
std::string manifest_text(const cJSON* manifest);
void write_manifest(const std::string& folder, const cJSON* manifest);

// The open assets the build made, loaded on the first call and kept for the
// whole test program (read only, as the game holds them); null, with the
// loader's message in `message`, when they do not load.
const asset_set* open_assets_once(std::string* message);
