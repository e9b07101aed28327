// The full screens on virtual time with scripted keys: what each one shows and
// which key ends it, the title's attract sequence frame by frame, the map's
// markers, and the high score name entry and table, read back from the pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/scores.h"
#include "render/scene.h"
#include "render/screens.h"
#include "render/text.h"
#include "test_files.h"
#include "virtual_game.h"
#include "quit_status.h"

namespace {

// Every image of the test art says what it is by its colour.
constexpr uint8_t PICTURE_COLOUR[PICTURE_COUNT] = {21, 22, 23, 24};
constexpr uint8_t MARKER_COLOUR = 40;  // + the frame of sprite 31
// Sprite 1 is filled with 60 and sprite 41 with 61, so a pixel tells which of the lead's two
// sprites was drawn. Its frames share one image and are told apart by address instead.
constexpr uint8_t LEAD_COLOUR = 60;
constexpr uint8_t GLYPH_COLOUR = 100;  // + the tile of the font
constexpr uint8_t DIGIT_COLOUR = 200;  // + the digit
constexpr uint8_t BACKGROUND = 10;
// No image of the test art uses 9, so any pixel of this colour in the name's rows belongs to the
// bar that cursor_place() looks for.
constexpr uint8_t CURSOR = 9;
constexpr int CRAWLER_COLS = 3;
constexpr int MARKER_SIZE = 4;

constexpr uint8_t KEY_C = 46, KEY_D = 32, KEY_T = 20, KEY_W = 17, KEY_5 = 6, KEY_COMMA = 51;

const uint8_t* page_of(const game_state* g, int page) { return g->screen.pages[page]; }
// A page is 200 rows of 320 bytes, one byte per pixel, so (100, 40) is byte 40 * 320 + 100 =
// 12900. Nothing checks the range; callers keep x and y on the page.
uint8_t pixel(const uint8_t* page, int x, int y) { return page[y * 320 + x]; }

// The colour that the test art shows for byte c drawn in text colour `colour`.
uint8_t glyph(uint8_t c, int colour) {
    // Digits look the same in every text colour, so a row's highlight can't be read from its
    // score, only from letters in its name.
    if (c >= '0' && c <= '9') return uint8_t(DIGIT_COLOUR + c - '0');
    // Each text colour has its own run of 28 tiles. Code 0x80 in colour 2 is tile 128 - 126 + 56 =
    // 58 and shows as 158. The highest, 0x9A in colour 2, shows as 184, still below the digits at
    // 200.
    if (c >= 0x80 && c <= 0x9A) return uint8_t(GLYPH_COLOUR + c - 126 + 28 * colour);
    // The space and every other code share tile 0 in all colours, so a blank cell matches whatever
    // colour is asked for.
    return GLYPH_COLOUR;
}

std::vector<uint8_t> glyphs(const std::string& text, int colour) {
    std::vector<uint8_t> out;
    for (char c : text) out.push_back(glyph(uint8_t(c), colour));
    return out;
}

// What n text cells from cell (a, b) show, sampled above the cursor's rows.
std::vector<uint8_t> cells(const uint8_t* page, int a, int b, int n) {
    std::vector<uint8_t> out;
    // Text cells are 16 by 16 and start 16 pixels in from the left and the top. Cell (3, 8) begins
    // at (64, 144) and is sampled at (72, 148), clear of the cursor's rows 157 to 159.
    for (int k = 0; k < n; k++) out.push_back(pixel(page, 16 * a + 16 + 16 * k + 8, 16 * (b + 1) + 4));
    return out;
}

// The name's place (1 to 6) that the bar marks; 0 without a bar, -1 when what
// is there is not one 16 by 3 bar at rows 157 to 159 under a character.
int cursor_place(const uint8_t* page) {
    // The whole strip is searched, not just the expected rows, so that a stray bar or a leftover
    // from an earlier place raises the count and gives -1. Row 158, the middle of the bar,
    // supplies its left and right ends.
    int first = -1, last = -1, count = 0;
    for (int y = 150; y < 176; y++)
        for (int x = 16; x < 208; x++)
            if (pixel(page, x, y) == CURSOR) {
                count++;
                if (y == 158) {
                    if (first < 0) first = x;
                    last = x;
                }
            }
    if (count == 0) return 0;
    // A bar has 16 * 3 = 48 pixels. Place 1 is under text column 3, which starts at x = 64, and
    // each further place is 16 pixels to the right.
    if (count != 48 || first < 64 || last - first != 15 || (first - 64) % 16 != 0) return -1;
    for (int y = 157; y <= 159; y++)
        if (pixel(page, first, y) != CURSOR) return -1;
    // The left edge 64 gives place 1 and 144 gives place 6.
    return (first - 48) / 16;
}

// Taking ints lets codes above 127, such as 153, be listed in braces without a narrowing error
// where char is signed. The cast then keeps the same byte that the game stores.
std::string name_of(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s += char(c);
    return s;
}

// One recorded sprite, with its image told back as sprite and frame numbers.
struct seen {
    uint32_t id;
    int32_t x, y, dx;
    int sprite, frame;  // -1, 0 for the empty frame
};

// Turns a recorded frame pointer back into numbers by finding the sprite whose frames array holds
// it. This works even when several frames share one image or have none, because the address of the
// frame counts and not its picture.
seen read_entry(const asset_set* set, const scene_entry* e) {
    seen out = {e->scene_id, e->x, e->y, e->dx, -1, 0};
    for (int s = 0; s < SPRITE_COUNT; s++) {
        const sprite* sp = &set->sprites[s];
        if (e->frame >= sp->frames && e->frame < sp->frames + sp->frame_count) {
            out.sprite = s;
            // Frame numbers start at 1, as in the game's objects: a pointer to frames[2] is told
            // back as frame 3.
            out.frame = int(e->frame - sp->frames) + 1;
        }
    }
    return out;
}

// The entries of a frame other than the player's second sprite, which belongs
// to the player's drawing.
std::vector<seen> read_scene(const asset_set* set, const scene* s) {
    std::vector<seen> out;
    for (int i = 0; i < s->sprite_count; i++)
        if (s->sprites[i].scene_id != SCENE_PLAYER_SECOND) out.push_back(read_entry(set, &s->sprites[i]));
    return out;
}

// Returns the first entry with this id, or nullptr. The pointer goes into the vector passed in, so
// that vector must outlive it. SCENE_NONE can occur twice in a frame, which is why the decorations
// are collected by a loop instead.
const seen* find_id(const std::vector<seen>& frame, uint32_t id) {
    for (const seen& s : frame)
        if (s.id == id) return &s;
    return nullptr;
}

// Handed to record_attract() through the game's user_data. With key_at_call left at 0 no key is
// pressed from here, because the count is already 1 when it is first compared; the test then ends
// the title by its script.
struct attract_log {
    int calls = 0;
    int key_at_call = 0;
    std::vector<std::vector<seen>> frames;
};

// The tick wait of frame n sees the scene of frame n - 1 as the newest.
bool record_attract(game_state* g, int mode, void* user) {
    auto* log = static_cast<attract_log*>(user);
    EXPECT_EQ(mode, 1);
    // At the first tick wait nothing has been drawn yet, so there is no scene to read. The last
    // frame has no later wait either, which leaves it to the caller to add if it is wanted.
    if (scene_count(&g->scenes) > 0) log->frames.push_back(read_scene(g->assets, scene_recent(&g->scenes, 0)));
    // Pressing the key from the hook ties the end of the title to a count of frames and not to a
    // time, so a run has an exact length.
    if (++log->calls == log->key_at_call) key_press(&g->keyboard, KEY_ENTER);
    return false;
}

struct key_wait_log {
    std::vector<std::vector<uint8_t>> shown;  // page 0 at each key wait
    std::vector<std::vector<uint8_t>> hidden;  // page 1
};

// Copies both pages whole at each wait for a key, since the screens draw over them afterwards. The
// checks can then run when the screen has ended and look back at every step.
void record_key_wait(game_state* g, void* user) {
    auto* log = static_cast<key_wait_log*>(user);
    log->shown.emplace_back(page_of(g, 0), page_of(g, 0) + PAGE_BYTES);
    log->hidden.emplace_back(page_of(g, 1), page_of(g, 1) + PAGE_BYTES);
}

// The fixture for test art: each image is one flat colour that names it, so a few pixels are
// enough to tell what was drawn where. A test scripts its keys, calls start_at(), runs one screen
// to its end and then reads the pages, the last frame presented or a log filled by a hook.
struct screens : virtual_game {
    temp_folder folder;
    // Declared after folder because members are initialised in that order and the path comes from
    // the folder. It stays a member because the game keeps a bare pointer to its characters.
    std::string score_file = folder.file("score.dat");
    std::vector<uint8_t> last_present;

