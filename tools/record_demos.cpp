// Records the suite's regression demos: scripted runs of the real game on the
// open assets, on virtual time, through the real recorder. A run that no
// longer shows what it is meant to (the route walked changed with the
// levels, say) fails here, and its old recording stays as it was. Beside
// each recording NAME.dem goes its level statistics, NAME.levelstat, as the
// recorder counted them: the golden table the suite's --verify must match.
//
//     build/record_demos [FOLDER]     (default: the source's tests/demos)
//     build/record_demos --long FILE [--original]
//
// --long records ten minutes of play for the benchmarks: level 2 reached,
// then random walking, jumping and firing, and Enter for the title and the
// name entry (no Down, so no door is taken),
// from a fixed seed, and the close button.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/demo_run.h"
#include "game/game.h"
#include "game/save.h"
#include "replay_script.h"
#include "test_files.h"

namespace {

using namespace level_2_steps;

std::string recording;
std::string table;  // the level statistics beside it; empty: none

int record_entry(const asset_set* set, const game_options* options) {
    return record_game(set, options, recording.c_str(), table.empty() ? nullptr : table.c_str());
}

// The first place of the table and the two bosses' item flags (1: alive).
std::string table_and_options(const game_state* g) {
    return "best=" + std::to_string(g->high_scores[0].score) + " bosses=" + std::to_string(g->item_flags[1]) +
           std::to_string(g->item_flags[4]);
}

struct start_place {
    uint8_t level;
    int16_t x, y;
};

struct demo {
    const char* name;
    bool original;
    start_place at;  // level 0: the title
    void (*script)(replay_script& s);
    // What the exit line must hold, in order.
    std::vector<std::string> expected;
    // Non-null: first this run, unrecorded, quits in play and keeps the game
    // in continue.dat; the recorded run then goes on from it (--continue).
    void (*kept)(replay_script& s) = nullptr;
};

void quit_on_the_lobby(replay_script& s) { s.wait(100).chord(KEY_CTRL, KEY_Q).wait(500); }

void to_level_2(replay_script& s) {
    start(s);
    through_the_play_door(s);
    into_level_2(s);
}

// Through the play door to level 2, the coin on its ledge, and back through
// its door to the lobby, whose new game asks for the name; F6 on the title
// and F8 on the map screen.
void lobby_and_level_2(replay_script& s) {
    s.wait(200).tap(KEY_F6);
    start(s);
    through_the_play_door(s);
    s.tap(KEY_F8);
    into_level_2(s);
    into_the_hollow(s);
    over_the_water(s);
    up_to_the_ledge(s);
    back_to_the_door(s);
    through_the_door_back(s);
    name_typed(s);
    past_the_table(s);
    a_new_game(s);
    quit_on_the_lobby(s);
}

// Six lives lost on level 2's spike, the game over, the name entry, and F9
// into the other mode before the quit.
void game_over(replay_script& s) {
    to_level_2(s);
    five_lives_lost(s);
    the_last_life_lost(s);
    name_typed(s);
    past_the_table(s);
    a_new_game(s);
    s.tap(KEY_F9);
    quit_on_the_lobby(s);
}

// Started in level 8's den (--level 8 --at 0,6): shots from the entry ledge
// until the hopping boss dies, then through the passage it opens to level 9.
void hopping_boss(replay_script& s) {
    s.wait(800);
    for (int i = 0; i < 40; i++) s.tap(KEY_SPACE).wait(160);
    s.hold(KEY_RIGHT, 4000).wait(1000);
    s.close_window();
}

// Started on level 20 as through level 18's upper door: up to the upper
// ledge, shots until the final boss falls, the victory screen, and the close
// button in the name entry its score earned.
void final_boss(replay_script& s, int shots) {
    s.wait(500);
    s.press(KEY_RIGHT).wait(200).hold(KEY_UP, 800).wait(300);
    s.wait(1000).hold(KEY_UP, 1000).release(KEY_RIGHT);
    s.wait(300);
    s.press(KEY_RIGHT).wait(400).press(KEY_UP).wait(400).release(KEY_RIGHT).wait(500).release(KEY_UP);
    s.wait(500);
    for (int i = 0; i < shots; i++) s.tap(KEY_SPACE).wait(160);
    s.wait(1000).tap(KEY_ENTER).wait(1500);
    s.close_window();
}

// Into level 2's hollow, where the weapon lies, and the close button: the
// game is kept as it stood.
void quit_in_the_hollow(replay_script& s) {
    to_level_2(s);
    into_the_hollow(s);
    s.wait(1000).close_window();
}

// Gone on from the hollow: over the water to the coin on the ledge, a quick
// save there, off towards the spike, back to the save, and back over the
// water to level 2's door.
void continued_from_the_hollow(replay_script& s) {
    s.wait(1000);
    over_the_water(s);
    up_to_the_ledge(s);
    s.wait(300).tap(KEY_F2).wait(500);
    s.hold(KEY_RIGHT, 500).wait(800).tap(KEY_F3).wait(1500);
    back_to_the_door(s);
    s.wait(1000).close_window();
}

// ORIGINAL's shots hit it less often.
void final_boss_improved(replay_script& s) { final_boss(s, 35); }
void final_boss_original(replay_script& s) { final_boss(s, 90); }

constexpr start_place TITLE = {0, 0, 0};
constexpr start_place DEN = {8, 1, 93};
constexpr start_place LEVEL_20 = {20, 15, 124};

const demo DEMOS[] = {
    {"lobby_and_level_2_improved", false, TITLE, lobby_and_level_2,
     {" level=1 ", " lives=6 ", " mode=improved smooth=0 fps=60 ", " best=250"}},
    {"lobby_and_level_2_original", true, TITLE, lobby_and_level_2,
     {" level=1 ", " lives=6 ", " mode=original ", " best=250"}},
    {"game_over_original", true, TITLE, game_over, {" level=1 ", " lives=6 ", " mode=improved ", " best=250"}},
    {"game_over_improved", false, TITLE, game_over, {" level=1 ", " lives=6 ", " mode=original ", " best=250"}},
    {"hopping_boss_improved", false, DEN, hopping_boss, {" level=9 ", " lives=6 ", " bosses=01"}},
    {"hopping_boss_original", true, DEN, hopping_boss, {" level=9 ", " lives=6 ", " bosses=01"}},
    {"final_boss_improved", false, LEVEL_20, final_boss_improved, {" level=1 ", " lives=6 ", " bosses=10"}},
    {"final_boss_original", true, LEVEL_20, final_boss_original, {" level=1 ", " lives=6 ", " bosses=10"}},
    {"continued_improved", false, TITLE, continued_from_the_hollow, {" level=2 ", " lives=6 ", " score=250 "},
     quit_in_the_hollow},
};

bool holds_in_order(const std::string& line, const std::vector<std::string>& parts) {
    size_t at = 0;
    for (const std::string& p : parts) {
        at = line.find(p, at);
        if (at == std::string::npos) return false;
        at += p.size();
    }
    return true;
}

constexpr uint32_t LONG_RUN_MS = 600000;

void long_run(replay_script& s) {
    to_level_2(s);
    into_the_hollow(s);
    static const uint8_t KEYS[] = {KEY_LEFT, KEY_RIGHT, KEY_RIGHT, KEY_UP, KEY_SPACE, KEY_PAD5, KEY_ENTER};
    uint32_t x = 2463534242u;
    while (s.now < LONG_RUN_MS) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        uint8_t key = KEYS[x % sizeof KEYS];
        s.hold(key, 50 + (x >> 8) % 900).wait((x >> 20) % 400);
    }
    s.close_window();
}

