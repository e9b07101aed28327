// The emulated keyboard: SDL events and their translation, held keys, tap marks and the key buffer.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstring>
#include <string>

#include "host/keyboard.h"
#include "host/sdl_host.h"

namespace {

// Checks the path of a key from an SDL event to the game: scancodes become XT codes, and the
// keyboard block turns presses and releases into held keys, hit marks, pending releases and a
// buffer of codes. Tests on this fixture start with a zeroed block and call the key functions
// directly. The poll tests push events into SDL's real queue and read them back through
// platform_poll. That queue and the key bindings outlive a single call, so these tests empty the
// queue first, and the one that binds keys clears its bindings at the end.
struct keys : testing::Test {
    keyboard kb = {};
    // Empties the buffer, oldest code first, writing each in decimal with a space after it. The
    // loop stops at 0, which key_read gives for an empty buffer; code 0 is never buffered, so it
    // cannot end the loop early.
    std::string drain() {
        std::string got;
        while (uint8_t c = key_read(&kb)) got += std::to_string(c) + " ";
        return got;
    }
};

}  // namespace

TEST(KeyTranslation, ScancodesBecomeXtCodes) {
    // Several keys may share one code: Up and keypad 8 both give 72, and either Ctrl gives 29.
    // Keys without a code give 0, and so do values past SDL's range such as 512 and 0xFFFFFFFF,
    // which must not index the table.
    struct { uint32_t scancode; uint8_t xt; } cases[] = {
        {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_M, 50}, {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_1, 2},
        {SDL_SCANCODE_0, 11}, {SDL_SCANCODE_RETURN, 28}, {SDL_SCANCODE_ESCAPE, 1},
        {SDL_SCANCODE_SPACE, 57}, {SDL_SCANCODE_GRAVE, 41}, {SDL_SCANCODE_SLASH, 53},
        {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F10, 68}, {SDL_SCANCODE_NUMLOCKCLEAR, 69},
        {SDL_SCANCODE_UP, 72}, {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_LEFT, 75},
        {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_RIGHT, 77}, {SDL_SCANCODE_DOWN, 80},
        {SDL_SCANCODE_KP_ENTER, 28}, {SDL_SCANCODE_KP_DIVIDE, 53}, {SDL_SCANCODE_KP_5, 76},
        {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_DELETE, 83}, {SDL_SCANCODE_INSERT, 82},
        {SDL_SCANCODE_RCTRL, 29}, {SDL_SCANCODE_LCTRL, 29}, {SDL_SCANCODE_RSHIFT, 54},
        {SDL_SCANCODE_RALT, 56}, {SDL_SCANCODE_F11, 0}, {SDL_SCANCODE_F12, 0},
        {SDL_SCANCODE_PRINTSCREEN, 0}, {SDL_SCANCODE_PAUSE, 0}, {SDL_SCANCODE_LGUI, 0},
        {SDL_SCANCODE_UNKNOWN, 0}, {511, 0}, {512, 0}, {0xFFFFFFFFu, 0}};
    for (auto& c : cases) EXPECT_EQ(xt_code_of_scancode(c.scancode), c.xt) << c.scancode;
    // Every XT code the table gives is one the keyboard block can hold.
    for (uint32_t sc = 0; sc < 512; sc++) EXPECT_LT(xt_code_of_scancode(sc), KEY_CODES) << sc;
}

TEST(KeyTranslation, CharactersOfScanCodes) {
    // Letters come out as capitals and the keypad codes as digits and signs, whatever Num Lock
    // does, since the code is the sole input. Keys with no character, and codes outside the table
    // such as 84, give 0.
    struct { uint8_t code; char c; } cases[] = {
        {1, 27}, {2, '1'}, {11, '0'}, {12, '-'}, {13, '='}, {14, 8}, {15, 9}, {16, 'Q'},
        {27, ']'}, {28, 13}, {29, 0}, {30, 'A'}, {40, '\''}, {41, '`'}, {42, 0}, {43, '\\'},
        {44, 'Z'}, {53, '/'}, {54, 0}, {55, 0}, {56, 0}, {57, ' '}, {58, 0}, {70, 0},
        {71, '7'}, {74, '-'}, {78, '+'}, {82, '0'}, {83, '.'}, {0, 0}, {84, 0}, {255, 0}};
    for (auto& c : cases) EXPECT_EQ(key_character(c.code), uint8_t(c.c)) << int(c.code);
}

TEST_F(keys, BufferKeepsTheLastFifteen) {
    // Sixteen presses, codes 2 to 17, are one too many. The oldest, 2, is dropped to make room,
    // leaving 3 to 17.
    for (uint8_t c = 2; c < 2 + 16; c++) key_press(&kb, c);
    EXPECT_EQ(drain(), "3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 ");
    EXPECT_FALSE(key_waiting(&kb));
    EXPECT_EQ(key_read(&kb), 0);
    key_press(&kb, 30);
    EXPECT_TRUE(key_waiting(&kb));
    key_flush(&kb);
    EXPECT_FALSE(key_waiting(&kb));
    EXPECT_EQ(kb.down[30], 1) << "flushing the buffer keeps the held keys";
}

