// The twenty levels of the open assets, drawn as rows of characters: each
// character stands for a tile of the level's set (see the legends below).
#include <cstring>
#include <iterator>

#include "base/check.h"
#include "open_art.h"
#include "tiles.h"
#include "world_art.h"

namespace {

// ---- legends ----------------------------------------------------------------
// Shared by every set but the lobby's: ' ' background, ':' background variant,
// '#' ground (the edge on top, fill below, end pieces where the set has them),
// '%' the ground edge variant, 'B' wall block, '=' platform, '^' deadly,
// '*' and '+' the two decorations. Each set adds its own characters.

struct legend_entry {
    // The key, compared exactly, so case matters. It must be unique within its set and differ from
    // the characters of COMMON_LEGEND: legend_tile takes the first match and searches the common
    // legend first, so a repeated character would hide the later entry. '#' and '%' cannot be keys
    // either, as lay_out_level sends them to ground_tile before any legend is consulted.
    char ch;
    // Index of the tile within the level's own set. It ends up in one byte of the map, so it must
    // lie in 0 to 255, which lay_out_level checks.
    int tile;
};

// What differs from set to set when rows become tiles. The low tile numbers are not listed here
// because the code takes them to have the same role in every set but the lobby's: 0 to 9 are
// background, ground edge, ground fill, wall block, platform, deadly, the two decorations, the
// ground edge variant and the background variant. A new set has to keep that order, or the shared
// characters would draw the wrong tiles.
struct tile_set_style {
    // Points at one of the constant arrays below and owns nothing. It may be null only together
    // with a count of 0, as for the lobby.
    const legend_entry* legend;
    // Bounds the search in legend_tile, since the pointer has lost the array's size.
    int legend_count;
    // Used for an uncovered '#' with ground on its right and none on its left. With -1 the plain
    // edge, tile 1, is drawn instead.
    int ground_left;   // ground edge ending on its left, or -1
    // The mirror case: ground on its left and none on its right.
    int ground_right;  // ground edge ending on its right, or -1
    // Replaces tile 2 at places worked out from column and row, so the same map gives the same
    // sprinkling at each build.
    int fill_variant;  // sprinkled into the fill now and then, or -1
};

// Searched before the set's own legend, so these characters cannot be given another meaning by a
// set. '#' and '%' are absent on purpose: their tile depends on the neighbours, and ground_tile
// chooses among 1, 2, 8 and the end pieces.
constexpr legend_entry COMMON_LEGEND[] = {
    {' ', 0}, {':', 9}, {'B', 3}, {'=', 4}, {'^', 5}, {'*', 6}, {'+', 7},
};

// A backslash is written twice in the rows but is one character, so "/nn\\" covers four columns,
// and a row that holds one looks longer in the source than its neighbours while strlen still
// agrees with the width. Water takes two characters, '~' for the surface and 'w' for what lies
// below. Neither is ground, so the banks beside the surface get the grass end pieces. A tree crown
// is a two by two group: '(' and ')' directly above '{' and '}'.
constexpr legend_entry MEADOW_LEGEND[] = {
    {'L', MEADOW_CLOUD_LEFT}, {'C', MEADOW_CLOUD_MID},   {'R', MEADOW_CLOUD_RIGHT},
    {'/', MEADOW_HILL_LEFT},  {'\\', MEADOW_HILL_RIGHT}, {'n', MEADOW_HILL_TOP},
    {'k', MEADOW_BRICK},      {'c', MEADOW_CRATE},       {'p', MEADOW_PILLAR},
    {'[', MEADOW_PLANK_LEFT}, {']', MEADOW_PLANK_RIGHT}, {'~', MEADOW_WATER_TOP},
    {'w', MEADOW_WATER},      {'t', MEADOW_TRUNK},       {'(', MEADOW_CROWN_TL},
    {')', MEADOW_CROWN_TR},   {'{', MEADOW_CROWN_BL},    {'}', MEADOW_CROWN_BR},
    {'f', MEADOW_FENCE},      {'s', MEADOW_SIGNPOST},    {'g', MEADOW_TALL_GRASS},
    {'u', MEADOW_BLUEBELLS},  {'y', MEADOW_BUTTERFLY},   {'l', MEADOW_LADDER},
    {'-', MEADOW_BRIDGE},     {'m', MEADOW_MUSHROOM},    {'o', MEADOW_BOULDER},
    {'P', MEADOW_PENNANT},    {'S', MEADOW_SUN},         {'v', MEADOW_BIRD},
    {'|', MEADOW_WATERFALL},  {'z', MEADOW_SPLASH},      {'e', MEADOW_REEDS},
    {';', MEADOW_HILLS_DARK},
};

// A character belongs to its set: 'w' is lava here, water in the meadow and a window in the
// castle, so rows cannot be moved to a level of another set unchanged. The rails 'R' stand in the
// floor row in place of ground. The floor on either side of them therefore takes its end pieces,
// and the '#' below them counts as uncovered and shows the floor edge, not fill.
constexpr legend_entry CAVE_LEGEND[] = {
    {'p', CAVE_POST},       {'b', CAVE_BEAM},        {'l', CAVE_LANTERN},
    {'T', CAVE_TORCH},      {'~', CAVE_LAVA_TOP},    {'w', CAVE_LAVA},
    {'d', CAVE_DRIP},       {'R', CAVE_RAILS},       {'c', CAVE_CART},
    {'x', CAVE_CRATE},      {'o', CAVE_ORE},         {'k', CAVE_BRICK},
    {'H', CAVE_LADDER},     {'h', CAVE_CHAIN},       {'C', CAVE_CEILING},
    {'m', CAVE_STALAGMITE}, {'g', CAVE_GLOWCAPS},    {'q', CAVE_POOL},
    {'G', CAVE_WALL_GEMS},  {'j', CAVE_BONES},       {'-', CAVE_SCAFFOLD},
    {'X', CAVE_BRACE},      {'_', CAVE_PASSAGE},     {'@', CAVE_BARRIER},
    {'I', CAVE_GATE},       {'v', CAVE_SPIKES_DOWN}, {'r', CAVE_BRIDGE},
    {'W', CAVE_COBWEB},     {'O', CAVE_BARREL},      {'a', CAVE_BATS},
    {'L', CAVE_GLOW},       {'P', CAVE_PILLAR},
};

// This set has no end pieces, so the ground beside a pit keeps the plain edge. Where '^' or 'v'
// takes the place of ground in the floor row, the '#' in the row below is uncovered and shows an
// edge as well, which gives the pit a visible bottom.
constexpr legend_entry CASTLE_LEGEND[] = {
    {'w', CASTLE_WINDOW},     {'P', CASTLE_PILLAR},     {'h', CASTLE_CHAIN},
    {'v', CASTLE_SPIKES},     {'G', CASTLE_PORTCULLIS}, {'M', CASTLE_BATTLEMENT},
    {'c', CASTLE_CHANDELIER}, {'s', CASTLE_SHIELD},     {'Z', CASTLE_BRAZIER},
};

// Trees are stacked by hand from the top: 'C' canopy, 'c' its lower edge, 't' for each row of
// trunk and 'T' for the base, which stands on the ground row. A lily pad 'o' replaces a cell of
// the swamp's surface, as in "~o~o~", while the row below stays 'w' throughout. The bog 'q' is one
// row deep with ground under it, and that ground shows its moss edge because bog does not cover
// it.
constexpr legend_entry FOREST_LEGEND[] = {
    {'t', FOREST_TRUNK},      {'T', FOREST_TRUNK_BASE}, {'C', FOREST_CANOPY},
    {'~', FOREST_SWAMP_TOP},  {'w', FOREST_SWAMP},      {'v', FOREST_THORNS},
    {'e', FOREST_REEDS},      {'y', FOREST_FIREFLIES},  {'o', FOREST_LILYPAD},
    {'S', FOREST_STUMP},      {'-', FOREST_ROPE_BRIDGE}, {'V', FOREST_VINE},
    {'H', FOREST_HUT_WALL},   {'R', FOREST_HUT_ROOF},   {'W', FOREST_HUT_WINDOW},
    {'K', FOREST_STONE},      {'i', FOREST_WISP},       {'m', FOREST_HANGING_MOSS},
    {'O', FOREST_OWL},        {'|', FOREST_WATERFALL},  {'x', FOREST_WEB},
    {'g', FOREST_GLOWCAP},    {'_', FOREST_PLANK},      {'q', FOREST_BOG},
    {'P', FOREST_TOTEM},      {'c', FOREST_CANOPY_EDGE},
};

// Upper and lower case of one letter often differ in kind here: 'z' is lightning and 'Z' a
// brazier, 'h' a chain ledge and 'H' a ladder. The void 'V' fills a gap in both floor rows. It is
// not ground, so the floor's upper row ends in the left and right pieces at its brinks, while the
// lower row, covered by the upper one, stays fill right up to the gap.
constexpr legend_entry TOWER_LEGEND[] = {
    {'w', TOWER_WINDOW},       {'P', TOWER_PILLAR},      {'A', TOWER_PILLAR_CAP},
    {'U', TOWER_PILLAR_BASE},  {'L', TOWER_CLOUD_LEFT},  {'C', TOWER_CLOUD_MID},
    {'R', TOWER_CLOUD_RIGHT},  {'-', TOWER_CLOUD_LEDGE}, {'z', TOWER_LIGHTNING},
    {'Z', TOWER_BRAZIER},      {'g', TOWER_GARGOYLE},    {'b', TOWER_BANNER},
    {'M', TOWER_BATTLEMENT},   {'I', TOWER_PLATE},       {'O', TOWER_RIVET_BLOCK},
    {'_', TOWER_GRATE_LEDGE},  {'H', TOWER_LADDER},      {'p', TOWER_PIPE_ACROSS},
    {'q', TOWER_PIPE_DOWN},    {'G', TOWER_GEAR},        {'m', TOWER_MOON},
    {'v', TOWER_SPIKES_DOWN},  {'o', TOWER_ORB},         {'(', TOWER_ARCH_LEFT},
    {')', TOWER_ARCH_RIGHT},   {'n', TOWER_ARCH_TOP},    {'F', TOWER_FLOAT_BLOCK},
    {'k', TOWER_WALL_CRACKED}, {'/', TOWER_ROOF_LEFT},   {'\\', TOWER_ROOF_RIGHT},
    {'Y', TOWER_ROOF_TOP},     {'X', TOWER_SKULL_BLOCK}, {'s', TOWER_STATUE},
    {'W', TOWER_WINDOW_LIT},   {'D', TOWER_DARK_BLOCK},  {'h', TOWER_CHAIN_LEDGE},
    {'V', TOWER_VOID},         {'r', TOWER_RUNE_STONE},  {';', TOWER_DEEP_SKY},
    {'c', TOWER_CHAIN},
};

// The parameter is a reference to the array, so its size is still part of its type and std::size
// can read it. Taken by value, the array would decay to a pointer and this would not compile. The
// count therefore follows the legend by itself when entries are added or removed.
constexpr int count(const auto& legend) { return static_cast<int>(std::size(legend)); }

// Indexed by the set number that draw_world takes from LEVEL_TILE_SETS, so the order is fixed:
// meadow, cave, castle, lobby, forest, tower. Entry 3 has to remain the lobby, because
// lay_out_level tests for that number and handles the set without a legend; the entry only keeps
// the later ones in their places.
const tile_set_style STYLES[6] = {
    {MEADOW_LEGEND, count(MEADOW_LEGEND), MEADOW_GRASS_LEFT, MEADOW_GRASS_RIGHT, MEADOW_EARTH_ROOTS},
    {CAVE_LEGEND, count(CAVE_LEGEND), CAVE_FLOOR_LEFT, CAVE_FLOOR_RIGHT, -1},
    {CASTLE_LEGEND, count(CASTLE_LEGEND), -1, -1, -1},
    {nullptr, 0, -1, -1, -1},  // the lobby: floor and letters only
    {FOREST_LEGEND, count(FOREST_LEGEND), FOREST_MOSS_LEFT, FOREST_MOSS_RIGHT, -1},
    {TOWER_LEGEND, count(TOWER_LEGEND), TOWER_FLOOR_LEFT, TOWER_FLOOR_RIGHT, -1},
};

// Each level: its rows of characters, top row first, one character per tile column.
const char* const LEVEL_ROWS[LEVEL_COUNT][MAP_ROWS] = {
    // Level 1 (55 columns): the lobby: the doors to play, to the high scores and out.
    {
        "#######################################################",
        "#                                                      ",
        "#                 ###                   ##             ",
        "#                                                      ",
        "#            ####                                      ",
        "#      ##                                              ",
        "#     ####                                             ",
        "#    ######                                            ",
        "#######################################################",
        "#######################################################",
    },
    // Level 2 (73 columns): meadow: the first steps, a weapon in a hollow.
    {
        "        S                                                                ",
        "                    LCR                                                  ",
        "                                             LCCR                        ",
        "                                                                         ",
        "             ()                                   [=]         ()         ",
        "      /n\\    {}    /nn\\    [==]       /n\\        /n\\          {}         ",
        "     /:::\\   t    /::::\\             /:::\\  B   ffff\\m        tn\\        ",
        " *+     s   gt          ##   u+  ^     *g*  B  ######### o    t  *u*g s  ",
        "#########   #######~~~###########  #####################~~~~#############",
        "###################www###########  #####################wwww#############",
    },
    // Level 3 (138 columns): meadow under open sky, where the clouds drift.
    {
        "                                                                                                                                          ",
        "                                                                                                                                          ",
        "                                                                                                                                          ",
        "                                   [==]                                                                                                   ",
        "                              [=]()                              ()                                                                       ",
        "   /nn\\                 [==]\\    {}               /nn\\           {}           /nn\\  B               /nn\\  [==]            /nn[=]          ",
        "  /::::\\     o          /:::##   t               /::::\\          t           /###:\\ B       [=] [] /::::\\                /::::\\           ",
        "  *g  ##         +u ###   * ##   t       g*+ e    e   ^    #### *t            ###   B  ff               ##      *u  ^   ####    g+*    s  ",
        "###########~~~~~#############################------####################~~~##################    ##########~~~~############################",
        "###########wwwww#############################      ####################www##################    ##########wwww############################",
    },
    // Level 4 (192 columns): lowlands: flames on the mounds, a tall perch at the end.
    {
        "          LCR                                                                                                           LR                        ()                                            ",
        "                                                            LCCR                                                                                  {}                           LCR              ",
        "                                                                                                                                                   [==]                                         ",
        "                                                                                                                                                [=]                                             ",
        "                                                                                                                                                                                                ",
        "          /nn\\                          /nn\\                          /nn\\                          /nn\\                          /nn\\       [==]               /nn\\                            ",
        "         /:::######         [=]        /::::\\            [==]        /::::\\                        o::::\\       [===]            /::::\\                        /::[=]    [====]                 ",
        " *+          ######                 c                           ######          [=]     [==]       # #              ##                    ###            c                             +*g   s  ",
        "###### g*   ########u+g    ~~~~  * ^#    #### g*u    #### m    #######  *+*           ffff      ##~#~#~ *u  ^^      ##     g+      ^      ### *g       cc#       ~~~~ u*  ^^^        ###########",
        "###########################wwww################################################      #############w#w#w##########################################################wwww###########################",
    },
    // Level 5 (114 columns): the first caves: lava, a rope bridge and three pistons.
    {
        "##################################################################################################################",
        "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC      CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
        "   *  d   *           *v  *                         *  *                v*                      * d *             ",
        "                                          ====                                                                    ",
        "                                                                     ====                                         ",
        "                       ====           ===                                                                         ",
        "  T                           =                   T               ==       pbbbp  ====    T       l        l   T  ",
        "      g   ##O       ##             ##          x       ^^^   j             p c p        +    gm              x    ",
        "##############~~~############~~~############################rrrrr##########RRRRR#~~~~~~############        #######",
        "##############www############www############################     ################wwwwww###########################",
    },
    // Level 6 (162 columns): deep mine: high shafts open to the dark.
    {
        "################################################################################          ##########          ####################################################",
        "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC          CCCCCCCCCC        W CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC      CCCCCC",
        "           v  v           *  *                                                      ====                ====                                  *                   ",
        "                                                                                        a                                                              ====       ",
        "           ====           ====                                                    ==                  ==                                                          ",
        "                                                                                                                          ==                 ====   ==            ",
        "  T      ==      r     ==            x  pbbbbbp        l    l   ==  ==   T      ==                  ==             T   ==                                    T    ",
        "    m                           ^^  xx  p  c  p                            O               ^^^                  x             gm  ^^       ##      ##          O  ",
        "################~~~~####################RRRRRRR##rrrr####  ####~~~~~~~##########################~~~###################     #######################################",
        "################wwww#############################    ##########wwwwwww##########################www###################     #######################################",
    },
    // Level 7 (162 columns): the lava works: spikes, pools and a climb.
    {
        "###################################################################################################################################################       ########",
        "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC       CCCCCCCC",
        "            *vv*                                                                                                              *  *                   ===          ",
        "                                                                                                                                                  ==              ",
        "                                                                                                                                                                  ",
        "                                                                                                     ==                       ====              ==                ",
        "   T        ====           l     T              pbbbp    O==  ====     ==    T        l      l   ==     ==    T                                              T    ",
        "      x  ##             ^                       p c p   OO  ^^^^^^^             gm                          x     ^^        ##               ##             ######",
        "#################~~~~#############    ##rrrrrr##RRRRR#################~~~~##############    ####~~~~~~~~############################~~~###########################",
        "#################wwww###################      ########################wwww######################wwwwwwww############################www###########################",
    },
    // Level 8 (18 columns): the hopping boss's den; the rubble opens when it dies.
    {
        "##################",
        "CCCCCCCCCCCCCCC###",
        "  * d *  d *   ###",
        "               ###",
        "               ###",
        "               C##",
        "        ===     @@",
        "##             @@@",
        "##   j T    g  ___",
        "##################",
    },
    // Level 9 (115 columns): castle gate: fire pits and battlements.
    {
        "###################################################################################################################",
        "###::::        ::::        ::::::      ::::        ::::        ::::        ::::        ::::        ::::        ::::",
        "#w#::::   + s +::::        ::::   w    ::::        ::::  +  +  ::::   w  w ::::   s    ::::        :::+ w +    ::::",
        "###::::        ::::        ::::        ::::        ::::        ::::        ::::        ::::        ::::        ::::",
        "###::::        ::::        ::::        ::::        ::::        ::::        ::::        :::: ==     ::::       ====:",
        "###:::*        ::::        ::====   *  ::::        ::::   *    ==::        ::::        ::::        *:::        ::*:",
        "   ::::        ::::  MM    ==::        : ::       ==:::        ::::     ====:::MM      :::==       ::::    ==  ::::",
        "                     BB                        vv    vv              B         BB                                  ",
        "    #############^^^#####################    #################^^^^###################^^^#####vvv###################",
        "###################################################################################################################",
    },
    // Level 10 (144 columns): the great hall: a pacer to bounce on, a gallery above.
    {
        "################################################################################################################################################",
        "   ::::        ::::        ::::        :::: c      ::::c      c::::   c    ::::        ::::        ::::        ::::        ::::        ::::     ",
        "   ::::       w::::        ::+ s +     ::::        ::::        ::::        ::::        :::w  w     :::: +      ::::        :s::        :::w     ",
        "   ::::  ====  ::::        ::::        ::::        ::::        ::::        ::::        ::::        ::::        ::::        ::::        ::::     ",
        "   :::==       ::::        ::::        ::::       ===========================::        ::::        ::::        :::: ==     ::::        ::::     ",
        "   ::::        :*::        ::::       B::::      B ::::        ::::        ::::       ==:::        ::::        ::::        :::*        :::: *   ",
        "   ===:        ::::        BB::    === ::::        ::::     *  :::: *      :::: ==     ::::        ::B:        :===        ::::        ::::     ",
        "                          BBB                             v       vv      v                         BB                            B             ",
        "####################^^^##################vvvvv######################################^^^^####     ###########vvv########^^^###########vv#########",
        "################################################################################################################################################",
    },
    // Level 11 (143 columns): the leaping pit.
    {
        "##################################        #####################################################################################################",
        "   ::::        ::::        ::::           :        ::::        ::::        ::::        ::::        ::::        ::::        ::::        ::::    ",
        "   ::::      w ::::        + s +   ====::::        :::: w w    ::::   +    ::::        ::::        :w::        ::::        ::::s       ::::w   ",
        "   :::: ====   ::::        ::::        ::::        ::::        ::::        ::::        ::::        ::::        ::::        ::::        ::::    ",
        "   ::::        ::::        ::::  ==    ::::        ::::        ::::        ::::        ::::  ===   ::::     ====:::        ::::        ::::    ",
        "   :==:        :::: *      ::::        ::::  *     ::::      ==::::        ::::   *    ::::        ::::        :::*  ==    ::::        :*::    ",
        "   ::::        ::::        :::==       ::==        ::::        :::: BB    =::=:        ::===       ::::  ==    ::::        ::::        ::::    ",
        "  BB           BBBB                            vv                  BBB                                                   vv       BBBB         ",
        "######################^^^###########    ###########    #####^^^^##########    #######vvv########^^^##################    ######################",
        "####################################    ##################################    #######################################    ######################",
    },
    // Level 12 (25 columns): the bobbing boss's hall.
    {
        "#########################",
        "   :::: c      :::c      ",
        "   ::::      w ::::    w ",
        "   ::==        ::::      ",
        "   ::::        ::::   +  ",
        " *===::        ::::*     ",
        "   ::::        ::::      ",
        "      Z                  ",
        "#########################",
        "#########################",
    },
    // Level 13 (196 columns): the swamp forest: the shelter of droppers, the key at the far end.
    {
        "CCCCCC       CCC          RRRRRRRRR          CCC                                            CCC                CCC                                           CCC                              CCC   ",
        "cccccc       ccc          t       t          ccc                 CCC                        ccc                ccc                CCC                        ccc              CCC             ccc   ",
        "              t           t       t  m   m    t                  ccc                         t                  t                 ccc                         t               ccc              t    ",
        "              t           t       t           t                   t     __                   t                  t    i             t                          t                t               t    ",
        "              t           t       t           t                   t                          t                  t                  t                          t                t               t    ",
        "              t           t       t           t                   t  ___                     t                  t                  t                          t                t               t    ",
        "           y  t           t g    gt           t  ___              t             y            t      __          t  --------        t      __                  t           ___  t             y t    ",
        "    #### e    T         #############    v    T     e         vv  T                 S   ###  T           v  e   T             vv   T  g         ####  e       T        vv      T  y       S    T    ",
        "#################~~~##################   ##############~o~o~################qqq#################~~o~~~#############        ##############qqqq############   #####~o~~################qqq############",
        "#################www##################   ##############wwwww####################################wwwwww#############        ######################################wwww###############################",
    },
    // Level 14 (192 columns): the wood of doors.
    {
        "  CCC                               CCC                                                CCC                                          CCC                                            CCC          ",
        "  ccc                               ccc                     CCC                        ccc                     CCC                  ccc                      CCC                   ccc          ",
        "   t                                 t                      ccc                         t                      ccc                   t                       ccc                    t           ",
        "   t                                 t                       t                          t     ___               t                    t                        t                     t      ____ ",
        "   t                           ____  t                       t                          t ___                   t                    t                        t                     t    __     ",
        "   t       RRRR                      t                       t                          t                       t                    t        RRRR            t                     t           ",
        "   t       t  t y           __       t   __     S            t              y           t            ____       t      _____  ____   t        t  t   BB       t              __     t __        ",
        "   T   e   t  t         v            T         SS            T  vv                      T   g               v   T   e                T   vv   t  t gSBB       T          v          T           ",
        "###################~~~##################qqqq###########    #########~o~o~#######-----##########qqq#~~~~~~##############     ##qqqq######################    ######~o~~##########qqq#############",
        "###################www##############################################wwwww#######     ##############wwwwww##############     ######################################wwww##########################",
    },
    // Level 15 (155 columns): the high canopy.
    {
        "      CCC                         CCC                                   CCC                                          CCC                                   ",
        "      ccc                         ccc                        ____       ccc                  CCC                     ccc               CCC                 ",
        "       t                           t                       __            t                   ccc                      t                ccc                 ",
        "       t           ____            t                               ===   t       ===          t===                    t                 t                  ",
        "       t        __                 t                     __              t===           ===   t                       t                 t                  ",
        "       t                           t                                     t                    t        ___            t           RRRR  t                  ",
        "       t     __                    t    __             __                t    __              t                   y   t           HWWH  t    __       y    ",
        "   e   T                vv         T         S                vv vg      T                e   T      #        v       T          SHHHH  T         g        ",
        "##########~~~###############-----######qqqq#####~o~o~########################     qqqqq###########~~~#~~~~o##############-----##############qqq############",
        "##########www###############     ###############wwwww########################     ################www#wwww###############     #############################",
    },
    // Level 16 (28 columns): the cannon clearing.
    {
        "CCCCCCCCCCCCCCCCCCCCCCCCCCCC",
        "cccccccccccccccccccccccccccc",
        "                            ",
        "                     i      ",
        "                            ",
        "                            ",
        "   ___           y          ",
        "  e        S       g      e ",
        "############################",
        "############################",
    },
    // Level 17 (131 columns): the tower gates.
    {
        "                                                                                                                                   ",
        "  mMMMMMM                *         MMMMMMMM                     MMMMMM          *                                            *     ",
        "   ::::::   *                      :::::::: *                   ::::::                              *                              ",
        "   :w  w:                          :b  b  b       LCR           :W  W:                         LCCR                 ====           ",
        "   ::::::                          ::::::::                 ====::::::                                            ==               ",
        "   ::::::                    =     :Z::::Z:                     ::::::       F                                                     ",
        "   ::::::       __         g       ::::::::            _  ==    ::::::              _                hh         ==                 ",
        "   ::::::   ^^                 ^   ::::::::   zz                ::::::   ^^               zz               ^             g         ",
        "#######################VVV############################VVVV######################VVV#################VVVV####################VVV####",
        "#######################VVV############################VVVV######################VVV#################VVVV####################VVV####",
    },
    // Level 18 (157 columns): the battlements: the lower door wants the key, the upper the companion.
    {
        "                                                                                                                                                     MMMMMM  ",
        "   m                          *                                         MMMMMMMMM              *                                                     :b  b:  ",
        "          *                                                 *           :::::::::                                       *                            ::::::  ",
        "                             F                   LCCR                   :b w w b:    ____                                                            ::::::  ",
        "                                                                        :::::::::                            LCR                                     ######  ",
        "                                      ____                        hh    :::::::::  __                                                             __ ::::::  ",
        "                 ____                                    __             :::::::::              hh         __            _____ ___                    Z::::Z  ",
        "        ^^              zz          #       ^^               zz                  ##        ^         zz                                 ^^   __ __   ::::::  ",
        "#############VVV############VVVV####################VVV#################         #############VVVV###############VVV###     ^    z    ######         ::::::  ",
        "#############VVV############VVVV####################VVV#######################################VVVV###############VVV#########################################",
    },
    // Level 19 (70 columns): the inner keep: the companion waits below.
    {
        "######################################################################",
        "::w:::::::::::::::::::b:::::::::::::::G:::::::::::::::::::::::::::::::",
        ":::::::b:::::::::::::::::::::Z::::Z::::::::::w::::::::::::::s::::W::::",
        "::____::::::::::::::::::::::::::::::::::::::::::::::____::::::::::::::",
        "::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::",
        "::::::::__:::::::::::::::::########:::::::::::::::__::::::::::::::::::",
        "::::::::::::::::::__::::::::::::::::::__:____:::::::::::::::::__::::::",
        ":::::::::::__:::::::::::__::o::::o::::::::::::::__::::::::::::::::::::",
        "::::::::::::::^^:::::zz::::::::::::::VVV::::::^^:::::::::::zz:::::::::",
        "######################################################################",
    },
    // Level 20 (37 columns): the final boss's spire.
    {
        "                                    O",
        " m          *                    LCRO",
        "     *                              O",
        "                    *               O",
        "                                    O",
        "                          __        O",
        "                 __                 O",
        "   g                   ___  __      O",
        "           ^^        zz             O",
        "#####################################",
    },
};

// Each level's width, which the resource file's layout fixes.
constexpr int LEVEL_WIDTHS[LEVEL_COUNT] = {
    55, 73, 138, 192, 114, 162, 162, 18, 115, 144, 143, 25, 196, 192, 155, 28, 131, 157, 70, 37,
};

// ---- signs ------------------------------------------------------------------
// Words of letter tiles on level 1, written in reading order; they are laid
// out last letter leftmost, as the game's text is.

struct sign {
    // Since the word is laid out reversed, this is the column of its last letter. The first letter
    // lands at col + n - 1 for a word of n letters and spaces, and that column must still be
    // inside the level.
    int col;  // leftmost tile column
    // Counted from 0 at the top. It has to stay below MAP_ROWS: the map is stored column by
    // column, so a larger row would land in the next column.
    int row;
    // An offset, added to the letter's tile number: each colour is a further run of letter tiles
    // in the same order.
    int colour;  // 0 light cyan, LOBBY_YELLOW or LOBBY_WHITE
    // Stored in reading order, first letter first, whatever order an editor shows it in. put_sign
    // has room for 32 letters and spaces and reads no further.
    const char* word;  // Hebrew letters in UTF-8, spaces between words
};

// The signs replace the tiles under them, so the places must be free in the rows of level 1. The
// greeting has twelve characters with its space and fills columns 25 to 36. The last sign has six
// letters and fills 49 to 54, the final column of the 55, so one more letter there would fail the
// CHECK in put_sign.
const sign LOBBY_SIGNS[] = {
    {25, 2, LOBBY_WHITE, "ברוכים הבאים"},  // welcome
    {31, 5, LOBBY_YELLOW, "שחק"},         // play
    {37, 5, LOBBY_WHITE, "שיאים"},        // records
    {45, 5, 0, "יציאה"},                  // exit
    {49, 3, LOBBY_YELLOW, "בהצלחה"},      // good luck, on the way out
};

// Hebrew letters U+05D0 to U+05EA take code page 862's order, so the letter
// index is the code point's distance from alef; -1 stands for a space.
int read_letters(const char* word, int* letters, int room) {
    // Counts the entries written, and is returned as the length. No end mark is stored in
    // `letters`, so the caller must use this count.
    int n = 0;
    // Plain char may be signed, and the byte 0xD7 would then read as a negative number and not
    // equal 0xD7 in the test below. Unsigned bytes make the comparison and the subtraction come
    // out the same on every platform.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(word);
    // Stops at the end of the word or when the array is full, whichever comes first. A word longer
    // than `room` is cut after that many entries without an error.
    while (*p && n < room) {
        // A space is one byte in UTF-8 and a letter two, so it is taken first and with its own
        // step.
        if (*p == ' ') {
            letters[n++] = -1;
            p++;
            continue;
        }
        // In UTF-8 the letters U+05D0 to U+05EA are the byte 0xD7 followed by 0x90 to 0xAA. Other
        // text, such as Latin letters, digits, punctuation or vowel points, is refused here, since
        // no letter index exists for it. Looking at p[1] is within the string: p[0] is not the end
        // mark, so at worst p[1] is.
        CHECK(p[0] == 0xD7 && p[1] >= 0x90 && p[1] <= 0xAA);
        // The result runs from 0 to 26, final letter forms included. The word for play is stored
        // as D7 A9, D7 97, D7 A7 and gives 25, 7, 23.
        letters[n++] = p[1] - 0x90;
        p += 2;
    }
    return n;
}

// Writes one word over tiles that are already in place, so the level must have been laid out
// before; lay_out_level clears the whole map and would wipe the sign. Letters are tiles of the
// lobby's set, and on a level of another set the same numbers would show unrelated tiles.
void put_sign(level_map* map, const sign& s) {
    int letters[32];
    int n = read_letters(s.word, letters, 32);
    for (int i = 0; i < n; i++) {
        // Walks the word from its end while the column grows, so it reads from right to left on
        // the screen. The word for play, 25, 7, 23 at column 31, puts 23 in column 31, 7 in column
        // 32 and 25, the first letter, in column 33.
        int letter = letters[n - 1 - i];
        int col = s.col + i;
        // Guards the right side only; `col` and `row` come from the table above and are expected
        // to be in range. A letter past the width would lie in columns that are not part of the
        // level.
        CHECK(col < map->width);
        // Tiles are stored column by column, MAP_ROWS to each, the same layout that lay_out_level
        // uses. A space writes the lobby's black tile rather than skipping the cell, so whatever
        // the rows had between two words is cleared too.
        map->tiles[col * MAP_ROWS + s.row] =
            static_cast<uint8_t>(letter < 0 ? LOBBY_BLACK : LOBBY_ALEF + letter + s.colour);
    }
}

// ---- turning rows into tiles ------------------------------------------------

bool is_ground(char ch) { return ch == '#' || ch == '%'; }

// Looks up a neighbour by column and row, although the rows are indexed row first.
char at(const char* const rows[MAP_ROWS], int width, int col, int row) {
    // Outside the level reads as background, which is not ground. ground_tile does not rely on
    // this at the borders: it tests for them before it calls, because there the outside must count
    // as more ground, not as a gap.
    if (col < 0 || col >= width || row < 0 || row >= MAP_ROWS) return ' ';
    return rows[row][col];
}

// Turns a character other than ground into its tile. Both legends are short, so a plain search
// from the front will do, and the order of the two loops gives the common characters priority over
// the set's own.
int legend_tile(const tile_set_style& style, char ch) {
    for (const legend_entry& e : COMMON_LEGEND)
        if (e.ch == ch) return e.tile;
    // With a count of 0 the loop ends at once, so a null legend is not touched.
    for (int i = 0; i < style.legend_count; i++)
        if (style.legend[i].ch == ch) return style.legend[i].tile;
    // An unknown character has no fallback tile. The -1 fails the CHECK in lay_out_level, so a
    // mistyped character, or one that belongs to another set, stops the tool instead of drawing a
    // wrong tile.
    return -1;
}

// Ground shows its edge where nothing solid lies above it, with end pieces
// where it stops on either side; below the edge it is fill, now and then
// sprinkled with the set's fill variant.
int ground_tile(const tile_set_style& style, const char* const rows[MAP_ROWS], int width,
                int col, int row) {
    // Either '#' or '%', since the caller has tested with is_ground. The difference matters only
    // where the cell is uncovered: below other ground both give the same fill.
    char ch = rows[row][col];
    // The top row counts as covered, so a ceiling of '#' in row 0 is plain fill and grows no grass
    // or floor edge. Below that only ground covers ground: a block 'B', a platform or a decoration
    // standing on it leaves the edge showing.
    bool covered = row == 0 || is_ground(at(rows, width, col, row - 1));
    if (covered) {
        // As 7 and 11 have no common factor, each row has one such column in every eleven, and the
        // 3 shifts them from row to row. In row 9 they are columns 4, 15, 26 and so on: 4 * 7 + 9
        // * 3 = 55, which 11 divides.
        bool sprinkle = style.fill_variant >= 0 && (col * 7 + row * 3) % 11 == 0;
        return sprinkle ? style.fill_variant : 2;
    }
    // Decided before the end pieces, so a '%' keeps the variant edge even where the ground stops
    // beside it.
    if (ch == '%') return 8;
    // The level's own border is not an open side: ground in column 0 is treated as running on to
    // the left, so no end piece appears at the edge of the map.
    bool open_left = col > 0 && !is_ground(at(rows, width, col - 1, row));
    // Row 8 of level 2 begins with nine '#', three spaces and more '#'. Column 8 has ground on its
    // left and a space on its right and becomes the right end, and column 12 becomes the left end.
    // Whatever is not ground opens a side, so the '#' in column 18, next to the water, is a right
    // end too.
    bool open_right = col < width - 1 && !is_ground(at(rows, width, col + 1, row));
    // An end piece closes one side only. A mound two columns wide is a left and a right end side
    // by side, but a single '#' with gaps on both sides matches neither test and falls through to
    // the plain edge.
    if (open_left && !open_right && style.ground_left >= 0) return style.ground_left;
    if (open_right && !open_left && style.ground_right >= 0) return style.ground_right;
    // The plain edge also serves the sets that have -1 for their end pieces.
    return 1;
}

// Fills one level's map from its rows. `level` counts from 0, so the rows marked Level 1 are index
// 0, and `set` chooses the style. Ground goes to ground_tile, which looks at the characters around
// it, and the rest to legend_tile. Neighbours are read from the rows and not from the map, so the
// order in which cells are filled does not affect the result.
void lay_out_level(int level, int set, level_map* map) {
    const char* const* rows = LEVEL_ROWS[level];
    const tile_set_style& style = STYLES[set];
    int width = LEVEL_WIDTHS[level];
    // The whole map is cleared first, so what the rows do not fill is 0 and the output does not
    // depend on what was in memory. The width has to be set after this, or it would be lost.
    // Clearing by bytes requires level_map to stay a plain structure without members that need
    // construction.
    std::memset(map, 0, sizeof *map);
    map->width = width;
    for (int r = 0; r < MAP_ROWS; r++) {
        // The rows and LEVEL_WIDTHS are kept by hand and must agree. The check comes before the
        // row is read, because a shorter row would be read past its end; the row above, which
        // ground_tile also reads, passed it one round earlier.
        CHECK(static_cast<int>(std::strlen(rows[r])) == width);
        for (int c = 0; c < width; c++) {
            char ch = rows[r][c];
            // The lobby has no legend and no edges: '#' is its ground tile, and every other
            // character becomes black without a lookup. A mistyped character is therefore not
            // caught on that level, unlike on those of the other sets.
            int tile;
            if (set == 3)
                tile = ch == '#' ? LOBBY_GROUND : LOBBY_BLACK;
            else if (is_ground(ch))
                tile = ground_tile(style, rows, width, c, r);
            else
                tile = legend_tile(style, ch);
            // Catches the -1 of an unknown character before the cast, which would turn it into
            // tile 255. It also holds the tile numbers of the legends to what one byte can store.
            CHECK(tile >= 0 && tile < 256);
            // The rows are read across but stored down: column 8, row 8 goes to index 8 * MAP_ROWS
            // + 8. put_sign computes the same index, so the two must change together.
            map->tiles[c * MAP_ROWS + r] = static_cast<uint8_t>(tile);
        }
    }
}

}  // namespace

// Fills the world's part of `art`: tile sets, pictures and levels. The maps hold only tile
// numbers, so they and the drawn sets must agree on the numbering, which both sides take from the
// named tile constants.
void draw_world(rsc_art* art) {
    draw_tile_sets(art);
    draw_pictures(art);
    // One index serves the rows, the widths, the set numbers and the finished maps, so a level
    // inserted or moved in one of these tables must be moved in all of them.
    for (int level = 0; level < LEVEL_COUNT; level++)
        lay_out_level(level, LEVEL_TILE_SETS[level], &art->levels[level]);
    // The signs come last because laying out a level clears its map. Index 0 is the lobby, the
    // level whose set has the letter tiles.
    for (const sign& s : LOBBY_SIGNS) put_sign(&art->levels[0], s);
}