    void SetUp() override {
        virtual_game::SetUp();
        asset_set* set = art.set.get();
        for (int p = 0; p < PICTURE_COUNT; p++)
            set->pictures[p] = add_image(&art, PICTURE_W, PICTURE_H, [=](int, int) { return PICTURE_COLOUR[p]; });
        // Markers and decorations: 4 by 4, with a hole in the corner that the
        // masked blit must leave alone.
        sprite* marks = &set->sprites[31];
        marks->frame_count = 8;
        // Frames 1 to 8 show as 41 to 48. The hole leaves 15 visible pixels a marker, which the
        // map test multiplies out to count them.
        for (int f = 1; f <= 8; f++) {
            marks->frames[f - 1].view = add_image(&art, MARKER_SIZE, MARKER_SIZE, [=](int x, int y) {
                return x == 3 && y == 3 ? uint8_t(TRANSPARENT_INDEX) : uint8_t(MARKER_COLOUR + f);
            });
            marks->frames[f - 1].cols = 1;
        }
        // All 13 frames of a sprite share one 8 by 8 image, so the left edge of its colour in a
        // row of pixels is the lead's position whatever its pose.
        for (int s : {1, 41}) {
            set->sprites[s].frame_count = 13;
            image_view lead = add_image(&art, 8, 8, [=](int, int) { return uint8_t(LEAD_COLOUR + (s == 41)); });
            for (int f = 0; f < 13; f++) set->sprites[s].frames[f] = {lead, 0, 0, 1, 8};
        }
        // The other actors draw nothing: their frames are told apart by place.
        for (int s : {0, 3, 10, 14, 19, 35, 42, 43}) set->sprites[s].frame_count = 6;
        set->sprites[SPRITE_FINAL_BOSS].frame_count = 3;
        // The crawler is recorded by its right edge, so the width of its frames enters its x even
        // though it has no picture.
        for (int f = 0; f < 3; f++) set->sprites[SPRITE_FINAL_BOSS].frames[f].cols = CRAWLER_COLS;
        tile_set* font = &set->tile_sets[FONT_TILE_SET];
        font->tile_count = MAX_TILES;
        // glyph() picks tiles 0 to 84 for text colours 0 to 2. Filling the whole set gives a
        // wrongly chosen tile a colour too, which then fails the comparison.
        for (int t = 0; t < MAX_TILES; t++) {
            font->tiles[t].frame_count = 1;
            font->tiles[t].frames[0] = add_image(&art, 16, 16, [=](int, int) { return uint8_t(GLYPH_COLOUR + t); });
        }
        for (int d = 0; d < DIGIT_COUNT; d++)
            set->digits[d].view = add_image(&art, 16, 16, [=](int, int) { return uint8_t(DIGIT_COLOUR + d); });

        g->score_path = score_file.c_str();
        default_high_scores(g->high_scores);
        // Notes the time of each frame and keeps a copy of the latest, because the buffer is lent
        // for the call. A test that installs its own on_present replaces this one, and
        // last_present is then no longer filled.
        host.on_present = [this](const uint8_t* f) {
            shown.push_back(host.elapsed());
            last_present.assign(f, f + PAGE_BYTES);
        };
    }

    // Adds a press and its release 20 ms later to the script. Presses 50 ms apart therefore don't
    // overlap. The calls must come before the screen is run.
    void tap(uint32_t at, uint8_t code) {
        key(at, code, true);
        key(at + 20, code, false);
    }

    // Runs the title until the key pressed at tick wait `key_at_call`; returns
    // every frame drawn, the last one included.
    std::vector<std::vector<seen>> run_attract(int key_at_call) {
        attract_log log;
        log.key_at_call = key_at_call;
        g->tick_hook = record_attract;
        g->user_data = &log;
        // Without smooth drawing the actors stand on whole columns, which lets the tests compare
        // positions exactly.
        g->smooth = 0;
        start_at(0);
        EXPECT_EQ(title_screen(g.get()), KEY_ENTER);
        // The frame after which the key was seen has no later tick wait to record it. With the key
        // at wait 255, the waits give 254 frames, since the first finds none, and this one makes
        // 255.
        log.frames.push_back(read_scene(g->assets, scene_recent(&g->scenes, 0)));
        // The log is a local variable, so the hook that writes to it must be gone before this
        // returns.
        g->tick_hook = nullptr;
        return log.frames;
    }

