// Reading TORVEN.RSC with every read checked against the file's size.
#include "assets/rsc.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/rsc_layout.h"

namespace {

// Turns regions of the resource file into views that point into its bytes, so no pixel data is
// copied and the bytes must outlive the views. Reads go through rsc_bytes, which refuses a range
// outside the file, and the running offset is compared with the fixed layout where a region ends,
// so a wrong size inside it is noticed. The first failure writes the message and later ones are
// dropped. Recoloured sprites and font tiles are further views with rearranged planes, made once
// their sources are read.
const uint8_t ZERO_BITS[RSC_MAX_BIT_MAP] = {};
// Sized like ZERO_BITS for 40 * 200 bytes, the largest masked image accepted, so a view of any
// such size can use it as a plane.
uint8_t one_bits[RSC_MAX_BIT_MAP];
bool one_bits_filled = false;

const uint8_t* all_ones() {
    if (!one_bits_filled) {
        std::memset(one_bits, 0xFF, sizeof one_bits);
        one_bits_filled = true;
    }
    return one_bits;
}

// Low byte first: the bytes 0x2C 0x01 give 300.
uint32_t read16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

}  // namespace

// The constant false lets a caller report and fail in one return statement. With a zero msg_size
// nothing is written and reported stays unset.
bool rsc_report(rsc_reader* r, const char* format, ...) {
    if (r->reported || r->msg_size == 0) return false;
    va_list args;
    va_start(args, format);
    std::vsnprintf(r->msg, r->msg_size, format, args);
    va_end(args);
    r->reported = true;
    return false;
}

// Subtracting after the offset test avoids a sum that could wrap. In a file of 100 bytes, 4 bytes
// at offset 98 fail because only 2 remain.
const uint8_t* rsc_bytes(rsc_reader* r, const char* name, size_t offset, size_t size) {
    if (offset <= r->size && size <= r->size - offset) return r->bytes + offset;
    rsc_report(r, "%s: %lu bytes at 0x%lx run past the end of the file", name,
               static_cast<unsigned long>(size), static_cast<unsigned long>(offset));
    return nullptr;
}

bool rsc_expect_end(rsc_reader* r, const char* name, size_t reached, size_t expected) {
    if (reached == expected) return true;
    return rsc_report(r, "%s end at 0x%lx, expected 0x%lx", name,
                      static_cast<unsigned long>(reached), static_cast<unsigned long>(expected));
}

// The four planes lie one after another, each cols * rows bytes, so a 2 by 16 image takes 4 * 32 =
// 128 bytes.
bool rsc_plain_image(rsc_reader* r, const char* name, size_t offset, int cols, int rows,
                     planar_view* out) {
    size_t n = static_cast<size_t>(cols) * static_cast<size_t>(rows);
    const uint8_t* p = rsc_bytes(r, name, offset, 4 * n);
    if (!p) return false;
    out->cols = cols;
    out->rows = rows;
    for (int k = 0; k < 4; k++) out->planes[k] = p + k * n;
    out->mask = nullptr;
    return true;
}

// The record is two 16-bit sizes, the mask, then four planes. For 2 by 16 that is 4 + 5 * 32 = 164
// bytes. A returned offset is therefore never 0, which leaves 0 free to mean failure.
size_t rsc_masked_image(rsc_reader* r, const char* name, size_t offset, planar_view* out) {
    const uint8_t* header = rsc_bytes(r, name, offset, 4);
    if (!header) return 0;
    int cols = static_cast<int>(read16(header));
    int rows = static_cast<int>(read16(header + 2));
    // These limits keep each bit map within RSC_MAX_BIT_MAP, which remap_planes needs when it
    // substitutes a constant map.
    if (cols < 1 || cols > 40 || rows < 1 || rows > 200) {
        rsc_report(r, "%s: implausible size %d bytes x %d rows", name, cols, rows);
        return 0;
    }
    size_t n = static_cast<size_t>(cols * rows);
    const uint8_t* mask = rsc_bytes(r, name, offset + 4, n);
    if (!mask) return 0;
    const uint8_t* planes = rsc_bytes(r, name, offset + 4 + n, 4 * n);
    if (!planes) return 0;
    out->cols = cols;
    out->rows = rows;
    for (int k = 0; k < 4; k++) out->planes[k] = planes + k * n;
    out->mask = mask;
    return offset + 4 + 5 * n;
}