int record_long(const std::string& path, bool original) {
    replay_script s;
    long_run(s);
    recording = path;
    replay_options o;
    o.original = original;
    o.entry = record_entry;
    o.dump_at_exit = true;
    o.virtual_limit = LONG_RUN_MS + 60000;
    o.real_limit_ms = 120000;
    std::string end = run_replay(s.keys, o);
    if (end.rfind("exit 0: ", 0) != 0 || dump_field(end.substr(8), "t") < long(LONG_RUN_MS)) {
        std::fprintf(stderr, "record_demos: the long run ended early: %s\n", end.c_str());
        return 1;
    }
    std::printf("record_demos: wrote %s (%.1f s of play)\n", path.c_str(), s.now / 1000.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--long") == 0)
        return record_long(argv[2], argc >= 4 && std::strcmp(argv[3], "--original") == 0);
    std::string folder = argc > 1 ? argv[1] : BRIMWALD_SOURCE_DIR "/tests/demos";
    int failed = 0;
    for (const demo& d : DEMOS) {
        replay_script s;
        d.script(s);
        std::string path = folder + "/" + d.name + ".dem";
        std::string table_path = folder + "/" + d.name + ".levelstat";
        recording = path + ".new";
        table = table_path + ".new";
        replay_options o;
        temp_folder kept_in;
        std::string scores = kept_in.file("score.dat");
        if (d.kept) {
            // Made by this build on its own, as a player's quit makes it.
            replay_script quit;
            d.kept(quit);
            replay_options before;
            before.score_path = scores.c_str();
            before.original = d.original;
            std::string end = run_replay(quit.keys, before);
            if (end != "exit 0" || !std::ifstream(kept_in.file(CONTINUE_NAME)).good()) {
                std::fprintf(stderr, "record_demos: %s: the run before kept no game; kept the old recording\n"
                             "  it ended: %s\n", d.name, end.c_str());
                failed++;
                continue;
            }
            o.score_path = scores.c_str();
            o.continue_game = true;
        }
        o.original = d.original;
        o.start_level = d.at.level;
        o.start_x = d.at.x;
        o.start_y = d.at.y;
        o.scores_read_only = d.at.level != 0;
        o.entry = record_entry;
        o.dump_at_exit = true;
        o.describe = table_and_options;
        o.real_limit_ms = 60000;
        std::string end = run_replay(s.keys, o);
        if (end.rfind("exit 0: ", 0) != 0 || !holds_in_order(end, d.expected)) {
            std::fprintf(stderr, "record_demos: %s no longer ends as it should; kept the old recording\n  it ended: %s\n",
                         d.name, end.c_str());
            std::remove(recording.c_str());
            std::remove(table.c_str());
            failed++;
            std::fflush(stderr);
            continue;
        }
        if (std::rename(recording.c_str(), path.c_str()) != 0) {
            std::perror(path.c_str());
            failed++;
            continue;
        }
        if (std::rename(table.c_str(), table_path.c_str()) != 0) {
            std::perror(table_path.c_str());
            failed++;
            continue;
        }
        std::printf("record_demos: wrote %s (%.1f s of play)\n  it ended: %s\n", path.c_str(), s.now / 1000.0,
                    end.c_str());
        std::fflush(stdout);
    }
    return failed ? 1 : 0;
}
