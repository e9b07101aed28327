// Saves, continuing and the rewind: the real game in replay children on the
// open assets, with the keys played by frame so that two runs meet the same
// keys in the same frames; and the save file's reader on such a file.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "assets/sha256.h"
#include "game/demo.h"
#include "game/game.h"
#include "game/save.h"
#include "game/state_keys.h"
#include "replay_script.h"
#include "test_files.h"

namespace {

// Read by the hooks in the replay's children, which are forked after a test sets them.
int save_at = -1;      // the level 2 frame whose tick wait asks for a save
int load_at = -1;      // the lobby frame whose tick wait asks for the quick load
int end_at = 0;        // the level 2 frame of the dump
bool lose_game = false;  // the last life goes on level 2, with a score that places
int32_t score_then = 0;
bool lost_game = false;  // set in the child once the last life went
int key_skew = 0;        // frames the keys come early

// The keys of level 2 as a function of its frame: right, with jumps.
void level_2_keys(game_state* g) {
    int f = g->tick_counter + key_skew;
    bool on = g->level == 2;
    g->keyboard.down[KEY_RIGHT] = on && f % 40 < 16;
    g->keyboard.down[KEY_LEFT] = on && f % 40 >= 24 && f % 40 < 30;
    g->keyboard.down[KEY_UP] = on && f % 23 < 4;
    g->keyboard.down[KEY_SPACE] = on && f % 17 == 0;
}

bool play_by_frame(game_state* g, int mode) {
    if (mode != 0) return false;
    level_2_keys(g);
    if (g->level == 2 && g->tick_counter == save_at) g->state_request = STATE_SAVE;
    if (g->level == 1 && g->tick_counter == load_at) g->state_request = STATE_LOAD;
    if (lose_game && g->level == 2 && g->tick_counter > 60) {
        g->score = score_then;
        g->lives = 1;
        g->objects[PLAYER_SLOT].energy = 0;
        lost_game = true;
        return true;
    }
    return false;
}

bool at_end_frame(const game_state* g, int wait) {
    return wait == REPLAY_TICK_PLAY && g->level == 2 && g->tick_counter == end_at;
}

// The recording's digest, but for the smooth renderer's composition page:
// each present composes it afresh at the host's moment between two frames,
// and nothing in play reads it.
std::string digest_of(const game_state* g) {
    auto copy = std::make_unique<game_state>(*g);
    std::memset(copy->screen.pages[COMPOSE_PAGE], 0, PAGE_BYTES);
    char hex[32];
    std::snprintf(hex, sizeof hex, "digest=%016llx", (unsigned long long)game_digest(copy.get()));
    return hex;
}

std::string digest_in(const std::string& line) {
    size_t at = line.find("digest=");
    return at == std::string::npos ? "none: " + line : line.substr(at, 23);
}

// Into level 2 from the title, then nothing but the frames' own keys.
replay_script to_level_2() {
    replay_script s;
    start_game(s);
    go_through_door(s);
    leave_map_screen(s);
    return s;
}

replay_options by_frame(const std::string& score_path) {
    replay_options o;
    o.score_path = score_path.c_str();
    o.on_tick = play_by_frame;
    o.dump_when = at_end_frame;
    o.describe = digest_of;
    // Smooth stepping moves the player in sub-steps by the host's clock, whose
    // milliseconds fall differently on the ticks after a jump in time.
    o.smooth_stepping = false;
    return o;
}

std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path) { return std::ifstream(path).good(); }

}  // namespace

// Under Wine a replay's child is the test program started again, with a
// temporary folder of its own: the tests that hand a save from one replay to
// the next run on Linux, and the exchange test below carries saves between
// the editions.
#ifndef _WIN32
// A save made on level 2 and loaded by a new process from the lobby plays on,
// with the same keys in the same frames, to the uninterrupted run's state.
TEST(SaveReplays, ALoadInANewProcessPlaysOnToTheUninterruptedState) {
    temp_folder folder;
    std::string scores = folder.file("score.dat");
    save_at = 60, end_at = 160, load_at = -1;
    std::string straight = run_replay(to_level_2().keys, by_frame(scores));
    ASSERT_NE(digest_in(straight).find("digest="), std::string::npos) << straight;
    ASSERT_TRUE(exists(folder.file(QUICK_SAVE_NAME)));
    std::vector<uint8_t> first_save = read_bytes(folder.file(QUICK_SAVE_NAME));

    // The new process never goes through the door: it loads the save in the lobby.
    save_at = -1, load_at = 20;
    replay_script lobby;
    start_game(lobby);
    std::string loaded = run_replay(lobby.keys, by_frame(scores));
    EXPECT_EQ(digest_in(loaded), digest_in(straight)) << loaded << "\n" << straight;

    // Without the load the lobby run never reaches that frame of level 2; and
    // the keys a frame early after the load lead elsewhere.
    load_at = -1;
    replay_options o = by_frame(scores);
    o.virtual_limit = 30000;
    EXPECT_EQ(run_replay(lobby.keys, o).find("digest="), std::string::npos);
    load_at = 20, key_skew = 1;
    std::string skewed = run_replay(lobby.keys, by_frame(scores));
    key_skew = 0;
    EXPECT_NE(digest_in(skewed), digest_in(straight));
    EXPECT_EQ(read_bytes(folder.file(QUICK_SAVE_NAME)), first_save) << "a load leaves the file as it was";
}

