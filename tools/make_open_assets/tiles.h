// The six tile sets of the open assets: what each tile number shows, and its attribute.
#pragma once

#include <cstdint>

// Attributes: 1 solid, 4 platform (blocks only a fall), 5 deadly, 0 plain.
constexpr uint8_t TA_PLAIN = 0;
constexpr uint8_t TA_SOLID = 1;
constexpr uint8_t TA_PLATFORM = 4;
constexpr uint8_t TA_DEADLY = 5;

// Every set but the lobby's shares the roles of tiles 0 to 9:
// 0 background, 1 ground surface, 2 ground fill, 3 wall block, 4 platform,
// 5 deadly, 6 and 7 decorations, 8 ground surface variant, 9 background variant.
// "On sky", "on rock" and so on name the background a decoration is painted on:
// place it where that background tile would stand.

// --- Tile set 1 (index 0), levels 2 to 4: meadow and hills under open sky ----
constexpr int MEADOW_TILES = 47;
constexpr int MEADOW_SKY = 0;             // plain light blue sky                       attr 0
constexpr int MEADOW_GRASS = 1;           // grass edge over earth, sky above           attr 1
constexpr int MEADOW_EARTH = 2;           // brown earth with pebbles                   attr 1
constexpr int MEADOW_STONE = 3;           // grey dressed stone block                   attr 1
constexpr int MEADOW_PLANK = 4;           // wooden plank ledge on sky                  attr 4
constexpr int MEADOW_THORNS = 5;          // bramble of thorns on sky                   attr 5
constexpr int MEADOW_FLOWERS = 6;         // red and yellow flowers on sky, 2 frames    attr 0
constexpr int MEADOW_BUSH = 7;            // round green bush on sky                    attr 0
constexpr int MEADOW_GRASS_DAISY = 8;     // grass edge with daisies                    attr 1
constexpr int MEADOW_HILLS = 9;           // distant hill, dithered green (backdrop)    attr 0
constexpr int MEADOW_CLOUD_LEFT = 10;     // left end of a white cloud on sky           attr 0
constexpr int MEADOW_CLOUD_MID = 11;      // middle of a cloud on sky                   attr 0
constexpr int MEADOW_CLOUD_RIGHT = 12;    // right end of a cloud on sky                attr 0
constexpr int MEADOW_HILL_LEFT = 13;      // distant hill rising to the right, on sky   attr 0
constexpr int MEADOW_HILL_RIGHT = 14;     // distant hill falling to the right, on sky  attr 0
constexpr int MEADOW_HILL_TOP = 15;       // rounded top of a distant hill, on sky      attr 0
constexpr int MEADOW_GRASS_LEFT = 16;     // grass edge, left end (sky to its left)     attr 1
constexpr int MEADOW_GRASS_RIGHT = 17;    // grass edge, right end (sky to its right)   attr 1
constexpr int MEADOW_EARTH_ROOTS = 18;    // earth with roots and stones                attr 1
constexpr int MEADOW_BRICK = 19;          // red brick block                            attr 1
constexpr int MEADOW_CRATE = 20;          // wooden crate                               attr 1
constexpr int MEADOW_PILLAR = 21;         // stone column section                       attr 1
constexpr int MEADOW_PLANK_LEFT = 22;     // plank ledge, left end with bracket, on sky attr 4
constexpr int MEADOW_PLANK_RIGHT = 23;    // plank ledge, right end with bracket, on sky attr 4
constexpr int MEADOW_WATER_TOP = 24;      // pond surface with waves, on sky, 4 frames  attr 5
constexpr int MEADOW_WATER = 25;          // deep pond water, 2 frames                  attr 5
constexpr int MEADOW_TRUNK = 26;          // tree trunk on sky                          attr 0
constexpr int MEADOW_CROWN_TL = 27;       // tree crown, top left quarter, on sky       attr 0
constexpr int MEADOW_CROWN_TR = 28;       // tree crown, top right quarter, on sky      attr 0
constexpr int MEADOW_CROWN_BL = 29;       // tree crown, bottom left; put MEADOW_TRUNK below attr 0
constexpr int MEADOW_CROWN_BR = 30;       // tree crown, bottom right, sky below     attr 0
constexpr int MEADOW_FENCE = 31;          // wooden fence on sky                        attr 0
constexpr int MEADOW_SIGNPOST = 32;       // signpost pointing right, on sky            attr 0
constexpr int MEADOW_TALL_GRASS = 33;     // tall grass swaying, on sky, 2 frames       attr 0
constexpr int MEADOW_BLUEBELLS = 34;      // blue flowers nodding, on sky, 2 frames     attr 0
constexpr int MEADOW_BUTTERFLY = 35;      // butterfly fluttering, on sky, 4 frames     attr 0
constexpr int MEADOW_LADDER = 36;         // wooden ladder on sky (decoration only)     attr 0
constexpr int MEADOW_BRIDGE = 37;         // rope bridge on sky                         attr 4
constexpr int MEADOW_MUSHROOM = 38;       // red spotted mushroom on sky                attr 0
constexpr int MEADOW_BOULDER = 39;        // round boulder on sky                       attr 1
constexpr int MEADOW_PENNANT = 40;        // pennant on a pole waving, on sky, 4 frames attr 0
constexpr int MEADOW_SUN = 41;            // the sun on sky, rays shimmering, 2 frames  attr 0
constexpr int MEADOW_BIRD = 42;           // small bird flapping, on sky, 4 frames      attr 0
constexpr int MEADOW_WATERFALL = 43;      // falling water, 4 frames                    attr 0
constexpr int MEADOW_SPLASH = 44;         // foot of the waterfall, foam, 4 frames      attr 5
constexpr int MEADOW_REEDS = 45;          // reeds and cattails on sky, 2 frames        attr 0
constexpr int MEADOW_HILLS_DARK = 46;     // distant hill, darker dither (backdrop)     attr 0

