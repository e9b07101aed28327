// Gamepads as keys: the table, the holds shared by several buttons and pads,
// the stick's dead zone, and a virtual gamepad through SDL's event queue.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "host/gamepad.h"
#include "host/host.h"

namespace {

// Writes each event as a sign, the key code and a space, so a release of 75 followed by a press of
// 77 reads "-75 +77 ". The order of events thus counts in every comparison, and n = 0 gives the
// empty string.
std::string text_of(const host_event* e, int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += (e[i].kind == HOST_KEY_DOWN ? "+" : "-") + std::to_string(e[i].code) + " ";
    return s;
}

// gtest builds a new fixture for each test, so the holds start out zeroed. Within one test every
// call works on the same h, which makes the order of the calls part of the case.
struct pads : testing::Test {
    gamepad_holds h = {};
    host_event out[GAMEPAD_MAX_EVENTS];
    // The inner call fills out and returns the count before text_of reads the array. Each call
    // overwrites the events of the one before.
    std::string button(uint32_t pad, int32_t b, bool down) { return text_of(out, gamepad_button(&h, pad, b, down, out)); }
    std::string axis(uint32_t pad, int32_t a, int32_t v) { return text_of(out, gamepad_axis(&h, pad, a, v, out)); }
    std::string removed(uint32_t pad) { return text_of(out, gamepad_removed(&h, pad, out)); }
};

}  // namespace

TEST_F(pads, EachButtonPressesAndReleasesItsKey) {
    const struct {
        int32_t button;
        uint8_t code;  // 0: the button is not used
    } cases[] = {
        {SDL_GAMEPAD_BUTTON_DPAD_UP, KEY_UP},       {SDL_GAMEPAD_BUTTON_DPAD_DOWN, KEY_DOWN},
        {SDL_GAMEPAD_BUTTON_DPAD_LEFT, KEY_LEFT},   {SDL_GAMEPAD_BUTTON_DPAD_RIGHT, KEY_RIGHT},
        {SDL_GAMEPAD_BUTTON_SOUTH, KEY_UP},         {SDL_GAMEPAD_BUTTON_WEST, KEY_SPACE},
        {SDL_GAMEPAD_BUTTON_NORTH, KEY_PAD5},       {SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, KEY_M},
        {SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, KEY_M}, {SDL_GAMEPAD_BUTTON_START, KEY_ENTER},
        {SDL_GAMEPAD_BUTTON_BACK, KEY_ESCAPE},      {SDL_GAMEPAD_BUTTON_EAST, 0},
        {SDL_GAMEPAD_BUTTON_GUIDE, 0},              {SDL_GAMEPAD_BUTTON_LEFT_STICK, 0},
        {SDL_GAMEPAD_BUTTON_COUNT, 0},              {-1, 0},
    };
    // The holds carry over from case to case, so each button must be let go before the next. South
    // shares Up with the d-pad and the two shoulders share M: a hold left over would swallow the
    // next "+".
    for (const auto& c : cases) {
        std::string code = std::to_string(c.code);
        EXPECT_EQ(button(7, c.button, true), c.code ? "+" + code + " " : "") << c.button;
        EXPECT_EQ(button(7, c.button, true), "") << c.button << ": a second press without a release";
        EXPECT_EQ(button(7, c.button, false), c.code ? "-" + code + " " : "") << c.button;
        EXPECT_EQ(button(7, c.button, false), "") << c.button;
    }
    // Every key of the table is one the keyboard block holds.
    for (const gamepad_binding& b : GAMEPAD_KEYS) {
        // Zero stands for "no key" in the cases above, so a binding must not use it.
        EXPECT_GE(b.code, 1) << b.input;
        EXPECT_LT(b.code, KEY_CODES) << b.input;
    }
}

