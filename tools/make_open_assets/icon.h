// The programs' desktop icon, drawn like the open assets' own art.
#pragma once

#include <cstdint>
#include <vector>

#include "rsc_build.h"

constexpr int ICON_ART_SIZE = 32;  // pixels a side, in EGA colours
constexpr int ICON_SCALE = 4;      // the icon file is 128 by 128

// The hero with the wand raised to fire, on a meadow under the sky, in a
// rounded frame; clear (TRANSPARENT_INDEX) outside the frame.
ega_image draw_icon();
// The icon as RGBA, each art pixel a `scale` by `scale` block of its EGA
// colour, clear pixels fully transparent.
std::vector<uint8_t> icon_rgba(const ega_image& icon, int scale);