// --- Tile set 2 (index 1), levels 5 to 8: caves and mine ---------------------
constexpr int CAVE_TILES = 44;
constexpr int CAVE_DARK = 0;              // cave darkness, near black                  attr 0
constexpr int CAVE_FLOOR = 1;             // rock floor edge, darkness above            attr 1
constexpr int CAVE_ROCK = 2;              // solid rock fill                            attr 1
constexpr int CAVE_BLOCK = 3;             // hewn stone block                           attr 1
constexpr int CAVE_TIMBER = 4;            // timber ledge on darkness                   attr 4
constexpr int CAVE_SPIKES = 5;            // sharp stalagmite spikes on darkness        attr 5
constexpr int CAVE_STALACTITE = 6;        // stalactites hanging from the top edge      attr 0
constexpr int CAVE_CRYSTALS = 7;          // cyan crystals sparkling, 4 frames          attr 0
constexpr int CAVE_FLOOR_MOSS = 8;        // rock floor edge with moss                  attr 1
constexpr int CAVE_WALL = 9;              // rough cave wall texture (backdrop)         attr 0
constexpr int CAVE_POST = 10;             // mine timber post on darkness               attr 0
constexpr int CAVE_BEAM = 11;             // mine cross beam on darkness                attr 0
constexpr int CAVE_LANTERN = 12;          // hanging lantern, 2 frames                  attr 0
constexpr int CAVE_TORCH = 13;            // wall torch burning, 4 frames               attr 0
constexpr int CAVE_LAVA_TOP = 14;         // lava surface bubbling, 4 frames            attr 5
constexpr int CAVE_LAVA = 15;             // deep lava, 2 frames                        attr 5
constexpr int CAVE_DRIP = 16;             // water dripping from the top, 4 frames      attr 0
constexpr int CAVE_RAILS = 17;            // floor edge with mine rails                 attr 1
constexpr int CAVE_CART = 18;             // mine cart with ore                         attr 1
constexpr int CAVE_CRATE = 19;            // wooden crate                               attr 1
constexpr int CAVE_ORE = 20;              // rock with gold ore                         attr 1
constexpr int CAVE_BRICK = 21;            // mine brick lining                          attr 1
constexpr int CAVE_LADDER = 22;           // ladder on darkness (decoration only)       attr 0
constexpr int CAVE_CHAIN = 23;            // hanging chain on darkness                  attr 0
constexpr int CAVE_FLOOR_LEFT = 24;       // rock floor, left end (darkness left)       attr 1
constexpr int CAVE_FLOOR_RIGHT = 25;      // rock floor, right end (darkness right)     attr 1
constexpr int CAVE_CEILING = 26;          // rock ceiling, rough lower edge             attr 1
constexpr int CAVE_STALAGMITE = 27;       // blunt stalagmite on darkness               attr 0
constexpr int CAVE_GLOWCAPS = 28;         // glowing mushrooms, 2 frames                attr 0
constexpr int CAVE_POOL = 29;             // poisoned pool surface, 3 frames            attr 5
constexpr int CAVE_WALL_GEMS = 30;        // cave wall with glinting gems, 2 frames     attr 0
constexpr int CAVE_BONES = 31;            // skull and bones on darkness                attr 0
constexpr int CAVE_SCAFFOLD = 32;         // scaffold platform with braces              attr 4
constexpr int CAVE_BRACE = 33;            // crossed scaffold braces on darkness        attr 0
constexpr int CAVE_PASSAGE = 34;          // open passage: darkness with rubble specks  attr 0
constexpr int CAVE_BARRIER = 35;          // rubble barrier of piled boulders           attr 1
constexpr int CAVE_GATE = 36;             // iron bar gate                              attr 1
constexpr int CAVE_SPIKES_DOWN = 37;      // spikes hanging from the top edge           attr 5
constexpr int CAVE_BRIDGE = 38;           // rope and plank bridge                      attr 4
constexpr int CAVE_COBWEB = 39;           // cobweb in a corner                         attr 0
constexpr int CAVE_BARREL = 40;           // wooden barrel                              attr 1
constexpr int CAVE_BATS = 41;             // bats roosting, wings twitching, 2 frames   attr 0
constexpr int CAVE_GLOW = 42;             // daylight glow through a crack, 2 frames    attr 0
constexpr int CAVE_PILLAR = 43;           // natural rock column                        attr 1

