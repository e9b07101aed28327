// The lookahead: a byte copy of the state stepped one frame ahead, abandoned at
// any wait or quit, that never touches the live state or the host.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/clock.h"
#include "virtual_game.h"
#include "quit_status.h"

namespace {

using lookahead = virtual_game;

// The frames are plain function pointers that receive the state alone, so what they observe goes
// into these globals. A test that checks one resets it first.
int frames_run = 0;
bool came_back = false;  // a wait inside the copy returned, which it must never do
// The state that the last frame was given. Tests read it after the lookahead has returned, which
// relies on the copy staying in memory.
const game_state* stepped = nullptr;
uint8_t flag_in_copy = 0;

// Changes several parts of the state on purpose: score, object table, tick counter and key buffer.
// Had the frame been given the live state, the byte comparison in the tests would show it.
void begin_frame(game_state* g) {
    frames_run++;
    stepped = g;
    flag_in_copy = g->lookahead;
    // What a frame does to the state: the copy alone must see it.
    g->score += 100;
    g->objects[PLAYER_SLOT].x++;
    g->tick_counter++;
    key_read(&g->keyboard);
}

// Records one scene, as the world frame does at its end.
bool frame_draws(game_state* g) {
    // Fills the slot at write_index and moves the index on, wrapping at SCENE_SLOTS. The 777 is a
    // mark by which the tests recognise this scene.
    begin_frame(g);
    scene_list* list = &g->scenes;
    list->scenes[list->write_index].scroll_x = 777;
    list->write_index = uint8_t((list->write_index + 1) % SCENE_SLOTS);
    list->finished_count = 1;
    return false;
}

// The scene is recorded before the level ends, so a null result proves that it was dropped and not
// that it was missing.
bool frame_ends_level(game_state* g) {
    frame_draws(g);
    return true;
}

bool frame_records_nothing(game_state* g) {
    begin_frame(g);
    return false;
}

// The wait comes after the drawing. Abandoning the copy must skip the line after the wait and
// discard the finished scene as well.
bool frame_tick_waits(game_state* g) {
    frame_draws(g);
    tick_wait(g, 0);
    came_back = true;
    return false;
}

bool frame_delays(game_state* g) {
    frame_draws(g);
    delay_ms(g, 15);
    came_back = true;
    return false;
}

bool frame_scrolls_in(game_state* g) {
    frame_draws(g);
    scroll_in(g);
    came_back = true;
    return false;
}

bool frame_key_waits(game_state* g) {
    frame_draws(g);
    key_wait(g);
    came_back = true;
    return false;
}

// There is no return statement because quit_game does not come back to its caller.
bool frame_quits(game_state* g) {
    frame_draws(g);
    quit_game(g);
}

int hook_calls = 0;
// Counts the call through the comma operator and returns false.
bool counting_tick_hook(game_state*, int, void*) { return ++hook_calls, false; }
void counting_key_hook(game_state*, void*) { hook_calls++; }

}  // namespace