TEST_F(keys, ModifiersAreHeldButNeverBuffered) {
    // These keys set the held and hit marks like others, but a program waiting for a key must not
    // be woken by them, so the buffer stays empty until Q arrives.
    for (uint8_t c : {KEY_CTRL, KEY_LSHIFT, KEY_RSHIFT, KEY_ALT, KEY_CAPSLOCK, KEY_NUMLOCK, KEY_SCROLLLOCK}) {
        key_press(&kb, c);
        EXPECT_EQ(kb.down[c], 1);
        EXPECT_EQ(kb.hit[c], 1);
    }
    EXPECT_FALSE(key_waiting(&kb));
    key_press(&kb, KEY_Q);
    EXPECT_EQ(drain(), "16 ");
}

TEST_F(keys, CodesOutsideOneToEightyThreeChangeNothing) {
    for (uint8_t c : {0, 84, 100, 255}) {
        key_press(&kb, c);
        key_release(&kb, c);
        key_force_release(&kb, c);
    }
    keyboard zero = {};
    // Comparing the whole block with a zeroed one covers the buffer as well as the marks for held
    // keys, hits and pending releases.
    EXPECT_EQ(std::memcmp(&kb, &zero, sizeof kb), 0);
    key_press(&kb, 83);
    EXPECT_EQ(drain(), "83 ");
}

TEST_F(keys, TapBetweenFramesIsHeldUntilTheFrameEnd) {
    // A game that looks at the held keys once a frame would miss a tap that began and ended
    // between two looks. The release is therefore only noted, and key_frame_end carries it out and
    // clears the hit mark.
    key_press(&kb, KEY_LEFT);
    key_release(&kb, KEY_LEFT);
    EXPECT_EQ(kb.down[KEY_LEFT], 1) << "the release is held back";
    EXPECT_EQ(kb.release_pending[KEY_LEFT], 1);
    key_frame_end(&kb);
    EXPECT_EQ(kb.down[KEY_LEFT], 0);
    EXPECT_EQ(kb.hit[KEY_LEFT], 0);
    EXPECT_EQ(kb.release_pending[KEY_LEFT], 0);

    // Held across a frame end, the release takes effect at once.
    key_press(&kb, KEY_RIGHT);
    // The frame end clears the hit mark but leaves the key down, so the later release has no
    // unseen press to protect.
    key_frame_end(&kb);
    EXPECT_EQ(kb.down[KEY_RIGHT], 1);
    key_release(&kb, KEY_RIGHT);
    EXPECT_EQ(kb.down[KEY_RIGHT], 0);

    // Pressed again before the frame end: the pending release is dropped.
    key_press(&kb, KEY_UP);
    key_release(&kb, KEY_UP);
    key_press(&kb, KEY_UP);
    key_frame_end(&kb);
    EXPECT_EQ(kb.down[KEY_UP], 1);

    // A forced release is never held back.
    key_press(&kb, KEY_DOWN);
    key_force_release(&kb, KEY_DOWN);
    EXPECT_EQ(kb.down[KEY_DOWN], 0);
    EXPECT_EQ(kb.hit[KEY_DOWN], 0);
}

TEST_F(keys, SecondPressOfAHeldKeySetsNoHitButBuffersAgain) {
    key_press(&kb, KEY_SPACE);
    // Clears the first press's hit mark, so a mark found after the second press could only come
    // from that press.
    key_frame_end(&kb);
    key_press(&kb, KEY_SPACE);
    EXPECT_EQ(kb.hit[KEY_SPACE], 0);
    EXPECT_EQ(drain(), "57 57 ");
}

