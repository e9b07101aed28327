// A synthetic resource file in TORVEN.RSC's exact layout, its pixels drawn from a seed.
#include "rsc_fixture.h"

#include <algorithm>
#include <cstdio>

// size_sprites relies on two entries: sprite 4 has two frames, with fixed sizes, and sprite 5 has
// one, which takes the remainder.
const uint8_t FIXTURE_SPRITE_FRAMES[33] = {6, 13, 8, 8, 2, 1, 3, 8, 4, 4, 6, 1, 8, 4, 8, 6, 11,
                                           4, 5, 4, 1, 2, 5, 4, 7, 1, 9, 7, 4, 11, 5, 8, 4};
const int FIXTURE_TILES[6] = {47, 44, 19, 29, 37, 51};
const int FIXTURE_TILE_FRAMES[6] = {71, 64, 31, 29, 58, 58};
const int FIXTURE_LEVEL_WIDTHS[20] = {55,  73,  138, 192, 114, 162, 162, 18,  115, 144,
                                      143, 25,  196, 192, 155, 28,  131, 157, 70,  37};
const uint8_t FIXTURE_LEVEL_SETS[20] = {3, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 5, 5, 5, 5};
const int FIXTURE_TILES_AFTER[6] = {47, 44, 19, 85, 37, 51};

namespace {

struct random_bits {
    uint32_t state;
};

// A xorshift step. The state must not be zero, since zero shifts and xors to zero again.
uint32_t next(random_bits* r) {
    uint32_t x = r->state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    r->state = x;
    return x;
}

int below(random_bits* r, int n) { return static_cast<int>(next(r) % static_cast<uint32_t>(n)); }

// Each pixel starts a new run of colour with a chance of one in run_length.
void paint(random_bits* r, ega_image* img, bool masked, int run_length) {
    uint8_t colour = 0;
    // The pixels are walked in one line, so a run goes on across row ends. With a run_length of 1,
    // below returns 0 each time and every pixel draws its own colour.
    for (size_t i = 0; i < img->px.size(); i++) {
        if (i == 0 || below(r, run_length) == 0)
            colour = masked && below(r, 4) == 0 ? TRANSPARENT_INDEX : static_cast<uint8_t>(below(r, 16));
        img->px[i] = colour;
    }
}

struct frame_size {
    int sprite, frame, cols, rows;
};

// Frame sizes of sprites 0 to 32 whose areas add up exactly to the budget.
bool size_sprites(random_bits* r, std::vector<frame_size>* sizes, std::string* why) {
    std::vector<ega_image> counted[33];
    // The images stay empty; the number of frames per sprite is all they tell the budget.
    for (int s = 0; s < 33; s++) counted[s].resize(FIXTURE_SPRITE_FRAMES[s]);
    int left = rsc_sprite_area_budget(counted);
    for (int s = 0; s < 33; s++)
        for (int f = 0; f < FIXTURE_SPRITE_FRAMES[s]; f++) {
            // Braces evaluate their items left to right, so the columns are drawn before the rows
            // and a seed gives the same sizes with each compiler.
            frame_size z = {s, f, 1 + below(r, 4), 4 + below(r, 17)};
            // Sprite 4 shows a strip of unequal frames; sprite 5's one frame
            // takes up what the others leave.
            if (s == 4) z = f == 0 ? frame_size{4, 0, 3, 20} : frame_size{4, 1, 2, 30};
            if (s == 5) z = {5, 0, 1, 1};
            left -= z.cols * z.rows;
            sizes->push_back(z);
        }
    // The first pass lets frames grow to 60 rows, the second to 200. A frame of 4 columns with 50
    // bytes left gains at most 12 rows and leaves 2 bytes; a negative remainder adds nothing.
    for (int pass = 0; pass < 2; pass++)
        for (frame_size& z : *sizes) {
            if (z.sprite == 4 || z.sprite == 5) continue;
            int room = (pass == 0 ? 60 : 200) - z.rows;
            int grow = std::max(0, std::min(room, left / z.cols));
            z.rows += grow;
            left -= grow * z.cols;
        }
    // Sprite 5 is one column wide, so each added row takes exactly one byte of the remainder. It
    // starts at 1 row, and the bound below 200 keeps it at 200 rows or fewer.
    for (frame_size& z : *sizes)
        if (z.sprite == 5 && left > 0 && left < 200) z.rows += left, left = 0;
    if (left != 0) {
        *why = "the sprite frames do not fill the sprite region";
        return false;
    }
    return true;
}

}  // namespace