TEST_F(pads, AKeyHeldByTwoInputsGoesUpOnlyWhenBothLetGo) {
    // The d-pad and the south button both mean Up; so do two pads.
    EXPECT_EQ(button(1, SDL_GAMEPAD_BUTTON_DPAD_UP, true), "+72 ");
    // Up is already down through the d-pad. The second input is remembered but sends nothing, and
    // the same goes for the stick and pad 2 below.
    EXPECT_EQ(button(1, SDL_GAMEPAD_BUTTON_SOUTH, true), "");
    EXPECT_EQ(axis(1, SDL_GAMEPAD_AXIS_LEFTY, -30000), "");
    EXPECT_EQ(button(2, SDL_GAMEPAD_BUTTON_DPAD_UP, true), "");
    EXPECT_EQ(button(1, SDL_GAMEPAD_BUTTON_DPAD_UP, false), "");
    EXPECT_EQ(axis(1, SDL_GAMEPAD_AXIS_LEFTY, 0), "");
    EXPECT_EQ(button(1, SDL_GAMEPAD_BUTTON_SOUTH, false), "");
    // Up had four holds: two buttons and the stick on pad 1, one button on pad 2. The release goes
    // out with the last of them.
    EXPECT_EQ(button(2, SDL_GAMEPAD_BUTTON_DPAD_UP, false), "-72 ");
    // Releases of buttons never pressed change nothing.
    EXPECT_EQ(button(3, SDL_GAMEPAD_BUTTON_WEST, false), "");
    // Pad 3's stray release was for this same key. Had it been counted as one hold fewer than
    // none, this first real press would be lost.
    EXPECT_EQ(button(1, SDL_GAMEPAD_BUTTON_WEST, true), "+57 ");
}

TEST_F(pads, TheStickPressesPastItsDeadZoneAndReleasesInsideTheMargin) {
    // One sequence on one pad: each row starts from the state the row before left, so rows can't
    // be reordered or dropped alone. Between STICK_RELEASE and STICK_PRESS the stick keeps its
    // last state, which is why STICK_PRESS - 1 sends nothing both before a press and after a
    // release.
    const struct {
        int32_t axis, value;
        const char* events;
    } steps[] = {
        {SDL_GAMEPAD_AXIS_LEFTX, 8000, ""},
        {SDL_GAMEPAD_AXIS_LEFTX, STICK_PRESS - 1, ""},
        {SDL_GAMEPAD_AXIS_LEFTX, STICK_PRESS, "+77 "},
        {SDL_GAMEPAD_AXIS_LEFTX, 32767, ""},
        {SDL_GAMEPAD_AXIS_LEFTX, STICK_RELEASE, ""},  // within the margin: still held
        {SDL_GAMEPAD_AXIS_LEFTX, STICK_RELEASE - 1, "-77 "},
        {SDL_GAMEPAD_AXIS_LEFTX, STICK_PRESS - 1, ""},  // back into the margin: not yet
        {SDL_GAMEPAD_AXIS_LEFTX, -32768, "+75 "},
        {SDL_GAMEPAD_AXIS_LEFTX, 20000, "-75 +77 "},  // swung across: release first
        {SDL_GAMEPAD_AXIS_LEFTX, -STICK_RELEASE, "-77 "},  // on the other side within the margin
        {SDL_GAMEPAD_AXIS_LEFTY, -20000, "+72 "},  // up is negative
        {SDL_GAMEPAD_AXIS_LEFTY, 20000, "-72 +80 "},
        {SDL_GAMEPAD_AXIS_RIGHTX, 30000, ""},  // only the left stick counts
        {SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 30000, ""},
        {SDL_GAMEPAD_AXIS_LEFTY, 0, "-80 "},
    };
    for (const auto& s : steps) EXPECT_EQ(axis(4, s.axis, s.value), s.events) << s.axis << " at " << s.value;
}

TEST_F(pads, APadThatGoesAwayReleasesWhatItHeld) {
    button(5, SDL_GAMEPAD_BUTTON_WEST, true);
    button(5, SDL_GAMEPAD_BUTTON_DPAD_LEFT, true);
    axis(5, SDL_GAMEPAD_AXIS_LEFTX, -30000);
    button(6, SDL_GAMEPAD_BUTTON_WEST, true);
    // Left was held twice, by the d-pad and the stick, yet goes up once. Space stays down because
    // pad 6 has its own hold on it.
    EXPECT_EQ(removed(5), "-75 ") << "Space is still held by pad 6";
    // The first removal cleared the pad's holds, so a second one finds nothing to release.
    EXPECT_EQ(removed(5), "");
    EXPECT_EQ(removed(6), "-57 ");
    // A pad that comes back starts with nothing held.
    EXPECT_EQ(button(5, SDL_GAMEPAD_BUTTON_DPAD_LEFT, true), "+75 ");
}

TEST_F(pads, PadsBeyondTheSlotsAreIgnoredUntilASlotIsFree) {
    // Takes every slot, with ids counted from 1. The test needs at least three slots, since pad 3
    // is removed below, and fewer than 99.
    for (uint32_t pad = 1; pad <= GAMEPAD_SLOTS; pad++) button(pad, SDL_GAMEPAD_BUTTON_BACK, true);
    // Start is used because the other pads hold Back: pressing Back here would send nothing even
    // if pad 99 had a slot.
    EXPECT_EQ(button(99, SDL_GAMEPAD_BUTTON_START, true), "");
    EXPECT_EQ(axis(99, SDL_GAMEPAD_AXIS_LEFTX, 30000), "");
    removed(3);
    // The ignored press left no trace, so the same press now counts as a new one and takes the
    // slot pad 3 gave up.
    EXPECT_EQ(button(99, SDL_GAMEPAD_BUTTON_START, true), "+28 ");
}