// --- Tile set 3 (index 2), levels 9 to 12: castle ---------------------------
constexpr int CASTLE_TILES = 19;
constexpr int CASTLE_HALL = 0;            // dim hall wall, dark grey stones            attr 0
constexpr int CASTLE_FLOOR = 1;           // flagstone floor edge                       attr 1
constexpr int CASTLE_FILL = 2;            // masonry fill                               attr 1
constexpr int CASTLE_BLOCK = 3;           // large light stone block                    attr 1
constexpr int CASTLE_LEDGE = 4;           // stone ledge on corbels, on hall wall       attr 4
constexpr int CASTLE_FIRE = 5;            // fire pit flames, 4 frames                  attr 5
constexpr int CASTLE_TORCH = 6;           // wall torch burning, 4 frames               attr 0
constexpr int CASTLE_BANNER = 7;          // red banner stirring, 3 frames              attr 0
constexpr int CASTLE_CARPET = 8;          // floor edge with red carpet                 attr 1
constexpr int CASTLE_BRICKS = 9;          // hall wall of small bricks (backdrop)       attr 0
constexpr int CASTLE_WINDOW = 10;         // arched window, stars twinkling, 2 frames   attr 0
constexpr int CASTLE_PILLAR = 11;         // fluted stone pillar                        attr 1
constexpr int CASTLE_CHAIN = 12;          // hanging chain on hall wall                 attr 0
constexpr int CASTLE_SPIKES = 13;         // iron floor spikes on hall wall             attr 5
constexpr int CASTLE_PORTCULLIS = 14;     // portcullis grille (decoration)             attr 0
constexpr int CASTLE_BATTLEMENT = 15;     // crenellated top, hall wall above           attr 1
constexpr int CASTLE_CHANDELIER = 16;     // candle chandelier, 2 frames                attr 0
constexpr int CASTLE_SHIELD = 17;         // heraldic shield on hall wall               attr 0
constexpr int CASTLE_BRAZIER = 18;        // standing brazier with fire, 3 frames       attr 0

// --- Tile set 4 (index 3), level 1 and the font: the lobby -------------------
constexpr int LOBBY_TILES = 29;
constexpr int LOBBY_BLACK = 0;            // black (the font's blank)                   attr 0
constexpr int LOBBY_GROUND = 1;           // grey flagstone floor                       attr 1
constexpr int LOBBY_ALEF = 2;             // letters alef to tav, code page 862 order,  attr 0
constexpr int LOBBY_TAV = 28;             // light cyan on black
// After extraction tiles 29 to 56 repeat tiles 1 to 28 in yellow, and tiles
// 57 to 84 in white; the floor keeps its greys in all three.
constexpr int LOBBY_YELLOW = 28;          // add to tiles 1 to 28
constexpr int LOBBY_WHITE = 56;           // add to tiles 1 to 28

