// The input pump on the virtual host: key repeat, releases held back or not,
// the option keys and their notices, the arrow marks, unknown keys.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/clock.h"
#include "game/input.h"
#include "virtual_game.h"

namespace {

using input = virtual_game;

using typed = std::vector<std::pair<uint32_t, uint8_t>>;  // (virtual ms, code)

// Pumps once a millisecond up to `until`, collecting what reaches the buffer.
typed pump_each_ms(virtual_game* t, uint32_t until) {
    typed out;
    for (;;) {
        pump_input(t->g.get());
        while (key_waiting(&t->g->keyboard)) out.push_back({t->host.elapsed(), key_read(&t->g->keyboard)});
        // The time is tested after the pump and the drain, so the instant `until` is pumped too. A
        // call made with the clock already at 1000 goes on from there, so a test can pump by hand
        // first and then hand over to this loop.
        if (t->host.elapsed() >= until) return out;
        t->host.now++;
    }
}

}  // namespace

// A held key repeats 500 ms after its press and every 91 ms from then on: 500, 591, 682 up to 955.
// The next would be due at 1046, after the release at 1000. A new press takes the repeat over and
// starts the half second afresh: B pressed at 100 repeats at 600 and 691, and its release at 750
// comes before 782.
TEST_F(input, HeldKeysRepeatAfterHalfASecondThenEveryNinetyOneMilliseconds) {
    struct {
        const char* name;
        uint8_t key_repeat;
        std::vector<replay_key> script;
        typed expected;
    } cases[] = {
        {"held for a second", 1, {{0, KEY_A, true}, {1000, KEY_A, false}},
         {{0, KEY_A}, {500, KEY_A}, {591, KEY_A}, {682, KEY_A}, {773, KEY_A}, {864, KEY_A}, {955, KEY_A}}},
        {"without the repeat switch", 0, {{0, KEY_A, true}, {1000, KEY_A, false}}, {{0, KEY_A}}},
        {"Shift takes the repeat and buffers nothing", 1, {{0, KEY_RIGHT, true}, {600, KEY_LSHIFT, true}},
         {{0, KEY_RIGHT}, {500, KEY_RIGHT}, {591, KEY_RIGHT}}},
        {"releasing the repeating key stops it", 1, {{0, KEY_A, true}, {300, KEY_A, false}}, {{0, KEY_A}}},
        {"releasing another key does not", 1, {{0, KEY_A, true}, {100, KEY_B, true}, {200, KEY_A, false},
                                               {750, KEY_B, false}},
         {{0, KEY_A}, {100, KEY_B}, {600, KEY_B}, {691, KEY_B}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one game state, so keys still down or a repeat left from the case before
        // would show up in this one's list.
        g->keyboard = {};
        g->repeat_key = 0;
        g->key_repeat = c.key_repeat;
        host.script = c.script;
        // 0xFFFFFE00 is 512 below 2^32, so the 32-bit clock passes zero between the repeats at 500
        // and 591. The expected times hold only if the pump compares times by their difference and
        // not by their size.
        start_at(0xFFFFFE00u);  // the clock wraps at 512
        // Pumping on past the last scripted release at 1000 lets a repeat that outlived its key
        // show itself.
        EXPECT_EQ(pump_each_ms(this, 1200), c.expected);
    }
}

// After a stall the next repeat is counted from the pump that gave the late one: 1000 + 91 = 1091,
// then 1182. Counting from the missed due times 500, 591, 682 and so on would pour out several
// codes at once.
TEST_F(input, AStalledPumpRepeatsOnceAndNotInABurst) {
    key(0, KEY_A);
    start_at(0);
    pump_input(g.get());
    // Takes the code of the press itself out, so that the next one read can only be the repeat.
    key_read(&g->keyboard);
    host.now = 1000;
    EXPECT_TRUE(pump_input(g.get()));
    EXPECT_EQ(key_read(&g->keyboard), KEY_A);
    EXPECT_FALSE(key_waiting(&g->keyboard)) << "one repeat after the stall";
    EXPECT_EQ(pump_each_ms(this, 1200), (typed{{1091, KEY_A}, {1182, KEY_A}}));
}

TEST_F(input, PumpTellsWhetherTheGameSawAnything) {
    start_at(0);
    EXPECT_FALSE(pump_input(g.get())) << "nothing happened";
    key(0, KEY_F8);
    key(0, KEY_F8, false);
    EXPECT_FALSE(pump_input(g.get())) << "option keys do not count";
    key(0, KEY_A);
    EXPECT_TRUE(pump_input(g.get()));
    EXPECT_FALSE(pump_input(g.get()));
    host.now += 500;
    EXPECT_TRUE(pump_input(g.get())) << "a repeat counts";
    // The repeat just given puts the next one at 591, so at 500 only this release can make the
    // pump return true, although it buffers no code.
    key(500, KEY_A, false);
    EXPECT_TRUE(pump_input(g.get()));
}

// F6 goes from 45 to 60 and then changes between 30 and 60. In ORIGINAL the keys F4, F6 and F8
// change no setting and only show the mode's name, until F9 leaves it: that is why the fourth case
// still ends at 45 fps, and why the timer in the last case is still on for F4 to switch off
// afterwards.
TEST_F(input, OptionKeysSwitchModesAndShowTheirNotice) {
    struct step {
        uint8_t key;
        const char* notice;
    };
    struct {
        const char* name;
        uint8_t original, smooth;
        uint32_t fps;
        std::vector<step> steps;
        uint8_t end_original, end_smooth;
        uint32_t end_fps;
        // The defaults let the cases that don't press F4 leave the timer out; it must then still
        // be off at the end.
        uint8_t timer = 0, end_timer = 0;
    } cases[] = {
        {"F6 from 45 fps", 0, 1, 45, {{KEY_F6, "60 FPS"}, {KEY_F6, "30 FPS"}, {KEY_F6, "60 FPS"}}, 0, 1, 60},
        {"F8 twice", 0, 1, 30, {{KEY_F8, "SMOOTH OFF"}, {KEY_F8, "SMOOTH ON"}}, 0, 1, 30},
        {"F8 from SMOOTH OFF", 0, 0, 30, {{KEY_F8, "SMOOTH ON"}}, 0, 1, 30},
        {"F6 and F8 in ORIGINAL", 1, 1, 45, {{KEY_F6, "ORIGINAL"}, {KEY_F8, "ORIGINAL"}, {KEY_F9, "IMPROVED"}},
         0, 1, 45},
        {"F9 twice", 0, 0, 60, {{KEY_F9, "ORIGINAL"}, {KEY_F9, "IMPROVED"}}, 0, 0, 60},
        {"F4 three times", 0, 1, 30, {{KEY_F4, "TIMER ON"}, {KEY_F4, "TIMER OFF"}, {KEY_F4, "TIMER ON"}}, 0, 1, 30,
         0, 1},
        {"F4 in ORIGINAL", 1, 1, 30, {{KEY_F4, "ORIGINAL"}, {KEY_F9, "IMPROVED"}, {KEY_F4, "TIMER OFF"}}, 0, 1, 30,
         1, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        g->original = c.original;
        g->smooth = c.smooth;
        g->timer = c.timer;
        pacer_init(&g->pacer, c.fps, 0, 0);
        g->keyboard = {};
        g->repeat_key = 0;
        host.script.clear();
        start_at(1000);
        for (const step& s : c.steps) {
            host.now += 100;
            key(host.elapsed(), s.key);
            EXPECT_FALSE(pump_input(g.get()));
            EXPECT_STREQ(g->notice_text, s.notice);
            // The notice carries the host's clock and not the time since the start: the first
            // press of a case is stamped 1100.
            EXPECT_EQ(uint32_t(g->notice_time), host.now);
            // The key stays down for 700 ms, longer than the 500 ms after which a game key would
            // repeat.
            host.now += 700;
            key(host.elapsed(), s.key, false);
            EXPECT_FALSE(pump_input(g.get())) << "the release changes nothing";
            EXPECT_STREQ(g->notice_text, s.notice);
        }
        EXPECT_EQ(g->original, c.end_original);
        EXPECT_EQ(g->smooth, c.end_smooth);
        EXPECT_EQ(g->pacer.fps, c.end_fps);
        EXPECT_EQ(g->timer, c.end_timer);
        EXPECT_FALSE(key_waiting(&g->keyboard)) << "option keys are never buffered";
        for (uint8_t k : {KEY_F4, KEY_F6, KEY_F8, KEY_F9}) {
            EXPECT_EQ(g->keyboard.down[k], 0);
            EXPECT_EQ(g->keyboard.hit[k], 0);
        }
        EXPECT_EQ(g->repeat_key, 0);
    }
}

// F6 is held for two seconds. A second switch would bring 30 fps and a later notice time, so 60
// fps with the time still 0 means it switched once. F7 goes into the buffer like a letter key.
TEST_F(input, AHeldOptionKeySwitchesOnceAndNeverRepeatsButF7IsAGameKey) {
    key(0, KEY_F6);
    key(2000, KEY_F6, false);
    key(2100, KEY_F7);
    start_at(0);
    EXPECT_EQ(pump_each_ms(this, 2200), (typed{{2100, KEY_F7}}));
    EXPECT_EQ(g->pacer.fps, 60u);
    EXPECT_STREQ(g->notice_text, "60 FPS");
    EXPECT_EQ(g->notice_time, 0);
}

TEST_F(input, AnOptionKeyEndsTheKeyboardFrame) {
    // Without a running blend the release would clear the key at once, and there would be nothing
    // left for the option key to end.
    g->slide.running = 1;
    key(0, KEY_A);
    key(0, KEY_A, false);
    start_at(0);
    pump_input(g.get());
    ASSERT_EQ(g->keyboard.down[KEY_A], 1) << "the tap is held back while a blend runs";
    // The clock has not moved, so this press is due at once and the next pump delivers it alone.
    key(0, KEY_F8);
    pump_input(g.get());
    EXPECT_EQ(g->keyboard.down[KEY_A], 0);
    EXPECT_EQ(g->keyboard.hit[KEY_A], 0);
}

TEST_F(input, ReleasesAreHeldBackOnlyWhileABlendRunsAndNotForSteppingArrows) {
    struct {
        const char* name;
        uint8_t running, stepping;
        uint8_t code;
        // True when the release clears the key within the same pump; otherwise the key stays down
        // until key_frame_end.
        bool at_once;
    } cases[] = {
        {"no blend running", 0, 0, KEY_A, true},
        {"a blend running", 1, 0, KEY_A, false},
        {"an arrow without stepping", 1, 0, KEY_LEFT, false},
        {"Left while stepping", 1, 1, KEY_LEFT, true},
        {"Right while stepping", 1, 1, KEY_RIGHT, true},
        {"Up while stepping", 1, 1, KEY_UP, true},
        {"Down is not a stepping arrow", 1, 1, KEY_DOWN, false},
        {"another key while stepping", 1, 1, KEY_SPACE, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        g->keyboard = {};
        g->slide.running = c.running;
        g->stepping.stepping_active = c.stepping;
        // Stepping arrows need a living player: with a dead one in the slot the arrows are not
        // treated as steps.
        g->objects[PLAYER_SLOT].kind = KIND_PLAYER;
        host.script.clear();
        key(0, c.code);
        key(0, c.code, false);
        start_at(0);
        EXPECT_TRUE(pump_input(g.get()));
        EXPECT_EQ(g->keyboard.down[c.code], c.at_once ? 0 : 1);
        // Stands in for the end of the game's frame, which carries out a release that was held
        // back and changes nothing for a key already up.
        key_frame_end(&g->keyboard);
        EXPECT_EQ(g->keyboard.down[c.code], 0);
        EXPECT_EQ(g->repeat_key, 0) << "the release ends the repeat";
    }
}

TEST_F(input, SteppingArrowsAreMarkedAndFromAStandstillRestartTheStepClock) {
    struct {
        const char* name;
        uint8_t code;
        int8_t kind, sub_x, last_dir;
        uint8_t v_phase;
        int8_t dy;
        uint8_t standing_on;
        // An arrow is marked whenever a living player steps. The step clock restarts only from a
        // full standstill: on a solid tile or platform, with sub_x, last_dir, v_phase and dy all
        // zero. Each case in the middle of the table breaks one of these.
        bool marked, restarted;
    } cases[] = {
        {"Left standing on a solid tile", KEY_LEFT, KIND_PLAYER, 0, 0, 0, 0, BOX_SOLID, true, true},
        {"Right standing on a platform", KEY_RIGHT, KIND_PLAYER, 0, 0, 0, 0, BOX_PLATFORM, true, true},
        {"Up in the air", KEY_UP, KIND_PLAYER, 0, 0, 0, 0, 0, true, false},
        {"Right standing on a creature", KEY_RIGHT, KIND_PLAYER, 0, 0, 0, 0, BOX_CREATURE, true, false},
        {"Right between columns", KEY_RIGHT, KIND_PLAYER, 2, 0, 0, 0, BOX_SOLID, true, false},
        {"Left while still moving", KEY_LEFT, KIND_PLAYER, 0, 1, 0, 0, BOX_SOLID, true, false},
        {"Up inside a vertical move", KEY_UP, KIND_PLAYER, 0, 0, 1, 0, BOX_SOLID, true, false},
        {"Right while falling", KEY_RIGHT, KIND_PLAYER, 0, 0, 0, 3, BOX_SOLID, true, false},
        {"Down is not marked", KEY_DOWN, KIND_PLAYER, 0, 0, 0, 0, BOX_SOLID, false, false},
        {"a dead player does not step", KEY_LEFT, KIND_PLAYER_DEAD, 0, 0, 0, 0, BOX_SOLID, false, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        smooth_stepping_block& st = g->stepping;
        st = {};
        st.stepping_active = 1;
        st.sub_x = c.sub_x;
        st.last_dir = c.last_dir;
        st.v_phase = c.v_phase;
        // 12345 and 2 differ from what a restart leaves, 5000 and 0, so an untouched clock can be
        // told from a restarted one.
        st.step_clock = 12345;
        st.sub_step = 2;
        object& p = g->objects[PLAYER_SLOT];
        p.kind = c.kind;
        p.dy = c.dy;
        p.standing_on = c.standing_on;
        host.script.clear();
        key(0, c.code);
        start_at(5000);
        pump_input(g.get());
        // Down has no mark of its own and falls through to up_pressed, which must then be 0.
        uint8_t mark = c.code == KEY_LEFT ? st.left_pressed : c.code == KEY_RIGHT ? st.right_pressed : st.up_pressed;
        EXPECT_EQ(mark, c.marked ? 1 : 0);
        // The sum shows that no other arrow was marked along with the one pressed.
        EXPECT_EQ(st.left_pressed + st.right_pressed + st.up_pressed, c.marked ? 1 : 0);
        EXPECT_EQ(st.step_clock, c.restarted ? 5000 : 12345);
        EXPECT_EQ(st.sub_step, c.restarted ? 0 : 2);
    }
}

TEST_F(input, KeysTheGameDoesNotKnowAreIgnored) {
    key(0, KEY_A);
    start_at(0);
    pump_input(g.get());
    key_read(&g->keyboard);
    // Copied while A is down and its code already read, so the comparison covers held keys and the
    // buffer together.
    keyboard before = g->keyboard;
    for (uint8_t code : {84, 90, 255}) {
        key(0, code);
        key(0, code, false);
    }
    EXPECT_FALSE(pump_input(g.get()));
    EXPECT_EQ(std::memcmp(&before, &g->keyboard, sizeof before), 0);
    EXPECT_EQ(g->repeat_key, KEY_A) << "the repeat stays with the key held";
}

TEST(InputFromSdl, KeysWithoutAnXtCodeNeverReachTheGame) {
    ASSERT_TRUE(SDL_Init(SDL_INIT_EVENTS)) << SDL_GetError();
    auto g = std::make_unique<game_state>();
    g->key_repeat = 1;
    // SDL copies the event into its queue, so the local one may go out of scope after the push.
    auto push = [](SDL_Scancode sc) {
        SDL_Event e = {};
        e.type = SDL_EVENT_KEY_DOWN;
        e.key.scancode = sc;
        e.key.down = true;
        SDL_PushEvent(&e);
    };
    push(SDL_SCANCODE_F12);
    push(SDL_SCANCODE_PRINTSCREEN);
    EXPECT_FALSE(pump_input(g.get()));
    // With F12 ahead of A in the queue, the pump must pass over the key without a code and still
    // deliver the one behind it.
    push(SDL_SCANCODE_F12);
    push(SDL_SCANCODE_A);
    EXPECT_TRUE(pump_input(g.get()));
    EXPECT_EQ(key_read(&g->keyboard), KEY_A);
    EXPECT_FALSE(key_waiting(&g->keyboard));
    EXPECT_EQ(g->repeat_key, KEY_A);
    SDL_Quit();
}

TEST_F(input, NoticesKeepTwentyThreeCharactersAndTheirTime) {
    start_at(777);
    show_notice(g.get(), "SMOOTH ON");
    EXPECT_STREQ(g->notice_text, "SMOOTH ON");
    EXPECT_EQ(g->notice_time, 777);
    host.now = 900;
    show_notice(g.get(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // W is the 23rd letter: the text is cut there and still ends in a zero, and X, Y and Z are
    // dropped.
    EXPECT_STREQ(g->notice_text, "ABCDEFGHIJKLMNOPQRSTUVW");
    EXPECT_EQ(g->notice_time, 900);
}
