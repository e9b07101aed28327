// The open assets: this project's own art and levels, drawn in code.
#pragma once

#include "rsc_build.h"

// The cast: sprites 0 to 32 (masked frames), the six projectile frames and the
// ten digits. Fills art->sprites, art->projectiles and art->digits.
void draw_cast(rsc_art* art);

// The world: the six tile sets, the twenty levels and the four pictures.
// Fills art->tile_sets, art->levels and art->pictures.
void draw_world(rsc_art* art);