// --- Tile set 5 (index 4), levels 13 to 16: forest and swamp -----------------
constexpr int FOREST_TILES = 37;
constexpr int FOREST_NIGHT = 0;           // night among the trees, dark blue           attr 0
constexpr int FOREST_MOSS = 1;            // mossy ground edge                          attr 1
constexpr int FOREST_SOIL = 2;            // dark soil fill                             attr 1
constexpr int FOREST_LOGS = 3;            // stacked log ends                           attr 1
constexpr int FOREST_BRANCH = 4;          // branch ledge on night                      attr 4
constexpr int FOREST_SWAMP_TOP = 5;       // swamp water surface, 4 frames              attr 5
constexpr int FOREST_FERN = 6;            // fern on night, 2 frames                    attr 0
constexpr int FOREST_TOADSTOOL = 7;       // toadstools on night                        attr 0
constexpr int FOREST_ROOTS = 8;           // ground edge with gnarled roots             attr 1
constexpr int FOREST_FOLIAGE = 9;         // dark foliage (backdrop)                    attr 0
constexpr int FOREST_TRUNK = 10;          // tree trunk on night                        attr 0
constexpr int FOREST_TRUNK_BASE = 11;     // tree trunk foot with roots, on night       attr 0
constexpr int FOREST_CANOPY = 12;         // leafy canopy                               attr 0
constexpr int FOREST_SWAMP = 13;          // deep swamp water, 2 frames                 attr 5
constexpr int FOREST_THORNS = 14;         // thorn bush on night                        attr 5
constexpr int FOREST_REEDS = 15;          // reeds on night, 2 frames                   attr 0
constexpr int FOREST_FIREFLIES = 16;      // fireflies on night, 4 frames               attr 0
constexpr int FOREST_LILYPAD = 17;        // lily pad on swamp surface, 2 frames        attr 4
constexpr int FOREST_STUMP = 18;          // tree stump on night                        attr 1
constexpr int FOREST_ROPE_BRIDGE = 19;    // rope bridge on night                       attr 4
constexpr int FOREST_VINE = 20;           // hanging vine on night (decoration only)    attr 0
constexpr int FOREST_HUT_WALL = 21;       // hut wall of planks                         attr 1
constexpr int FOREST_HUT_ROOF = 22;       // thatched hut roof                          attr 1
constexpr int FOREST_HUT_WINDOW = 23;     // hut window, candle light, 2 frames         attr 0
constexpr int FOREST_STONE = 24;          // mossy stone block                          attr 1
constexpr int FOREST_MOSS_LEFT = 25;      // mossy ground, left end (night left)        attr 1
constexpr int FOREST_MOSS_RIGHT = 26;     // mossy ground, right end (night right)      attr 1
constexpr int FOREST_WISP = 27;           // will-o'-the-wisp on night, 4 frames        attr 0
constexpr int FOREST_HANGING_MOSS = 28;   // moss hanging from the top edge             attr 0
constexpr int FOREST_OWL = 29;            // owl on a branch stub, blinking, 3 frames   attr 0
constexpr int FOREST_WATERFALL = 30;      // falling water, 4 frames                    attr 0
constexpr int FOREST_WEB = 31;            // spider web on night                        attr 0
constexpr int FOREST_GLOWCAP = 32;        // glowing mushroom on night, 2 frames        attr 0
constexpr int FOREST_PLANK = 33;          // plank ledge on night                       attr 4
constexpr int FOREST_BOG = 34;            // bubbling bog, 2 frames                     attr 5
constexpr int FOREST_TOTEM = 35;          // carved wooden post                         attr 1
constexpr int FOREST_CANOPY_EDGE = 36;    // lower fringe of the canopy, on night       attr 0

