// Recordings: made by the real recorder on virtual time, played back by the
// real program, and the reader's refusals of bad files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/demo_run.h"
#include "assets/files.h"
#include "base/bytes.h"
#include "game/demo.h"
#include "game/game.h"
#include "game/save.h"
#include "game/state_keys.h"
#include "replay_script.h"
#include "test_files.h"

namespace {

// Reads in binary so that sizes and offsets are those on the disk. A file that cannot be opened
// gives an empty string rather than a failure, so a test that needs the file to exist must check
// its size or contents.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The stream closes as the function returns, so a program started
// next finds every byte in place.
void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// What the recording child writes to and limits itself by.
std::string recording_path;
// Bytes a recording may grow to; 0 sets no limit. These are file-level variables because the entry
// function receives only the assets and the options. They outlive a test, so one that sets the
// limit or the error path must put it back for the runs that follow.
long file_size_limit = 0;
std::string stderr_path;

int record_entry(const asset_set* set, const game_options* options) {
    // Opening with "w" empties the file, so after several runs it holds only what the last one
    // said. An empty path leaves the error stream where it was.
    if (!stderr_path.empty()) std::freopen(stderr_path.c_str(), "w", stderr);
    if (file_size_limit > 0) {
        // A full disk, as the recorder meets it: writes past the limit fail.
        std::signal(SIGXFSZ, SIG_IGN);
        // The signal's default action would end the process. With it ignored, a write past the
        // limit returns EFBIG, whose text "File too large" is what the test below expects in the
        // message. The limit holds for the rest of the process, which is why it is set here in the
        // child and not in the test itself.
        rlimit limit = {rlim_t(file_size_limit), rlim_t(file_size_limit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    return record_game(set, options, recording_path.c_str());
}

// Records the script (which must end the game) and returns the exit line of
// the recording run: the live state as the game quit.
std::string record(const std::string& path, const std::vector<replay_key>& keys, bool original = false) {
    // Must be set before the run starts, since record_entry reads it from there.
    recording_path = path;
    replay_options o;
    o.original = original;
    o.entry = record_entry;
    // With this the returned line is "exit 0: " and the fields of the state; without it a good run
    // returns just "exit 0", as other tests here expect.
    o.dump_at_exit = true;
    return run_replay(keys, o);
}

// status is the exit code, or -1 when the shell did not end by an exit. The tests expect exactly 0
// or 1, so a crash cannot pass for a refusal.
struct program_run {
    int status;
    std::string out, err;
};

// The real program, on the build's open assets unless told otherwise, in `cwd`.
program_run run_game_program(const std::string& args, const std::string& cwd) {
    // The leading dots keep these names apart from files such as "err" that the tests put in the
    // same folder. Both are read before they are removed, so no run sees the output of the one
    // before.
    std::string out = cwd + "/.out", err = cwd + "/.err";
    // The cd makes relative names in args resolve in `cwd`, which is why the expected messages say
    // "run.dem" without its folder. The dummy SDL drivers need no screen or sound device, and the
    // empty input keeps the program from waiting on a terminal.
    std::string command = "cd '" + cwd + "' && SDL_VIDEO_DRIVER=dummy SDL_AUDIO_DRIVER=dummy " BRIMWALD_BUILD_DIR
                          "/brimwald " + args + " >'" + out + "' 2>'" + err + "' </dev/null";
    int status = std::system(command.c_str());
    program_run r = {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_bytes(out), read_bytes(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    return r;
}

const std::string OPEN_ASSETS = "--assets '" BRIMWALD_BUILD_DIR "/assets'";

// Lobby, through the play door to level 2, a little walk, and Ctrl+Q after
// the new game that leaving level 2 by its left edge starts.
replay_script lobby_and_level_2() {
    replay_script s;
    start_game(s);
    go_through_door(s);
    leave_map_screen(s);
    // This is to remain the one Left press of the whole script: the test that turns Left into
    // Right asserts that it finds exactly one. The long wait before it puts the press after the
    // first state check, so that the changed playback still has a check that matched.
    s.hold(KEY_RIGHT, 600).wait(8000).tap(KEY_F9).hold(KEY_LEFT, 2500).wait(1500);
    start_game(s);
    s.chord(KEY_CTRL, KEY_Q).wait(500);
    return s;
}

// ---- whole recordings -----------------------------------------------------------

std::string field(const std::string& line, const std::string& name) {
    // Goes through a number and back to text, so the result can be pasted into the line the
    // program is expected to print.
    long v = dump_field(line, name);
    return std::to_string(v);
}

// A score table of its own for the recording run: the playback must show it,
// whatever score.dat lies where it plays, and write none.
std::string custom_table() {
    // Builds eight places of 11 bytes, 88 in all: a length byte, the name padded with spaces to
    // six, and the score in four bytes, lowest first.
    std::string bytes;
    const char* names[HIGH_SCORES] = {"ABCDEF", "GHIJ", "KL", "M", "NOPQRS", "TU", "V", "WXYZ"};
    for (int i = 0; i < HIGH_SCORES; i++) {
        std::string name = names[i];
        bytes += char(name.size());
        // The length byte above counts the real letters while the field keeps its fixed width:
        // "KL" gives length 2 and then "KL" with four spaces.
        bytes += (name + "      ").substr(0, NAME_LENGTH);
        // Scores fall from 9000 in the first place to 2000 in the eighth. The first, 9000 or
        // 0x2328, is stored as the bytes 28 23 00 00.
        uint32_t score = uint32_t(9000 - 1000 * i);
        for (int k = 0; k < 4; k++) bytes += char(score >> (8 * k));
    }
    return bytes;
}

// Lobby and the high score door, then level 2 and back: the table is on the
// screen, so a playback with another table would not match.
replay_script to_the_table_and_level_2() {
    // The script has no end of its own: the caller must add the event that closes the game, or the
    // run has nothing to stop it.
    replay_script s;
    start_game(s);
    s.hold(KEY_RIGHT, 900).hold(KEY_DOWN, 150).wait(2500).tap(KEY_ENTER).wait(1500);
    return s;
}

}  // namespace

// Records a whole game, then lets the real program verify the file, and compares the level and
// score the playback prints with those in the exit line of the recording run.
TEST(Demos, ARecordedGameVerifiesToTheStateItQuitWith) {
    temp_folder dir;
    std::string file = dir.file("run.dem");
    replay_script s = lobby_and_level_2();
    std::string end = record(file, s.keys);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the line begins with the text. The other prefix checks here work the same way.
    ASSERT_EQ(end.rfind("exit 0: ", 0), 0u) << end;
    EXPECT_NE(end.find("mode=original"), std::string::npos) << "F9 switched the mode on the way: " << end;
    program_run r = run_game_program(OPEN_ASSETS + " --verify run.dem", dir.path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The playback ends where the game did.
    std::string expected_tail = ", level " + field(end, "level") + ", score " + field(end, "score") + ", state ";
    // The expected text stops before the state's value, which the recording run's line is not
    // asked for; that the states agree is shown by the exit code 0.
    EXPECT_NE(r.out.find(expected_tail), std::string::npos) << r.out << "\nrecorded: " << end;
    EXPECT_EQ(r.out.rfind("brimwald: run.dem: ", 0), 0u) << r.out;
    // Well under 100 KB a minute of play.
    double minutes = double(s.now) / 60000.0;
    // The script's clock counts virtual milliseconds, so the rate is one of game time and not of
    // how long the test took. A script of 30 seconds, for example, would have to stay below 50,000
    // bytes.
    EXPECT_LT(double(read_bytes(file).size()) / minutes, 100000.0);
}

// Plays one recording beside a different score.dat, then beside none, and last with its own table
// altered. The first two must verify and leave the folder as it was; the third must fail, which
// shows that the table in the header really reaches the game.
TEST(Demos, APlaybackTakesTheRecordedTableAndNeitherReadsNorWritesScoreDat) {
    temp_folder dir;
    std::string scores = dir.file("recorded_scores.dat");
    write_bytes(scores, custom_table());
    recording_path = dir.file("table.dem");
    replay_script s = to_the_table_and_level_2();
    s.close_window();
    replay_options o;
    o.entry = record_entry;
    o.score_path = scores.c_str();
    ASSERT_EQ(run_replay(s.keys, o), "exit 0");

    // Another table where it plays: neither read nor changed.
    std::string other(SCORE_FILE_SIZE, '\0');
    write_bytes(dir.file("score.dat"), other);
    program_run r = run_game_program(OPEN_ASSETS + " --verify table.dem", dir.path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_bytes(dir.file("score.dat")), other);
    // With the file gone, a playback that wrote a table on quitting would create it again, and the
    // check below would find it.
    std::remove(dir.file("score.dat").c_str());
    r = run_game_program(OPEN_ASSETS + " --verify table.dem", dir.path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(std::ifstream(dir.file("score.dat")).good());

    // The header's table is the one played: another first score goes another way.
    std::string bytes = read_bytes(dir.file("table.dem"));
    // The table begins at byte 50 of the header, and its first score fills bytes 57 to 60 after
    // the length and six letters. Adding one to byte 58, the second lowest, raises 9000 by 256 to
    // 9256. That is still a possible score, so the file is played and fails at a state check
    // instead of being refused on opening.
    bytes[50 + 8]++;
    write_bytes(dir.file("table.dem"), bytes);
    r = run_game_program(OPEN_ASSETS + " --verify table.dem", dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no longer matched the recording"), std::string::npos) << r.err;
}

// Each record's kind and where it begins.
struct walked {
    std::vector<demo_record> records;
    // Runs parallel to records: starts[i] is the file offset at which reading records[i] began.
    std::vector<uint64_t> starts;
};

walked walk(const std::string& path) {
    // Static storage keeps the reader off the stack. Each call opens it anew and closes it, so
    // calls may follow one another but not overlap.
    static demo_reader r;
    char msg[512];
    walked w;
    // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile in a
    // function that returns one.
    EXPECT_TRUE(demo_reader_open(&r, path.c_str(), msg, sizeof msg)) << msg;
    demo_record rec;
    for (;;) {
        // Must be taken before the read, which moves the position on. Several clock records can
        // share one packed byte, so the offsets are relied on only for key events and the end,
        // which have bytes of their own.
        uint64_t at = r.offset + r.at;
        if (demo_read(&r, &rec, msg, sizeof msg) != DEMO_READ_RECORD) break;
        w.records.push_back(rec);
        w.starts.push_back(at);
    }
    demo_reader_close(&r);
    return w;
}

// Makes two damaged copies of one good recording. In the first a key is swapped, so the file reads
// well but the game goes elsewhere; in the second the end record is cut off, so the play has
// nothing to be checked against at last.
TEST(Demos, AChangedRecordingNamesTheFrameWhereThePlaybackLeftIt) {
    temp_folder dir;
    std::string file = dir.file("run.dem");
    ASSERT_EQ(record(file, lobby_and_level_2().keys).rfind("exit 0: ", 0), 0u);
    std::string bytes = read_bytes(file);
    walked w = walk(file);
    ASSERT_FALSE(w.records.empty());
    EXPECT_EQ(w.records.back().kind, DEMO_END);
    uint32_t checks = 0;
    for (const demo_record& rec : w.records) checks += rec.kind == DEMO_CHECK;
    // The end record carries the number of frames played, and the whole division drops the
    // unfinished stretch after the last check. Were the interval 90, a game of 200 frames would
    // hold 2 checks.
    EXPECT_EQ(checks, w.records.back().value / DEMO_CHECK_FRAMES);

    // Left held on level 2, after the first check, becomes Right: the
    // playback walks elsewhere.
    size_t lefts = 0;
    // Changes a copy, since the good bytes are needed again below for the recording without its
    // end.
    std::string changed = bytes;
    // The key code is the byte after the record's kind, so one byte is replaced and no later
    // offset moves. The counter goes on past the first Left, so that the assertion below notices a
    // script that has come to press it more than once.
    for (size_t i = 0; i < w.records.size(); i++)
        if (w.records[i].kind == DEMO_KEY_DOWN && w.records[i].value == KEY_LEFT && ++lefts == 1)
            changed[w.starts[i] + 1] = char(KEY_RIGHT);
    ASSERT_EQ(lefts, 1u);
    write_bytes(file, changed);
    program_run r = run_game_program(OPEN_ASSETS + " --verify run.dem", dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // Either message is right: the state may differ at a check, or the changed game may first ask
    // for input in another order than was recorded. The frame itself is left open, but the last
    // match before it is not.
    EXPECT_TRUE(r.err.rfind("brimwald: run.dem: the state no longer matched the recording at frame ", 0) == 0 ||
                r.err.rfind("brimwald: run.dem: the playback went another way than the recording at frame ", 0) == 0)
        << r.err;
    EXPECT_NE(r.err.find("(it last matched at frame 90)"), std::string::npos) << r.err;

    // Without its end: what it holds plays, the rest cannot be checked.
    write_bytes(file, bytes.substr(0, w.starts.back()));
    r = run_game_program(OPEN_ASSETS + " --verify run.dem", dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("brimwald: run.dem: the recording stops at frame "), std::string::npos) << r.err;
}

TEST(Demos, ARecordingIsRefusedOnOtherAssetsWithBothDigests) {
    temp_folder dir;
    std::string file = dir.file("run.dem");
    replay_script s;
    start_game(s);
    s.close_window();
    ASSERT_EQ(record(file, s.keys).rfind("exit 0: ", 0), 0u);
    walked w = walk(file);

    // The open assets with one level changed.
    std::string other = dir.file("other");
    // Works on a copy, as the build's own assets are shared with the other tests.
    ASSERT_EQ(std::system(("cp -r '" BRIMWALD_BUILD_DIR "/assets' '" + other + "'").c_str()), 0);
    std::string level = read_bytes(other + "/levels/lev20.txt");
    size_t digit = level.find_first_of("0123456789abcdefABCDEF");
    // Always a real change and always still a hex digit: a 0 becomes 1, and anything else becomes
    // 0. The level file thus keeps its form and only the digest of the assets differs.
    level[digit] = level[digit] == '0' ? '1' : '0';
    write_bytes(other + "/levels/lev20.txt", level);

    program_run r = run_game_program("--assets other --verify run.dem", dir.path);
    EXPECT_EQ(r.status, 1);
    static demo_reader reader;
    char msg[512];
    ASSERT_TRUE(demo_reader_open(&reader, file.c_str(), msg, sizeof msg));
    // Room for 64 hex digits and the closing zero.
    char theirs[65];
    digest_hex(reader.header.assets_digest, theirs);
    demo_reader_close(&reader);
    // Compares up to the second digest only. The first is read from the recording itself, so the
    // message must name the right one of the two as the recording's.
    EXPECT_EQ(r.err.rfind(std::string("brimwald: run.dem was recorded on other assets (digest ") + theirs +
                              ") than the ones loaded (digest ",
                          0),
              0u)
        << r.err;
}

// Plays the same script three times: recorded in full, recorded until the size limit is met, and
// recorded to a folder that does not exist. Equal exit lines show that losing the recording
// changed nothing of the game.
TEST(Demos, ARecordingThatCannotBeWrittenStopsWithOneLineAndPlayGoesOn) {
    temp_folder dir;
    replay_script s = lobby_and_level_2();
    std::string plain = record(dir.file("plain.dem"), s.keys);
    ASSERT_EQ(plain.rfind("exit 0: ", 0), 0u);

    stderr_path = dir.file("err");
    file_size_limit = 2048;  // the header and a second or two
    std::string full = record(dir.file("full.dem"), s.keys);
    // Lifted before the next run, which must fail for its missing folder and not for the limit.
    file_size_limit = 0;
    EXPECT_EQ(full, plain);
    // The whole error output is compared, so the message must come exactly once although the game
    // plays on long after the write that failed.
    EXPECT_EQ(read_bytes(stderr_path),
              "brimwald: " + dir.file("full.dem") + ": the recording stops here (File too large); play goes on\n");
    EXPECT_LE(read_bytes(dir.file("full.dem")).size(), 2048u);

    std::string nowhere = record(dir.file("no/such/folder.dem"), s.keys);
    stderr_path.clear();
    EXPECT_EQ(nowhere, plain);
    EXPECT_EQ(read_bytes(dir.file("err")), "brimwald: " + dir.file("no/such/folder.dem") +
                                               ": cannot write the recording (No such file or directory); play "
                                               "goes on without it\n");
}

// ---- a recording that continues a kept game ----------------------------------------

namespace {

// Into level 2's hollow and the close button: continue.dat beside `scores`.
void keep_a_game_on_level_2(const std::string& scores) {
    replay_script s;
    start_game(s);
    go_through_door(s);
    leave_map_screen(s);
    s.hold(KEY_RIGHT, 1100).wait(1000).close_window();
    replay_options o;
    o.score_path = scores.c_str();
    // A failed ASSERT leaves only this helper, and the calling test goes on; the callers therefore
    // check what was kept or recorded before they build on it.
    ASSERT_EQ(run_replay(s.keys, o), "exit 0");
}

// Gone on: a walk and a jump, then the close button.
replay_script played_on() {
    replay_script s;
    // Right stays down from the press to the release, so Up is held during the walk and the jump
    // goes sideways.
    s.wait(1000).press(KEY_RIGHT).hold(KEY_UP, 700).wait(1500).release(KEY_RIGHT).wait(2000);
    s.close_window();
    return s;
}

// The exit line of a --continue run from the folder of `scores`, recorded
// into `recording` unless it is empty.
std::string continue_run(const std::string& scores, const std::string& recording) {
    // With an empty path the entry is left at its default below, so nothing is recorded and this
    // value is not read.
    recording_path = recording;
    replay_options o;
    o.score_path = scores.c_str();
    o.continue_game = true;
    o.dump_at_exit = true;
    if (!recording.empty()) o.entry = record_entry;
    return run_replay(played_on().keys, o);
}

}  // namespace

// The recording holds the kept game it went on from: it verifies where no
// continue.dat lies, and recording changed nothing of the play.
TEST(Demos, AContinuedRecordingHoldsItsKeptGameAndVerifiesWithoutAFile) {
    // Two folders keep the kept game and the recording apart, so the verifying program, run in the
    // second, has no continue.dat to fall back on.
    temp_folder dir, elsewhere;
    std::string scores = dir.file("score.dat"), kept = dir.file(CONTINUE_NAME);
    keep_a_game_on_level_2(scores);
    std::string kept_bytes = read_bytes(kept);
    ASSERT_GT(kept_bytes.size(), SAVE_HEADER_SIZE);

    std::string recorded = continue_run(scores, elsewhere.file("run.dem"));
    ASSERT_EQ(recorded.rfind("exit 0: ", 0), 0u) << recorded;
    EXPECT_NE(recorded.find(" level=2 "), std::string::npos) << recorded;
    // A recording reads the file and writes nothing: it is still there.
    EXPECT_EQ(read_bytes(kept), kept_bytes);
    // This run must come after the recorded one and after the comparison above: unrecorded, it
    // writes a kept game of its own as it quits, and the recorded run would then have started from
    // another state.
    EXPECT_EQ(continue_run(scores, ""), recorded) << "the unrecorded continue plays the same";

    std::string bytes = read_bytes(elsewhere.file("run.dem"));
    // After the header come four bytes of length and then the save, byte for byte as it lay on the
    // disk. More must follow, since the records come after it.
    ASSERT_GT(bytes.size(), DEMO_HEADER_SIZE + 4 + kept_bytes.size());
    EXPECT_EQ(bytes.substr(DEMO_HEADER_SIZE + 4, kept_bytes.size()), kept_bytes);
    program_run r = run_game_program(OPEN_ASSETS + " --verify run.dem", elsewhere.path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find(", level 2, score " + field(recorded, "score") + ", state "), std::string::npos) << r.out;
}

// A held save that would not load refuses the recording before play, with
// one sentence naming the recording.
TEST(Demos, ARecordingWhoseKeptGameIsDamagedIsRefusedWithOneSentence) {
    temp_folder dir;
    std::string scores = dir.file("score.dat");
    keep_a_game_on_level_2(scores);
    ASSERT_EQ(continue_run(scores, dir.file("run.dem")).rfind("exit 0: ", 0), 0u);
    const std::string good = read_bytes(dir.file("run.dem"));
    // Where the held save begins; its length is in the four bytes just before.
    const size_t at = DEMO_HEADER_SIZE + 4;
    byte_reader length = bytes_reader(reinterpret_cast<const uint8_t*>(good.data()) + at - 4, 4);
    const uint32_t kept = get_u32(&length);
    // Makes sure that the byte flipped below, 500 past the save's header, lies inside what the
    // save holds. The next assertion makes sure that records follow the save, so that cutting it
    // is not the same as cutting the file.
    ASSERT_GT(kept, SAVE_HEADER_SIZE + 1000);
    ASSERT_LT(at + kept, good.size());
    // Each case starts from the good recording and damages one thing, so its message can have only
    // one cause. The third text is the rest of the one line the program must print.
    const struct {
        const char* what;
        std::string bytes;
        const char* said;  // after "brimwald: run.dem: "
    } cases[] = {
        {"a byte of the save flipped",
         [&] { std::string b = good; b[at + SAVE_HEADER_SIZE + 500] ^= 0x20; return b; }(),
         "the kept game it holds is damaged: its digest does not match what it holds"},
        {"the save cut by a byte, its length with it",
         [&] {
             std::string b = good;
             b.erase(at + kept - 1, 1);
             // The length must shrink with the save. Otherwise the reader would take the first
             // byte of the records as the save's last, and the case would test a wrong digest
             // instead of a save cut short.
             byte_writer w = bytes_writer(reinterpret_cast<uint8_t*>(b.data()) + at - 4, 4);
             put_u32(&w, kept - 1);
             return b;
         }(),
         "the kept game it holds is cut short"},
        {"a save made on other assets", [&] { std::string b = good; b[at + 12] ^= 1; return b; }(),
         "the kept game it holds was saved with other assets than these"},
        {"the recording cut inside the save", good.substr(0, at + kept / 2),
         "the recording ends inside the kept game it holds; it was cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes(dir.file("bad.dem"), c.bytes);
        program_run r = run_game_program(OPEN_ASSETS + " --verify bad.dem", dir.path);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string("brimwald: bad.dem: ") + c.said + "\n");
    }
    // The good bytes under the same name must still verify, which shows that the refusals above
    // came from the damage and not from the name or the folder.
    write_bytes(dir.file("bad.dem"), good);
    EXPECT_EQ(run_game_program(OPEN_ASSETS + " --verify bad.dem", dir.path).status, 0);
}

// Without a kept game --continue --record plays as --continue does without
// one, and the recording of that verifies too.
TEST(Demos, AContinuedRecordingWithoutAKeptGamePlaysAsAContinueWithoutOne) {
    temp_folder dir;
    std::string scores = dir.file("score.dat"), kept = dir.file(CONTINUE_NAME);
    std::string plain = continue_run(scores, "");
    ASSERT_EQ(plain.rfind("exit 0: ", 0), 0u) << plain;
    EXPECT_NE(plain.find(" level=1 "), std::string::npos) << plain;
    // Its quit in play kept a game, which the next run must not find.
    ASSERT_EQ(std::remove(kept.c_str()), 0);
    EXPECT_EQ(continue_run(scores, dir.file("none.dem")), plain);
    std::string bytes = read_bytes(dir.file("none.dem"));
    // A length of zero stands for a continue that found nothing, which the playback must tell
    // apart from a recording that was not continued at all.
    EXPECT_EQ(bytes.substr(DEMO_HEADER_SIZE, 4), std::string(4, '\0')) << "no kept game held";
    program_run r = run_game_program(OPEN_ASSETS + " --verify none.dem", dir.path);
    EXPECT_EQ(r.status, 0) << r.err;

    // A continue.dat that would not load is left out of the recording, said once.
    write_bytes(kept, "BRIMSAVE and nothing more");
    // Begins as a save does but ends after 25 bytes, so it is refused as cut short and not as some
    // other kind of file.
    stderr_path = dir.file("err");
    EXPECT_EQ(continue_run(scores, dir.file("refused.dem")), plain);
    stderr_path.clear();
    EXPECT_EQ(read_bytes(dir.file("err")),
              "brimwald: " + kept + " is cut short. The game goes on without it.\n");
    r = run_game_program(OPEN_ASSETS + " --verify refused.dem", dir.path);
    EXPECT_EQ(r.status, 0) << r.err;
}

// A host that writes the kept game itself (the page, as it closes) gets the
// newest play frame as a save, but nothing while the game is recorded, whose
// saves never reach the disk.
TEST(Demos, ARecordedGameGivesAHostNoKeptGameToWrite) {
    const struct {
        const char* what;
        bool recorded;
    } cases[] = {{"played", false}, {"recorded", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that neither can find a file the other left.
        temp_folder dir;
        recording_path = dir.file("run.dem");
        replay_script s;
        start_game(s);
        go_through_door(s);
        leave_map_screen(s);
        s.wait(3000);
        replay_options o;
        if (c.recorded) o.entry = record_entry;
        // Stops both runs at the same play tick on level 2, where there is a game worth keeping.
        // Whether the run is recorded is then the one difference between the cases.
        o.dump_when = [](const game_state* g, int wait) {
            return wait == REPLAY_TICK_PLAY && g->level == 2 && g->tick_counter == 30;
        };
        o.describe = [](const game_state* g) {
            // Static, as a whole save may be large for the stack. The call returns the number of
            // bytes written, so 0 means there is nothing for the host to store.
            static uint8_t bytes[SAVE_MAX_BYTES];
            return "kept=" + std::to_string(state_kept_game(g, bytes, sizeof bytes));
        };
        std::string line = run_replay(s.keys, o);
        long kept = dump_field(line, "kept");
        if (c.recorded)
            EXPECT_EQ(kept, 0) << line;
        else
            EXPECT_GT(kept, long(SAVE_HEADER_SIZE + SAVE_DIGEST_SIZE)) << line;
    }
}

// ---- the file, byte by byte --------------------------------------------------------

namespace {

// The smallest header the reader accepts: what is not set here stays zero, and zero is allowed for
// the frame rate and the start. The tests of bad files change one field at a time and rely on the
// rest being valid.
demo_header plain_header() {
    demo_header h = {};
    h.smooth = h.smooth_stepping = h.key_repeat = 1;
    h.seed = 7;
    default_high_scores(h.high_scores);
    return h;
}

std::string header_bytes(const demo_header& h = plain_header()) {
    uint8_t bytes[DEMO_HEADER_SIZE];
    demo_encode_header(&h, bytes);
    return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
}

// Reads the whole file; the first fault's message, or "" when it read to
// the end of its data.
std::string read_all(const std::string& path, size_t* records = nullptr) {
    // Opening can fail as well as reading, and both put their sentence in the same buffer, so a
    // caller sees one string whichever of them refused the file.
    static demo_reader r;
    char msg[512] = "";
    if (!demo_reader_open(&r, path.c_str(), msg, sizeof msg)) return msg;
    demo_record rec;
    size_t n = 0;
    demo_read_result got;
    while ((got = demo_read(&r, &rec, msg, sizeof msg)) == DEMO_READ_RECORD) n++;
    demo_reader_close(&r);
    if (records) *records = n;
    return got == DEMO_READ_BAD ? msg : "";
}

// The reader gives back these records, in order.
template <class Records>
void expect_records(demo_reader* r, const Records& written) {
    // A template so that both a vector and a plain array will do. It stops at the first record
    // that cannot be read, and does not ask for the end of the data: a caller that cares must read
    // once more.
    char msg[512];
    for (const demo_record& expected : written) {
        demo_record got;
        ASSERT_EQ(demo_read(r, &got, msg, sizeof msg), DEMO_READ_RECORD) << msg;
        EXPECT_EQ(got.kind, expected.kind);
        EXPECT_EQ(got.value, expected.value);
        EXPECT_EQ(got.digest, expected.digest);
    }
}

}  // namespace

TEST(DemoFile, RecordsComeBackAsTheyWereWritten) {
    temp_folder dir;
    std::string file = dir.file("a.dem");
    static demo_writer w;
    char msg[512];
    demo_header h = plain_header();
    h.original = 1;
    h.no_sound = 1;
    h.fps = 60;
    h.seed = 0xDEADBEEF;
    h.assets_digest[0] = 0xAB;
    // Three bytes, so the closing zero is copied too. The name then stands without the spaces the
    // default names are filled with, and must come back at that length.
    std::memcpy(h.high_scores[3].name, "XY", 3);
    h.high_scores[3].score = 12345;
    ASSERT_TRUE(demo_writer_open(&w, file.c_str(), &h, msg, sizeof msg)) << msg;
    std::vector<demo_record> written = {
        {DEMO_VSYNC, 60, 0},    {DEMO_CLOCK, 0, 0},     {DEMO_CLOCK, 63, 0}, {DEMO_CLOCK, 127, 0},
        {DEMO_CLOCK, 100000, 0}, {DEMO_NOTHING, 0, 0},  {DEMO_CLOCK, 100003, 0},
    };
    // Twenty readings of an unchanged clock pass the longest run of 17, so they need two bytes,
    // for 17 and 3.
    for (int i = 0; i < 20; i++) written.push_back({DEMO_CLOCK, 100003, 0});
    for (const demo_record& rec : std::vector<demo_record>{
             {DEMO_KEY_DOWN, 77, 0}, {DEMO_KEY_UP, 77, 0}, {DEMO_CHECK, 90, 0x0123456789ABCDEFull},
             {DEMO_CLOCK, 100003 + 0x7FFFFFFFu, 0}, {DEMO_QUIT, 0, 0}, {DEMO_END, 91, ~0ull}})
        written.push_back(rec);
    for (const demo_record& rec : written) demo_write(&w, &rec);
    ASSERT_TRUE(demo_writer_close(&w)) << w.error;

    static demo_reader r;
    ASSERT_TRUE(demo_reader_open(&r, file.c_str(), msg, sizeof msg)) << msg;
    EXPECT_EQ(r.header.original, 1);
    EXPECT_EQ(r.header.smooth, 1);
    EXPECT_EQ(r.header.no_sound, 1);
    EXPECT_EQ(r.header.key_repeat, 1);
    EXPECT_EQ(r.header.fps, 60);
    EXPECT_EQ(r.header.seed, 0xDEADBEEFu);
    EXPECT_EQ(r.header.assets_digest[0], 0xAB);
    EXPECT_STREQ(r.header.high_scores[3].name, "XY");
    EXPECT_EQ(r.header.high_scores[3].score, 12345);
    EXPECT_STREQ(r.header.high_scores[0].name, "      ");
    expect_records(&r, written);
    demo_record got;
    EXPECT_EQ(demo_read(&r, &got, msg, sizeof msg), DEMO_READ_END_OF_DATA);
    demo_reader_close(&r);
    // A reading 0 to 63 ms after the last costs one byte, an empty poll and
    // the reading after it one, and up to 17 readings of an unchanged clock one.
    EXPECT_EQ(read_bytes(file).size(), DEMO_HEADER_SIZE + 2 + 1 + 1 + 2 + 4 + 1 + 2 + 2 + 2 + 10 + 6 + 1 + 10);
}

// A kept game larger than the buffers comes back whole, and the records after
// it as they were written.
TEST(DemoFile, AContinuedRecordingsKeptGameComesBackBeforeItsRecords) {
    temp_folder dir;
    std::string file = dir.file("a.dem");
    static demo_writer w;
    static demo_reader r;
    static uint8_t kept[SAVE_MAX_BYTES - 1];
    // The second term shifts the pattern as it goes, so that a block lost, repeated or out of
    // place is noticed. Byte 0 is 0 but byte 256 is 1, where i * 7 alone would give 0 again.
    for (size_t i = 0; i < sizeof kept; i++) kept[i] = uint8_t(i * 7 + i / 251);
    char msg[512];
    demo_header h = plain_header();
    h.continued = 1;
    ASSERT_TRUE(demo_writer_open(&w, file.c_str(), &h, msg, sizeof msg, kept, sizeof kept)) << msg;
    const demo_record written[] = {{DEMO_CLOCK, 5, 0}, {DEMO_KEY_DOWN, KEY_F3, 0}, {DEMO_END, 1, 42}};
    for (const demo_record& rec : written) demo_write(&w, &rec);
    ASSERT_TRUE(demo_writer_close(&w)) << w.error;
    EXPECT_EQ(read_bytes(file).size(), DEMO_HEADER_SIZE + 4 + sizeof kept + 1 + 2 + 10);

    ASSERT_TRUE(demo_reader_open(&r, file.c_str(), msg, sizeof msg)) << msg;
    EXPECT_EQ(r.header.continued, 1);
    // Asserted first, so that the comparison below does not run past a shorter save.
    ASSERT_EQ(r.kept_size, sizeof kept);
    EXPECT_EQ(std::memcmp(r.kept, kept, sizeof kept), 0);
    expect_records(&r, written);
    demo_reader_close(&r);
}

TEST(DemoFile, TheWriterFlushesOnceASecondOfTheRecordedClock) {
    temp_folder dir;
    std::string file = dir.file("a.dem");
    static demo_writer w;
    char msg[512];
    demo_header h = plain_header();
    ASSERT_TRUE(demo_writer_open(&w, file.c_str(), &h, msg, sizeof msg));
    EXPECT_EQ(read_bytes(file).size(), DEMO_HEADER_SIZE);  // the header at once
    // Two hundred readings from 0 to 995 ms, each of them one byte. All stay in the buffer, as a
    // full second has not passed; the reading at 1000 then brings out all 201 at once.
    for (uint32_t t = 0; t < 1000; t += 5) {
        demo_record rec = {DEMO_CLOCK, t, 0};
        demo_write(&w, &rec);
    }
    EXPECT_EQ(read_bytes(file).size(), DEMO_HEADER_SIZE);
    demo_record second = {DEMO_CLOCK, 1000, 0};
    demo_write(&w, &second);
    EXPECT_EQ(read_bytes(file).size(), DEMO_HEADER_SIZE + 201);
    demo_writer_close(&w);
    // A full disk: the header cannot be written.
    EXPECT_FALSE(demo_writer_open(&w, "/dev/full", &h, msg, sizeof msg));
    EXPECT_STREQ(msg, "/dev/full: cannot write the recording (No space left on device)");
}

// Packing is a function of the records and where the flushes fall; the
// unpacking must give back every record whatever runs the packer made.
TEST(DemoFile, PackedRecordsUnpackAsTheyWereWhereverTheFlushesFall) {
    uint32_t x = 2027;
    // A small generator with a fixed start, so a failing round comes back the same on every run.
    // The lowest eight bits are dropped because they repeat after few steps. The result lies from
    // 0 to n - 1, and n must not be 0.
    auto next = [&x](uint32_t n) {
        x = x * 1103515245u + 12345u;
        return (x >> 8) % n;
    };
    static uint8_t bytes[1 << 16];
    for (int round = 0; round < 200; round++) {
        SCOPED_TRACE(round);
        std::vector<demo_record> records;
        // One round in three starts at clock 0, the value the packer itself starts from, so that
        // even the first reading can be an unchanged one.
        uint32_t clock = next(3) == 0 ? 0 : next(1000);
        demo_packer p;
        demo_pack_start(&p);
        byte_writer out = bytes_writer(bytes, sizeof bytes);
        for (int i = 0; i < 400; i++) {
            demo_record r = {};
            switch (next(8)) {
                // Unchanged readings in runs of any length, as a fast machine
                // makes them, so that runs reach their longest and are cut.
                case 0: case 1: case 2: {
                    r = {DEMO_CLOCK, clock, 0};
                    // Adds up to 39 copies here and one more after the switch, so a run has 1 to
                    // 40 readings. Forty need three bytes, as 17, 17 and 6.
                    for (uint32_t n = next(40); n > 0; n--) {
                        records.push_back(r);
                        demo_pack(&p, &r, &out);
                    }
                    break;
                }
                case 3: r = {DEMO_NOTHING, 0, 0}; break;
                // Three times in four the step is 0 to 69 ms, on both sides of the limit of 63 for
                // a single byte; otherwise it can be up to about a million and takes the long
                // form.
                case 4: clock += next(4) == 0 ? next(1u << 20) : next(70); r = {DEMO_CLOCK, clock, 0}; break;
                // Gives 1 to KEY_CODES - 1, as the reader refuses key code 0.
                case 5: r = {uint8_t(next(2) ? DEMO_KEY_DOWN : DEMO_KEY_UP), 1 + next(KEY_CODES - 1), 0}; break;
                case 6: r = {DEMO_VSYNC, next(DEMO_MAX_VSYNC_HZ + 1), 0}; break;
                default: r = {DEMO_CHECK, next(100000), uint64_t(next(1u << 30)) << 33 | next(1u << 30)}; break;
            }
            records.push_back(r);
            demo_pack(&p, &r, &out);
            if (next(50) == 0) demo_pack_settle(&p, &out);  // a flush
        }
        demo_record end = {DEMO_END, 7, ~0ull};
        records.push_back(end);
        demo_pack(&p, &end, &out);
        // The packer may still hold an unfinished run or poll back; without this last call such
        // records would be missing from the bytes.
        demo_pack_settle(&p, &out);
        ASSERT_FALSE(out.overflow);

        demo_unpacker u;
        demo_unpack_start(&u);
        // Bounded by what was written and not by the buffer, which still holds bytes from earlier
        // rounds.
        byte_reader in = bytes_reader(bytes, out.at);
        char msg[256] = "";
        for (size_t i = 0; i < records.size(); i++) {
            demo_record got;
            ASSERT_EQ(demo_unpack(&u, &in, DEMO_HEADER_SIZE, "a.dem", &got, msg, sizeof msg), DEMO_READ_RECORD)
                << "record " << i << ": " << msg;
            ASSERT_EQ(got.kind, records[i].kind) << "record " << i;
            ASSERT_EQ(got.value, records[i].value) << "record " << i;
            ASSERT_EQ(got.digest, records[i].digest) << "record " << i;
        }
        demo_record got;
        EXPECT_EQ(demo_unpack(&u, &in, DEMO_HEADER_SIZE, "a.dem", &got, msg, sizeof msg), DEMO_READ_END_OF_DATA);
    }
}

// A recording many times the buffer's size: records cross the writer's
// flushes of a full buffer and the reader's refills, and all come back.
TEST(DemoFile, ALongRecordingReadsBackAcrossEveryBufferRefill) {
    temp_folder dir;
    std::string file = dir.file("long.dem");
    static demo_writer w;
    static demo_reader r;
    char msg[512];
    demo_header h = plain_header();
    ASSERT_TRUE(demo_writer_open(&w, file.c_str(), &h, msg, sizeof msg)) << msg;
    std::vector<demo_record> written;
    uint32_t x = 7, clock = 0;
    for (int i = 0; i < 60000; i++) {
        x = x * 1103515245u + 12345u;
        demo_record rec;
        switch ((x >> 16) % 4) {
            case 0: rec = {DEMO_CHECK, x % 100000, uint64_t(x) * 0x9E3779B97F4A7C15ull}; break;
            // The clock moves on by 0, 1 or 2 ms and never back, as the reader refuses a clock
            // that runs backwards.
            case 1: rec = {DEMO_CLOCK, clock += (x >> 20) % 3, 0}; break;
            case 2: rec = {DEMO_NOTHING, 0, 0}; break;
            default: rec = {DEMO_KEY_DOWN, 1 + (x >> 8) % (KEY_CODES - 1), 0}; break;
        }
        written.push_back(rec);
        demo_write(&w, &rec);
    }
    ASSERT_TRUE(demo_writer_close(&w)) << w.error;
    // Guards the point of the test: should the buffer grow or the records shrink until the file
    // fits in a few buffers, this fails instead of letting the test pass without crossing any.
    ASSERT_GT(read_bytes(file).size(), 3 * DEMO_BUFFER_SIZE);
    ASSERT_TRUE(demo_reader_open(&r, file.c_str(), msg, sizeof msg)) << msg;
    for (size_t i = 0; i < written.size(); i++) {
        demo_record got;
        ASSERT_EQ(demo_read(&r, &got, msg, sizeof msg), DEMO_READ_RECORD) << "record " << i << ": " << msg;
        ASSERT_EQ(got.kind, written[i].kind) << "record " << i;
        ASSERT_EQ(got.value, written[i].value) << "record " << i;
        ASSERT_EQ(got.digest, written[i].digest) << "record " << i;
    }
    demo_record got;
    EXPECT_EQ(demo_read(&r, &got, msg, sizeof msg), DEMO_READ_END_OF_DATA);
    demo_reader_close(&r);
}

TEST(DemoFile, RunsTakeOneByteUpToTheirLongest) {
    // The packer starts from clock 0, so a first reading of 0 counts as unchanged. 34 readings are
    // two full runs of 17. A day is 86,400,000 ms, a number of 27 bits, so it takes four bytes of
    // seven bits and one for the kind.
    const struct {
        const char* what;
        std::vector<demo_record> records;
        size_t bytes;
    } cases[] = {
        {"17 unchanged readings", std::vector<demo_record>(17, {DEMO_CLOCK, 0, 0}), 1},
        {"18 unchanged readings", std::vector<demo_record>(18, {DEMO_CLOCK, 0, 0}), 2},
        {"34 unchanged readings", std::vector<demo_record>(34, {DEMO_CLOCK, 0, 0}), 2},
        {"an empty poll and a reading 31 ms on", {{DEMO_NOTHING, 0, 0}, {DEMO_CLOCK, 31, 0}}, 1},
        {"an empty poll and a reading 32 ms on", {{DEMO_NOTHING, 0, 0}, {DEMO_CLOCK, 32, 0}}, 2},
        {"a reading 63 ms on", {{DEMO_CLOCK, 63, 0}}, 1},
        {"a reading 64 ms on", {{DEMO_CLOCK, 64, 0}}, 2},
        {"a reading a day on", {{DEMO_CLOCK, 86400000, 0}}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t bytes[64];
        byte_writer out = bytes_writer(bytes, sizeof bytes);
        demo_packer p;
        demo_pack_start(&p);
        for (const demo_record& r : c.records) demo_pack(&p, &r, &out);
        // Adds what the packer still holds back to what it has written. The sum must be the final
        // size already, so that a writer can know how much room it needs before it settles.
        EXPECT_EQ(out.at + demo_pack_held(&p), c.bytes);
        demo_pack_settle(&p, &out);
        EXPECT_EQ(out.at, c.bytes);
    }
}

// The writer's file goes through the file layer: its fault switch fails the
// create, the header's write, or a later flush.
TEST(DemoFile, AWriteThatFailsEndsTheRecordingWithTheHeaderKept) {
    temp_folder dir;
    std::string file = dir.file("a.dem");
    static demo_writer w;
    char msg[512];
    demo_header h = plain_header();
    // The first call of the file layer is the create and the second the header's write; the
    // message must be the same for both.
    for (long k : {1, 2}) {
        SCOPED_TRACE(k);
        fs_fail_at(k);
        EXPECT_FALSE(demo_writer_open(&w, file.c_str(), &h, msg, sizeof msg));
        // Switched off before anything else is checked, so the fault cannot strike a later call
        // that is meant to work.
        fs_fail_at(0);
        EXPECT_EQ(std::string(msg), file + ": cannot write the recording (Input/output error)");
    }
    ASSERT_TRUE(demo_writer_open(&w, file.c_str(), &h, msg, sizeof msg)) << msg;
    fs_fail_at(1);
    // Runs past two full seconds, so the first flush fails at 1000 ms and the writer is then given
    // another 200 readings, which it must drop without trying to write them.
    for (uint32_t t = 0; t <= 2000; t += 5) {
        demo_record rec = {DEMO_CLOCK, t, 0};
        demo_write(&w, &rec);
    }
    fs_fail_at(0);
    EXPECT_TRUE(w.failed);
    EXPECT_STREQ(w.error, "Input/output error");
    EXPECT_FALSE(demo_writer_close(&w));
    // The file must hold the header and nothing after it, so that what remains can still be opened
    // as a recording.
    EXPECT_EQ(read_bytes(file), header_bytes(h));
}

TEST(DemoFile, BadFilesAreRefusedWithOneSentence) {
    demo_header bad_fps = plain_header();
    bad_fps.fps = 7;
    std::string header = header_bytes();
    std::string v3 = header;
    // Byte 8, right after the eight letters of the magic, is the format version; byte 9, changed
    // below, holds the options.
    v3[8] = 3;
    std::string flags = header;
    flags[9] = char(0x7F);
    // Version 1 is the same header without the kept game.
    std::string v1 = header;
    v1[8] = 1;
    std::string v1_continued = v1;
    v1_continued[9] = char(v1[9] | DEMO_FLAG_CONTINUED);
    demo_header continued = plain_header();
    continued.continued = 1;
    std::string go_on = header_bytes(continued);
    auto length = [](uint32_t n) {
        uint8_t b[4];
        byte_writer w = bytes_writer(b, sizeof b);
        put_u32(&w, n);
        return std::string(reinterpret_cast<char*>(b), sizeof b);
    };
    std::string long_name = header;
    // The length byte of the third place, two places of 11 bytes into the table. Seven is one more
    // than the six letters a name has room for.
    long_name[50 + 11 * 2] = 7;
    std::string top_bit = header;
    // The last and highest byte of the first place's score; its top bit makes the number negative.
    top_bit[50 + 10] = char(0x80);
    // A whole end record: its kind, a frame count of 0 and eight bytes of digest. The explicit
    // length is needed because the text contains a zero byte, at which a plain literal would stop.
    std::string end = std::string("\x47\x00", 2) + std::string(8, '\0');
    std::string far_level = header;
    // The start follows the table, whose 88 bytes end at 137, so byte 138 is its level. One past
    // the last level is enough to be refused.
    far_level[138] = 21, far_level[143] = 1;
    std::string placed_title = header;
    placed_title[139] = 4;
    // The header is 144 bytes long, so the offsets in the messages count from there: a record
    // after a held save of 3 bytes stands at 144 + 4 + 3 = 151. The clock that runs backwards is a
    // step of 0xFFFFFFFF, which wraps to one less; 0x7FFFFFFF is still accepted, as another test
    // shows. The impossible vertical blank is e9 07, or 105 + 7 * 128 = 1001.
    const struct {
        const char* what;
        std::string bytes;
        std::string message;  // after "PATH: "; "" when it reads to its end
    } cases[] = {
        {"empty", "", "the recording is empty"},
        {"other magic", "BRIMDEMX" + header.substr(8), "this is no recording of the game (it does not begin with \"BRIMDEMO\")"},
        {"a score file", std::string(88, ' '), "this is no recording of the game (it does not begin with \"BRIMDEMO\")"},
        {"magic only", "BRIMDEMO", "the recording ends inside its header"},
        {"a newer version", v3, "the recording is of format version 3; this game plays versions 1 to 2 only"},
        {"version 1", v1 + "\x05\x41", ""},
        {"version 1 with the continued option", v1_continued, "the header's options hold unknown bits (0x2e)"},
        {"continued, with no kept game", go_on + length(0) + "\x05\x41", ""},
        {"continued, with a kept game", go_on + length(3) + "abc" + "\x05\x41", ""},
        {"continued, cut in the kept game's length", go_on + length(0).substr(0, 3),
         "the recording ends inside the kept game it holds; it was cut short"},
        {"continued, cut in the kept game", go_on + length(10) + "abcde",
         "the recording ends inside the kept game it holds; it was cut short"},
        {"continued, a kept game longer than a save", go_on + length(SAVE_MAX_BYTES + 1) + "abc",
         "the kept game it holds is " + std::to_string(SAVE_MAX_BYTES + 1) +
             " bytes long, more than a saved game can be"},
        {"continued, a bad record after the kept game", go_on + length(3) + "abc" + "\x48",
         "byte 151 holds a record of kind 0x48, which does not exist"},
        {"cut in the header", header.substr(0, 60), "the recording ends inside its header"},
        {"unknown option bits", flags, "the header's options hold unknown bits (0x7f)"},
        {"impossible frame rate", header_bytes(bad_fps), "the header's frame rate 7 is impossible (0, or 10 to 500)"},
        {"a name too long", long_name, "place 3 of the header's high score table is impossible"},
        {"a negative score", top_bit, "place 1 of the header's high score table is impossible"},
        {"a start past level 20", far_level, "the header's start (level 21 at 0,0) is impossible"},
        {"a place without a level", placed_title, "the header's start (level 0 at 4,0) is impossible"},
        {"header alone", header, ""},
        {"every record", header + std::string("\x05\x41\x42\x43\x10\x44\x10\x45\x3c\x40\x80\x01\x50\x5f\x60\x7f", 16) +
                             std::string("\x46\x5a", 2) + std::string(8, 'x') + end, ""},
        {"past the short runs", header + "\x8f", "byte 144 holds a record of kind 0x8f, which does not exist"},
        {"between the tags", header + "\x48", "byte 144 holds a record of kind 0x48, which does not exist"},
        {"a clock running backwards", header + std::string("\x40\xff\xff\xff\xff\x0f", 6),
         "the clock runs backwards at byte 144"},
        {"a varint too long", header + std::string("\x40\xff\xff\xff\xff\xff\x01", 7),
         "the clock reading at byte 144 is malformed"},
        {"a kind that does not exist", header + "\x41\x9c", "byte 145 holds a record of kind 0x9c, which does not exist"},
        {"a key that does not exist", header + "\x43\x7f",
         "the key event at byte 144 names the key code 127, which does not exist"},
        {"key code zero", header + std::string("\x44\x00", 2),
         "the key event at byte 144 names the key code 0, which does not exist"},
        {"an impossible vertical blank", header + std::string("\x45\xe9\x07", 3),
         "the vertical-blank rate at byte 144 is impossible"},
        {"cut in a varint", header + "\x40\x80", "the recording ends inside a record at byte 146; it was cut short"},
        {"cut in a key event", header + "\x43", "the recording ends inside a record at byte 145; it was cut short"},
        {"cut in a digest", header + end.substr(0, 6), "the recording ends inside a record at byte 150; it was cut short"},
        {"something past the end", header + end + "\x41", "the recording goes on past its end, at byte 154"},
    };
    temp_folder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir.file("case.dem");
        write_bytes(path, c.bytes);
        // The files without a fault give an empty string, so it is compared without the path; for
        // the others the path must stand before the sentence.
        EXPECT_EQ(read_all(path), c.message.empty() ? "" : path + ": " + c.message);
    }
    EXPECT_EQ(read_all(dir.path), dir.path + ": this is no regular file");
    EXPECT_EQ(read_all(dir.file("none.dem")), dir.file("none.dem") + ": cannot open the recording (No such file or directory)");
}

TEST(DemoFile, NoiseBehindAGoodHeaderIsRefusedByTheProgramQuickly) {
    temp_folder dir;
    // Four megabytes, far more than a refusal should have to read.
    std::string noise(4 << 20, '\0');
    uint32_t x = 12345;
    for (char& c : noise) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    // The program checks the assets first: a header of the open assets.
    std::string message;
    const asset_set* set = open_assets_once(&message);
    ASSERT_NE(set, nullptr) << message;
    demo_header h = plain_header();
    // With the right digest the program gets past its check of the assets, and it is the noise
    // after the header that it must refuse. The second file has no header at all and fails at its
    // first bytes.
    asset_set_digest(set, h.assets_digest);
    write_bytes(dir.file("noise.dem"), header_bytes(h) + noise);
    write_bytes(dir.file("pure_noise.dem"), noise);
    for (const char* name : {"noise.dem", "pure_noise.dem"}) {
        SCOPED_TRACE(name);
        program_run r = run_game_program(OPEN_ASSETS + " --verify " + name, dir.path);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind(std::string("brimwald: ") + name + ": ", 0), 0u) << r.err;
        // Exactly one line break, so that a file full of faults still gives one sentence and not
        // one for each bad byte.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}
