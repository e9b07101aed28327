// The command lines of the game and the level viewer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/demo_run.h"
#include "app/settings_file.h"

namespace {

// Builds the argument array a C main receives. The pointers lead into the strings themselves, so
// the strings must outlive the array and must not be changed or moved while it is in use. The
// closing null follows the convention for argv and is not part of the argument count.
std::vector<char*> argv_of(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// One table row's arguments, after the program name, as a trace names them.
std::string shown(const std::vector<std::string>& args) {
    // The brackets keep an empty argument visible and show where one ends: --fps with an empty
    // value reads [--fps][].
    std::string out;
    for (const std::string& a : args) out += "[" + a + "]";
    return out;
}

// Parses a row's arguments behind the program's name; the parsed line points
// into `args`, which must outlive it.
template <typename command_line>
bool parse_row(bool (*parse)(int, char**, command_line*), const char* program, std::vector<std::string>& args,
               command_line* cl) {
    // The name goes in before the pointers are taken, because inserting moves the strings. It
    // stays in the caller's vector, so a row's vector must be a fresh copy for each parse.
    args.insert(args.begin(), program);
    std::vector<char*> argv = argv_of(args);
    // The count comes from args, since argv is one longer by its closing null. The array ends with
    // this function, but the strings it points to belong to the caller, so paths kept in the
    // parsed line stay valid after the return.
    return parse((int)args.size(), argv.data(), cl);
}

// One command line and what it must parse to. The fields after accepted are compared for accepted
// rows only, so a refused row stops there and leaves the rest to their defaults or zero.
struct game_case {
    std::vector<std::string> args;  // after the program name
    bool accepted;
    bool original;
    int fps;
    const char* assets;
    bool extract;
    const char* resource;
    bool force;
    bool help = false;
    bool version = false;
    // Three states: 1 for full screen, 0 for a window, and -1 when no option said either, which
    // leaves the choice open to whoever reads the parsed line.
    int fullscreen = -1;
    // Both stay 0 when no size was given. An accepted size is at least 320 by 240, so 0 cannot be
    // mistaken for one.
    int window_w = 0;
    int window_h = 0;
    bool no_sound = false;
    bool integer_scaling = false;
    bool no_settings = false;
};

// Lets strings that may be null be compared by content: a std::string must not be built from a
// null pointer, and comparing the pointers would compare addresses. A missing path shows as (none)
// in a failure.
std::string text(const char* s) { return s ? s : "(none)"; }

TEST(GameCommandLine, Table) {
    // The limits are tried from both sides: 9 and 10, 500 and 501 for the frame rate, 319 and 320,
    // 16384 and 16385 for the window. A number may have white space, a plus sign or zeros before
    // it, but nothing after it. After --extract, -x is taken as the file, though it is refused
    // alone, while --force and --assets there are still options. A scale of 3 means 3 * 320 by 3 *
    // 240, so 960 by 720.
    const game_case cases[] = {
        {{}, true, false, 0, nullptr, false, nullptr, false},
        {{"--original"}, true, true, 0, nullptr, false, nullptr, false},
        {{"--fps", "10"}, true, false, 10, nullptr, false, nullptr, false},
        {{"--fps", "500"}, true, false, 500, nullptr, false, nullptr, false},
        {{"--fps", " \t+60"}, true, false, 60, nullptr, false, nullptr, false},
        {{"--fps", "0060"}, true, false, 60, nullptr, false, nullptr, false},
        {{"--fps", "9"}, false},
        {{"--fps", "501"}, false},
        {{"--fps", "-30"}, false},
        {{"--fps", "30x"}, false},
        {{"--fps", "30 "}, false},
        {{"--fps", ""}, false},
        {{"--fps", "+"}, false},
        {{"--fps", "+-30"}, false},
        {{"--fps", "4294967326"}, false},  // 30 once cut to 32 bits
        {{"--fps", "99999999999999999999"}, false},
        {{"--fps"}, false},
        {{"--fps=30"}, false},
        {{"--fps", "20", "--fps", "40"}, true, false, 40, nullptr, false, nullptr, false},
        {{"--assets", "out"}, true, false, 0, "out", false, nullptr, false},
        {{"--assets"}, false},
        {{"--assets=out"}, false},
        {{"--assets", "a", "--assets", "b"}, true, false, 0, "b", false, nullptr, false},
        {{"TORVEN.RSC"}, false},
        {{"-x"}, false},
        {{"--extract"}, true, false, 0, nullptr, true, nullptr, false},
        {{"--extract", "orig/TORVEN.RSC"}, true, false, 0, nullptr, true, "orig/TORVEN.RSC", false},
        {{"--extract", "--force"}, true, false, 0, nullptr, true, nullptr, true},
        {{"--extract", "-x"}, true, false, 0, nullptr, true, "-x", false},
        {{"--extract", "TORVEN.RSC", "--assets", "out"}, true, false, 0, "out", true, "TORVEN.RSC", false},
        {{"--extract", "a.rsc", "b.rsc"}, false},
        {{"--force"}, false},
        {{"--force", "--original"}, false},
        {{"--force", "--extract"}, true, false, 0, nullptr, true, nullptr, true},
        {{"--original", "--fps", "100", "--extract", "x.rsc", "--force"}, true, true, 100, nullptr, true, "x.rsc", true},
        // --help and --version end the reading: what follows is not looked at.
        {.args = {"--help"}, .accepted = true, .help = true},
        {.args = {"--version"}, .accepted = true, .version = true},
        {.args = {"--help", "--fps", "9", "junk"}, .accepted = true, .help = true},
        {.args = {"--original", "--version", "--help"}, .accepted = true, .original = true, .version = true},
        {.args = {"--fps", "9", "--help"}, .accepted = false},
        {.args = {"-h"}, .accepted = false},
        {.args = {"--help=all"}, .accepted = false},
        {.args = {"--fullscreen"}, .accepted = true, .fullscreen = 1},
        {.args = {"--window", "800x600"}, .accepted = true, .fullscreen = 0, .window_w = 800, .window_h = 600},
        {.args = {"--window", "320X240"}, .accepted = true, .fullscreen = 0, .window_w = 320, .window_h = 240},
        {.args = {"--window", "16384x16384"}, .accepted = true, .fullscreen = 0, .window_w = 16384, .window_h = 16384},
        {.args = {"--window", "319x240"}, .accepted = false},
        {.args = {"--window", "320x239"}, .accepted = false},
        {.args = {"--window", "16385x600"}, .accepted = false},
        {.args = {"--window", "800"}, .accepted = false},
        {.args = {"--window", "800x"}, .accepted = false},
        {.args = {"--window", "x600"}, .accepted = false},
        {.args = {"--window", "800x600x"}, .accepted = false},
        {.args = {"--window", "+800x600"}, .accepted = false},
        {.args = {"--window", "auto"}, .accepted = false},
        {.args = {"--window"}, .accepted = false},
        {.args = {"--window=800x600"}, .accepted = false},
        {.args = {"--scale", "1"}, .accepted = true, .fullscreen = 0, .window_w = 320, .window_h = 240},
        {.args = {"--scale", "3"}, .accepted = true, .fullscreen = 0, .window_w = 960, .window_h = 720},
        {.args = {"--scale", "16"}, .accepted = true, .fullscreen = 0, .window_w = 5120, .window_h = 3840},
        {.args = {"--scale", "0"}, .accepted = false},
        {.args = {"--scale", "17"}, .accepted = false},
        {.args = {"--scale", "2.5"}, .accepted = false},
        {.args = {"--scale"}, .accepted = false},
        // The last of --fullscreen, --window and --scale says how the game opens;
        // a size given before --fullscreen is the window to come back to.
        {.args = {"--fullscreen", "--scale", "2"}, .accepted = true, .fullscreen = 0, .window_w = 640, .window_h = 480},
        {.args = {"--window", "800x600", "--fullscreen"}, .accepted = true, .fullscreen = 1, .window_w = 800, .window_h = 600},
        {.args = {"--scale", "2", "--window", "700x500"}, .accepted = true, .fullscreen = 0, .window_w = 700, .window_h = 500},
        {.args = {"--no-sound", "--integer-scaling", "--no-settings"}, .accepted = true, .no_sound = true,
         .integer_scaling = true, .no_settings = true},
        {.args = {"--no-sound", "--original", "--fps", "60"}, .accepted = true, .original = true, .fps = 60,
         .no_sound = true},
        {.args = {"--nosound"}, .accepted = false},
    };
    for (const game_case& c : cases) {
        SCOPED_TRACE(shown(c.args));
        // parse_row adds the program's name to the vector it is given, and the table is const, so
        // each row works on a copy. The copy lives until the end of the loop body, longer than the
        // comparisons that read its strings through cl.
        std::vector<std::string> args = c.args;
        game_command_line cl;
        bool accepted = parse_row(parse_game_command_line, "brimwald", args, &cl);
        // A wrong verdict ends the test here, since the fields of a line that should have been
        // refused, or was refused wrongly, have nothing to be compared with.
        ASSERT_EQ(accepted, c.accepted);
        if (!accepted) continue;
        EXPECT_EQ(cl.original, c.original);
        EXPECT_EQ(cl.fps, c.fps);
        EXPECT_EQ(text(cl.assets_dir), text(c.assets));
        EXPECT_EQ(cl.extract, c.extract);
        EXPECT_EQ(text(cl.resource_path), text(c.resource));
        EXPECT_EQ(cl.force, c.force);
        EXPECT_EQ(cl.help, c.help);
        EXPECT_EQ(cl.version, c.version);
        // With --help or --version the fields not reached keep their defaults, so these
        // comparisons also show that the arguments behind them had no effect.
        EXPECT_EQ(cl.fullscreen, c.fullscreen);
        EXPECT_EQ(cl.window_w, c.window_w);
        EXPECT_EQ(cl.window_h, c.window_h);
        EXPECT_EQ(cl.no_sound, c.no_sound);
        EXPECT_EQ(cl.integer_scaling, c.integer_scaling);
        EXPECT_EQ(cl.no_settings, c.no_settings);
    }
}

TEST(GameCommandLine, LevelAndPlaceTable) {
    // Levels run from 1 to 20, columns from 0 to 200 and rows from 0 to 9, with the first value
    // beyond each upper limit refused. Both halves of a place follow the number rules of --fps:
    // space and a plus sign may lead, so " 7, +4" is 7 and 4. As --at may come before --level,
    // whether a place has its level can be judged only once the whole line is read.
    struct {
        std::vector<std::string> args;
        bool accepted;
        int level;
        // Whether a place was given. A flag is needed because 0,0 is itself a valid place and
        // could not stand for none.
        bool at;
        int column, row;
    } cases[] = {
        {{"--level", "1"}, true, 1, false, 0, 0},
        {{"--level", "20"}, true, 20, false, 0, 0},
        {{"--level", "14", "--at", "12,3"}, true, 14, true, 12, 3},
        {{"--level", "2", "--at", "0,0"}, true, 2, true, 0, 0},
        {{"--at", "200,9", "--level", "5"}, true, 5, true, 200, 9},
        {{"--level", "3", "--at", " 7, +4"}, true, 3, true, 7, 4},
        {{"--level", "3", "--level", "4"}, true, 4, false, 0, 0},
        {{"--level", "2", "--extract"}, true, 2, false, 0, 0},
        {{"--level", "0"}, false},
        {{"--level", "21"}, false},
        {{"--level", "x"}, false},
        {{"--level"}, false},
        {{"--level=3"}, false},
        {{"--at", "3,4"}, false},  // a place needs its level
        {{"--level", "3", "--at", "201,4"}, false},
        {{"--level", "3", "--at", "3,10"}, false},
        {{"--level", "3", "--at", "-1,4"}, false},
        {{"--level", "3", "--at", "3"}, false},
        {{"--level", "3", "--at", "3,"}, false},
        {{"--level", "3", "--at", ",4"}, false},
        {{"--level", "3", "--at", "3,4,5"}, false},
        {{"--level", "3", "--at", "3;4"}, false},
        {{"--level", "3", "--at"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.args));
        std::vector<std::string> args = c.args;
        game_command_line cl;
        bool accepted = parse_row(parse_game_command_line, "brimwald", args, &cl);
        ASSERT_EQ(accepted, c.accepted);
        if (!accepted) continue;
        EXPECT_EQ(cl.level, c.level);
        EXPECT_EQ(cl.at, c.at);
        // Without --at the column and row carry no meaning, so they are not compared.
        if (c.at) {
            EXPECT_EQ(cl.at_column, c.column);
            EXPECT_EQ(cl.at_row, c.row);
        }
    }
}

TEST(GameCommandLine, RecordingsAreMadeOrPlayedOneWayAtATime) {
    // The same option given twice keeps its last file, but two different ones, such as --play and
    // --verify, are refused in either order. --levelstat is accepted only beside --record or
    // --verify, and --continue is refused beside --play, --verify or a --level. Values left out at
    // the end of a row are null or false.
    struct {
        std::vector<std::string> args;
        bool accepted;
        const char* record;
        // 0 when nothing is played back; recording does not count as a mode here and shows only in
        // the record path.
        int mode;
        const char* demo;
        const char* levelstat;
        bool continue_game;
    } cases[] = {
        {{"--record", "a.dem"}, true, "a.dem", 0, nullptr},
        {{"--record", "a.dem", "--original", "--fps", "60"}, true, "a.dem", 0, nullptr},
        {{"--record", "a.dem", "--record", "b.dem"}, true, "b.dem", 0, nullptr},
        {{"--play", "a.dem"}, true, nullptr, DEMO_PLAY, "a.dem"},
        {{"--verify", "a.dem"}, true, nullptr, DEMO_VERIFY, "a.dem"},
        {{"--timedemo", "a.dem", "--assets", "x"}, true, nullptr, DEMO_TIMEDEMO, "a.dem"},
        {{"--verify", "a.dem", "--verify", "b.dem"}, true, nullptr, DEMO_VERIFY, "b.dem"},
        // A name that looks like an option is still the file: the option needs one.
        {{"--play", "--original"}, true, nullptr, DEMO_PLAY, "--original"},
        // The statistics of a run made or checked, in either order.
        {{"--levelstat", "s.txt", "--record", "a.dem"}, true, "a.dem", 0, nullptr, "s.txt"},
        {{"--verify", "a.dem", "--levelstat", "s.txt"}, true, nullptr, DEMO_VERIFY, "a.dem", "s.txt"},
        {{"--levelstat", "s.txt"}, false},
        {{"--play", "a.dem", "--levelstat", "s.txt"}, false},
        {{"--timedemo", "a.dem", "--levelstat", "s.txt"}, false},
        {{"--verify", "a.dem", "--levelstat"}, false},
        {{"--record"}, false},
        {{"--play"}, false},
        {{"--verify"}, false},
        {{"--timedemo"}, false},
        {{"--record=a.dem"}, false},
        {{"--play", "a.dem", "--verify", "a.dem"}, false},
        {{"--record", "a.dem", "--play", "b.dem"}, false},
        {{"--timedemo", "b.dem", "--record", "a.dem"}, false},
        // A continued game can be recorded (the recording holds the kept
        // game), never played back over another recording.
        {{"--continue"}, true, nullptr, 0, nullptr, nullptr, true},
        {{"--continue", "--record", "a.dem"}, true, "a.dem", 0, nullptr, nullptr, true},
        {{"--record", "a.dem", "--continue"}, true, "a.dem", 0, nullptr, nullptr, true},
        {{"--continue", "--verify", "a.dem"}, false},
        {{"--play", "a.dem", "--continue"}, false},
        {{"--continue", "--record", "a.dem", "--level", "2"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.args));
        std::vector<std::string> args = c.args;
        game_command_line cl;
        bool accepted = parse_row(parse_game_command_line, "brimwald", args, &cl);
        ASSERT_EQ(accepted, c.accepted);
        if (!accepted) continue;
        // Making and playing fill separate paths, so an accepted row has at most one of
        // record_path and demo_path set, and the other must still be null.
        EXPECT_EQ(text(cl.record_path), text(c.record));
        EXPECT_EQ(cl.demo_mode, c.mode);
        EXPECT_EQ(text(cl.demo_path), text(c.demo));
        EXPECT_EQ(text(cl.levelstat_path), text(c.levelstat));
        EXPECT_EQ(cl.continue_game, c.continue_game);
    }
}

TEST(ViewerCommandLine, Table) {
    // A level is a bare number here, not an option, and the last one given counts: 5 then 7 opens
    // 7. The row 4294967297 is 2 to the power 32 plus 1, which would pass as level 1 if it were
    // cut to 32 bits. Reading stops at --help or --version, so a 0 after --version does no harm,
    // while a 0 before --help is refused first.
    struct {
        std::vector<std::string> args;
        bool accepted;
        const char* assets;
        // Counted from 0, while the command line counts from 1: level 20 gives 19. With no level
        // named it is 0, the same as for level 1.
        int level_index;
        bool help = false;
        bool version = false;
    } cases[] = {
        {{}, true, nullptr, 0},
        {{"1"}, true, nullptr, 0},
        {{"20"}, true, nullptr, 19},
        {{" +7"}, true, nullptr, 6},
        {{"5", "7"}, true, nullptr, 6},
        {{"--assets", "dir", "3"}, true, "dir", 2},
        {{"3", "--assets", "dir"}, true, "dir", 2},
        {{"0"}, false},
        {{"21"}, false},
        {{"-1"}, false},
        {{"7x"}, false},
        {{""}, false},
        {{"4294967297"}, false},
        {{"--assets"}, false},
        {{"5", "--assets"}, false},
        {{"--original"}, false},
        {{"--help"}, true, nullptr, 0, true, false},
        {{"--version", "0"}, true, nullptr, 0, false, true},
        {{"3", "--help"}, true, nullptr, 2, true, false},
        {{"0", "--help"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.args));
        std::vector<std::string> args = c.args;
        viewer_command_line cl;
        bool accepted = parse_row(parse_viewer_command_line, "brimwald_view", args, &cl);
        ASSERT_EQ(accepted, c.accepted);
        if (!accepted) continue;
        EXPECT_EQ(text(cl.assets_dir), text(c.assets));
        EXPECT_EQ(cl.level_index, c.level_index);
        EXPECT_EQ(cl.help, c.help);
        EXPECT_EQ(cl.version, c.version);
    }
}

}  // namespace

namespace {

TEST(ViewerCommandLine, CheckTakesEveryLevelNamed) {
    struct {
        std::vector<std::string> args;
        bool accepted;
        bool check;
        // One bit for each level named, with level n at bit n - 1: 3 and 14 set bits 2 and 13, and
        // naming 3 twice sets the same bit again. With no level named the mask is 0, which keeps
        // that case apart from level 1, as level_index cannot.
        uint32_t levels;
    } cases[] = {
        {{"--check"}, true, true, 0},
        {{"--check", "3", "14", "3"}, true, true, (1u << 2) | (1u << 13)},
        {{"1", "--check", "--assets", "dir", "20"}, true, true, 1u | (1u << 19)},
        {{"7"}, true, false, 1u << 6},
        {{"--check", "21"}, false},
        {{"--check", "--assets"}, false},
        {{"--check=3"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.args));
        std::vector<std::string> args = c.args;
        viewer_command_line cl;
        bool accepted = parse_row(parse_viewer_command_line, "brimwald_view", args, &cl);
        ASSERT_EQ(accepted, c.accepted);
        if (!accepted) continue;
        EXPECT_EQ(cl.check, c.check);
        // Levels before and after --check count alike, even with --assets and its value between
        // them. A single level without --check sets its bit too.
        EXPECT_EQ(cl.levels, c.levels);
    }
}

// The settings file that --help names, its variable ($NAME or %NAME%)
// replaced by the environment's value, is the one the game reads and writes,
// on each system in that system's words.
TEST(Help, NamesTheSettingsFileTheGameKeeps) {
    // Gives print_help a real stream to write to and lets the test read it back; the file is
    // removed when it is closed.
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    print_help(f, GAME_HELP_USAGE, GAME_HELP, GAME_HELP_LINES);
    // The position after printing is the length of the help, so it must be taken before the
    // rewind. The rewind itself is needed because a stream cannot go straight from writing to
    // reading.
    std::string help(size_t(std::ftell(f)), '\0');
    std::rewind(f);
    ASSERT_EQ(std::fread(help.data(), 1, help.size(), f), help.size());
    std::fclose(f);
    const std::string lead = "The settings are kept in ";
    size_t at = help.find(lead);
    // Stops the test before at is used in arithmetic: npos plus a length would wrap round to a
    // small, wrong position.
    ASSERT_NE(at, std::string::npos) << help;
    std::string named = help.substr(at + lead.size());
    // The name ends at the first space, line end or semicolon, so the rest of the sentence does
    // not become part of the path. If none follows, the whole remainder is kept.
    named = named.substr(0, named.find_first_of(" \n;"));
    ASSERT_TRUE(named[0] == '$' || named[0] == '%') << named;
    // A $NAME ends at the first slash or backslash, a %NAME% at its second percent sign. The
    // search starts at 1, or it would find the opening percent sign itself.
    size_t end = named.find_first_of(named[0] == '$' ? "/\\" : "%", 1);
    ASSERT_NE(end, std::string::npos) << named;
    // Without the leading sign and the end mark: for $NAME/dir and for %NAME%/dir alike, end is 5
    // and the four characters from 1 are NAME.
    std::string variable = named.substr(1, end - 1);
#ifndef _WIN32
    // The help names the variable whether it is set or not.
    if (!std::getenv(variable.c_str())) {
        // Only an unset variable is given a value, so a real one is tested as it is. It must be
        // set before settings_file_path is called, which is expected to build the same path from
        // it, and it stays set for the rest of the process.
        ASSERT_EQ(setenv(variable.c_str(), "/nowhere/config", 1), 0);
    }
#endif
    const char* value = std::getenv(variable.c_str());
    ASSERT_NE(value, nullptr) << variable << " is not set";
    // After $NAME the slash at end belongs to the path and is kept; after %NAME% the closing
    // percent sign is dropped by starting one further on. With the value /home, $NAME/dir becomes
    // /home/dir.
    std::string expanded = value + named.substr(named[0] == '$' ? end : end + 1);
    char path[512], msg[256];
    ASSERT_TRUE(settings_file_path(path, sizeof path, msg, sizeof msg)) << msg;
    // An exact comparison, so a different folder, file name or separator in the help fails as well
    // as a different variable.
    EXPECT_EQ(expanded, path) << help;
}

}  // namespace