// --- Tile set 6 (index 5), levels 17 to 20: the dark tower and sky fortress ---
constexpr int TOWER_TILES = 51;
constexpr int TOWER_SKY = 0;              // night sky, black-blue                      attr 0
constexpr int TOWER_FLOOR = 1;            // dark stone floor edge                      attr 1
constexpr int TOWER_FILL = 2;             // dark masonry fill                          attr 1
constexpr int TOWER_BLOCK = 3;            // purple-grey brick block                    attr 1
constexpr int TOWER_GIRDER = 4;           // iron girder ledge on sky                   attr 4
constexpr int TOWER_SPIKES = 5;           // steel spikes on sky                        attr 5
constexpr int TOWER_STARS = 6;            // stars twinkling on sky, 2 frames           attr 0
constexpr int TOWER_CHAIN = 7;            // hanging chain on sky                       attr 0
constexpr int TOWER_GRATE_FLOOR = 8;      // floor edge of iron grating                 attr 1
constexpr int TOWER_WALL = 9;             // inner tower wall (backdrop)                attr 0
constexpr int TOWER_WINDOW = 10;          // arched window with moonlit sky, on wall    attr 0
constexpr int TOWER_PILLAR = 11;          // pillar shaft                               attr 1
constexpr int TOWER_PILLAR_CAP = 12;      // pillar capital                             attr 1
constexpr int TOWER_PILLAR_BASE = 13;     // pillar base                                attr 1
constexpr int TOWER_CLOUD_LEFT = 14;      // grey cloud, left end, on sky               attr 0
constexpr int TOWER_CLOUD_MID = 15;       // grey cloud, middle, on sky                 attr 0
constexpr int TOWER_CLOUD_RIGHT = 16;     // grey cloud, right end, on sky              attr 0
constexpr int TOWER_CLOUD_LEDGE = 17;     // solid-looking cloud bank, on sky           attr 4
constexpr int TOWER_LIGHTNING = 18;       // crackling energy barrier, 4 frames         attr 5
constexpr int TOWER_BRAZIER = 19;         // brazier with violet fire, on wall, 2 frames attr 0
constexpr int TOWER_GARGOYLE = 20;        // gargoyle on sky                            attr 0
constexpr int TOWER_BANNER = 21;          // black and purple banner on wall            attr 0
constexpr int TOWER_BATTLEMENT = 22;      // crenellated top, sky above                 attr 1
constexpr int TOWER_PLATE = 23;           // riveted iron plate                         attr 1
constexpr int TOWER_RIVET_BLOCK = 24;     // iron block with a boss                     attr 1
constexpr int TOWER_GRATE_LEDGE = 25;     // iron grate ledge on sky                    attr 4
constexpr int TOWER_LADDER = 26;          // iron ladder on wall (decoration only)      attr 0
constexpr int TOWER_PIPE_ACROSS = 27;     // pipe running left to right                 attr 1
constexpr int TOWER_PIPE_DOWN = 28;       // pipe running top to bottom                 attr 1
constexpr int TOWER_GEAR = 29;            // turning cog wheel on wall, 2 frames        attr 0
constexpr int TOWER_MOON = 30;            // crescent moon on sky                       attr 0
constexpr int TOWER_SPIKES_DOWN = 31;     // spikes hanging from the top edge, on sky   attr 5
constexpr int TOWER_ORB = 32;             // crystal orb on a stand, on wall            attr 0
constexpr int TOWER_FLOOR_LEFT = 33;      // floor edge, left end (sky left)            attr 1
constexpr int TOWER_FLOOR_RIGHT = 34;     // floor edge, right end (sky right)          attr 1
constexpr int TOWER_ARCH_LEFT = 35;       // left side of an arch, on wall              attr 0
constexpr int TOWER_ARCH_RIGHT = 36;      // right side of an arch, on wall             attr 0
constexpr int TOWER_ARCH_TOP = 37;        // keystone of an arch, on wall               attr 0
constexpr int TOWER_FLOAT_BLOCK = 38;     // floating rune-lit block                    attr 1
constexpr int TOWER_WALL_CRACKED = 39;    // cracked tower wall (backdrop)              attr 0
constexpr int TOWER_ROOF_LEFT = 40;       // roof slope rising to the right, on sky     attr 0
constexpr int TOWER_ROOF_RIGHT = 41;      // roof slope falling to the right, on sky    attr 0
constexpr int TOWER_ROOF_TOP = 42;        // roof spire, on sky                         attr 0
constexpr int TOWER_SKULL_BLOCK = 43;     // stone block carved with a skull            attr 1
constexpr int TOWER_STATUE = 44;          // hooded statue on wall                      attr 0
constexpr int TOWER_WINDOW_LIT = 45;      // lit window on wall                         attr 0
constexpr int TOWER_DARK_BLOCK = 46;      // black basalt block                         attr 1
constexpr int TOWER_CHAIN_LEDGE = 47;     // slab hung on chains, on sky                attr 4
constexpr int TOWER_VOID = 48;            // swirling void pit, 2 frames                attr 5
constexpr int TOWER_RUNE_STONE = 49;      // standing stone with a glowing rune         attr 1
constexpr int TOWER_DEEP_SKY = 50;        // sky with faint far stars (backdrop)        attr 0

