// Replays of the whole game on the open assets: the main loop, the lookahead
// and the waits, as a player meets them.
#include <gtest/gtest.h>

#include <string>

#include "expected.h"
#include "game/game.h"
#include "host/host.h"
#include "replay_script.h"

namespace {

// Read by the hooks in the replay's child, which is forked after a test sets them.
uint32_t from_time = 0;
bool left_level_1 = false;
bool hook_ended_level = false;

bool first_wait_from(const game_state*, int) { return host_ticks() >= from_time; }
bool first_key_wait(const game_state*, int wait) { return wait == REPLAY_KEY_WAIT; }

// The title again, once the game has been on another level.
bool title_after_leaving_level_1(const game_state* g, int wait) {
    if (g->level != 1) left_level_1 = true;
    return left_level_1 && wait == REPLAY_TICK_TITLE;
}
bool play_after_leaving_level_1(const game_state* g, int wait) {
    if (g->level != 1) left_level_1 = true;
    return left_level_1 && wait == REPLAY_TICK_PLAY && g->level == 1 && g->tick_counter == 3;
}

// Ends level 2 from its tick wait once, a few frames into it.
bool end_level_2_once(game_state* g, int mode) {
    if (mode != 0 || g->level != 2 || hook_ended_level || g->tick_counter < 20) return false;
    hook_ended_level = true;
    return true;
}
bool map_screen_after_the_hook(const game_state*, int wait) { return hook_ended_level && wait == REPLAY_KEY_WAIT; }

}  // namespace

// Ctrl+Q typed during level 1's tick wait is seen first by the lookahead copy,
// which runs again as the key arrives: its quit only abandons the copy.
// The key stays in the live buffer, and the live game quits in its own next
// frame, at the end of that wait.
TEST(GameLoopReplays, CtrlQOnLevel1QuitsInTheLiveFrameAfterTheCopySawIt) {
    replay_script s;
    start_game(s).wait(100);
    const uint32_t typed = s.now + 10;  // Q, after Ctrl
    s.chord(KEY_CTRL, KEY_Q);
    replay_options o;  // IMPROVED, SMOOTH ON
    o.dump_at = typed;
    std::string at_key = run_replay(s.keys, o);
    o.dump_at = REPLAY_NEVER;
    o.dump_at_exit = true;
    std::string quit = run_replay(s.keys, o);
    expect_line("game_loop_replays", test_key("the key's frame"), at_key);
    expect_line("game_loop_replays", test_key("the quit"), quit);
    // A quit in the copy would end the process as the key arrives.
    EXPECT_GT(dump_field(quit, "t"), dump_field(at_key, "t"));
    EXPECT_EQ(dump_field(quit, "tick"), dump_field(at_key, "tick") + 1) << "one live frame later";
}

// Ctrl+S switches the sound off and on again on level 1: the copy sees each key
// first and must leave the sound host alone, so one stop and one new start of
// the title tune are all the host hears after the tune the new game began.
TEST(GameLoopReplays, TheLookaheadCopyNeverSounds) {
    replay_script s;
    start_game(s).wait(100).chord(KEY_CTRL, KEY_S).wait(400).chord(KEY_CTRL, KEY_S).wait(400);
    s.hold(KEY_UP, 300).wait(1000);  // a jump and its landing, while the tune plays
    replay_options o;
    o.dump_at = s.now;
    expect_line("game_loop_replays", test_key("after the jump"), run_replay(s.keys, o));
}

// A tick hook that returns true ends the level being played: level 2 ends at
// once, the map screen between levels follows, and level 2 starts again at the
// entry point its door gave.
TEST(GameLoopReplays, ATickHookEndsARealLevel) {
    replay_script s;
    start_game(s);
    go_through_door(s);
    leave_map_screen(s).hold(KEY_RIGHT, 500).wait(800);
    replay_options o;
    o.on_tick = end_level_2_once;
    o.dump_when = map_screen_after_the_hook;
    expect_line("game_loop_replays", test_key("the map screen after the hook"), run_replay(s.keys, o));
    leave_map_screen(s).wait(300);
    o.dump_when = nullptr;
    o.dump_at = s.now;
    expect_line("game_loop_replays", test_key("level 2 again"), run_replay(s.keys, o));
}