    // Names of six letters each, so that a row's colour shows in its letters.
    void letter_names(const std::vector<int32_t>& scores) {
        for (int i = 0; i < HIGH_SCORES; i++) {
            // Row 0 gets codes 0x80 to 0x85 and row 7 gets 0x95 to 0x9A, the last code that
            // glyph() shows as a letter. Neighbouring rows share three letters but no two names
            // are equal, so a row out of place is noticed.
            for (int k = 0; k < NAME_LENGTH; k++) g->high_scores[i].name[k] = char(0x80 + 3 * i + k);
            g->high_scores[i].name[NAME_LENGTH] = 0;
            g->high_scores[i].score = scores[size_t(i)];
        }
    }
};

// ---- every screen ----------------------------------------------------------

TEST_F(screens, EveryScreenEndsWithPageZeroShownAndItsKeyKept) {
    // Each case types A at 100 ms, while the screen still scrolls in, and a second key at 600 ms.
    // Which of the two ends up in last_key shows whether the screen drops keys typed during its
    // scroll-in.
    struct {
        const char* name;
        std::function<uint8_t(game_state*)> run;  // the key it returns, or 0
        std::vector<replay_key> script;
        uint8_t key;
        uint8_t colour;  // what page 0's play area shows
        bool ends_in_key_wait;
        std::function<void(const game_state*)> check;
    } cases[] = {
        {"help", [](game_state* s) { help_screen(s); return uint8_t(0); },
         {{100, KEY_A, true}, {120, KEY_A, false}, {600, KEY_B, true}}, KEY_B, PICTURE_COLOUR[PICTURE_HELP], true,
         [](const game_state* s) {
             EXPECT_EQ(s->full_redraw, 1) << "the level comes back by its scroll-in";
             EXPECT_EQ(s->screen.drawing_page, 0);
         }},
        {"map without markers", [](game_state* s) { return map_screen(s, PICTURE_MAP, false); },
         {{100, KEY_A, true}, {120, KEY_A, false}, {600, KEY_B, true}}, KEY_B, PICTURE_COLOUR[PICTURE_MAP], true,
         nullptr},
        {"victory", [](game_state* s) { victory_screen(s); return uint8_t(0); },
         {{100, KEY_A, true}, {120, KEY_A, false}, {600, KEY_B, true}}, KEY_B, PICTURE_COLOUR[PICTURE_VICTORY],
         true,
         [](const game_state* s) {
             EXPECT_EQ(s->level, 1) << "the game starts over";
             EXPECT_EQ(s->screen.drawing_page, 0);
             EXPECT_EQ(s->tune_playing, 1);
             EXPECT_EQ(s->tune_number, TUNE_VICTORY);
         }},
        {"title", [](game_state* s) { return title_screen(s); },
         {{100, KEY_A, true}, {120, KEY_A, false}, {600, KEY_B, true}}, KEY_B, PICTURE_COLOUR[PICTURE_TITLE], false,
         nullptr},
        // Nothing flushes the table's scroll-in: a key typed during it counts.
        {"high score table", [](game_state* s) { high_score_table(s, 0); return uint8_t(0); },
         {{100, KEY_A, true}, {120, KEY_A, false}, {600, KEY_B, true}}, KEY_A, BACKGROUND, true, nullptr},
        {"name entry", [](game_state* s) { enter_high_score(s, 1); return uint8_t(0); },
         {{100, KEY_A, true}, {120, KEY_A, false}, {600, KEY_ENTER, true}, {620, KEY_ENTER, false},
          {900, KEY_B, true}},
         KEY_B, BACKGROUND, true,
         [](const game_state* s) {
             // The entry takes the early A as a letter, Enter ends the name, and B ends the table
             // that follows. That is why this case needs three keys and still expects B.
             EXPECT_EQ(std::string(s->high_scores[0].name), name_of({' ', ' ', ' ', ' ', ' ', 153}))
                 << "the A typed during the scroll-in is the name's last letter";
             EXPECT_EQ(s->tune_number, TUNE_HIGH_SCORE);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one game, so everything an earlier screen may have left is put back
        // first: pages, keys, level, tune and scores.
        g->screen = {};
        // Starting with page 1 both drawn on and shown makes the later check mean something: page
        // 0 can be the visible page only if the screen switched to it.
        set_drawing_page(&g->screen, 1);
        set_visible_page(&g->screen, 1);
        g->keyboard = {};
        g->repeat_key = 0;
        g->last_key = 0;
        // Any level other than 1 would do; the victory case can then see that the level was set
        // back to 1.
        g->level = 20;
        g->sound_on = 1;
        g->tune_playing = 0;
        g->score = 10;
        default_high_scores(g->high_scores);
        host.script = c.script;
        start_at(0);
        uint8_t returned = c.run(g.get());
        EXPECT_EQ(g->screen.visible_page, 0);
        EXPECT_EQ(g->last_key, c.key);
        // A 0 stands for a screen that returns nothing; for those the key is checked through
        // last_key alone.
        if (returned != 0) {
            EXPECT_EQ(returned, c.key);
        }
        EXPECT_FALSE(key_waiting(&g->keyboard));
        // For the high score table this point lies in text row 1, which is blank between the
        // heading in row 0 and the first score in row 2. The name entry ends in the same table, so
        // it expects the background as well.
        EXPECT_EQ(pixel(page_of(g.get(), 0), 100, 40), c.colour);
        if (c.ends_in_key_wait) {
            ASSERT_EQ(last_present.size(), size_t(PAGE_BYTES));
            EXPECT_EQ(std::memcmp(last_present.data(), page_of(g.get(), 0), PAGE_BYTES), 0)
                << "the key wait shows page 0";
        }
        if (c.check) c.check(g.get());
    }
}

TEST_F(screens, AKeyDuringTheTitlesScrollInIsDroppedAndTheNextEndsTheAttract) {
    attract_log log;
    g->tick_hook = record_attract;
    g->user_data = &log;
    tap(100, KEY_A);
    tap(1000, KEY_B);
    start_at(0);
    EXPECT_EQ(title_screen(g.get()), KEY_B);
    EXPECT_EQ(g->last_key, KEY_B);
    // Frames of 110 ms from the end of the scroll-in at 300 ms until the key.
    EXPECT_GE(log.calls, 6);
    // From 300 ms to the key at 1000 ms there are 700 ms, or a little over six frames of 110 ms.
    // The range leaves room for the first wait and the one in which the key is seen.
    EXPECT_LE(log.calls, 9);
    EXPECT_GE(host.elapsed(), 1000u);
    // The key is looked for once a frame, so the title may run on for up to one frame after it,
    // but not for two.
    EXPECT_LT(host.elapsed(), 1120u);
}

// ---- the attract sequence --------------------------------------------------

TEST_F(screens, OneAttractPassIsEightPhasesOf253FramesAlongTheLeadsPath) {
    // The key comes during the tick wait of frame 255, the second of the next pass.
    std::vector<std::vector<seen>> frames = run_attract(255);
    ASSERT_EQ(frames.size(), 255u);

    // The hop repeats every nine frames, indexed by the frame number within the phase. Rows count
    // downwards: the lead rises from 110 to 90 and comes down to 102, then starts again at 110
    // with no frame in between. The pose changes at the top.
    const int hop_y[9] = {110, 102, 96, 92, 90, 90, 92, 96, 102};
    const int hop_pose[9] = {3, 3, 3, 3, 4, 4, 4, 4, 4};
    // The frame counts of the first eight rows add up to 29 + 30 + 29 + 33 + 34 + 37 + 32 + 29 =
    // 253. The ninth row holds the two frames of the next pass and repeats the start of the first,
    // which shows that the sequence loops.
    struct {
        int frames, x0, step, y;  // the lead's column, moving by step, and row (0: hopping)
        std::vector<uint32_t> ids;  // drawing order: walkers back to front, decorations, fliers
    } phases[] = {
        {29, -2, 1, 111, {1, 0, 0, 12, 13, 14}},
        {30, 27, -2, 130, {9, 1, 12, 13, 14}},
        {29, -2, 1, 0, {9, 1, 12, 13, 14}},
        {33, 25, -2, 130, {11, 10, 9, 1, 12, 13, 14}},
        {34, -7, 1, 130, {11, 10, 9, 1, 12, 13, 14}},
        {37, 26, -2, 130, {9, 1, 12, 13, 14}},
        {32, -2, 1, 111, {9, 1, 0, 0, 12, 13, 14}},
        {29, 26, -1, 130, {1, 12, 13, 14}},
        {2, -2, 1, 111, {1, 0, 0, 12, 13, 14}},  // the next pass begins
    };
    size_t at = 0;
    int phase = 1;
    for (auto& p : phases) {
        for (int n = 0; n < p.frames; n++, at++) {
            SCOPED_TRACE("phase " + std::to_string(phase) + " frame " + std::to_string(n));
            const std::vector<seen>& f = frames[at];
            std::vector<uint32_t> ids;
            for (const seen& s : f) ids.push_back(s.id);
            // Compared as a list, so the order counts as well as the set: what is recorded later
            // is drawn on top.
            EXPECT_EQ(ids, p.ids);
            const seen* lead = find_id(f, SCENE_PLAYER);
            ASSERT_NE(lead, nullptr);
            // Positions are columns of 8 pixels. In the first phase the lead goes from -2 * 8 =
            // -16, off the left side, to (-2 + 28) * 8 = 208.
            EXPECT_EQ(lead->x, 8 * (p.x0 + p.step * n));
            EXPECT_EQ(lead->y, p.y ? p.y : hop_y[n % 9]);
            if (!p.y) {
                EXPECT_EQ(lead->frame, hop_pose[n % 9]);
            }
            EXPECT_EQ(lead->dx, 0);
        }
        phase++;
    }
    // Proves that the phases above account for every recorded frame, with none left unchecked.
    EXPECT_EQ(at, 253u + 2u);
}

TEST_F(screens, TheFliersTurnBeforeTheyMoveAndBeatTheirWings) {
    std::vector<std::vector<seen>> frames = run_attract(255);
    ASSERT_EQ(frames.size(), 255u);
    struct start { uint32_t id; int col, row, sprite; } starts[] = {{12, 0, 0, 3}, {13, 12, 70, 42}, {14, 23, 35, 43}};
    // Frame 253 is the first of the second pass, where the fliers must be back at their starting
    // places and on their first wing frame.
    for (size_t pass_start : {size_t(0), size_t(253)})
        for (auto& s : starts) {
            const seen* f = find_id(frames[pass_start], s.id);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->x, 8 * s.col) << s.id << " at " << pass_start;
            EXPECT_EQ(f->y, s.row) << s.id << " at " << pass_start;
            EXPECT_EQ(f->sprite, s.sprite);
            EXPECT_EQ(f->frame, 1);
        }

    int min_col = 99, max_col = -99, min_row = 999, max_row = -999;
    for (uint32_t id : {12u, 13u, 14u}) {
        for (size_t i = 0; i + 1 < frames.size(); i++) {
            // From frame 252 to 253 the fliers jump to their starting places, which is no move of
            // one column and four rows.
            if (i == 252) continue;  // the fliers are placed afresh for the next pass
            const seen* a = find_id(frames[i], id);
            const seen* b = find_id(frames[i + 1], id);
            ASSERT_TRUE(a && b);
            // Both moves are taken from recorded positions: x is in pixels and so divided by 8 to
            // get columns, while y is already the row. Every flier moves diagonally, one column
            // and four rows a frame.
            int col = a->x / 8, row = a->y, dcol = b->x / 8 - col, drow = b->y - row;
            min_col = std::min(min_col, col), max_col = std::max(max_col, col);
            min_row = std::min(min_row, row), max_row = std::max(max_row, row);
            ASSERT_EQ(std::abs(dcol), 1) << id << " frame " << i;
            ASSERT_EQ(std::abs(drow), 4) << id << " frame " << i;
            // Out beyond a turning column or row, the next move goes back in.
            if (col < 1) {
                EXPECT_EQ(dcol, 1) << id << " frame " << i;
            }
            if (col > 22) {
                EXPECT_EQ(dcol, -1) << id << " frame " << i;
            }
            if (row < 10) {
                EXPECT_EQ(drow, 4) << id << " frame " << i;
            }
            if (row >= 70) {
                EXPECT_EQ(drow, -4) << id << " frame " << i;
            }
            // Inside, it keeps its course.
            if (i > 0 && i != 253) {
                const seen* before = find_id(frames[i - 1], id);
                if (col >= 1 && col <= 22) {
                    EXPECT_EQ(dcol, col - before->x / 8) << id << " frame " << i;
                }
                if (row >= 10 && row < 70) {
                    EXPECT_EQ(drow, row - before->y) << id << " frame " << i;
                }
            }
        }
    }
    EXPECT_EQ(min_col, 0);
    EXPECT_EQ(max_col, 23);
    EXPECT_EQ(min_row, 0);
    // The flier from row 0 goes 0, 4, 8 and so on. 68 is still below the turning row 70, so it
    // takes one more step to 72 before it turns; the ones from 70 and 35 get no lower than 70 and
    // 71.
    EXPECT_EQ(max_row, 72);

    // The flier that starts at column 12 heading right turns at 23; its wings
    // start again from the left-facing frames.
    const int cols[17] = {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 22, 21, 20, 19, 18};
    // Frames 1 to 3 face right and 4 to 6 left, each beaten up and down as 1, 2, 3, 2 or 4, 5, 6,
    // 5. At column 23 the flier still shows right-facing frame 2; the turn is seen one frame
    // later, at column 22, with frame 4.
    const int wings[17] = {1, 2, 3, 2, 1, 2, 3, 2, 1, 2, 3, 2, 4, 5, 6, 5, 4};
    for (int n = 0; n < 17; n++) {
        const seen* f = find_id(frames[size_t(n)], 13);
        EXPECT_EQ(f->x, 8 * cols[n]) << n;
        EXPECT_EQ(f->frame, wings[n]) << n;
    }
}

TEST_F(screens, TheCrawlerTheWalkersAndTheDecorations) {
    std::vector<std::vector<seen>> frames = run_attract(255);
    ASSERT_EQ(frames.size(), 255u);
    // Indices of the first frame of a phase: 121 for phase 5, 155 for phase 6 and 192 for phase 7.
    // They follow from the frame counts in the phase table of the pass test and must change along
    // with it.
    const size_t phase5 = 29 + 30 + 29 + 33, phase6 = phase5 + 34, phase7 = phase6 + 37;

    // Four frames move the crawler four columns; it is recorded by its right edge.
    const int crawl_col[9] = {27, 25, 24, 23, 23, 21, 20, 19, 19};
    const int crawl_frame[9] = {1, 2, 3, 2, 1, 2, 3, 2, 1};
    for (int n = 0; n < 9; n++) {
        const seen* c = find_id(frames[phase6 + size_t(n)], 9);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->sprite, SPRITE_FINAL_BOSS);
        EXPECT_EQ(c->frame, crawl_frame[n]) << n;
        EXPECT_EQ(c->x, 8 * (crawl_col[n] + CRAWLER_COLS)) << n;
        // x + dx gives the left edge. In the first frame that is 8 * (27 + 3) - 24 = 216, which is
        // column 27.
        EXPECT_EQ(c->dx, -8 * CRAWLER_COLS) << n;
        EXPECT_EQ(c->y, 80);
    }
    // Phase 5: the lead flickers between its two sprites and the others run
    // two columns a frame.
    for (size_t n = 0; n < 34; n++) {
        const std::vector<seen>& f = frames[phase5 + n];
        EXPECT_EQ(find_id(f, SCENE_PLAYER)->sprite, n % 2 ? SPRITE_PLAYER : SPRITE_PLAYER_INVULNERABLE) << n;
        EXPECT_EQ(find_id(f, 9)->x, 8 * (-6 + 2 * int(n))) << n;
        // Walker 11 keeps four columns ahead of walker 9 throughout, as both start together and
        // move at the same speed.
        EXPECT_EQ(find_id(f, 11)->x, 8 * (-2 + 2 * int(n))) << n;
    }
    // Phase 7: the companion walks with the lead's step of the frame before.
    for (size_t n = 1; n < 32; n++) {
        const seen* c = find_id(frames[phase7 + n], 9);
        EXPECT_EQ(c->sprite, 0);
        EXPECT_EQ(c->frame, find_id(frames[phase7 + n - 1], SCENE_PLAYER)->frame) << n;
        // The lead is at column -2 + n in this phase, so the companion stays three columns behind
        // it.
        EXPECT_EQ(c->x, 8 * (-5 + int(n))) << n;
    }
    // Decorations, never gliding, at the two ends of the ground.
    for (size_t at : {size_t(0), phase7}) {
        std::vector<seen> decorations;
        for (const seen& s : frames[at])
            if (s.id == SCENE_NONE) decorations.push_back(s);
        ASSERT_EQ(decorations.size(), 2u);
        EXPECT_EQ(decorations[0].x, 0);
        EXPECT_EQ(decorations[1].x, 8 * 22);
        for (int k = 0; k < 2; k++) {
            EXPECT_EQ(decorations[size_t(k)].y, 93);
            EXPECT_EQ(decorations[size_t(k)].sprite, 31);
            EXPECT_EQ(decorations[size_t(k)].frame, 7 + k);
        }
    }
    // The player object stands where the lead was last drawn.
    const seen* lead = find_id(frames.back(), SCENE_PLAYER);
    const object* player = &g->objects[PLAYER_SLOT];
    // The object's x counts columns while the scene's counts pixels.
    EXPECT_EQ(8 * player->x, lead->x);
    EXPECT_EQ(player->y, lead->y);
    EXPECT_EQ(player->sprite, lead->sprite);
    EXPECT_EQ(player->frame, lead->frame);
}

TEST_F(screens, TheTitleGlidesItsActorsOnlyWithSmoothDrawing) {
    for (bool smooth : {true, false}) {
        SCOPED_TRACE(smooth ? "SMOOTH ON" : "SMOOTH OFF");
        g->smooth = smooth;
        g->original = 0;
        g->keyboard = {};
        g->screen = {};
        // Each round starts the clock again at 0, so the pacer has to start over too and not go on
        // from the times of the round before.
        pacer_init(&g->pacer, 30, 0, 0);
        std::vector<int> lead_x;  // the lead's left edge in each frame shown
        host.on_present = [&](const uint8_t* f) {
            // The scroll-in ends at 300 ms. Frames before 400 ms may still show the picture moving
            // in and say nothing about the actors.
            if (host.elapsed() < 400) return;
            for (int x = PLAY_X; x < PLAY_X + PLAY_W; x++)
                if (f[(16 + 111 + 2) * 320 + x] == LEAD_COLOUR) {
                    lead_x.push_back(x);
                    break;
                }
        };
        host.script.clear();
        // The first phase lasts 29 frames of 110 ms, from 300 ms to about 3490 ms. A key at 2000
        // ms ends the title within it, while the lead still walks right, so the positions can be
        // expected to be sorted.
        tap(2000, KEY_B);
        start_at(0);
        EXPECT_EQ(title_screen(g.get()), KEY_B);
        ASSERT_GT(lead_x.size(), 10u);
        EXPECT_TRUE(std::is_sorted(lead_x.begin(), lead_x.end())) << "the lead walks right";
        size_t between = 0;
        // Adds 1 for each frame whose left edge isn't on a multiple of 8 from the play area's
        // edge, which happens only when the lead is drawn between two columns.
        for (int x : lead_x) between += (x - PLAY_X) % 8 != 0;
        if (smooth) {
            EXPECT_GT(between, lead_x.size() / 3) << "shown between its columns";
        } else {
            EXPECT_EQ(between, 0u);
        }
    }
}

// ---- the map ---------------------------------------------------------------

TEST_F(screens, TheMapMarksEveryLevelReachedOnTheShownPage) {
    // One marker for each level from 2 to 16; level 1 has none. Columns count 8 pixels and rows
    // one, both from the corner of the page and not of the play area.
    struct marker { int level, col, row, frame; } all[] = {
        {2, 2, 100, 1},  {3, 4, 85, 1},   {4, 6, 70, 1},   {5, 8, 60, 2},   {6, 9, 55, 2},
        {7, 10, 50, 2},  {8, 11, 45, 2},  {9, 12, 40, 3},  {10, 14, 39, 3}, {11, 16, 38, 3},
        {12, 18, 37, 3}, {13, 20, 37, 4}, {14, 23, 65, 5}, {15, 22, 90, 5}, {16, 19, 115, 5},
    };
    // The number marked is the level less one: on level 5 the markers of levels 2, 3, 4 and 5 are
    // there. The last case asks for no markers, so the level must not matter.
    struct { int level; bool markers; int marked; } cases[] = {{5, true, 4}, {16, true, 15}, {2, true, 1},
                                                               {1, true, 0}, {9, false, 0}};
    const uint8_t map_colour = PICTURE_COLOUR[PICTURE_MAP];
    for (auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.markers ? "" : " without markers"));
        g->screen = {};
        g->level = uint8_t(c.level);
        host.script.clear();
        tap(400, KEY_ENTER);
        start_at(0);
        EXPECT_EQ(map_screen(g.get(), PICTURE_MAP, c.markers), KEY_ENTER);
        const uint8_t* shown_page = last_present.data();
        int marker_pixels = 0;
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++) marker_pixels += pixel(shown_page, x, y) > MARKER_COLOUR &&
                                                           pixel(shown_page, x, y) <= MARKER_COLOUR + 8;
        // Counting over the whole page also catches a marker in a place that the table doesn't
        // list. For level 5 this is 4 * 15 = 60 pixels.
        EXPECT_EQ(marker_pixels, c.marked * (MARKER_SIZE * MARKER_SIZE - 1));
        for (auto& m : all) {
            // The markers are set in order of level, so with 4 of them levels 2 to 5 pass, the
            // last by 5 - 2 = 3 < 4, and level 6 doesn't.
            bool marked = m.level - 2 < c.marked;
            int x = 8 * m.col, y = m.row;
            EXPECT_EQ(pixel(shown_page, x, y), marked ? MARKER_COLOUR + m.frame : map_colour) << "level " << m.level;
            EXPECT_EQ(pixel(shown_page, x + 2, y + 2), marked ? MARKER_COLOUR + m.frame : map_colour);
            EXPECT_EQ(pixel(shown_page, x + 3, y + 3), map_colour) << "masked: the hole shows the map";
        }
        EXPECT_EQ(std::memcmp(shown_page, page_of(g.get(), 0), PAGE_BYTES), 0);
        int hidden_markers = 0;
        for (int i = 0; i < PAGE_BYTES; i++)
            hidden_markers += page_of(g.get(), 1)[i] > MARKER_COLOUR && page_of(g.get(), 1)[i] <= MARKER_COLOUR + 8;
        EXPECT_EQ(hidden_markers, 0) << "the markers go onto the shown page only";
    }
}