#endif

// Across editions (tests/windows/save_test.sh): with BRIMWALD_SAVE_EXCHANGE
// naming a folder without a save, the save is made there with the digest of
// the uninterrupted run; with one, it is loaded from the lobby and played on
// to that digest.
TEST(SaveReplays, ASaveMadeByAnotherEditionPlaysOnToItsDigest) {
    const char* exchange = std::getenv("BRIMWALD_SAVE_EXCHANGE");
    if (!exchange) GTEST_SKIP() << "BRIMWALD_SAVE_EXCHANGE names no folder";
    std::string folder = exchange, scores = folder + "/score.dat", expected = folder + "/expected.txt";
    if (!exists(expected)) {
        save_at = 60, end_at = 160, load_at = -1;
        std::string straight = run_replay(to_level_2().keys, by_frame(scores));
        ASSERT_TRUE(exists(folder + "/" + QUICK_SAVE_NAME)) << straight;
        std::ofstream(expected, std::ios::binary) << digest_in(straight) << "\n";
        return;
    }
    std::string made;
    std::getline(std::ifstream(expected), made);
    save_at = -1, load_at = 20, end_at = 160;
    replay_script lobby;
    start_game(lobby);
    EXPECT_EQ(digest_in(run_replay(lobby.keys, by_frame(scores))), made);
}

// Delete held for ten seconds on level 2 takes the game back; the frames'
// keys then play it forward again to the state of the run that never rewound.
TEST(SaveReplays, RewindingTenSecondsAndPlayingTheSameKeysAgainGivesTheSameState) {
    temp_folder folder;
    std::string scores = folder.file("score.dat");
    save_at = -1, load_at = -1, end_at = 165;
    replay_script s = to_level_2();
    std::string straight = run_replay(s.keys, by_frame(scores));
    ASSERT_NE(digest_in(straight).find("digest="), std::string::npos) << straight;

    s.wait(14000).hold(KEY_REWIND, 10000);
    std::string rewound = run_replay(s.keys, by_frame(scores));
    EXPECT_EQ(digest_in(rewound), digest_in(straight));
    // The rewind went back: the end frame came later than without it, by
    // about the ten seconds held and the ten played again.
    auto time_of = [](const std::string& line) { return std::stoul(line.substr(2)); };
    EXPECT_GT(time_of(rewound), time_of(straight) + 15000) << rewound << "\n" << straight;

    // In ORIGINAL mode the key does nothing to the game.
    replay_options o = by_frame(scores);
    o.original = true;
    std::string original_held = run_replay(s.keys, o), original = run_replay(to_level_2().keys, o);
    EXPECT_EQ(time_of(original_held), time_of(original));
    EXPECT_EQ(digest_in(original_held), digest_in(original));
}

#ifndef _WIN32
// Quitting on level 2 keeps the game; the title of the next start offers it
// and F3 goes on from there, using the file up. A finished game leaves none.
TEST(SaveReplays, AQuitInPlayIsContinuedFromTheTitleAndAFinishedGameLeavesNothing) {
    temp_folder folder;
    std::string scores = folder.file("score.dat");
    save_at = -1, load_at = -1, end_at = 100000;
    replay_script quit = to_level_2();
    quit.wait(3000).close_window();
    replay_options o = by_frame(scores);
    o.dump_when = nullptr;
    o.dump_at_exit = true;
    std::string at_quit = run_replay(quit.keys, o);
    ASSERT_TRUE(exists(folder.file(CONTINUE_NAME))) << at_quit;

    // The title's F3 ends it and the first play frame is the quit's level 2.
    replay_script title;
    title.wait(800).tap(KEY_F3).wait(500);
    o.dump_at_exit = false;
    o.dump_at = title.now;
    std::string continued = run_replay(title.keys, o);
    EXPECT_NE(continued.find(" level=2 "), std::string::npos) << continued;
    EXPECT_FALSE(exists(folder.file(CONTINUE_NAME)));

    // Lost on level 2: game over, the title, a close; nothing kept.
    run_replay(quit.keys, by_frame(scores));
    ASSERT_TRUE(exists(folder.file(CONTINUE_NAME)));
    lose_game = true, score_then = 0;
    replay_script lost = to_level_2();
    lost.wait(8000).tap(KEY_ENTER).wait(3000).close_window();
    o.dump_at = REPLAY_NEVER;
    std::string end = run_replay(lost.keys, o);
    lose_game = false;
    EXPECT_EQ(end, "exit 0");
    EXPECT_FALSE(exists(folder.file(CONTINUE_NAME)));
}

