// Builds a resource file in TORVEN.RSC's layout from art in EGA colour numbers.
#include "rsc_build.h"

#include <cstdio>
#include <cstring>

#include "assets/rsc_layout.h"

// Turns art held as one colour number per pixel into the byte stream of a resource file whose
// regions sit at fixed offsets. build_rsc appends the regions in file order to a single vector,
// and put_masked or put_plain checks each image before put_bits splits it into bit planes. No
// padding is added between regions: ends_at compares the vector's size with the next region's
// offset, so art of the wrong total size stops the build there. The first failure ends the work
// with a message in why, and out then holds whatever was laid down up to that point.
ega_image make_ega_image(int cols, int rows, uint8_t fill) {
    ega_image img;
    img.cols = cols;
    img.rows = rows;
    img.px.assign(static_cast<size_t>(8 * cols * rows), fill);
    return img;
}

namespace {

// Low byte first: 300 (0x012C) goes out as 2C 01.
void put16(std::vector<uint8_t>* out, int v) {
    out->push_back(static_cast<uint8_t>(v & 0xFF));
    out->push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// One bit map: bit 7 of each byte is the leftmost pixel.
void put_bits(std::vector<uint8_t>* out, const ega_image& img, int plane) {
    // Bytes go row by row, so one call adds cols * rows bytes. A negative plane asks for the mask,
    // with a 1 for each opaque pixel; planes 0 to 3 take that bit of the colour number. Colour 5
    // (binary 0101) sets its bit in planes 0 and 2. A transparent pixel is 0 in the mask and in
    // all four planes.
    for (int r = 0; r < img.rows; r++) {
        for (int c = 0; c < img.cols; c++) {
            uint8_t byte = 0;
            for (int b = 0; b < 8; b++) {
                uint8_t p = img.px[static_cast<size_t>(r * img.cols * 8 + c * 8 + b)];
                bool on = plane < 0 ? p != TRANSPARENT_INDEX
                                    : p != TRANSPARENT_INDEX && ((p >> plane) & 1);
                if (on) byte |= static_cast<uint8_t>(0x80 >> b);
            }
            out->push_back(byte);
        }
    }
}

// Must pass before put_bits runs, since that indexes px from cols and rows alone. With masked
// false, a transparent pixel is refused too, because a plain image has no mask to record it in.
bool check_pixels(const ega_image& img, bool masked, const char* what, std::string* why) {
    if (img.cols < 1 || img.rows < 1 ||
        img.px.size() != static_cast<size_t>(8 * img.cols * img.rows)) {
        *why = std::string(what) + ": the image has no pixels or the wrong pixel count";
        return false;
    }
    for (uint8_t p : img.px) {
        if (p < 16 || (masked && p == TRANSPARENT_INDEX)) continue;
        *why = std::string(what) + ": a pixel is not an EGA colour number";
        return false;
    }
    return true;
}

// Writes width in columns, height in rows, the mask and then planes 0 to 3. That is 4 + 5 * cols *
// rows bytes, so 2 columns by 16 rows take 164. Both checks come before the first put16, so a
// refused image adds nothing to out.
bool put_masked(std::vector<uint8_t>* out, const ega_image& img, const char* what,
                std::string* why) {
    if (!check_pixels(img, true, what, why)) return false;
    if (img.cols > 40 || img.rows > 200) {
        *why = std::string(what) + ": a masked image is at most 40 columns by 200 rows";
        return false;
    }
    put16(out, img.cols);
    put16(out, img.rows);
    put_bits(out, img, -1);
    for (int k = 0; k < 4; k++) put_bits(out, img, k);
    return true;
}

// Plain images carry no size of their own in the file, so the caller states the size the place
// calls for and anything else is refused. The four planes take 4 * cols * rows bytes: 128 for a 2
// by 16 digit or tile frame.
bool put_plain(std::vector<uint8_t>* out, const ega_image& img, int cols, int rows,
               const char* what, std::string* why) {
    if (!check_pixels(img, false, what, why)) return false;
    if (img.cols != cols || img.rows != rows) {
        *why = std::string(what) + ": wrong size for its place in the file";
        return false;
    }
    for (int k = 0; k < 4; k++) put_bits(out, img, k);
    return true;
}

// Equality is required, as a region that is too short shifts everything after it just as one that
// is too long does. A vector of 1300 bytes where 1307 are expected is reported as 7 bytes short.
bool ends_at(const std::vector<uint8_t>& out, uint32_t expected, const char* what,
             std::string* why) {
    if (out.size() == expected) return true;
    char line[160];
    long diff = static_cast<long>(out.size()) - static_cast<long>(expected);
    std::snprintf(line, sizeof line, "%s end at %zu, expected %u (%ld bytes %s)", what,
                  out.size(), expected, diff < 0 ? -diff : diff,
                  diff < 0 ? "short" : "too many");
    *why = line;
    return false;
}

}  // namespace

int rsc_sprite_area_budget(const std::vector<ega_image> (&sprites)[33]) {
    int frames = 0;
    for (const auto& s : sprites) frames += static_cast<int>(s.size());
    // Besides pixels, the region holds one frame count byte for each of the 33 sprites and a 4
    // byte size for each frame. What remains is shared by the mask and four planes, hence the
    // division by 5. build_rsc needs an exact fit, so the areas must add up to this result and the
    // division must leave no remainder.
    int room = static_cast<int>(RSC_TILE_SETS - RSC_SPRITES) - 33 - 4 * frames;
    return room / 5;
}

bool build_rsc(const rsc_art& art, std::vector<uint8_t>* out, std::string* why) {
    static const char tag[] = "Brimwald resource file";  // the 27 bytes nobody reads
    out->assign(RSC_DIGITS, 0);
    // The tag goes in without its terminating zero; the rest of the header keeps the zeros from
    // assign.
    std::memcpy(out->data(), tag, sizeof tag - 1);

    char what[64];
    for (int d = 0; d < 10; d++) {
        std::snprintf(what, sizeof what, "digit %d", d);
        if (!put_plain(out, art.digits[d], 2, 16, what, why)) return false;
    }
    if (!ends_at(*out, RSC_PROJECTILES, "digits", why)) return false;
    for (int p = 0; p < 6; p++) {
        std::snprintf(what, sizeof what, "projectile %d", p);
        if (!put_masked(out, art.projectiles[p], what, why)) return false;
    }
    if (!ends_at(*out, RSC_SPRITES, "projectiles", why)) return false;
    for (int s = 0; s < 33; s++) {
        if (art.sprites[s].empty() || art.sprites[s].size() > 255) {
            std::snprintf(what, sizeof what, "sprite %d: 1 to 255 frames are needed", s);
            *why = what;
            return false;
        }
        // The count is stored in a single byte, which is why more than 255 frames are refused
        // above.
        out->push_back(static_cast<uint8_t>(art.sprites[s].size()));
        for (size_t f = 0; f < art.sprites[s].size(); f++) {
            std::snprintf(what, sizeof what, "sprite %d frame %zu", s, f);
            if (!put_masked(out, art.sprites[s][f], what, why)) return false;
        }
    }
    if (!ends_at(*out, RSC_TILE_SETS, "sprites", why)) return false;
    for (int t = 0; t < 6; t++) {
        const auto& set = art.tile_sets[t];
        if (set.empty() || set.size() > 255) {
            std::snprintf(what, sizeof what, "tile set %d: 1 to 255 tiles are needed", t + 1);
            *why = what;
            return false;
        }
        // Each set is a tile count, then for each tile its frame count, its frames and its
        // attribute byte. A tile with 2 frames takes 1 + 2 * 128 + 1 = 258 bytes.
        out->push_back(static_cast<uint8_t>(set.size()));
        for (size_t i = 0; i < set.size(); i++) {
            const rsc_tile& tl = set[i];
            std::snprintf(what, sizeof what, "tile set %d tile %zu", t + 1, i);
            if (tl.frames.empty() || tl.frames.size() > 4) {
                *why = std::string(what) + ": 1 to 4 frames are needed";
                return false;
            }
            out->push_back(static_cast<uint8_t>(tl.frames.size()));
            for (const ega_image& f : tl.frames)
                if (!put_plain(out, f, 2, 16, what, why)) return false;
            out->push_back(tl.attribute);
        }
        std::snprintf(what, sizeof what, "tile set %d", t + 1);
        // A set's end is checked against entry t + 1, so the offset table needs an entry after the
        // last set as well.
        if (!ends_at(*out, RSC_TILE_SET_AT[t + 1], what, why)) return false;
    }
    static const char* const names[4] = {"help", "map", "title", "victory"};
    for (int p = 0; p < 4; p++)
        if (!put_plain(out, art.pictures[p], 24, 160, names[p], why)) return false;
    if (!ends_at(*out, RSC_LEVELS, "pictures", why)) return false;
    for (int l = 0; l < 20; l++) {
        const level_map& m = art.levels[l];
        std::snprintf(what, sizeof what, "level %d", l + 1);
        if (m.width < MIN_MAP_COLS || m.width > MAX_MAP_COLS) {
            *why = std::string(what) + ": the width must be 12 to 201";
            return false;
        }
        put16(out, m.width);
        out->insert(out->end(), m.tiles, m.tiles + m.width * MAP_ROWS);
        // The last level has no following offset to meet, so its length is left unchecked.
        if (l < 19 && !ends_at(*out, RSC_LEVEL_AT[l + 1], what, why)) return false;
    }
    return true;
}