// ---- the high score screens ------------------------------------------------

TEST_F(screens, TheNameIsTypedFromTheRightWithTheCursorUnderItsPlace) {
    struct {
        const char* name;
        std::vector<uint8_t> keys;  // Enter is added
        std::string stored;
        // One place per wait, the first before any key. In the third case the bar stays at 6
        // through 5, W and Q and moves to 5 after the comma, so the comma is the key stored as
        // 154. In the fourth, D lands on place 6 again and replaces the T.
        std::vector<int> cursors;  // at every key wait of the entry
    } cases[] = {
        {"three letters fill places 6, 5 and 4", {KEY_T, KEY_C, KEY_D},
         name_of({' ', ' ', ' ', 130, 129, 128}), {6, 5, 4, 3}},
        {"Enter alone stores six spaces", {}, "      ", {6}},
        {"digits and characters without a letter are ignored", {KEY_5, KEY_W, KEY_Q, KEY_COMMA},
         name_of({' ', ' ', ' ', ' ', ' ', 154}), {6, 6, 6, 6, 5}},
        {"Left and Right move the cursor; Right at 6 is ignored",
         {KEY_T, KEY_LEFT, KEY_LEFT, KEY_C, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_D},
         name_of({' ', ' ', 129, ' ', ' ', 130}), {6, 5, 4, 3, 2, 3, 4, 5, 6, 6, 5}},
        {"at place 1 a letter stays there, Left is ignored and a space overwrites",
         {KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_T, KEY_LEFT, KEY_RIGHT, KEY_C, KEY_SPACE},
         name_of({' ', 129, ' ', ' ', ' ', ' '}), {6, 5, 4, 3, 2, 1, 1, 1, 2, 1, 1}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        g->screen = {};
        g->keyboard = {};
        default_high_scores(g->high_scores);
        std::remove(score_file.c_str());  // the store reads what is on disk
        g->score = 4321;
        key_wait_log log;
        g->key_hook = record_key_wait;
        g->user_data = &log;
        host.script.clear();
        // The first key comes at 450 ms, after the scroll-in, and each next one 50 ms later. The
        // order at the end matters: Enter finishes the name and Escape must follow it to leave the
        // table.
        uint32_t at = 400;
        for (uint8_t k : c.keys) tap(at += 50, k);
        tap(at += 50, KEY_ENTER);
        tap(at += 50, KEY_ESCAPE);  // ends the table
        start_at(0);
        enter_high_score(g.get(), 1);
        g->key_hook = nullptr;

        EXPECT_EQ(std::string(g->high_scores[0].name), c.stored);
        EXPECT_EQ(g->high_scores[0].score, 4321);
        EXPECT_EQ(g->last_key, KEY_ESCAPE);
        // Asserted because the loop below indexes the log by wait. Three letters and Enter make
        // four waits, and the table adds a fifth.
        ASSERT_EQ(log.shown.size(), c.cursors.size() + 1) << "one key wait per key, then the table's";
        // Follows the name as the screen shows it. It starts blank and is updated from the pixels
        // alone, so comparing it with the stored name at the end ties the display to the result.
        std::string typed = "      ";
        for (size_t i = 0; i < c.cursors.size(); i++) {
            const uint8_t* page = log.shown[i].data();
            EXPECT_EQ(cursor_place(page), c.cursors[i]) << "key wait " << i;
            if (i > 0) {
                // What the key before this wait did to the name, seen on the screen.
                std::vector<uint8_t> now = cells(page, 3, 8, 6);
                int changed = 0;
                for (size_t k = 0; k < 6; k++) {
                    if (now[k] != glyph(uint8_t(typed[k]), 2)) changed++;
                    // Finds the code that a cell's colour stands for, the reverse of glyph(). All
                    // codes without a tile of their own look like a space, so lower codes are
                    // passed over and the space is met first.
                    for (int ch = 0; ch < 256; ch++)
                        if (glyph(uint8_t(ch), 2) == now[k] && (ch == ' ' || ch >= 0x80)) {
                            typed[k] = char(ch);
                            break;
                        }
                }
                // A letter or a space changes one place at most, while the cursor keys and ignored
                // keys change none.
                EXPECT_LE(changed, 1) << "key wait " << i;
            }
            // If a cell shows something that is no letter or space in colour 2, the search above
            // leaves the old character standing and the mismatch turns up here. At wait 0 it
            // checks that the name starts blank.
            EXPECT_EQ(cells(page, 3, 8, 6), glyphs(typed, 2)) << "key wait " << i;
        }
        EXPECT_EQ(typed, c.stored) << "the screen showed the name that was stored";

        // Reads the file back instead of trusting the table in memory, so that the entry is known
        // to have reached the disk.
        high_score loaded[HIGH_SCORES];
        ASSERT_TRUE(load_high_scores(loaded, score_file.c_str()));
        EXPECT_EQ(std::string(loaded[0].name), c.stored);
        EXPECT_EQ(loaded[0].score, 4321);
    }
}

TEST_F(screens, TheEntryShowsItsCaptionsAndTheTableAfterwards) {
    letter_names({800, 700, 600, 500, 400, 300, 200, 100});
    // Copied before the entry runs, because inserting the new score moves the rows of the table
    // itself.
    const high_score before[HIGH_SCORES] = {g->high_scores[0], g->high_scores[1], g->high_scores[2],
                                            g->high_scores[3], g->high_scores[4], g->high_scores[5],
                                            g->high_scores[6], g->high_scores[7]};
    // 450 lies between the 500 at place 4 and the 400 at place 5, so place 5 is what a caller
    // would pass for it.
    g->score = 450;
    key_wait_log log;
    g->key_hook = record_key_wait;
    g->user_data = &log;
    tap(400, KEY_T);
    tap(450, KEY_ENTER);
    tap(500, KEY_ESCAPE);
    start_at(0);
    enter_high_score(g.get(), 5);

    // The new score takes place 5, the ones below move down and the last drops out.
    const int32_t scores[HIGH_SCORES] = {800, 700, 600, 500, 450, 400, 300, 200};
    for (int i = 0; i < HIGH_SCORES; i++) EXPECT_EQ(g->high_scores[i].score, scores[i]) << i;
    for (int i = 0; i < 4; i++) EXPECT_STREQ(g->high_scores[i].name, before[i].name) << i;
    EXPECT_EQ(std::string(g->high_scores[4].name), name_of({' ', ' ', ' ', ' ', ' ', 128}));
    // Rows below the new one hold what stood one row higher: index 5 now has the old index 4, and
    // the old index 7 is gone.
    for (int i = 5; i < HIGH_SCORES; i++) EXPECT_STREQ(g->high_scores[i].name, before[i - 1].name) << i;

    // One wait takes the T, one takes Enter and one belongs to the table. So shown[0] is the entry
    // before any typing and shown[2] is the table.
    ASSERT_EQ(log.shown.size(), 3u);
    const uint8_t* entry = log.shown[0].data();
    EXPECT_EQ(cells(entry, 3, 1, 5), glyphs("\x9A\x91\x90\x8B\x90", 1));
    EXPECT_EQ(cells(entry, 1, 2, 11), glyphs("\x8D\x89\x80\x89\x99\x84 \x98\x94\x91\x8C", 1));
    EXPECT_EQ(cells(entry, 5, 3, 2), glyphs("\x8D\x92", 1));
    // The points are shown as five digits with leading zeros, 450 as 00450. The space also ends
    // the hexadecimal escape before it, which would otherwise take in the digits.
    EXPECT_EQ(cells(entry, 0, 4, 12), glyphs("\x9A\x85\x83\x85\x97\x90 00450", 1));
    EXPECT_EQ(cells(entry, 5, 7, 3), glyphs("\x8A\x8E\x99", 1));
    EXPECT_EQ(pixel(entry, 20, 20), BACKGROUND);
    EXPECT_EQ(pixel(entry, 200, 170), BACKGROUND);

    // Then the table, with the new row highlighted.
    const uint8_t* table = log.shown[2].data();
    for (int i = 1; i <= HIGH_SCORES; i++)
        EXPECT_EQ(cells(table, 0, i + 1, 6), glyphs(g->high_scores[i - 1].name, i == 5 ? 2 : 1)) << i;
    EXPECT_EQ(g->last_key, KEY_ESCAPE);
}

TEST_F(screens, AStoreThatFailsSaysSoOverTheTable) {
    // The folder in this path doesn't exist, so the file can't be opened for writing. The string
    // must live until the entry has ended, since the game holds only a pointer to it.
    std::string nowhere = folder.file("missing/score.dat");
    g->score_path = nowhere.c_str();
    g->score = 450;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint32_t> frame_times;
    host.on_present = [&](const uint8_t* f) {
        frames.emplace_back(f, f + PAGE_BYTES);
        frame_times.push_back(host.elapsed());
    };
    tap(400, KEY_T);
    tap(450, KEY_ENTER);
    // The score is stored soon after 450 ms and the notice lasts 1500 ms, so it is gone by about
    // 1950 ms. Escape at 2500 ms leaves the table up long enough to see frames without it.
    tap(2500, KEY_ESCAPE);
    start_at(0);
    testing::internal::CaptureStderr();
    enter_high_score(g.get(), 1);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("brimwald: The high scores were not saved in " + nowhere + ": "), std::string::npos)
        << printed;
    EXPECT_STREQ(g->notice_text, "SCORES NOT SAVED");
    EXPECT_EQ(g->high_scores[0].score, 450) << "the table shown keeps the entry";
    // The notice over every frame for a second and a half, then none: a frame
    // that has it is not changed by drawing it again.
    uint32_t stored_at = uint32_t(g->notice_time) - host.start;
    int with_notice = 0, without = 0;
    for (size_t i = 0; i < frames.size(); i++) {
        std::vector<uint8_t> again = frames[i];
        // Works on a copy. If the text was already there, drawing it again changes nothing and the
        // copy still equals the frame.
        draw_notice(again.data(), "SCORES NOT SAVED");
        bool has = again == frames[i];
        if (frame_times[i] < stored_at) {
            EXPECT_FALSE(has) << "at " << frame_times[i];
        } else if (frame_times[i] - stored_at < 1500) {
            EXPECT_TRUE(has) << "at " << frame_times[i];
            with_notice++;
        } else {
            EXPECT_FALSE(has) << "at " << frame_times[i];
            without++;
        }
    }
    // Both counts must be above zero, or the checks in the loop could pass without having seen a
    // frame of one kind.
    EXPECT_GT(with_notice, 10);
    EXPECT_GT(without, 0);
    // A failed store must leave the disk as it was and not create the folder that was missing.
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing")));
}

