// The search for the assets folder and TORVEN.RSC over the four places, run on
// temporary folders, and where an extraction of a named file puts its folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>

#include "app/locate.h"
#include "assets/extract.h"
#include "assets/sha256.h"
#include "rsc_fixture.h"
#include "tree_snapshot.h"

namespace {

// Runs the test body inside a folder and goes back afterwards.
struct inside {
    // The folder to return to. When getcwd fails it is ".", so the destructor's chdir leaves the
    // process where it is.
    std::string was;
    // The working folder belongs to the whole process, not to a test. The tests declare this guard
    // after their temp_folder, so it is destroyed first and the process has left the folder before
    // temp_folder's own destructor runs.
    explicit inside(const std::string& folder) {
        char here[PATH_MAX];
        was = getcwd(here, sizeof here) ? here : ".";
        EXPECT_EQ(chdir(folder.c_str()), 0);
    }
    ~inside() { EXPECT_EQ(chdir(was.c_str()), 0); }
};

// Builds and hashes the fixture on the first call and hands back the same static bytes afterwards,
// so the reference outlives the call. The digest pointer is written through on each call and must
// not be null.
const std::vector<uint8_t>& resource(std::string* digest) {
    static rsc_art art;
    static std::vector<uint8_t> bytes;
    static std::string hex;
    if (bytes.empty()) {
        std::string why;
        if (!make_fixture(9, &art, &bytes, &why)) ADD_FAILURE() << why;
        char h[SHA256_HEX_SIZE];
        sha256_hex(bytes.data(), bytes.size(), h);
        hex = h;
    }
    *digest = hex;
    return bytes;
}

struct search_result {
    bool ok;
    std::string assets;
    std::string message;
    std::string printed;
};

// Both buffers start as empty strings, so a result the search does not write reads as "". Output
// is captured around the one call alone, which lets a test check the printed text exactly.
search_result search(const std::string& base, const std::string& expected) {
    char assets[SEARCH_PATH_SIZE] = "";
    char msg[EXTRACT_MESSAGE_SIZE] = "";
    testing::internal::CaptureStdout();
    bool ok = find_assets_from(base.c_str(), expected.c_str(), assets, sizeof assets, msg, sizeof msg);
    std::string printed = testing::internal::GetCapturedStdout();
    return {ok, assets, msg, printed};
}

// The advice to bring TORVEN.RSC only where the build could check one; the
// Linux edition keeps its sentence either way.
std::string nothing_found(const std::string& base, bool digest_known) {
    bool honest = !digest_known;
#ifndef _WIN32
    honest = false;
#endif
    // The base goes in as it was given, trailing slash included. With an empty base the line after
    // "folders above" is therefore blank.
    return "There is no assets folder and no TORVEN.RSC in the current folder, nor in or up to two "
           "folders above\n" + base + "\n\n" +
           (honest ? "This build knows no digest of TORVEN.RSC, so it cannot use one: unpack the game again "
                     "for its open assets, or name an assets folder with --assets DIR."
                   : "Put TORVEN.RSC from your copy of the game beside the program and start it again, "
                     "or name an assets folder with --assets DIR.");
}

}  // namespace

// The parent places are the program's folder with "../" and "../../" appended as text. Nothing is
// normalised, so a base with backslashes ends up with mixed separators. An empty base leaves the
// current folder as the one place.
TEST(Locate, PlacesAreTheCurrentFolderThenTheProgramsAndTwoAbove) {
    search_places places;
    list_search_places("C:\\g\\bin\\", &places);
    ASSERT_EQ(places.count, 4);
    EXPECT_STREQ(places.prefix[0], "");
    EXPECT_STREQ(places.prefix[1], "C:\\g\\bin\\");
    EXPECT_STREQ(places.prefix[2], "C:\\g\\bin\\../");
    EXPECT_STREQ(places.prefix[3], "C:\\g\\bin\\../../");
    list_search_places("", &places);
    EXPECT_EQ(places.count, 1);
    // A prefix that would not fit in 511 characters is no place.
    std::string base = std::string(505, 'b') + "/";
    // The base has 506 characters. With "../" it has 509 and fits; with "../../" it would have 512
    // and is left out, so three places remain.
    list_search_places(base.c_str(), &places);
    ASSERT_EQ(places.count, 3);
    EXPECT_EQ(places.prefix[2], base + "../");
}