bool make_fixture(uint32_t seed, rsc_art* art, std::vector<uint8_t>* bytes, std::string* why,
                  int run_length) {
    random_bits r = {seed * 2654435761u + 1};
    // The six areas add up to 80 bytes; with a 4-byte header, a mask and four planes each they
    // fill 6 * 4 + 5 * 80 = 424 bytes, exactly 0x51b to 0x6c3.
    static const int projectile[6][2] = {{2, 8}, {1, 8}, {2, 8}, {1, 16}, {3, 4}, {2, 6}};
    for (int p = 0; p < 6; p++) {
        art->projectiles[p] = make_ega_image(projectile[p][0], projectile[p][1], 0);
        paint(&r, &art->projectiles[p], true, run_length);
    }
    std::vector<frame_size> sizes;
    if (!size_sprites(&r, &sizes, why)) return false;
    for (auto& s : art->sprites) s.clear();
    for (const frame_size& z : sizes) {
        art->sprites[z.sprite].push_back(make_ega_image(z.cols, z.rows, 0));
        paint(&r, &art->sprites[z.sprite].back(), true, run_length);
    }
    for (auto& d : art->digits) {
        d = make_ega_image(2, 16, 0);
        paint(&r, &d, false, run_length);
    }
    for (int t = 0; t < 6; t++) {
        std::vector<rsc_tile>& set = art->tile_sets[t];
        set.assign(static_cast<size_t>(FIXTURE_TILES[t]), rsc_tile{});
        std::vector<int> frames(set.size(), 1);
        // Tile set 0 deals out 71 - 47 = 24 extra frames. A tile already at 4 costs a draw but no
        // frame, so the loop can end only while the total stays within four per tile.
        for (int extra = FIXTURE_TILE_FRAMES[t] - FIXTURE_TILES[t]; extra > 0;) {
            int i = below(&r, FIXTURE_TILES[t]);
            if (frames[i] < 4) frames[i]++, extra--;
        }
        for (size_t i = 0; i < set.size(); i++) {
            set[i].attribute = static_cast<uint8_t>(below(&r, 256));
            for (int f = 0; f < frames[i]; f++) {
                set[i].frames.push_back(make_ega_image(2, 16, 0));
                paint(&r, &set[i].frames.back(), false, run_length);
            }
        }
    }
    for (auto& p : art->pictures) {
        p = make_ega_image(24, 160, 0);
        paint(&r, &p, false, run_length);
    }
    for (int l = 0; l < 20; l++) {
        level_map& m = art->levels[l];
        m = level_map{};
        m.width = FIXTURE_LEVEL_WIDTHS[l];
        // A level may use tile numbers that exist only after the recolouring: set 3 offers 85 here
        // although it stores 29.
        int tiles = FIXTURE_TILES_AFTER[FIXTURE_LEVEL_SETS[l]];
        for (int i = 0; i < m.width * MAP_ROWS; i++) m.tiles[i] = static_cast<uint8_t>(below(&r, tiles));
    }
    return build_rsc(*art, bytes, why);
}

bool write_bytes(const char* path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close runs first, even after a short write, so the file is not left open. Its own
    // failure counts too, as buffered bytes may be written only then.
    return std::fclose(f) == 0 && written;
}