// Closing the window (SIGINT and SIGTERM arrive as the same quit request)
// while the name is typed: the score is kept with the name as it stands.
TEST_F(screens, QuittingDuringTheNameEntryStoresTheScoreFirst) {
    struct {
        const char* what;
        std::vector<uint8_t> keys;
        std::string stored;
    } cases[] = {
        {"two letters typed", {KEY_T, KEY_C}, name_of({' ', ' ', ' ', ' ', 129, 128})},
        {"nothing typed", {}, "      "},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file of the case before, so that the scores read back below can only come
        // from this one.
        std::remove(score_file.c_str());
        default_high_scores(g->high_scores);
        g->score = 777;
        host.script.clear();
        uint32_t at = 400;
        for (uint8_t k : c.keys) tap(at += 50, k);
        // No Enter is typed: the close request comes 50 ms after the last key, while the entry
        // waits for the next one.
        close_window(at + 50);
        start_at(0);
        // The entry ends the program here instead of returning, with status 0, so the result is
        // read from the score file and not from the table in memory.
        EXPECT_EQ(quit_status([&] { enter_high_score(g.get(), 1); }), 0);
        high_score loaded[HIGH_SCORES];
        ASSERT_TRUE(load_high_scores(loaded, score_file.c_str()));
        EXPECT_EQ(std::string(loaded[0].name), c.stored);
        EXPECT_EQ(loaded[0].score, 777);
    }
}