// Walking off level 2's left edge enters level 1, which starts a new game: the
// title screen again, then level 1 from its start.
TEST(GameLoopReplays, LeavingLevel2ByItsLeftEdgeStartsANewGame) {
    replay_script s;
    start_game(s);
    go_through_door(s);
    leave_map_screen(s).hold(KEY_LEFT, 1500);
    replay_options o;
    o.dump_when = title_after_leaving_level_1;
    expect_line("game_loop_replays", test_key("the title again"), run_replay(s.keys, o));
    start_game(s);
    o.dump_when = play_after_leaving_level_1;
    expect_line("game_loop_replays", test_key("level 1 again"), run_replay(s.keys, o));
}

namespace {

struct wait_case {
    const char* name;
    void (*steps)(replay_script& s);
    bool key_wait;          // found by its hook; the close comes 200 ms into it
    uint32_t close_after;   // otherwise the close comes this long after the steps
    const char* first_wait; // the first wait whose hook runs once the close is due
};

void nothing(replay_script&) {}
void play(replay_script& s) { start_game(s); }
void press_down(replay_script& s) { start_game(s).press(KEY_DOWN); }
void to_map_screen(replay_script& s) { go_through_door(start_game(s)); }
void pause(replay_script& s) { start_game(s).chord(KEY_CTRL, KEY_P); }
void help(replay_script& s) { start_game(s).tap(KEY_F1); }
void high_scores(replay_script& s) { start_game(s).hold(KEY_RIGHT, 1600).wait(200).press(KEY_DOWN); }

}  // namespace

// The close button ends the game with status 0 from every kind of wait; the
// first wait the game reaches from the close on tells which wait it was in:
// with no hook between, the door's opening could only be in its delays.
TEST(GameLoopReplays, TheCloseButtonQuitsFromEveryWait) {
    const wait_case cases[] = {
        {"the title's attract sequence", nothing, false, 1000, "at=tick1 level=1 "},
        {"play on level 1", play, false, 50, "at=tick0 level=1 "},
        {"the door opening", press_down, false, 400, "at=key level=2 "},
        {"the map screen", to_map_screen, true, 0, "at=key level=2 "},
        {"the pause", pause, true, 0, "at=key level=1 "},
        {"the help screen", help, true, 0, "at=key level=1 "},
        {"the high score table", high_scores, true, 0, "at=key level=1 "},
    };
    for (bool original : {false, true})
        for (const wait_case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (original ? ", ORIGINAL" : ", IMPROVED"));
            replay_script s;
            c.steps(s);
            replay_options o;
            o.original = original;
            uint32_t close_at = s.now + c.close_after;
            from_time = close_at;
            o.dump_when = c.key_wait ? first_key_wait : first_wait_from;
            std::string first = run_replay(s.keys, o);
            if (c.key_wait) close_at = uint32_t(dump_field(first, "t")) + 200;
            EXPECT_NE(first.find(c.first_wait), std::string::npos) << first;
            s.now = close_at;
            s.close_window();
            EXPECT_EQ(run_replay(s.keys, {.original = original}), "exit 0");
        }
}

// The door at column 94 of level 1 opens in its five pictures 200 ms apart and
// then ends the game with status 0.
TEST(GameLoopReplays, TheQuittingDoorOpensAndEndsTheGame) {
    replay_script s;
    start_game(s).hold(KEY_RIGHT, 3300).wait(300);
    const uint32_t down = s.now;
    s.hold(KEY_DOWN, 150).wait(1500);
    for (bool original : {false, true}) {
        replay_options o;
        o.original = original;
        o.dump_at_exit = true;
        std::string quit = run_replay(s.keys, o);
        expect_line("game_loop_replays", test_key(original ? "the quit, ORIGINAL" : "the quit, IMPROVED"), quit);
        EXPECT_GE(dump_field(quit, "t"), long(down + 1000)) << "after the opening";
    }
}