// The attribute of every tile, set by set.
constexpr uint8_t MEADOW_ATTRIBUTES[MEADOW_TILES] = {
    0, 1, 1, 1, 4, 5, 0, 0, 1, 0,  // 0-9
    0, 0, 0, 0, 0, 0, 1, 1, 1, 1,  // 10-19
    1, 1, 4, 4, 5, 5, 0, 0, 0, 0,  // 20-29
    0, 0, 0, 0, 0, 0, 0, 4, 0, 1,  // 30-39
    0, 0, 0, 0, 5, 0, 0,           // 40-46
};
constexpr uint8_t CAVE_ATTRIBUTES[CAVE_TILES] = {
    0, 1, 1, 1, 4, 5, 0, 0, 1, 0,  // 0-9
    0, 0, 0, 0, 5, 5, 0, 1, 1, 1,  // 10-19
    1, 1, 0, 0, 1, 1, 1, 0, 0, 5,  // 20-29
    0, 0, 4, 0, 0, 1, 1, 5, 4, 0,  // 30-39
    1, 0, 0, 1,                    // 40-43
};
constexpr uint8_t CASTLE_ATTRIBUTES[CASTLE_TILES] = {
    0, 1, 1, 1, 4, 5, 0, 0, 1, 0,  // 0-9
    0, 1, 0, 5, 0, 1, 0, 0, 0,     // 10-18
};
constexpr uint8_t LOBBY_ATTRIBUTES[LOBBY_TILES] = {
    0, 1, 0, 0, 0, 0, 0, 0, 0, 0,  // 0-9
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 10-19
    0, 0, 0, 0, 0, 0, 0, 0, 0,     // 20-28
};
constexpr uint8_t FOREST_ATTRIBUTES[FOREST_TILES] = {
    0, 1, 1, 1, 4, 5, 0, 0, 1, 0,  // 0-9
    0, 0, 0, 5, 5, 0, 0, 4, 1, 4,  // 10-19
    0, 1, 1, 0, 1, 1, 1, 0, 0, 0,  // 20-29
    0, 0, 0, 4, 5, 1, 0,           // 30-36
};
constexpr uint8_t TOWER_ATTRIBUTES[TOWER_TILES] = {
    0, 1, 1, 1, 4, 5, 0, 0, 1, 0,  // 0-9
    0, 1, 1, 1, 0, 0, 0, 4, 5, 0,  // 10-19
    0, 0, 1, 1, 1, 4, 0, 1, 1, 0,  // 20-29
    0, 5, 0, 1, 1, 0, 0, 0, 1, 0,  // 30-39
    0, 0, 0, 1, 0, 0, 1, 4, 5, 1,  // 40-49
    0,                             // 50
};

// Tile counts and the attribute tables by set index, for code that walks all six.
constexpr int TILE_SET_TILES[6] = {MEADOW_TILES, CAVE_TILES,   CASTLE_TILES,
                                   LOBBY_TILES,  FOREST_TILES, TOWER_TILES};
constexpr const uint8_t* TILE_SET_ATTRIBUTES[6] = {MEADOW_ATTRIBUTES, CAVE_ATTRIBUTES,
                                                   CASTLE_ATTRIBUTES, LOBBY_ATTRIBUTES,
                                                   FOREST_ATTRIBUTES, TOWER_ATTRIBUTES};
// Frames in all, by set index.
constexpr int TILE_SET_FRAMES[6] = {71, 64, 31, 29, 58, 58};