// A score that would place asks for a name, unless the game was aided.
TEST(SaveReplays, AnAidedGamesScoreNeverEntersTheTable) {
    temp_folder folder;
    std::string scores = folder.file("score.dat");
    save_at = 40, load_at = -1, end_at = 100000;
    lose_game = false;
    run_replay(to_level_2().keys, by_frame(scores));
    ASSERT_TRUE(exists(folder.file(QUICK_SAVE_NAME)));

    struct {
        const char* name;
        bool aided;
    } cases[] = {{"unaided", false}, {"aided by a load", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The aided run loads in the lobby, back onto level 2.
        save_at = -1, load_at = c.aided ? 20 : -1;
        lose_game = true, score_then = 5000;
        replay_script s;
        start_game(s);
        if (!c.aided) {
            go_through_door(s);
            leave_map_screen(s);
        }
        // Past the map screen that follows the lost life.
        s.wait(12000 - s.now).tap(KEY_ENTER);
        replay_options o = by_frame(scores);
        o.dump_when = [](const game_state* g, int wait) {
            return (wait == REPLAY_KEY_WAIT && g->entry_open) || (wait == REPLAY_TICK_TITLE && lost_game);
        };
        o.describe = [](const game_state* g) { return std::string(g->entry_open ? "entry" : "title"); };
        std::string line = run_replay(s.keys, o);
        lose_game = false;
        EXPECT_NE(line.find(c.aided ? " title" : " entry"), std::string::npos) << line;
    }
}

// ---- the reader, on a real save --------------------------------------------

namespace {

struct save_file : testing::Test {
    static std::vector<uint8_t> bytes;
    std::unique_ptr<game_state> into = std::make_unique<game_state>();
    uint8_t digest[DEMO_DIGEST_BYTES] = {};

    static void SetUpTestSuite() {
        temp_folder folder;
        save_at = 50, load_at = -1, end_at = 100000;
        std::string scores = folder.file("score.dat");
        replay_options o = by_frame(scores);
        o.dump_when = nullptr;
        o.virtual_limit = 12000;
        run_replay(to_level_2().keys, o);
        bytes = read_bytes(folder.file(QUICK_SAVE_NAME));
    }
    void SetUp() override {
        ASSERT_GT(bytes.size(), SAVE_HEADER_SIZE + SAVE_DIGEST_SIZE);
        std::string message;
        into->assets = open_assets_once(&message);
        ASSERT_NE(into->assets, nullptr) << message;
        asset_set_digest(into->assets, digest);
    }
    // The body's digest made right again after a change inside it.
    static void seal(std::vector<uint8_t>* b) {
        size_t body = SAVE_HEADER_SIZE, size = b->size() - body - SAVE_DIGEST_SIZE;
        sha256_state s;
        sha256_start(&s);
        sha256_add(&s, b->data() + body, size);
        sha256_finish(&s, b->data() + body + size);
    }
    std::string refusal(const std::vector<uint8_t>& b) {
        char msg[512] = "";
        uint64_t before = game_digest(into.get());
        bool ok = unpack_save(b.data(), b.size(), "q.dat", digest, 1000, into.get(), msg, sizeof msg);
        if (!ok) {
            EXPECT_EQ(game_digest(into.get()), before) << "a refused save changes nothing";
        }
        return ok ? "loaded" : msg;
    }
};

std::vector<uint8_t> save_file::bytes;

}  // namespace

TEST_F(save_file, ItLoadsAndPacksAgainToTheSameBytes) {
    char msg[256] = "";
    ASSERT_TRUE(unpack_save(bytes.data(), bytes.size(), "q.dat", digest, 777, into.get(), msg, sizeof msg)) << msg;
    EXPECT_EQ(into->level, 2);
    std::vector<uint8_t> again(SAVE_MAX_BYTES);
    size_t n = pack_save(into.get(), digest, 777, again.data(), again.size());
    again.resize(n);
    EXPECT_EQ(again, bytes);
    // Smaller than the record: the pages' runs shrink.
    EXPECT_LT(bytes.size(), sizeof(game_state));
    EXPECT_EQ(pack_save(into.get(), digest, 777, again.data(), 1000), 0u) << "too small a buffer gives nothing";
}

TEST_F(save_file, EachFaultIsRefusedWithOneSentenceNamingTheFile) {
    const size_t n = bytes.size(), body = SAVE_HEADER_SIZE;
    struct fault {
        const char* name;
        std::vector<uint8_t> (*make)(std::vector<uint8_t>);
        const char* said;
    };
    const fault cases[] = {
        {"another file", [](std::vector<uint8_t> b) { b[0] = 'X'; return b; }, "q.dat is no saved game of Brimwald."},
        {"empty", [](std::vector<uint8_t>) { return std::vector<uint8_t>(); }, "q.dat is no saved game of Brimwald."},
        {"another version", [](std::vector<uint8_t> b) { b[8] = 2; return b; },
         "q.dat was saved in version 2; this one reads version 1."},
        {"other assets", [](std::vector<uint8_t> b) { b[10] ^= 1; return b; },
         "q.dat was saved with other assets than these."},
        {"cut in the header", [](std::vector<uint8_t> b) { b.resize(20); return b; }, "q.dat is cut short."},
        {"cut in the body", [](std::vector<uint8_t> b) { b.resize(b.size() / 2); return b; }, "q.dat is cut short."},
        {"cut by a byte", [](std::vector<uint8_t> b) { b.pop_back(); return b; }, "q.dat is cut short."},
        {"a byte more", [](std::vector<uint8_t> b) { b.push_back(0); return b; }, "q.dat goes on past its end."},
        {"a byte damaged", [](std::vector<uint8_t> b) { b[SAVE_HEADER_SIZE + 300] ^= 0x10; return b; },
         "q.dat is damaged: its digest does not match what it holds."},
        {"the digest damaged", [](std::vector<uint8_t> b) { b.back() ^= 1; return b; },
         "q.dat is damaged: its digest does not match what it holds."},
        {"level 0, sealed", [](std::vector<uint8_t> b) { b[SAVE_HEADER_SIZE + 4] = 0; seal(&b); return b; },
         "q.dat holds an impossible level."},
        {"level 21, sealed", [](std::vector<uint8_t> b) { b[SAVE_HEADER_SIZE + 4] = 21; seal(&b); return b; },
         "q.dat holds an impossible level."},
        {"a tile past the set, sealed",
         [](std::vector<uint8_t> b) { b[SAVE_HEADER_SIZE + 9] = MAX_TILES; seal(&b); return b; },
         "q.dat holds an impossible tile."},
        {"a byte after the pages, sealed",
         [](std::vector<uint8_t> b) {
             // One byte past the last page's runs, the body's length and digest made to match.
             std::vector<uint8_t> sealed(b.end() - SAVE_DIGEST_SIZE, b.end());
             b.resize(b.size() - SAVE_DIGEST_SIZE);
             b.push_back(0);
             b.insert(b.end(), sealed.begin(), sealed.end());
             uint32_t length = uint32_t(b.size() - SAVE_HEADER_SIZE - SAVE_DIGEST_SIZE);
             for (int i = 0; i < 4; i++) b[8 + 2 + 32 + i] = uint8_t(length >> (8 * i));
             seal(&b);
             return b;
         },
         "q.dat is damaged: its fields do not fill it as they should."},
    };
    ASSERT_GT(n, body + 400);
    for (const fault& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.make(bytes)), c.said);
    }
    EXPECT_EQ(refusal(bytes), "loaded");
}

// A save killed at any moment of its write leaves the save before it whole.
TEST_F(save_file, AKillAtAnyPointOfAWriteKeepsTheSaveBefore) {
    temp_folder folder;
    std::string path = folder.file(QUICK_SAVE_NAME);
    std::vector<uint8_t> older = bytes, newer = bytes;
    newer[SAVE_HEADER_SIZE + 100] ^= 0xff;
    seal(&newer);
    char msg[512];
    ASSERT_TRUE(write_save_file(path.c_str(), older.data(), older.size(), msg, sizeof msg)) << msg;
    for (int round = 0; round < 60; round++) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                write_save_file(path.c_str(), newer.data(), newer.size(), msg, sizeof msg);
                write_save_file(path.c_str(), older.data(), older.size(), msg, sizeof msg);
            }
        }
        usleep(useconds_t(200 + 97 * round % 3000));
        kill(child, SIGKILL);
        int status;
        waitpid(child, &status, 0);
        std::vector<uint8_t> now = read_bytes(path);
        ASSERT_TRUE(now == older || now == newer) << "round " << round << ": " << now.size() << " bytes";
    }
}
#endif
