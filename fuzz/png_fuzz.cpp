// Fuzzes the PNG import: any bytes as a PNG file, into a palette that
// already holds colours, as the manifest walk's later images meet it.
#include <cstdlib>
#include <cstring>

#include "assets/assets.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = write_scratch_file("art.png", data, size);
    palette pal;
    palette_reset(&pal);
    for (int i = 0; i < 200; i++) palette_find_or_add(&pal, uint8_t(i), uint8_t(i * 7), uint8_t(3));
    image img = {nullptr, 1, 1};
    char msg[LOAD_MESSAGE_SIZE];
    bool ok = import_png(&img, path.c_str(), &pal, msg, sizeof msg);
    if (ok) {
        if (!img.pixels || img.width <= 0 || img.height <= 0) fuzz_fault("import_png", "an empty image");
        // Every index is a colour in use or the transparent one.
        for (size_t i = 0; i < size_t(img.width) * size_t(img.height); i++)
            if (img.pixels[i] != TRANSPARENT_INDEX && img.pixels[i] >= pal.colour_count)
                fuzz_fault("import_png", "an index beyond the palette");
    } else if (img.pixels || img.width || img.height || !msg[0]) {
        fuzz_fault("import_png", "a failure that leaves an image or no message");
    }
    std::free(img.pixels);
    return 0;
}
