// The shared palette and the import of PNG files into indexed images.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/assets.h"
#include "assets/png_codec.h"

// Turns decoded PNG pixels into one palette index each, with every imported image drawing on the
// palette the caller passes in. That palette starts with the colours listed here and grows as
// pixels bring in new ones, so an index given out earlier keeps its colour. palette_reset has to
// run before the first import, because the search relies on colour_count.
const uint8_t EGA_RGB[EGA_COLOURS][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

void palette_reset(palette* pal) {
    std::memset(pal, 0, sizeof *pal);
    std::memcpy(pal->rgb, EGA_RGB, sizeof EGA_RGB);
    pal->colour_count = EGA_COLOURS;
}

// Only an exact match reuses an entry. A full palette still finds the colours it holds; a new
// colour then gives -1 and changes nothing.
int palette_find_or_add(palette* pal, uint8_t r, uint8_t g, uint8_t b) {
    for (int i = 0; i < pal->colour_count; i++) {
        const uint8_t* c = pal->rgb[i];
        if (c[0] == r && c[1] == g && c[2] == b) return i;
    }
    if (pal->colour_count >= MAX_COLOURS) return -1;
    int index = pal->colour_count++;
    pal->rgb[index][0] = r;
    pal->rgb[index][1] = g;
    pal->rgb[index][2] = b;
    return index;
}

// The old img->pixels is overwritten, not freed, so pass an image that owns no buffer. On failure
// the image stays empty, but colours added before the bad pixel remain in the palette.
bool import_png(image* img, const char* path, palette* pal, char* msg, size_t size) {
    img->pixels = nullptr;
    img->width = 0;
    img->height = 0;

    int width = 0, height = 0;
    const char* why = nullptr;
    uint8_t* rgba = png_decode_rgba(path, &width, &height, &why);
    if (!rgba) {
        std::snprintf(msg, size, "%s: cannot load this PNG (%s)", path, why ? why : "unknown reason");
        return false;
    }
    size_t count = (size_t)width * (size_t)height;
    uint8_t* indices = (uint8_t*)std::malloc(count);
    if (!indices) {
        png_free(rgba);
        std::snprintf(msg, size, "%s: %s", path, "out of memory");
        return false;
    }

    // A run of one colour is looked up once.
    const char* reason = nullptr;
    // The zeroed last colour equals black, so without this flag a leading black pixel would skip
    // its lookup.
    bool have_last = false;
    uint8_t last_r = 0, last_g = 0, last_b = 0;
    uint8_t last_index = 0;
    for (size_t i = 0; i < count; i++) {
        const uint8_t* p = rgba + 4 * i;
        // The colour under a fully transparent pixel is ignored and takes no palette entry.
        if (p[3] == 0) {
            indices[i] = TRANSPARENT_INDEX;
        } else if (p[3] == 255) {
            if (!have_last || p[0] != last_r || p[1] != last_g || p[2] != last_b) {
                int found = palette_find_or_add(pal, p[0], p[1], p[2]);
                if (found < 0) {
                    reason = "takes the art over the limit of 255 different colours in all images together";
                    break;
                }
                have_last = true;
                last_r = p[0];
                last_g = p[1];
                last_b = p[2];
                last_index = (uint8_t)found;
            }
            indices[i] = last_index;
        } else {
            reason = "has partly transparent pixels; use only fully opaque or fully transparent ones";
            break;
        }
    }
    png_free(rgba);
    if (reason) {
        std::free(indices);
        std::snprintf(msg, size, "%s: %s", path, reason);
        return false;
    }
    img->pixels = indices;
    img->width = width;
    img->height = height;
    return true;
}