TEST_F(screens, ABigScoreIsCutInThePointsLineAndCappedInTheTable) {
    g->score = 123456;
    key_wait_log log;
    g->key_hook = record_key_wait;
    g->user_data = &log;
    tap(400, KEY_ENTER);
    tap(450, KEY_ESCAPE);
    start_at(0);
    enter_high_score(g.get(), 1);
    ASSERT_EQ(log.shown.size(), 2u);
    // The caption and its space take 7 of the 12 cells and leave room for five digits, so the last
    // digit of 123456 is cut off. The table instead shows the largest number that fits, 99999.
    EXPECT_EQ(cells(log.shown[0].data(), 0, 4, 12), glyphs("\x9A\x85\x83\x85\x97\x90 12345", 1));
    // By the arithmetic of cells(), x = 216 is text column 12 and y = 84 is row 4, just right of
    // the line's end. The hidden page must still be blank there.
    EXPECT_EQ(pixel(log.hidden[0].data(), 16 * 13 + 8, 16 * 5 + 4), 0) << "no thirteenth character";
    EXPECT_EQ(cells(log.shown[1].data(), 0, 2, 12), glyphs("       99999", 2));
    EXPECT_EQ(g->high_scores[0].score, 123456) << "the table keeps the score itself";
}

TEST_F(screens, TheTableHighlightsTheRowOfItsPlaceOnly) {
    // The scores cover the cap, the largest number that fits, shorter numbers that need leading
    // zeros, and 0 itself.
    letter_names({123456, 99999, 5000, 420, 42, 7, 0, 0});
    const char* digits[HIGH_SCORES] = {"99999", "99999", "05000", "00420", "00042", "00007", "00000", "00000"};
    // 0 highlights no row, 3 is a row in the middle and 8 is the last one.
    for (int highlight : {0, 3, 8}) {
        SCOPED_TRACE("place " + std::to_string(highlight));
        g->screen = {};
        host.script.clear();
        tap(400, KEY_SPACE);
        start_at(0);
        high_score_table(g.get(), highlight);
        EXPECT_EQ(g->last_key, KEY_SPACE);
        const uint8_t* page = page_of(g.get(), 0);
        EXPECT_EQ(cells(page, 0, 0, 12), glyphs(" \x8D\x89\x80\x89\x99\x84 \x98\x94\x91 ", 0));
        for (int x = PLAY_X; x < PLAY_X + PLAY_W; x += 5) EXPECT_EQ(pixel(page, x, 40), BACKGROUND);
        for (int i = 1; i <= HIGH_SCORES; i++) {
            // Six letters, a space and five digits fill the 12 cells of a row exactly, so the
            // whole row is compared.
            std::string row = std::string(g->high_scores[i - 1].name) + " " + digits[i - 1];
            EXPECT_EQ(cells(page, 0, i + 1, 12), glyphs(row, i == highlight ? 2 : 1)) << "row " << i;
        }
        EXPECT_EQ(std::memcmp(last_present.data(), page, PAGE_BYTES), 0);
    }
}

}  // namespace