// Runs each kind of frame from the same live state. Only the frame that draws and returns normally
// yields a scene; the others give null. Since the live state must come through each case
// unchanged, the expected numbers are the same for each.
TEST_F(lookahead, RunsAFrameOnACopyAndReturnsItsNewestScene) {
    struct {
        const char* name;
        bool (*frame)(game_state*);
        bool scene;
    } cases[] = {
        {"a frame that draws", frame_draws, true},
        {"a frame that ends the level", frame_ends_level, false},
        {"a frame that records no scene", frame_records_nothing, false},
        {"a frame that reaches a tick wait", frame_tick_waits, false},
        {"a frame that reaches a delay", frame_delays, false},
        {"a frame that scrolls a picture in", frame_scrolls_in, false},
        {"a frame that reaches a key wait", frame_key_waits, false},
        {"a frame that quits", frame_quits, false},
    };
    g->score = 5;
    g->objects[PLAYER_SLOT].x = 40;
    g->object_count = 1;
    key_press(&g->keyboard, KEY_SPACE);
    g->tick_hook = counting_tick_hook;
    g->key_hook = counting_key_hook;
    key(0, KEY_A);  // a pump in the copy would take it
    // A second event for the host queue. Like the key above, it would be noticed if the copy
    // pumped.
    close_window(0);
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        frames_run = 0;
        came_back = false;
        hook_calls = 0;
        std::vector<uint8_t> before(sizeof(game_state));
        // The whole object is copied as raw bytes, padding included, so the later memcmp can cover
        // it without listing fields.
        std::memcpy(before.data(), static_cast<const void*>(g.get()), sizeof(game_state));
        start_at(0);

        const scene* s = run_lookahead_with(g.get(), c.frame);

        EXPECT_EQ(frames_run, 1);
        EXPECT_NE(stepped, g.get());
        EXPECT_EQ(flag_in_copy, 1);
        EXPECT_EQ(std::memcmp(before.data(), static_cast<const void*>(g.get()), sizeof(game_state)), 0)
            << "the live state is unchanged byte for byte";
        EXPECT_FALSE(came_back);
        EXPECT_TRUE(sleeps.empty());
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(polls, 0u) << "the copy never pumps";
        EXPECT_EQ(hook_calls, 0);
        if (c.scene) {
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->scroll_x, 777);
            auto* p = reinterpret_cast<const uint8_t*>(s);
            auto* live = reinterpret_cast<const uint8_t*>(g.get());
            // Checks by address that the scene lies outside the live state.
            EXPECT_TRUE(p < live || p >= live + sizeof(game_state)) << "the scene is the copy's";
            // 5 + 100 from one frame. Stepping the same copy twice would give 205.
            EXPECT_EQ(stepped->score, 105);
            EXPECT_EQ(stepped->objects[PLAYER_SLOT].x, 41);
            EXPECT_FALSE(key_waiting(&stepped->keyboard)) << "the copy took its own copy of the key";
        } else {
            EXPECT_EQ(s, nullptr);
        }
    }
    EXPECT_TRUE(key_waiting(&g->keyboard));
    EXPECT_EQ(g->lookahead, 0);
}

// Two abandoned lookaheads come before a normal one, three times over, so anything an abandoned
// run leaves behind would spoil the next.
TEST_F(lookahead, AbandonedCopiesLeaveTheNextLookaheadWorking) {
    for (int round = 0; round < 3; round++) {
        EXPECT_EQ(run_lookahead_with(g.get(), frame_key_waits), nullptr);
        EXPECT_EQ(run_lookahead_with(g.get(), frame_quits), nullptr);
        const scene* s = run_lookahead_with(g.get(), frame_draws);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->scroll_x, 777);
    }
}

TEST_F(lookahead, APendingFullRedrawPredictsNothing) {
    g->full_redraw = 1;
    frames_run = 0;
    EXPECT_EQ(run_lookahead_with(g.get(), frame_draws), nullptr);
    EXPECT_EQ(frames_run, 0) << "no frame runs while the level is first drawn";
}

namespace {

// The world frame's key poll, as far as quitting goes.
bool frame_polls_ctrl_q(game_state* g) {
    frames_run++;
    stepped = g;
    if (!key_waiting(&g->keyboard)) return false;
    g->last_key = key_read(&g->keyboard);
    if (g->last_key == KEY_Q && g->keyboard.down[KEY_CTRL]) quit_game(g);
    return false;
}

}  // namespace

// The key is read from the copied buffer, so the quit is reached there while the live buffer and
// last_key stay as they were.
TEST_F(lookahead, CtrlQInTheCopyOnlyAbandonsItAndTheKeyStaysLive) {
    // Ctrl is noted as held but is not queued as a key: the first key read afterwards is Q.
    key_press(&g->keyboard, KEY_CTRL);
    key_press(&g->keyboard, KEY_Q);
    EXPECT_EQ(run_lookahead_with(g.get(), frame_polls_ctrl_q), nullptr);
    EXPECT_EQ(stepped->last_key, KEY_Q) << "the copy reached the quit";
    EXPECT_EQ(g->last_key, 0);
    EXPECT_EQ(key_read(&g->keyboard), KEY_Q) << "the key is still in the live buffer";
    EXPECT_EQ(g->keyboard.down[KEY_CTRL], 1);
    // The live game quits in its own frame, for real.
    EXPECT_EQ(quit_status([&] { quit_game(g.get()); }), 0);
}

// With the flag clear the call simply returns. With the flag set but no lookahead running there is
// nowhere to go back to, and the assertion stops the program.
TEST_F(lookahead, LeavingOutsideTheCopyDoesNothing) {
    g->score = 9;
    leave_lookahead(g.get());
    EXPECT_EQ(g->score, 9);
    g->lookahead = 1;  // a copy with no lookahead running: a programming error
    EXPECT_DEATH(leave_lookahead(g.get()), "assertion failed: ahead_running");
}