// The current folder holds nothing, so the search goes on to the parent of the program's folder.
// The empty digest shows that an open assets folder needs none.
TEST(Locate, AssetsFolderBesideTheProgram) {
    temp_folder d;
    make_dirs(d / "cwd");
    make_dirs(d / "g/bin");
    make_dirs(d / "g/assets");
    write_text(d / "g/assets/manifest.jsn", "{}");
    inside here(d / "cwd");
    search_result r = search(d / "g/bin/", "");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.assets, d / "g/bin/../assets");
    EXPECT_EQ(r.printed, "");
}

// The assets folder lies in the last of the four places and the resource file in the first. All
// places must therefore be tried for a folder before any is tried for a file.
TEST(Locate, AnAssetsFolderAnywhereWinsOverAResourceFileAnywhere) {
    temp_folder d;
    std::string digest;
    make_dirs(d / "a/b/bin");
    make_dirs(d / "a/assets");
    write_text(d / "a/assets/manifest.jsn", "{}");
    write_bytes((d / "a/b/bin/TORVEN.RSC").c_str(), resource(&digest));
    inside here(d / "a/b/bin");
    write_bytes("TORVEN.RSC", resource(&digest));
    search_result r = search(d / "a/b/bin/", digest);
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.assets, d / "a/b/bin/../../assets");
    EXPECT_EQ(r.printed, "");
}

// The new folder goes beside orig, not inside it, and the path comes back relative to the current
// folder.
TEST(Locate, ResourceFileInOrigIsExtractedIntoTheCurrentFolder) {
    temp_folder d;
    std::string digest;
    make_dirs(d / "cwd/orig");
    make_dirs(d / "bin");
    write_bytes((d / "cwd/orig/torven.rsc").c_str(), resource(&digest));
    inside here(d / "cwd");
    search_result r = search(d / "bin/", digest);
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.assets, "assets");
#ifdef _WIN32
    // Names are found in any letter case: the first one tried is the one.
    EXPECT_EQ(r.printed, "Extracting the art from orig/TORVEN.RSC...\n");
#else
    // Where letter case counts, the line names the spelling that exists on disk.
    EXPECT_EQ(r.printed, "Extracting the art from orig/torven.rsc...\n");
#endif
    EXPECT_TRUE(exists(d / "cwd/assets/manifest.jsn"));

    // The next start finds the folder and extracts nothing.
    r = search(d / "bin/", digest);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.assets, "assets");
    EXPECT_EQ(r.printed, "");
}

// A wrong file in the current folder hides the right one in orig: the search reports the first and
// does not fall back to the second.
TEST(Locate, TheFirstResourceFileFoundIsTheOnlyOneTried) {
    temp_folder d;
    std::string digest;
    make_dirs(d / "orig");
    write_text(d / "TORVEN.RSC", "not the one");
    write_bytes((d / "orig/TORVEN.RSC").c_str(), resource(&digest));
    inside here(d.path);
    char path[SEARCH_PATH_SIZE], assets[SEARCH_PATH_SIZE];
    ASSERT_TRUE(find_resource_file_from("", path, sizeof path, assets, sizeof assets));
    EXPECT_STREQ(path, "TORVEN.RSC");
    EXPECT_STREQ(assets, "assets");

    search_result r = search("", digest);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.printed, "Extracting the art from TORVEN.RSC...\n");
    // rfind with position 0 is a test for a prefix. The digest that follows is that of the text
    // written above and is not spelled out here.
    EXPECT_EQ(r.message.rfind("TORVEN.RSC is not the TORVEN.RSC this game knows: sha256 ", 0), 0u)
        << r.message;
    EXPECT_FALSE(exists(d / "assets"));
}