// ---- the open assets -------------------------------------------------------

namespace {

// The fixture for the open assets: it sets the game up the same way but points it at real
// pictures, so the tests compare whole images and not flat colours.
struct open_screens : virtual_game {
    const asset_set* open = nullptr;
    temp_folder folder;
    std::string score_file = folder.file("score.dat");

    void SetUp() override {
        virtual_game::SetUp();
        std::string message;
        open = open_assets_once(&message);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // assets; the message says why they didn't load.
        ASSERT_NE(open, nullptr) << message;
        g->assets = open;
        g->score_path = score_file.c_str();
        default_high_scores(g->high_scores);
    }
};

// The picture's pixels in the play area, transparent ones drawn as 0.
bool shows_picture(const uint8_t* page, const image_view* pic) {
    for (int y = 0; y < PLAY_H; y++)
        for (int x = 0; x < PLAY_W; x++) {
            // Rows of a picture are stride bytes apart, which need not equal its width.
            uint8_t v = pic->pixels[y * pic->stride + x];
            if (page[(PLAY_Y + y) * 320 + PLAY_X + x] != (v == TRANSPARENT_INDEX ? 0 : v)) return false;
        }
    return true;
}

}  // namespace

TEST_F(open_screens, EachPictureScreenShowsItsOwnPicture) {
    struct {
        const char* name;
        std::function<void(game_state*)> run;
        int picture;
    } cases[] = {
        {"help", [](game_state* s) { help_screen(s); }, PICTURE_HELP},
        {"map", [](game_state* s) { map_screen(s, PICTURE_MAP, false); }, PICTURE_MAP},
        {"victory", [](game_state* s) { victory_screen(s); }, PICTURE_VICTORY},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.script.clear();
        // Pressed at 400 ms, after the scroll-in, because the help and the victory screens drop
        // keys typed before it ends.
        key(400, KEY_ENTER);
        key(420, KEY_ENTER, false);
        start_at(0);
        c.run(g.get());
        EXPECT_TRUE(shows_picture(g->screen.pages[0], &open->pictures[c.picture]));
    }
}

