// The settings file: what each kind of file gives and says, writing it back
// and reading it again, a failed write keeping the old file, and its place.
#include <gtest/gtest.h>
#include <SDL3/SDL_scancode.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/settings_file.h"
#include "assets/files.h"
#include "base/settings.h"
#include "game/game.h"
#include "replay_script.h"
#include "test_files.h"

namespace {

// Every setting on one line, in the file's words.
std::string shown(const settings& s) {
    // Two settings compare equal here when their texts match, so one failed check prints each
    // field that differs. A zero stands for the automatic choice: a window_w of 0 prints "auto"
    // without looking at window_h, and a display of 0 prints "auto" too.
    std::string line = std::string("mode=") + (s.original ? "ORIGINAL" : "IMPROVED") +
                       " fps=" + std::to_string(s.fps) + " smooth=" + (s.smooth ? "on" : "off") +
                       " sound=" + (s.sound ? "on" : "off") + " fullscreen=" + (s.fullscreen ? "on" : "off") +
                       " integer=" + (s.integer_scaling ? "on" : "off") + " window=" +
                       (s.window_w ? std::to_string(s.window_w) + "x" + std::to_string(s.window_h) : "auto") +
                       " display=" + (s.display ? std::to_string(s.display) : "auto") +
                       " timer=" + (s.timer ? "on" : "off") + " keys=";
    // The keys follow in the order of the action numbers, which is the order the expected texts
    // below must keep: left, right, up, down, fire, and so on.
    for (int a = 0; a < ACTION_COUNT; a++) {
        const char* name = key_name(s.keys[a]);
        // key_name gives null for a code without a name, and a null must not reach std::string, so
        // such a key prints as "?". Building the separator as a std::string first makes the rest a
        // string join and not pointer arithmetic.
        line += std::string(a ? "," : "") + (name ? name : "?");
    }
    return line;
}

// What shown gives for untouched defaults. The cases derive their expected text from it with
// replace_all, so that each spells out just the setting it changes and a stray change in another
// one still fails.
const std::string DEFAULTS =
    "mode=IMPROVED fps=30 smooth=on sound=on fullscreen=off integer=off window=auto display=auto timer=off "
    "keys=Left,Right,Up,Down,Space,Keypad5,M,F2,F3,Delete";

// The callback handed to parse_settings; user must point to a std::string. Each complaint is
// appended as "3: sentence" and a newline, so the checks cover the order of the complaints as well
// as their words.
void collect(int line, const char* sentence, void* user) {
    *static_cast<std::string*>(user) += std::to_string(line) + ": " + sentence + "\n";
}

// Lays the text over fresh defaults, so a setting that the text leaves out or gives a bad value
// shows its default in the result. The complaints of this one call replace whatever said held.
std::string parsed(const std::string& text, std::string* said) {
    settings s;
    default_settings(&s);
    said->clear();
    parse_settings(text.data(), text.size(), &s, collect, said);
    return shown(s);
}

TEST(SettingsFile, WhatEachFileGivesAndSays) {
    // 8 characters and 300 spaces make 308, past the limit of 255. The line begins with a valid
    // fps = 60, so fps staying at 30 in the result proves that the line is refused whole and not
    // cut to its first part.
    const std::string long_line = "fps = 60" + std::string(300, ' ') + "\n";
    struct {
        const char* name;
        // A std::string and not a plain pointer, because the noise case holds zero bytes. Its
        // explicit length of 16 carries them in, and parsed passes size() on, where a C string
        // would end at the first zero.
        std::string text;
        std::string result;
        std::string said;
    } cases[] = {
        {"empty", "", DEFAULTS, ""},
        {"comments and blank lines", "# hello\n\n   ; also a comment\n\t\n", DEFAULTS, ""},
        {"every setting",
         "mode = ORIGINAL\nfps = 60\nsmooth = off\nsound = off\nfullscreen = on\ninteger_scaling = on\n"
         "window = 1280x960\ndisplay = 2\ntimer = on\nkey_left = A\nkey_right = D\nkey_jump = W\nkey_door = S\n"
         "key_fire = J\nkey_fire_up = K\nkey_bomb = L\n",
         "mode=ORIGINAL fps=60 smooth=off sound=off fullscreen=on integer=on window=1280x960 display=2 "
         "timer=on keys=A,D,W,S,J,K,L,F2,F3,Delete",
         ""},
        {"case, spaces, tabs, CR LF and a byte-order mark",
         "\xEF\xBB\xBF  MODE\t=\toriginal  \r\nSmooth=OFF\r\nkey_fire = space\r\n",
         "mode=ORIGINAL fps=30 smooth=off sound=on fullscreen=off integer=off window=auto display=auto "
         "timer=off keys=Left,Right,Up,Down,Space,Keypad5,M,F2,F3,Delete",
         ""},
        {"no last newline", "fps = 45", replace_all(DEFAULTS, "fps=30", "fps=45"), ""},
        {"no equals sign", "fps 60\nsound = off\n", replace_all(DEFAULTS, "sound=on", "sound=off"),
         "1: expected a setting as NAME = VALUE, or a comment beginning with #\n"},
        {"a section header", "[brimwald]\n", DEFAULTS,
         "1: expected a setting as NAME = VALUE, or a comment beginning with #\n"},
        {"unknown setting", "colour = red\n", DEFAULTS,
         "1: \"colour\" is no setting; expected mode, fps, smooth, sound, fullscreen, integer_scaling, window, "
         "display, timer or key_left, key_right, key_jump, key_door, key_fire, key_fire_up, key_bomb, key_quick_save, key_quick_load, key_rewind\n"},
        {"bad values",
         "mode = FAST\nfps = 9\nfps = 501\nfps = 60x\nfps = -30\nsmooth = maybe\nwindow = 319x240\n"
         "window = 640\nwindow = 99999x480\ndisplay = 0\ndisplay = 65\nsound =\ntimer = 1\n",
         DEFAULTS,
         "1: mode must be IMPROVED or ORIGINAL\n"
         "2: fps must be a whole number from 10 to 500\n"
         "3: fps must be a whole number from 10 to 500\n"
         "4: fps must be a whole number from 10 to 500\n"
         "5: fps must be a whole number from 10 to 500\n"
         "6: smooth must be on or off\n"
         "7: window must be WIDTHxHEIGHT, at least 320x240 and at most 16384 a side, or auto\n"
         "8: window must be WIDTHxHEIGHT, at least 320x240 and at most 16384 a side, or auto\n"
         "9: window must be WIDTHxHEIGHT, at least 320x240 and at most 16384 a side, or auto\n"
         "10: display must be a display number from 1 to 64, or auto for the primary one\n"
         "11: display must be a display number from 1 to 64, or auto for the primary one\n"
         "12: sound must be on or off\n"
         "13: timer must be on or off\n"},
        {"unknown and kept-back key names",
         "key_left = Banana\nkey_jump = Escape\nkey_fire = F9\nkey_bomb = Ctrl\nkey_door = F4\n",
         DEFAULTS,
         "1: key_left must be a key: A to Z, 0 to 9, Space, Left, Right, Up, Down, Keypad0 to Keypad9 or another "
         "name from brimwald(6)\n"
         "2: key_jump must be a key: A to Z, 0 to 9, Space, Left, Right, Up, Down, Keypad0 to Keypad9 or another "
         "name from brimwald(6)\n"
         "3: key_fire must be a key: A to Z, 0 to 9, Space, Left, Right, Up, Down, Keypad0 to Keypad9 or another "
         "name from brimwald(6)\n"
         "4: key_bomb must be a key: A to Z, 0 to 9, Space, Left, Right, Up, Down, Keypad0 to Keypad9 or another "
         "name from brimwald(6)\n"
         "5: key_door must be a key: A to Z, 0 to 9, Space, Left, Right, Up, Down, Keypad0 to Keypad9 or another "
         "name from brimwald(6)\n"},
        {"a setting twice: the first counts", "fps = 60\n# between\nfps = 45\n",
         replace_all(DEFAULTS, "fps=30", "fps=60"), "3: fps was already set on line 1, which counts\n"},
        {"two actions swapped", "key_jump = Space\nkey_fire = Up\n",
         replace_all(DEFAULTS, "Up,Down,Space", "Space,Down,Up"), ""},
        // Jump takes fire's key while fire keeps it: jump gives way, and Up,
        // which bomb then took, makes bomb give way in turn.
        {"one key for two actions", "key_bomb = Up\nkey_jump = Space\n", DEFAULTS,
         "2: Space is already the key of key_fire; key_jump stays Up\n"
         "1: Up is already the key of key_jump; key_bomb stays M\n"},
        {"a very long line", long_line + "sound = off\n", replace_all(DEFAULTS, "sound=on", "sound=off"),
         "1: expected a line of at most 255 characters\n"},
        {"binary noise", std::string("\x7f\x45LF\x02\x01\x01\0\0\0\n\xff\xfe=\x01\n", 16) + "fps=60\n",
         replace_all(DEFAULTS, "fps=30", "fps=60"),
         "1: expected text, but the line holds a zero byte\n"
         "2: \"??\" is no setting; expected mode, fps, smooth, sound, fullscreen, integer_scaling, window, "
         "display, timer or key_left, key_right, key_jump, key_door, key_fire, key_fire_up, key_bomb, key_quick_save, key_quick_load, key_rewind\n"},
    };
    for (const auto& c : cases) {
        // Puts the case's name into each failure message, as all cases share the two checks below.
        SCOPED_TRACE(c.name);
        std::string said;
        // This call also fills said, so it must come before the check of said.
        EXPECT_EQ(parsed(c.text, &said), c.result);
        EXPECT_EQ(said, c.said);
    }
}

// Formats two sets of settings, parses each text back over settings that differ from it, and
// compares the two through shown.
TEST(SettingsFile, WhatIsWrittenReadsBackTheSame) {
    settings defaults, changed;
    default_settings(&defaults);
    // Each value here differs from its default. Since the reading back starts near the defaults, a
    // setting lost on the way out or in would come back as the default and show.
    std::string text = "mode = ORIGINAL\nfps = 75\nsmooth = off\nsound = off\nfullscreen = on\n"
                       "integer_scaling = on\nwindow = 1000x750\ndisplay = 3\ntimer = on\nkey_left = Keypad4\n"
                       "key_right = Keypad6\nkey_jump = LeftShift\nkey_door = Keypad2\nkey_fire = F11\n"
                       "key_fire_up = Slash\nkey_bomb = 0\nkey_quick_save = F10\nkey_quick_load = Insert\nkey_rewind = Home\n";
    std::string said;
    default_settings(&changed);
    parse_settings(text.data(), text.size(), &changed, collect, &said);
    // Were a line refused, changed would silently hold a default there and the round trip would
    // prove less, so the test stops here.
    ASSERT_EQ(said, "");
    for (const settings* s : {&defaults, &changed}) {
        char out[SETTINGS_TEXT_SIZE];
        size_t n = format_settings(s, out, sizeof out);
        // A text that fills the buffer could not be told from one cut short, so the length must
        // stay below that of a full buffer with its closing zero.
        ASSERT_LT(n, sizeof out - 1) << "the text fits with room to spare";
        settings back;
        default_settings(&back);
        back.fps = 11;  // so that a line the writer left out shows
        // With the window and the display set here, the pass over the defaults succeeds just when
        // the writer spells out "auto" for both, and the reader turns it back into zero.
        back.window_w = 400;
        back.window_h = 300;
        back.display = 5;
        parse_settings(out, n, &back, collect, &said);
        EXPECT_EQ(said, "");
        EXPECT_EQ(shown(back), shown(*s));
        // A comment above every setting.
        std::string written(out, n);
        size_t settings_lines = 0, commented = 0;
        std::string previous;
        for (size_t at = 0; at < written.size();) {
            size_t end = written.find('\n', at);
            std::string line = written.substr(at, end - at);
            // Whatever is neither blank nor a comment counts as a setting, so a stray line of
            // another sort would push the count past the table's.
            if (!line.empty() && line[0] != '#') {
                settings_lines++;
                if (!previous.empty() && previous[0] == '#') commented++;
            }
            // Blank lines are remembered as well: a comment counts for a setting when it stands
            // directly above it, with no gap.
            previous = line;
            at = end + 1;
        }
        // One line for each row of the table. Together with the next check this means that no row
        // is left out and none lacks its comment.
        EXPECT_EQ(settings_lines, size_t(SETTING_ROW_COUNT));
        EXPECT_EQ(commented, settings_lines);
    }
}

namespace {

// Reads a file of the source tree. One that cannot be opened gives an empty string, because
// iterators on a failed stream are at their end at once; the checks on its contents then fail.
std::string source_file(const std::string& name) {
    std::ifstream in(std::string(BRIMWALD_SOURCE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Splits at newlines and drops them. A last line without a newline still counts, and a final
// newline adds no empty line: "a\n\nb" gives "a", "" and "b", while "a\n" gives "a" alone.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    // For " fps " a is 1 and b is 3, so three characters from 1 are kept. A string of blanks alone
    // has no first character to keep and gives an empty one.
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

}  // namespace

// The manual's list of settings and the README's example file are the
// table's: the same names in the same order, a number's range in its entry,
// and in the README the values the game writes by default.
TEST(SettingsFile, TheManualAndTheReadmeListTheSettingsOfTheTable) {
    std::vector<std::string> table;
    for (int i = 0; i < SETTING_ROW_COUNT; i++) table.push_back(SETTING_ROWS[i].name);

    std::vector<std::string> page = lines_of(source_file("dist/brimwald.6"));
    auto start = std::find(page.begin(), page.end(), ".SH SETTINGS");
    // Must stop the test, as the loop starts one line past start, and there is nothing past the
    // end.
    ASSERT_NE(start, page.end()) << "the manual has no SETTINGS section";
    std::vector<std::string> in_page;
    std::map<std::string, std::string> entry;  // a setting's text in the manual
    std::vector<std::string> named;            // the settings of the entry being read
    // Searching backwards from position 0 can match at the very beginning alone, so this asks
    // whether the line starts with .SH, the next section's heading.
    for (auto line = start + 1; line != page.end() && line->rfind(".SH", 0) != 0; ++line) {
        // An entry's tag follows .TP, and a further tag of the same entry .TQ.
        if ((*line == ".TP" || *line == ".TQ") && line + 1 != page.end()) {
            // A new entry forgets the names of the one before, while a further tag adds to them,
            // so that the text below belongs to all tags of the entry.
            if (*line == ".TP") named.clear();
            // Steps the loop's own iterator on to the tag's line, so that it is not read again as
            // text of the entry. The condition above made sure that there is one.
            std::string head = *++line;
            // Drops the font macro before the first space. Without a space, find gives npos, which
            // plus 1 wraps to 0, and the whole line stays.
            head = head.substr(head.find(' ') + 1);
            head.erase(std::remove(head.begin(), head.end(), '"'), head.end());
            std::string names = head.substr(0, head.find('='));
            // One tag may name several settings: the part before the equals sign, "a, b ", gives
            // "a" and "b". With <= a trailing comma yields an empty name, which then fails the
            // comparison with the table.
            for (size_t at = 0; at <= names.size();) {
                size_t comma = names.find(',', at);
                if (comma == std::string::npos) comma = names.size();
                named.push_back(trimmed(names.substr(at, comma - at)));
                in_page.push_back(named.back());
                at = comma + 1;
            }
        } else if (line->rfind(".PP", 0) == 0) {
            // A new paragraph ends the entry, so a range mentioned in the running text after it is
            // not credited to the last setting.
            named.clear();
        } else {
            for (const std::string& n : named) entry[n] += *line + "\n";
        }
    }
    // Compares whole lists, so a name missing, doubled, unknown or out of order fails.
    EXPECT_EQ(in_page, table);
    for (int i = 0; i < SETTING_ROW_COUNT; i++) {
        const setting_row& row = SETTING_ROWS[i];
        if (row.kind != SETTING_NUMBER) continue;
        // For limits of 10 and 500 the entry must hold "10 to 500". The entry keeps its line
        // breaks, so the phrase has to stand on one line of the manual's source.
        std::string range = std::to_string(row.min) + " to " + std::to_string(row.max);
        // Indexing the map makes an empty text for a name the manual lacks, so that too is
        // reported as a lacking range.
        EXPECT_NE(entry[row.name].find(range), std::string::npos) << row.name << " in the manual lacks " << range;
    }

    settings defaults;
    default_settings(&defaults);
    char text[SETTINGS_TEXT_SIZE];
    size_t n = format_settings(&defaults, text, sizeof text);
    std::vector<std::string> written, in_readme;
    for (const std::string& line : lines_of(std::string(text, n)))
        if (!line.empty() && line[0] != '#') written.push_back(line);
    for (const std::string& line : lines_of(source_file("README.md"))) {
        // The example in the README is an indented block: four spaces in front and a spaced equals
        // sign mark its candidate lines.
        if (line.rfind("    ", 0) != 0 || line.find(" = ") == std::string::npos) continue;
        // Cuts a comment at the end of the line; with none, find gives npos and the whole line
        // stays.
        std::string setting = trimmed(line.substr(0, line.find('#')));
        // Skips lines with more than one word before the equals sign. In "fps = 30" the first
        // space is at 3 and the sign at 4, and 3 < 3 is false, so it is kept; in "set fps = 30" 3
        // < 7 drops it.
        if (setting.find(' ') != std::string::npos && setting.find(' ') < setting.find('=') - 1) continue;
        in_readme.push_back(setting);
    }
    // Compares names, values and order at once, so a changed default must be changed in the README
    // as well.
    EXPECT_EQ(in_readme, written);
}

// The key names are SDL's scancodes, which are the keyboard's USB usages.
TEST(SettingsFile, KeyNamesAreThePhysicalKeys) {
    // The mixed spellings "a", "Z" and "LEFT" are deliberate: names are matched without regard to
    // case.
    struct {
        const char* name;
        uint16_t scancode;
    } cases[] = {
        {"a", SDL_SCANCODE_A},      {"Z", SDL_SCANCODE_Z},           {"1", SDL_SCANCODE_1},
        {"0", SDL_SCANCODE_0},      {"Space", SDL_SCANCODE_SPACE},   {"LEFT", SDL_SCANCODE_LEFT},
        {"Up", SDL_SCANCODE_UP},    {"Keypad5", SDL_SCANCODE_KP_5},  {"Keypad0", SDL_SCANCODE_KP_0},
        {"Slash", SDL_SCANCODE_SLASH}, {"RightShift", SDL_SCANCODE_RSHIFT}, {"PageDown", SDL_SCANCODE_PAGEDOWN},
    };
    for (const auto& c : cases) {
        uint16_t usage = 0;
        ASSERT_TRUE(key_of_name(c.name, &usage)) << c.name;
        EXPECT_EQ(usage, c.scancode) << c.name;
    }
    // Refused names of two sorts: keys that may not be assigned, such as F6, F8 and F9, which
    // change settings in play, and "" and "AB", which name no key.
    for (const char* kept : {"Escape", "Return", "Enter", "F1", "F6", "F8", "F9", "F12", "LeftCtrl", "Alt", "", "AB"}) {
        uint16_t usage = 0;
        EXPECT_FALSE(key_of_name(kept, &usage)) << kept;
    }
    // Every named key reads back by its own name.
    for (uint16_t u = 0; u < 512; u++) {
        const char* name = key_name(u);
        if (!name) continue;
        uint16_t back = 0;
        EXPECT_TRUE(key_of_name(name, &back) && back == u) << name;
    }
}

// Reads the bytes as they are, for exact comparison. A missing file reads as an empty string, so
// its absence has to be tested with exists.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// True for a folder as well as for a file.
bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A store that knows its path and nothing else. Its settings are all zero, which are not the
// defaults, until load_settings_file or default_settings fills them.
settings_store store_at(const std::string& path) {
    settings_store st = {};
    std::snprintf(st.path, sizeof st.path, "%s", path.c_str());
    return st;
}

// Loading names the file and the line; a missing file says nothing; writing
// makes the two folders above the file.
TEST(SettingsFile, LoadingAndStoringTheFile) {
    temp_folder d;
    // Neither folder exists yet in the fresh temporary one, so the store further down has to make
    // both.
    std::string path = d.file("config/brimwald/brimwald.ini");
    settings_store st = store_at(path);
    testing::internal::CaptureStderr();
    load_settings_file(&st);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The store began zeroed, so this shows that loading fills in the defaults even when there is
    // no file.
    EXPECT_EQ(shown(st.stored), DEFAULTS);

    st.stored.original = 1;
    st.stored.keys[ACTION_LEFT] = SDL_SCANCODE_A;
    ASSERT_TRUE(store_settings_file(&st));
    // No temporary file may stay beside the real one after a successful store.
    EXPECT_FALSE(exists(path + ".tmp"));
    settings_store back = store_at(path);
    load_settings_file(&back);
    EXPECT_EQ(shown(back.stored), shown(st.stored));

    write_text(path, "fps = 60\nsound = loud\n");
    testing::internal::CaptureStderr();
    load_settings_file(&back);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "brimwald: " + path + ":2: sound must be on or off; the line is ignored\n");
    EXPECT_EQ(shown(back.stored), replace_all(DEFAULTS, "fps=30", "fps=60"));

    // One byte past the limit. The file is refused as a whole, and the fps of 60 loaded before
    // gives way to the default.
    write_text(path, std::string(SETTINGS_MAX_FILE + 1, '#'));
    testing::internal::CaptureStderr();
    load_settings_file(&back);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "brimwald: " + path + " is larger than 65536 bytes; the default settings serve\n");
    EXPECT_EQ(shown(back.stored), DEFAULTS);

    // Noise: twenty lines named, the rest counted.
    std::string noise;
    for (int i = 0; i < 25; i++) noise += "\x01\x02\n";
    write_text(path, noise + "sound = off\n");
    testing::internal::CaptureStderr();
    load_settings_file(&back);
    std::string said = testing::internal::GetCapturedStderr();
    // 25 bad lines give twenty messages of their own and one that counts the other 5, which makes
    // 21.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 21) << said;
    EXPECT_NE(said.find(path + ":20: expected a setting"), std::string::npos) << said;
    EXPECT_EQ(said.find(path + ":21:"), std::string::npos) << said;
    EXPECT_NE(said.find("brimwald: " + path + ": 5 more lines cannot be used and are ignored\n"), std::string::npos)
        << said;
    // The good line is the 26th, after the messages have stopped: the limit is on what is said,
    // not on what is read.
    EXPECT_EQ(shown(back.stored), replace_all(DEFAULTS, "sound=on", "sound=off"));

    // Here the path exists but is a folder, which gets a message of its own, unlike a path where
    // nothing is.
    settings_store folder = store_at(d.path);
    testing::internal::CaptureStderr();
    load_settings_file(&folder);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "brimwald: " + d.path + " is not a file; the default settings serve\n");
}

// Every file-system operation of a store failing in turn: the old file stays
// whole, one line says so the first time only, and the next store mends it.
TEST(SettingsFile, AFailedWriteKeepsTheOldFile) {
    temp_folder d;
    std::string path = d.file("brimwald.ini");
    // Differs from what the store would write in its comment, in fps and in smooth, so a partly
    // replaced file could not pass for the old one.
    const std::string old = "# the player's own\nfps = 60\n";
    settings_store st = store_at(path);
    default_settings(&st.stored);
    st.stored.smooth = 0;
    // A first store with no failure planned counts its file-system operations. That count is the
    // range of k, so each operation gets its turn to fail.
    fs_fail_at(0);
    ASSERT_TRUE(store_settings_file(&st));
    long operations = fs_operations();
    // Guards against a count so low that the loop below would test next to nothing.
    ASSERT_GE(operations, 3);
    for (long k = 1; k <= operations; k++) {
        // Put back for each round, as a round whose store succeeded has replaced it.
        write_text(path, old);
        // The flag keeps the message from being repeated, so it is cleared to make each round's
        // first failure speak again.
        st.write_failed = false;
        fs_fail_at(k);
        testing::internal::CaptureStderr();
        bool stored = store_settings_file(&st);
        // Switched off at once, so that the planned failure can hit the store and nothing after
        // it.
        fs_fail_at(0);
        std::string said = testing::internal::GetCapturedStderr();
        if (stored) {
            // Only the look at the folder failed; the folder was there anyway.
            EXPECT_EQ(said, "") << k;
            continue;
        }
        EXPECT_EQ(read_text(path), old) << k;
        EXPECT_FALSE(exists(path + ".tmp")) << k;
        EXPECT_EQ(said, "brimwald: cannot write " + path +
                            " (Input/output error); the game goes on without saving its settings\n")
            << k;
        testing::internal::CaptureStderr();
        fs_fail_at(k);
        // The same failure with write_failed left as the first one set it: the store still reports
        // false to its caller but prints nothing.
        EXPECT_FALSE(store_settings_file(&st));
        fs_fail_at(0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "said once";
    }
    // Earlier failures do not stop a later attempt.
    ASSERT_TRUE(store_settings_file(&st));
    settings_store back = store_at(path);
    load_settings_file(&back);
    // fps is back at 30, so the old file with its 60 has been replaced whole.
    EXPECT_EQ(shown(back.stored), replace_all(DEFAULTS, "smooth=on", "smooth=off"));
}

TEST(SettingsFile, ItsPlace) {
    struct {
        const char* xdg;  // null: unset
        const char* home;
        const char* path;  // null: no place
    } cases[] = {
        {"/x/config", "/home/p", "/x/config/brimwald/brimwald.ini"},
        {nullptr, "/home/p", "/home/p/.config/brimwald/brimwald.ini"},
        {"", "/home/p", "/home/p/.config/brimwald/brimwald.ini"},
        {"relative", "/home/p", "/home/p/.config/brimwald/brimwald.ini"},
        {nullptr, nullptr, nullptr},
    };
    const char* saved_xdg = std::getenv("XDG_CONFIG_HOME");
    const char* saved_home = std::getenv("HOME");
    // Copied before the loop, because setenv and unsetenv may invalidate the pointers that getenv
    // gave. Afterwards those serve just to tell a variable that was unset from an empty one.
    std::string xdg_was = saved_xdg ? saved_xdg : "", home_was = saved_home ? saved_home : "";
    for (const auto& c : cases) {
        // An empty value and an unset variable are different cases of the table, hence the two
        // calls. The 1 replaces a value already there.
        c.xdg ? setenv("XDG_CONFIG_HOME", c.xdg, 1) : unsetenv("XDG_CONFIG_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        char path[512], msg[256];
        bool found = settings_file_path(path, sizeof path, msg, sizeof msg);
        EXPECT_EQ(found, c.path != nullptr);
        // Without a place nothing is promised about the buffer, so it is compared in the other
        // cases alone.
        if (c.path) {
            EXPECT_STREQ(path, c.path);
        }
    }
    // The environment belongs to the whole process, so later tests would otherwise see the last
    // case's values.
    saved_xdg ? setenv("XDG_CONFIG_HOME", xdg_was.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    saved_home ? setenv("HOME", home_was.c_str(), 1) : unsetenv("HOME");
}

}  // namespace

namespace {

// Read by the hook in the replay's child, which is forked after the test set them.
settings_store in_play;
// The path of a file and not a list in memory, since what the child writes to its own memory does
// not reach the test.
std::string hook_log;

// Notes each call with the state it came from, then stores as the game does.
void logging_hook(const game_state* g, int setting, void* user) {
    // The stream is a temporary, opened to append and closed within the statement, so each note is
    // in the file before the game goes on. A call from the lookahead copy would leave "(copy)" in
    // the log.
    std::ofstream(hook_log, std::ios::app) << setting << (g->lookahead ? "(copy) " : " ");
    setting_changed_in_play(g, setting, user);
}

}  // namespace

// F8, F6, Ctrl+S, F4 and F9 in play: each change is written at once and reads back,
// what the file held besides stays, and the lookahead copy, which sees Ctrl+S
// first, tells nobody.
TEST(SettingsFile, ChangesInPlayAreWrittenAndReadBack) {
    temp_folder d;
    std::string path = d.file("brimwald.ini");
    // Two values that differ from the defaults and that no key pressed below touches, to show that
    // a write in play keeps them.
    write_text(path, "window = 800x600\nkey_bomb = B\n");
    // This and hook_log must be set before run_replay, as the child takes its copy of both when it
    // is forked.
    in_play = store_at(path);
    load_settings_file(&in_play);
    hook_log = d.file("hook.log");

    replay_script s;
    start_game(s).wait(100).tap(KEY_F8).wait(200).tap(KEY_F6).wait(200);
    s.chord(KEY_CTRL, KEY_S).wait(300).tap(KEY_F4).wait(200).tap(KEY_F9).wait(300);
    replay_options o;
    o.setting_hook = logging_hook;
    o.setting_user = &in_play;
    // The state is dumped after the last wait, when all five changes have had time to take effect.
    o.dump_at = s.now;
    std::string line = run_replay(s.keys, o);
    EXPECT_NE(line.find(" mode=original smooth=0 fps=60 "), std::string::npos) << line;
    // One note for each key, in the order pressed: F8 smooth, F6 fps, Ctrl+S sound, F4 timer, F9
    // mode. A repeated call or one from the copy would change this text.
    EXPECT_EQ(read_text(hook_log), std::to_string(SETTING_SMOOTH) + " " + std::to_string(SETTING_FPS) + " " +
                                       std::to_string(SETTING_SOUND) + " " + std::to_string(SETTING_TIMER) + " " +
                                       std::to_string(SETTING_MODE) + " ");
    // A new store, read from the file, because in_play in this process did not see the child's
    // changes.
    settings_store back = store_at(path);
    testing::internal::CaptureStderr();
    load_settings_file(&back);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(shown(back.stored),
              "mode=ORIGINAL fps=60 smooth=off sound=off fullscreen=off integer=off window=800x600 display=auto "
              "timer=on keys=Left,Right,Up,Down,Space,Keypad5,B,F2,F3,Delete");
}
