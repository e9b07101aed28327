// The desktop side of start-up: where an installed game keeps its scores, the
// application id shared by SDL, the desktop entry and the metainfo, and the
// icon the open-assets generator draws.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/startup.h"
#include "assets/assets.h"
#include "assets/png_codec.h"
#include "host/host.h"
#include "icon.h"
#include "test_files.h"

namespace {

// Opens in binary so that the PNG reaches the decoder byte for byte. A file that cannot be opened
// gives an empty string instead of an error, so it shows up later as a failed search or decode.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// False for a missing path as well as for a plain file, since stat must succeed first.
bool is_folder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// SDL reads the environment from its own copy.
struct data_home {
    // The last argument lets the path replace a value already set in the shell that runs the
    // tests.
    explicit data_home(const std::string& path) {
        SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "XDG_DATA_HOME", path.c_str(), true);
    }
    // The variable is removed, not put back to an earlier value. In the tests temp_folder is
    // declared first, so it outlives this object.
    ~data_home() { SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), "XDG_DATA_HOME"); }
};

// Overwrites err with what this one call printed, and copies the path into a string before the
// local buffer goes away. The buffer's 512 bytes are the limit that the test of a too long path
// counts on.
std::string score_path(bool user_folder, std::string* err) {
    char buffer[512];
    testing::internal::CaptureStderr();
    std::string path = score_file_path(user_folder, buffer, sizeof buffer);
    *err = testing::internal::GetCapturedStderr();
    return path;
}

}  // namespace

TEST(ScorePath, TheBuildFoldersGameKeepsTheCurrentFolder) {
    temp_folder dir;
    // The data folder is set although it should be ignored, so that a stray folder would appear
    // where the last check looks.
    data_home home(dir.path);
    std::string err;
    EXPECT_EQ(score_path(false, &err), "score.dat");
    EXPECT_EQ(err, "");
    EXPECT_FALSE(is_folder(dir.file("brimwald"))) << "nothing is made in the data folder";
}

TEST(ScorePath, TheInstalledGameKeepsTheUsersDataFolderAndMakesIt) {
    temp_folder dir;
    // The test does not create "nested", so the call has two levels to make: that one and brimwald
    // below it.
    data_home home(dir.path + "/nested");
    std::string err;
    EXPECT_EQ(score_path(true, &err), dir.path + "/nested/brimwald/score.dat");
    EXPECT_EQ(err, "");
    EXPECT_TRUE(is_folder(dir.file("nested/brimwald")));
    // Once there, it is simply used again.
    EXPECT_EQ(score_path(true, &err), dir.path + "/nested/brimwald/score.dat");
}