TEST_F(open_screens, ASmoothAttractPassDrawsTheOpenCastOverTheTitle) {
    attract_log log;
    // The first wait finds no scene, so waits 2 to 254 record 253 frames, one whole pass. The
    // frame drawn after the last wait isn't added here, unlike in run_attract().
    log.key_at_call = 254;
    g->tick_hook = record_attract;
    g->user_data = &log;
    int composed_with_sprites = 0, presents = 0;
    host.on_present = [&](const uint8_t* f) {
        if (host.elapsed() < 400) return;
        presents++;
        // Counts the frames that differ from the bare title picture, that is, those in which at
        // least one pixel of an actor shows.
        composed_with_sprites += !shows_picture(f, &open->pictures[PICTURE_TITLE]);
    };
    start_at(0);
    EXPECT_EQ(title_screen(g.get()), KEY_ENTER);
    EXPECT_EQ(log.frames.size(), 253u);
    // 253 frames of 110 ms last about 27.8 seconds, which at 30 frames a second gives some 835
    // presents; 759 leaves a margin.
    EXPECT_GT(presents, 253 * 3) << "about three frames shown per game frame at 30 fps";
    EXPECT_EQ(composed_with_sprites, presents) << "the fliers are always on the screen";
    g->tick_hook = nullptr;
}

// ---- in the game -----------------------------------------------------------

namespace {

// The frame after the lead's last step of the first phase.
bool at_end_of_first_walk(const game_state* g, int wait) {
    const object* p = &g->objects[PLAYER_SLOT];
    // The first phase starts at column -2 and has 29 frames, so its last stands at -2 + 28 = 26,
    // on row 111. The kind of wait is checked too, so that the same place in the game proper
    // doesn't match.
    return wait == REPLAY_TICK_TITLE && p->x == 26 && p->y == 111;
}

}  // namespace

TEST(ScreensInTheGame, ANewGameOpensOnTheAttractSequenceWhichTheCloseButtonEnds) {
    replay_options o;
    o.dump_when = at_end_of_first_walk;
    std::string line = run_replay({}, o);
    // Must hold before the number is read: stoul throws on a line that doesn't start with a time.
    ASSERT_EQ(line.rfind("t=", 0), 0u) << line;
    // The scroll-in ends in tick 5 and the first frame follows at once (no
    // frame came before it); 28 more come two ticks apart.
    uint32_t t = uint32_t(std::stoul(line.substr(2)));
    EXPECT_EQ(bios_ticks(300), 5u);
    // The last of the 29 frames comes at tick 5 + 2 * 28 = 61. The few milliseconds allowed after
    // the tick begins are for noticing it.
    EXPECT_GE(t, tick_begins(5 + 2 * 28));
    EXPECT_LT(t, tick_begins(5 + 2 * 28) + 5);
    EXPECT_NE(line.find(" at=tick1 level=1 x=26 y=111 pose=1 kind=2 "), std::string::npos) << line;

    // The script has no key, just the close request at 2000 ms, in the middle of the first walk.
    EXPECT_EQ(run_replay({{2000, REPLAY_CLOSE, true}}), "exit 0");
}