// Codes {0, 2, 3, 4} blank plane 0 and keep the others. Only pointers change, so the result shares
// its bits with the source.
planar_view remap_planes(const planar_view* source, const uint8_t codes[4]) {
    planar_view v = *source;
    for (int k = 0; k < 4; k++) {
        uint8_t code = codes[k];
        if (code == 0)
            v.planes[k] = ZERO_BITS;
        else if (code == 255)
            v.planes[k] = all_ones();
        else
            v.planes[k] = source->planes[code - 1];
    }
    return v;
}

// A failure returns at once and leaves the arrays allocated so far in sprites for
// rsc_free_sprites.
bool rsc_read_sprites(rsc_reader* r, planar_view projectiles[RSC_PROJECTILE_COUNT],
                      planar_sprite sprites[SPRITE_COUNT]) {
    char name[64];
    size_t at = RSC_PROJECTILES;
    for (int p = 0; p < RSC_PROJECTILE_COUNT; p++) {
        std::snprintf(name, sizeof name, "projectile %d", p);
        at = rsc_masked_image(r, name, at, &projectiles[p]);
        if (!at) return false;
    }
    if (!rsc_expect_end(r, "projectiles", at, RSC_SPRITES)) return false;

    at = RSC_SPRITES;
    for (int s = 0; s < RSC_SPRITES_HELD; s++) {
        char sprite_name[32];
        std::snprintf(sprite_name, sizeof sprite_name, "sprite %d", s);
        const uint8_t* count = rsc_bytes(r, sprite_name, at, 1);
        if (!count) return false;
        at += 1;
        // The loader takes at most MAX_SPRITE_FRAMES frames: more would make a
        // folder that does not load.
        if (*count > MAX_SPRITE_FRAMES)
            return rsc_report(r, "%s: %d frames, more than the %d a sprite holds", sprite_name,
                              *count, MAX_SPRITE_FRAMES);
        sprites[s].frame_count = *count;
        // A count of 0 still allocates one element, so a null result can only mean that memory ran
        // out.
        sprites[s].frames =
            static_cast<planar_view*>(std::calloc(*count ? *count : 1, sizeof(planar_view)));
        if (!sprites[s].frames) return rsc_report(r, "not enough memory for %s", sprite_name);
        for (int f = 0; f < *count; f++) {
            std::snprintf(name, sizeof name, "sprite %d frame %d", s, f);
            at = rsc_masked_image(r, name, at, &sprites[s].frames[f]);
            if (!at) return false;
        }
    }
    if (!rsc_expect_end(r, "sprites", at, RSC_TILE_SETS)) return false;

    // Each rule's source is below RSC_SPRITES_HELD, so it has been read by now. The first rule
    // makes sprite 33 from sprite 7 with codes {1, 1, 3, 4}: plane 1 repeats plane 0.
    for (int d = 0; d < SPRITE_COUNT - RSC_SPRITES_HELD; d++) {
        const derived_sprite& rule = RSC_DERIVED[d];
        const planar_sprite& source = sprites[rule.source];
        planar_sprite& out = sprites[RSC_SPRITES_HELD + d];
        int count = source.frame_count;
        out.frames = static_cast<planar_view*>(std::calloc(count ? count : 1, sizeof(planar_view)));
        if (!out.frames)
            return rsc_report(r, "not enough memory for sprite %d", RSC_SPRITES_HELD + d);
        out.frame_count = count;
        for (int f = 0; f < count; f++) out.frames[f] = remap_planes(&source.frames[f], rule.codes);
    }
    return true;
}

// Only the view arrays are owned; the bits belong to the file or the constant maps. Clearing the
// pointers makes a second call harmless.
void rsc_free_sprites(planar_sprite sprites[SPRITE_COUNT]) {
    for (int s = 0; s < SPRITE_COUNT; s++) {
        std::free(sprites[s].frames);
        sprites[s].frames = nullptr;
        sprites[s].frame_count = 0;
    }
}