// ---- a virtual gamepad through SDL's event queue ------------------------------

namespace {

// Runs the whole path: a value set on the virtual joystick goes through SDL's event queue and
// comes out of host_poll as key events.
struct virtual_pad : testing::Test {
    SDL_JoystickID id = 0;
    SDL_Joystick* joystick = nullptr;

    void SetUp() override {
        // Must be set before host_open, as SDL reads it when its video starts. With the dummy
        // driver the test needs no display.
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "dummy");
        char msg[256] = "";
        ASSERT_TRUE(host_open("Brimwald test", msg, sizeof msg)) << msg;
        SDL_VirtualJoystickDesc desc;
        // Clears the description and fills in its version, so it has to come before the fields are
        // set.
        SDL_INIT_INTERFACE(&desc);
        desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
        desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
        desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
        desc.name = "test pad";
        id = SDL_AttachVirtualJoystick(&desc);
        ASSERT_NE(id, 0u) << SDL_GetError();
        joystick = SDL_OpenJoystick(id);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        // Also empties the queue, so that events from attaching the pad don't mix with the first
        // press of a test.
        EXPECT_EQ(drain(), "") << "a pad coming in presses nothing";
    }
    // gtest calls this even when an ASSERT ended SetUp early, hence the checks on joystick and id.
    // The last drain takes what detaching queued while the host is still open.
    void TearDown() override {
        if (joystick) SDL_CloseJoystick(joystick);
        if (id) SDL_DetachVirtualJoystick(id);
        drain();
        host_teardown();
    }
    std::string drain() {
        std::string s;
        host_event e;
        while (host_poll(&e)) s += (e.kind == HOST_KEY_DOWN ? "+" : e.kind == HOST_KEY_UP ? "-" : "?") + std::to_string(e.code) + " ";
        return s;
    }
    // SDL applies a virtual button or axis value at its next joystick update, which the polling in
    // drain brings about. Without the drain no event would appear.
    std::string press(SDL_GamepadButton b, bool down) {
        SDL_SetJoystickVirtualButton(joystick, b, down);
        return drain();
    }
    std::string stick(SDL_GamepadAxis a, int16_t v) {
        SDL_SetJoystickVirtualAxis(joystick, a, v);
        return drain();
    }
};

}  // namespace

TEST_F(virtual_pad, ButtonsAndTheStickArriveAsKeys) {
    EXPECT_EQ(press(SDL_GAMEPAD_BUTTON_SOUTH, true), "+72 ");
    EXPECT_EQ(press(SDL_GAMEPAD_BUTTON_SOUTH, false), "-72 ");
    EXPECT_EQ(press(SDL_GAMEPAD_BUTTON_START, true), "+28 ");
    EXPECT_EQ(press(SDL_GAMEPAD_BUTTON_START, false), "-28 ");
    EXPECT_EQ(press(SDL_GAMEPAD_BUTTON_EAST, true), "");
    EXPECT_EQ(stick(SDL_GAMEPAD_AXIS_LEFTX, -30000), "+75 ");
    // The stick need not return to zero: 5000 is already below the release threshold.
    EXPECT_EQ(stick(SDL_GAMEPAD_AXIS_LEFTX, 5000), "-75 ");
    EXPECT_EQ(stick(SDL_GAMEPAD_AXIS_LEFTY, 30000), "+80 ");
    EXPECT_EQ(stick(SDL_GAMEPAD_AXIS_LEFTY, 0), "-80 ");
}

TEST_F(virtual_pad, UnpluggingWhileAButtonIsHeldReleasesIt) {
    EXPECT_EQ(press(SDL_GAMEPAD_BUTTON_WEST, true), "+57 ");
    EXPECT_EQ(press(SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, true), "+50 ");
    SDL_CloseJoystick(joystick);
    // Cleared along with id below, so that TearDown does not close or detach the same pad a second
    // time.
    joystick = nullptr;
    ASSERT_TRUE(SDL_DetachVirtualJoystick(id)) << SDL_GetError();
    id = 0;
    std::string released = drain();
    // Both keys must go up, but their order is left open.
    EXPECT_TRUE(released == "-57 -50 " || released == "-50 -57 ") << released;
}
