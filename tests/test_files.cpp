// Test helpers: temporary folders, small files, PNG files and a valid assets folder.
#include "test_files.h"

#include <cJSON.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "assets/assets.h"
#include "assets/png_codec.h"

#ifdef _WIN32
#include <windows.h>
#endif

// Builds what the asset and PNG tests read, and checks what they write. A folder object owns a
// fresh directory for its lifetime; write_art and write_manifest fill such a folder with a small
// set of pictures, one level and a manifest that refers to them by name. PNG files come either
// from the program's encoder or from a writer here that puts the chunks together itself, so
// unusual formats can be made. The strict reader relies on zlib instead, which keeps it
// independent of both writers. The game's real assets are loaded once and shared.
temp_folder::temp_folder() {
#ifdef _WIN32
    // Forward slashes throughout, as the tests join their paths.
    std::string base = std::filesystem::temp_directory_path().generic_string();
    if (!base.empty() && base.back() == '/') base.pop_back();
    // The process id and the tick count make a clash between parallel runs unlikely. If the name
    // is taken the loop tries the next number, and another kind of error aborts, since it would
    // repeat forever.
    for (unsigned n = GetCurrentProcessId() * 7919u + GetTickCount();; n++) {
        path = base + "/brimwald_test_" + std::to_string(n % 1000000);
        if (CreateDirectoryA(path.c_str(), nullptr)) return;
        if (GetLastError() != ERROR_ALREADY_EXISTS) std::abort();
    }
#else
    // mkdtemp writes the chosen name over the six X, so this has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/brimwald_test_XXXXXX";
    char* made = mkdtemp(name);
    if (!made) std::abort();
    path = made;
#endif
}

temp_folder::~temp_folder() {
    // With an error code remove_all reports a failure here instead of throwing, which a destructor
    // must not do.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void write_text(const std::string& path, const std::string& text) {
    // Binary mode keeps line ends and PNG bytes as they are on Windows too.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// The search goes on behind the inserted text, so replacing "a" with "aa" ends. The searched text
// must not be empty, as an empty one is found everywhere.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void write_png_rgba(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    ASSERT_EQ(rgba.size(), (size_t)w * h * 4);
    int length = 0;
    uint8_t* png = png_encode_rgba(rgba.data(), w, h, &length);
    ASSERT_NE(png, nullptr);
    // The length is passed along because PNG data contains zero bytes, at which a plain C string
    // would end.
    write_text(path, std::string((const char*)png, (size_t)length));
    png_free(png);
}