TEST(Locate, NothingRecognisedGivesTheLongMessage) {
    temp_folder d;
    make_dirs(d / "cwd/assets/manifest.jsn");  // a folder is not a manifest
    make_dirs(d / "cwd/TORVEN.RSC");           // nor a resource file
    make_dirs(d / "bin");
    inside here(d / "cwd");
    // Any digest of the right length will do, since there is no file here to compare it with.
    const std::string digest(64, 'a');
    for (const std::string& expected : {std::string(), digest}) {
        SCOPED_TRACE(expected.empty() ? "no digest known" : "a digest known");
        search_result r = search(d / "bin/", expected);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, nothing_found(d / "bin/", !expected.empty()));
        // Without the program's folder only the current folder is searched.
        r = search("", expected);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, nothing_found("", !expected.empty()));
    }
    char path[SEARCH_PATH_SIZE], assets[SEARCH_PATH_SIZE];
    // The lookup by itself must also pass over the folder that is named like the resource file.
    EXPECT_FALSE(find_resource_file_from((d / "bin/").c_str(), path, sizeof path, assets, sizeof assets));
}

// The last path component is taken as the file and dropped. If the folder before it is named orig
// in any letter case, that goes too, and "assets" is added. The whole name must match, so origin
// and xorig stay. Both separators count, and the one before the dropped part is kept:
// games\oRiG/TORVEN.RSC gives games\assets.
TEST(Locate, AssetsFolderBesideANamedResourceFile) {
    const char* const cases[][2] = {
        {"C:\\old\\ORIG\\TORVEN.RSC", "C:\\old\\assets"},
        {"orig/TORVEN.RSC", "assets"},
        {"data/origin/TORVEN.RSC", "data/origin/assets"},
        {"TORVEN.RSC", "assets"},
        {"/games/Orig/torven.rsc", "/games/assets"},
        {"games/xorig/TORVEN.RSC", "games/xorig/assets"},
        {"games\\oRiG/TORVEN.RSC", "games\\assets"},
        {"games/orig", "games/assets"},
    };
    for (const auto& c : cases) {
        char assets[SEARCH_PATH_SIZE];
        EXPECT_TRUE(assets_folder_beside(c[0], assets, sizeof assets)) << c[0];
        EXPECT_STREQ(assets, c[1]) << c[0];
    }
}

TEST(Locate, AFolderBesideThatDoesNotFitIsReportedNeverCut) {
    // Cut to 511 characters, a 620-character path would name a folder two
    // levels further up.
    std::string deep = "d/" + std::string(300, 'x') + "/" + std::string(301, 'y') + "/orig/TORVEN.RSC";
    // 2 + 300 + 1 + 301 + 16 characters. Without /orig/TORVEN.RSC 604 are left, and "/assets"
    // makes 611.
    ASSERT_EQ(deep.size(), 620u);
    std::string fits = std::string(505, 'f') + "/a.rsc";     // 505 + "/assets" is 512: too long
    std::string just = std::string(504, 'f') + "/a.rsc";     // 504 + "/assets" is 511
    const struct {
        std::string path;
        size_t size;
        std::string folder;  // empty: refused
    } cases[] = {
        {deep, SEARCH_PATH_SIZE, ""},
        {fits, SEARCH_PATH_SIZE, ""},
        {just, SEARCH_PATH_SIZE, std::string(504, 'f') + "/assets"},
        {"orig/TORVEN.RSC", 7, "assets"},  // six letters and the zero
        {"orig/TORVEN.RSC", 6, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 20) + "... in " + std::to_string(c.size));
        // The buffer starts with other text, so the comparison below also proves that a refusal
        // empties it.
        char assets[SEARCH_PATH_SIZE] = "untouched";
        EXPECT_EQ(assets_folder_beside(c.path.c_str(), assets, c.size), !c.folder.empty());
        EXPECT_EQ(std::string(assets), c.folder);
    }
}

// The file is found and hashed, but an empty expected digest can match nothing. The message then
// carries the computed digest, and no folder is made.
TEST(Locate, ABuildWithoutADigestSaysSoAfterTheExtractionLine) {
    temp_folder d;
    std::string digest;
    write_bytes((d / "TORVEN.RSC").c_str(), resource(&digest));
    inside here(d.path);
    search_result r = search("", "");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.printed, "Extracting the art from TORVEN.RSC...\n");
    EXPECT_EQ(r.message, "TORVEN.RSC has sha256 " + digest +
                             ", but this build knows no digest to check it against; whoever builds the "
                             "game sets it with cmake -DBRIMWALD_RSC_SHA256=DIGEST, as the README says");
    EXPECT_FALSE(exists(d / "assets"));
}