// A set is a count byte, then for each tile a frame count, its frames of 2 by 16 bytes and an
// attribute byte. Unlike a sprite, a tile must have at least one frame.
int rsc_read_tile_set(rsc_reader* r, int index, planar_tile tiles[MAX_TILES]) {
    char set_name[32];
    char name[64];
    std::snprintf(set_name, sizeof set_name, "tile set %d", index + 1);
    size_t at = RSC_TILE_SET_AT[index];
    const uint8_t* count_byte = rsc_bytes(r, set_name, at, 1);
    if (!count_byte) return -1;
    at += 1;
    int count = *count_byte;
    // The count is a byte but the table holds MAX_TILES: a larger count would
    // write past it.
    if (count > MAX_TILES) {
        rsc_report(r, "%s: %d tiles, more than the %d a tile set holds", set_name, count,
                   MAX_TILES);
        return -1;
    }
    for (int t = 0; t < count; t++) {
        std::snprintf(name, sizeof name, "%s tile %d", set_name, t);
        const uint8_t* frames = rsc_bytes(r, name, at, 1);
        if (!frames) return -1;
        at += 1;
        if (*frames == 0 || *frames > MAX_TILE_FRAMES) {
            rsc_report(r, "%s tile %d: %d frames", set_name, t, *frames);
            return -1;
        }
        tiles[t].frame_count = *frames;
        for (int f = 0; f < *frames; f++) {
            if (!rsc_plain_image(r, name, at, 2, 16, &tiles[t].frames[f])) return -1;
            at += RSC_PLANE_IMAGE_BYTES;
        }
        const uint8_t* attribute = rsc_bytes(r, name, at, 1);
        if (!attribute) return -1;
        at += 1;
        tiles[t].attribute = *attribute;
    }
    // The table has one entry more than there are sets, so the last set has an end to compare with
    // too.
    if (!rsc_expect_end(r, set_name, at, RSC_TILE_SET_AT[index + 1])) return -1;

    // Only this set is extended in memory. Tile 1 is copied to 29 and 57, tile 28 to 56 and 84,
    // and tile 0 is not copied, which gives 85 tiles.
    if (index == 3) {
        std::snprintf(name, sizeof name, "%s tiles", set_name);
        for (int e = 0; e < 2; e++) {
            // The copies must start at fixed indices, so the count has to be 29 before the first
            // round and 57 before the second.
            int expected = RSC_FONT_TILES_HELD + 28 * e;
            if (!rsc_expect_end(r, name, static_cast<size_t>(count), static_cast<size_t>(expected)))
                return -1;
            for (int t = 1; t <= 28; t++) {
                planar_tile& copy = tiles[count++];
                copy.attribute = tiles[t].attribute;
                copy.frame_count = tiles[t].frame_count;
                for (int f = 0; f < copy.frame_count; f++)
                    copy.frames[f] = remap_planes(&tiles[t].frames[f], RSC_FONT_CODES[e]);
            }
        }
    }
    return count;
}

// The first level spans 170072 - 169520 = 552 bytes, so its column count must be 55: 2 + 10 * 55.
// The returned pointer lies inside the file's bytes and is not to be freed.
const uint8_t* rsc_read_level(rsc_reader* r, int level, size_t* cols) {
    char name[32];
    std::snprintf(name, sizeof name, "level %d", level + 1);
    size_t at = RSC_LEVEL_AT[level];
    const uint8_t* head = rsc_bytes(r, name, at, 2);
    if (!head) return nullptr;
    *cols = read16(head);
    const uint8_t* tiles = rsc_bytes(r, name, at + 2, 10 * *cols);
    if (!tiles) return nullptr;
    // The last level has no successor in the table, so the file's own size closes it and trailing
    // bytes are an error.
    size_t end = level + 1 < LEVEL_COUNT ? RSC_LEVEL_AT[level + 1] : r->size;
    if (!rsc_expect_end(r, name, at + 2 + 10 * *cols, end)) return nullptr;
    return tiles;
}