namespace {

uint32_t crc32_of(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        // Subtracting the low bit from 0 gives a mask of all ones or all zeros, so the polynomial
        // is applied only when a 1 is shifted out.
        for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// PNG numbers have their highest byte first, and so does the checksum that ends a zlib stream.
void put32(std::string& out, uint32_t v) {
    out += (char)(v >> 24);
    out += (char)(v >> 16);
    out += (char)(v >> 8);
    out += (char)v;
}

void put_chunk(std::string& out, const char* type, const std::string& data) {
    // The length counts the data alone, while the CRC also covers the four letters of the type.
    put32(out, (uint32_t)data.size());
    std::string body = std::string(type, 4) + data;
    out += body;
    put32(out, crc32_of(body));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string zlib_stored(const std::string& raw) {
    std::string z = "\x78\x01";
    size_t at = 0;
    // The body runs at least once, so empty input still gets the final block that a deflate stream
    // needs.
    do {
        // A stored block has a 16-bit length: 70000 bytes become one block of 65535 and a last one
        // of 4465.
        size_t n = std::min<size_t>(raw.size() - at, 65535);
        bool last = at + n == raw.size();
        z += (char)(last ? 1 : 0);
        z += (char)(n & 0xFF);
        z += (char)(n >> 8);
        // The length is followed by its complement, both with the low byte first, unlike the rest
        // of a PNG.
        z += (char)(~n & 0xFF);
        z += (char)((~n >> 8) & 0xFF);
        z += raw.substr(at, n);
        at += n;
    } while (at < raw.size());
    // Adler-32 over the uncompressed bytes, with both sums kept below 65521; for empty input it is
    // 1.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    return z;
}

}  // namespace

void write_png_raw(const std::string& path, int w, int h, int bit_depth, int colour_type,
                   const std::vector<uint8_t>& rows, const std::vector<uint8_t>& plte,
                   bool empty_idat_first) {
    // The row size comes from the data and not from w and bit_depth, so rows must already be
    // packed and h must not be 0. Depth and colour type go into the header unchecked, which lets a
    // test write formats a reader should refuse.
    ASSERT_EQ(rows.size() % h, 0u);
    size_t row_bytes = rows.size() / h;
    std::string raw;
    for (int y = 0; y < h; y++) {
        raw += '\0';  // filter type 0
        raw.append((const char*)rows.data() + y * row_bytes, row_bytes);
    }
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    put32(ihdr, (uint32_t)w);
    put32(ihdr, (uint32_t)h);
    ihdr += (char)bit_depth;
    ihdr += (char)colour_type;
    ihdr += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
    put_chunk(png, "IHDR", ihdr);
    if (!plte.empty()) put_chunk(png, "PLTE", std::string(plte.begin(), plte.end()));
    if (empty_idat_first) put_chunk(png, "IDAT", "");
    put_chunk(png, "IDAT", zlib_stored(raw));
    put_chunk(png, "IEND", "");
    write_text(path, png);
}

namespace {

uint32_t get32(const std::string& s, size_t at) {
    // Going through uint8_t keeps bytes from 0x80 up from being sign-extended over the higher
    // bytes.
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
           uint32_t(uint8_t(s[at + 2])) << 8 | uint32_t(uint8_t(s[at + 3]));
}

}  // namespace

// Returns an empty string on success and otherwise the first reason for refusing the file. It
// accepts just 8-bit RGBA with filter type 0 in each row.
std::string strict_png_rgba(const std::string& png, int* w, int* h, std::vector<uint8_t>* rgba) {
    if (png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return "no PNG signature";
    std::string idat;
    bool header = false, end = false;
    for (size_t at = 8; !end;) {
        // Length, type and CRC take 12 bytes even in an empty chunk. This test also keeps the
        // subtraction in the next check from wrapping below 0, and that check avoids adding a huge
        // length to the position.
        if (at + 12 > png.size()) return "a chunk runs past the end";
        uint32_t length = get32(png, at);
        if (length > png.size() - at - 12) return "a chunk runs past the end";
        std::string type = png.substr(at + 4, 4);
        const Bytef* body = (const Bytef*)png.data() + at + 4;
        if (crc32(0, body, 4 + length) != get32(png, at + 8 + length)) return "the CRC of " + type + " is wrong";
        std::string data = png.substr(at + 8, length);
        if (type == "IHDR") {
            if (length != 13) return "IHDR is not 13 bytes";
            *w = (int)get32(data, 0);
            *h = (int)get32(data, 4);
            // The size of 5 is given because the literal contains zeros and would otherwise end
            // after two bytes.
            if (data.substr(8) != std::string("\x08\x06\0\0\0", 5)) return "not 8-bit RGBA without interlace";
            header = true;
        } else if (type == "IDAT") {
            // One zlib stream may be spread over several IDAT chunks, so it is joined before
            // unpacking.
            idat += data;
        } else if (type == "IEND") {
            end = true;
        }
        at += 12 + length;
    }
    if (!header) return "no IHDR";
    size_t row = 1 + 4 * (size_t)*w;
    // One spare byte lets a stream that is a byte too long unpack and be reported by its size.
    std::vector<uint8_t> raw(row * *h + 1);
    uLongf got = raw.size();
    int z = uncompress(raw.data(), &got, (const Bytef*)idat.data(), idat.size());
    if (z != Z_OK) return "zlib refuses the image data (" + std::to_string(z) + ")";
    if (got != row * *h) return "the image data has " + std::to_string(got) + " bytes";
    rgba->clear();
    for (int y = 0; y < *h; y++) {
        if (raw[row * y] != 0) return "row " + std::to_string(y) + " has filter type " + std::to_string(raw[row * y]);
        rgba->insert(rgba->end(), raw.begin() + row * y + 1, raw.begin() + row * (y + 1));
    }
    return "";
}

namespace {

void write_ega_png(const std::string& path, int w, int h) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < w * h; i++) {
        // Adding the row number shifts the pattern from row to row, and each colour is an exact
        // palette entry. Every fifth pixel is fully transparent, the others opaque.
        const uint8_t* c = EGA_RGB[(i * 7 + i / w) % EGA_COLOURS];
        rgba.insert(rgba.end(), {c[0], c[1], c[2], (uint8_t)(i % 5 == 0 ? 0 : 255)});
    }
    write_png_rgba(path, w, h, rgba);
}

// The 16 by 16 frame at the corner lies inside the 32 by 24 picture that write_art saves.
cJSON* sprite_frame_json() {
    cJSON* f = cJSON_CreateObject();
    cJSON_AddNumberToObject(f, "x", 0);
    cJSON_AddNumberToObject(f, "y", 0);
    cJSON_AddNumberToObject(f, "w", 16);
    cJSON_AddNumberToObject(f, "h", 16);
    cJSON_AddNumberToObject(f, "dx", 0);
    cJSON_AddNumberToObject(f, "dy", -2);
    cJSON_AddNumberToObject(f, "cols", 2);
    cJSON_AddNumberToObject(f, "rows", 16);
    return f;
}

// Adding an item hands it to its parent, so the caller only has to delete the outermost object.
cJSON* strip_json(int frames) {
    cJSON* s = cJSON_CreateObject();
    cJSON_AddStringToObject(s, "file", "sprite.png");
    cJSON* list = cJSON_AddArrayToObject(s, "frames");
    for (int i = 0; i < frames; i++) cJSON_AddItemToArray(list, sprite_frame_json());
    return s;
}

}  // namespace

// The file names here must match those in valid_manifest, or its entries would point to nothing.
void write_art(const std::string& folder) {
    write_ega_png(folder + "/sprite.png", 32, 24);
    write_ega_png(folder + "/tiles.png", 32, 32);
    write_ega_png(folder + "/picture.png", PICTURE_W, PICTURE_H);
    std::string row;
    // The first number has no space before it, so a row is MIN_MAP_COLS numbers with single spaces
    // between them.
    for (int c = 0; c < MIN_MAP_COLS; c++) row += c ? " 00" : "00";
    std::string level;
    for (int r = 0; r < MAP_ROWS; r++) level += row + "\n";
    write_text(folder + "/level.txt", level);
}

// The caller owns the returned tree and can change or remove single entries to make a faulty
// manifest before writing it.
cJSON* valid_manifest() {
    cJSON* m = cJSON_CreateObject();
    cJSON_AddNumberToObject(m, "version", 1);
    cJSON* sprites = cJSON_AddArrayToObject(m, "sprites");
    for (int i = 0; i < SPRITE_COUNT; i++) cJSON_AddItemToArray(sprites, strip_json(SPRITE_FRAMES_NEEDED[i]));
    cJSON_AddItemToObject(m, "projectiles", strip_json(PROJECTILE_FRAMES));
    cJSON_AddItemToObject(m, "digits", strip_json(DIGIT_COUNT));
    cJSON* sets = cJSON_AddArrayToObject(m, "tile_sets");
    for (int s = 0; s < TILE_SET_COUNT; s++) {
        cJSON* set = cJSON_CreateObject();
        cJSON_AddStringToObject(set, "file", "tiles.png");
        cJSON* tiles = cJSON_AddArrayToObject(set, "tiles");
        // Each tile shows the same corner of the picture; only the attribute differs, counting up
        // with the tile number.
        for (int t = 0; t < TILES_NEEDED[s]; t++) {
            cJSON* tile = cJSON_CreateObject();
            cJSON_AddNumberToObject(tile, "attribute", t);
            cJSON* frames = cJSON_AddArrayToObject(tile, "frames");
            cJSON* frame = cJSON_CreateObject();
            cJSON_AddNumberToObject(frame, "x", 0);
            cJSON_AddNumberToObject(frame, "y", 0);
            cJSON_AddItemToArray(frames, frame);
            cJSON_AddItemToArray(tiles, tile);
        }
        cJSON_AddItemToArray(sets, set);
    }
    cJSON* pictures = cJSON_AddObjectToObject(m, "pictures");
    for (const char* key : {"help", "map", "title", "victory"}) cJSON_AddStringToObject(pictures, key, "picture.png");
    cJSON* levels = cJSON_AddArrayToObject(m, "levels");
    for (int i = 0; i < LEVEL_COUNT; i++) cJSON_AddItemToArray(levels, cJSON_CreateString("level.txt"));
    return m;
}

std::string manifest_text(const cJSON* manifest) {
    char* printed = cJSON_Print(manifest);
    std::string text = printed;
    // cJSON allocated the printed text, so it is released with cJSON_free after the copy into the
    // string.
    cJSON_free(printed);
    return text;
}

void write_manifest(const std::string& folder, const cJSON* manifest) {
    write_text(folder + "/manifest.jsn", manifest_text(manifest));
}

const asset_set* open_assets_once(std::string* message) {
    // Declared before the set, because the loader below writes into it while the set is being
    // initialised.
    static std::string load_message;
    // The static makes the loading happen on the first call only. Later calls return the same
    // pointer and message, also after a failure.
    static const asset_set* set = [] {
        char msg[LOAD_MESSAGE_SIZE] = "";
        const asset_set* loaded = load_assets(BRIMWALD_BUILD_DIR "/assets", LEVEL_TILE_SETS, msg, sizeof msg);
        load_message = msg;
        return loaded;
    }();
    *message = load_message;
    return set;
}