TEST(ScorePath, ADataFolderThatCannotBeHadLeavesTheCurrentFolderWithOneLine) {
    temp_folder dir;
    write_text(dir.file("file"), "not a folder");
    {
        // A plain file stands where the folder should be, so nothing can be made below it. The
        // block drops this setting before the next case makes its own.
        data_home home(dir.file("file"));
        std::string err;
        EXPECT_EQ(score_path(true, &err), "score.dat");
        // The message is matched in two pieces, leaving out the reason between the brackets.
        EXPECT_EQ(err.find("brimwald: there is no folder for your data ("), 0u) << err;
        EXPECT_NE(err.find("); the scores stay in score.dat in the current folder\n"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    // A data folder whose path with the file's name does not fit is not cut.
    std::string deep = dir.path;
    // Each round adds 27 characters and makes one level, as mkdir does not create parents. The
    // loop ends at 500 to 526 characters; "/brimwald/score.dat" adds 19, so even 500 gives 519,
    // too many for the buffer of 512.
    while (deep.size() < 500) {
        deep += "/abcdefghijklmnopqrstuvwxyz";
        ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    }
    data_home home(deep);
    std::string err;
    EXPECT_EQ(score_path(true, &err), "score.dat");
    EXPECT_EQ(err, "brimwald: the data folder " + deep +
                       "/brimwald/ is too long a path; the scores stay in score.dat in the current folder\n");
}

TEST(AppId, SdlTheDesktopEntryAndTheMetainfoCarryTheSameId) {
    // Set before the host is opened, so that SDL needs no real display.
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "dummy");
    char msg[256] = "";
    ASSERT_TRUE(host_open("Brimwald test", msg, sizeof msg)) << msg;
    const char* id = SDL_GetAppMetadataProperty(SDL_PROP_APP_METADATA_IDENTIFIER_STRING);
    ASSERT_NE(id, nullptr);
    EXPECT_STREQ(id, HOST_APP_ID);
    EXPECT_STREQ(SDL_GetAppMetadataProperty(SDL_PROP_APP_METADATA_NAME_STRING), "Brimwald");
    host_teardown();

    std::string app = HOST_APP_ID;
    std::string entry = read_file(BRIMWALD_SOURCE_DIR "/dist/" + app + ".desktop.in");
    // The newlines on both sides make the key start its line and the id end it; a longer id with
    // the same beginning would not match.
    EXPECT_NE(entry.find("\nIcon=" + app + "\n"), std::string::npos);
    EXPECT_NE(entry.find("\nStartupWMClass=" + app + "\n"), std::string::npos);
    // The desktop entry is read as a template from the source tree, but the metainfo comes from
    // the build folder and so has to be built first.
    std::string info = read_file(BRIMWALD_BUILD_DIR "/" + app + ".metainfo.xml");
    EXPECT_NE(info.find("<id>" + app + "</id>"), std::string::npos);
    EXPECT_NE(info.find("<launchable type=\"desktop-id\">" + app + ".desktop</launchable>"), std::string::npos);
}

// ---- the icon ---------------------------------------------------------------------

TEST(Icon, DrawnInEgaColoursWithAClearOutsideAndItsFileIsThatDrawing) {
    ega_image icon = draw_icon();
    // cols counts groups of eight pixels while rows counts single ones. Both sizes are settled
    // here because the lookup below uses ICON_ART_SIZE as the row length.
    ASSERT_EQ(8 * icon.cols, ICON_ART_SIZE);
    ASSERT_EQ(icon.rows, ICON_ART_SIZE);
    std::set<int> colours;
    for (uint8_t p : icon.px) {
        ASSERT_TRUE(p < EGA_COLOURS || p == TRANSPARENT_INDEX) << int(p);
        if (p != TRANSPARENT_INDEX) colours.insert(p);
    }
    EXPECT_GE(colours.size(), 8u) << "a picture, not a blot";
    auto at = [&](int x, int y) { return icon.px[size_t(y) * ICON_ART_SIZE + size_t(x)]; };
    // With c at the first and then the last index, (c, c) and its mirror image reach all four
    // corners.
    for (int c : {0, ICON_ART_SIZE - 1}) {
        EXPECT_EQ(at(c, c), TRANSPARENT_INDEX) << "rounded corners";
        EXPECT_EQ(at(c, ICON_ART_SIZE - 1 - c), TRANSPARENT_INDEX);
    }
    EXPECT_EQ(at(ICON_ART_SIZE / 2, 0), 0) << "a black frame";
    EXPECT_EQ(at(0, ICON_ART_SIZE / 2), 0);

    std::vector<uint8_t> rgba = icon_rgba(icon, ICON_SCALE);
    const int side = ICON_ART_SIZE * ICON_SCALE;
    ASSERT_EQ(rgba.size(), size_t(side * side * 4));
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++) {
            const uint8_t* p = &rgba[(size_t(y) * side + size_t(x)) * 4];
            // Integer division sends a square of ICON_SCALE by ICON_SCALE output pixels back to
            // one pixel of the drawing.
            uint8_t c = at(x / ICON_SCALE, y / ICON_SCALE);
            if (c == TRANSPARENT_INDEX) {
                // The OR is zero only if all four bytes are, so a clear pixel may not keep a
                // hidden colour.
                ASSERT_EQ(p[0] | p[1] | p[2] | p[3], 0) << x << "," << y;
            } else {
                ASSERT_EQ(p[3], 255) << x << "," << y;
                ASSERT_EQ(p[0], EGA_RGB[c][0]) << x << "," << y;
                ASSERT_EQ(p[1], EGA_RGB[c][1]) << x << "," << y;
                ASSERT_EQ(p[2], EGA_RGB[c][2]) << x << "," << y;
            }
        }
    // The build's icon file is exactly that.
    int w = 0, h = 0;
    std::vector<uint8_t> file;
    std::string path = BRIMWALD_BUILD_DIR "/icons/" + std::string(HOST_APP_ID) + ".png";
    ASSERT_EQ(strict_png_rgba(read_file(path), &w, &h, &file), "") << path;
    EXPECT_EQ(w, side);
    EXPECT_EQ(h, side);
    // Compared inside EXPECT_TRUE so that a mismatch prints this message and not the contents of
    // the vectors.
    EXPECT_TRUE(file == rgba) << "the file differs from the drawing";
}