TEST(SdlPoll, DeliversQuitAndTranslatedFirstPressesAndReleasesOnly) {
    ASSERT_TRUE(SDL_Init(SDL_INIT_EVENTS)) << SDL_GetError();
    host_event e;
    while (platform_poll(&e)) {
    }
    // ASSERT_TRUE returns from the function it stands in, so a failed push leaves this lambda, not
    // the test. It also requires the lambda to return void.
    auto push_key = [](Uint32 type, SDL_Scancode sc, bool repeat) {
        SDL_Event ev = {};
        ev.type = type;
        ev.key.scancode = sc;
        ev.key.down = type == SDL_EVENT_KEY_DOWN;
        ev.key.repeat = repeat;
        ASSERT_TRUE(SDL_PushEvent(&ev)) << SDL_GetError();
    };
    push_key(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_A, true);     // repeat: dropped
    push_key(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_F12, false);  // no XT code: dropped
    SDL_Event other = {};
    other.type = SDL_EVENT_USER;
    ASSERT_TRUE(SDL_PushEvent(&other));
    push_key(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_LEFT, false);
    push_key(SDL_EVENT_KEY_UP, SDL_SCANCODE_KP_4, false);
    SDL_Event quit = {};
    quit.type = SDL_EVENT_QUIT;
    ASSERT_TRUE(SDL_PushEvent(&quit));
    push_key(SDL_EVENT_KEY_UP, SDL_SCANCODE_F11, false);

    // Three unwanted events lie ahead of the Left press. One call skips them all and returns the
    // press, so a caller never sees an empty event.
    ASSERT_TRUE(platform_poll(&e));
    EXPECT_EQ(e.kind, HOST_KEY_DOWN);
    EXPECT_EQ(e.code, KEY_LEFT);
    ASSERT_TRUE(platform_poll(&e));
    EXPECT_EQ(e.kind, HOST_KEY_UP);
    EXPECT_EQ(e.code, KEY_LEFT);
    ASSERT_TRUE(platform_poll(&e));
    EXPECT_EQ(e.kind, HOST_QUIT);
    EXPECT_EQ(e.code, 0);
    // The F11 release is still queued here, but having no XT code it is dropped, and the poll
    // reports nothing left.
    EXPECT_FALSE(platform_poll(&e));
    SDL_Quit();
}

// The player's keys: a bound key gives its action's code, the others keep
// theirs, Ctrl+letter stays the letter, and a release gives what its press
// gave, whatever Ctrl did meanwhile.
TEST(SdlPoll, BoundKeysGiveTheirActionsCodes) {
    ASSERT_TRUE(SDL_Init(SDL_INIT_EVENTS)) << SDL_GetError();
    host_event e;
    while (platform_poll(&e)) {
    }
    // Left on A, jump and fire swapped, the door on S.
    const uint16_t usages[] = {SDL_SCANCODE_A, SDL_SCANCODE_SPACE, SDL_SCANCODE_UP, SDL_SCANCODE_S, SDL_SCANCODE_M};
    const uint8_t codes[] = {KEY_LEFT, KEY_UP, KEY_SPACE, KEY_DOWN, KEY_M};
    host_bind_keys(usages, codes, 5);
    // The order of the cases matters, because a release depends on the press before it. S pressed
    // with Ctrl gives KEY_S and is released as KEY_S without it; pressed plainly it gives KEY_DOWN
    // and is released as that even with Ctrl held.
    struct {
        bool down;
        SDL_Scancode scancode;
        bool ctrl;
        uint8_t code;
    } cases[] = {
        {true, SDL_SCANCODE_A, false, KEY_LEFT},   {false, SDL_SCANCODE_A, false, KEY_LEFT},
        {true, SDL_SCANCODE_LEFT, false, KEY_LEFT}, {true, SDL_SCANCODE_SPACE, false, KEY_UP},
        {true, SDL_SCANCODE_UP, false, KEY_SPACE},  {true, SDL_SCANCODE_KP_8, false, KEY_UP},
        {true, SDL_SCANCODE_M, false, KEY_M},       {true, SDL_SCANCODE_S, true, KEY_S},
        {false, SDL_SCANCODE_S, false, KEY_S},      {true, SDL_SCANCODE_S, false, KEY_DOWN},
        {false, SDL_SCANCODE_S, true, KEY_DOWN},    {true, SDL_SCANCODE_D, false, 32},
    };
    for (const auto& c : cases) {
        SDL_Event ev = {};
        ev.type = c.down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
        ev.key.scancode = c.scancode;
        ev.key.down = c.down;
        ev.key.mod = c.ctrl ? SDL_KMOD_LCTRL : SDL_KMOD_NONE;
        ASSERT_TRUE(SDL_PushEvent(&ev));
        // SDL's poll ends where a poll began, so an event pushed after one may
        // wait for the next.
        bool got = platform_poll(&e) || platform_poll(&e);
        ASSERT_TRUE(got) << c.scancode << (c.down ? " down" : " up");
        EXPECT_EQ(e.kind, c.down ? HOST_KEY_DOWN : HOST_KEY_UP) << c.scancode;
        EXPECT_EQ(e.code, c.code) << c.scancode << (c.down ? " down" : " up") << (c.ctrl ? " with Ctrl" : "");
    }
    // No bindings: every key its own again.
    host_bind_keys(nullptr, nullptr, 0);
    EXPECT_EQ(xt_code_of_key_event(SDL_SCANCODE_A, true, false), 30);
    EXPECT_EQ(xt_code_of_key_event(SDL_SCANCODE_A, false, false), 30);
    SDL_Quit();
}
