// brimwald --extract as the program runs it: the resource file named or
// searched for, --assets choosing the folder, --force passed on, and what it
// prints with which exit status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/startup.h"
#include "assets/sha256.h"
#include "rsc_fixture.h"
#include "tree_snapshot.h"

namespace {

// The two streams are kept apart so that a test can require one of them to stay empty while it
// checks the text on the other.
struct run_result {
    int status;
    std::string out, err;
};

// Parses the arguments as the program does and runs the extraction against
// the digest given.
run_result extract(std::vector<std::string> args, const std::string& digest) {
    // The name goes in as argument 0 before any pointer is taken, because inserting moves the
    // strings and would leave earlier pointers dangling.
    args.insert(args.begin(), "brimwald");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    game_command_line cl;
    EXPECT_TRUE(parse_game_command_line(int(argv.size()), argv.data(), &cl));
    EXPECT_TRUE(cl.extract);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = run_extraction_expecting(&cl, digest.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    return {status, out, testing::internal::GetCapturedStderr()};
}

// Writes the synthetic resource file at the path and returns its digest. A test hands that digest
// to extract(), so the file passes the check. The fixture is built on the first call and its bytes
// are reused, so each path gets the same content.
std::string resource(const std::string& path) {
    static rsc_art art;
    static std::vector<uint8_t> bytes;
    if (bytes.empty()) {
        std::string why;
        if (!make_fixture(4, &art, &bytes, &why)) ADD_FAILURE() << why;
    }
    EXPECT_TRUE(write_bytes(path.c_str(), bytes));
    char digest[SHA256_HEX_SIZE];
    sha256_hex(bytes.data(), bytes.size(), digest);
    return digest;
}

// Follows the folder's path directly in the expected message, hence the leading space.
const std::string ALREADY = " already exists and may hold your edits; use --force to replace it\n";

}  // namespace

TEST(ExtractMode, WritesBesideTheNamedFileOrWhereAssetsSays) {
    temp_folder d;
    // A file in a folder named orig gets its assets beside that folder: game/orig/TORVEN.RSC leads
    // to game/assets, not game/orig/assets.
    make_dirs(d / "game/orig");
    std::string digest = resource(d / "game/orig/TORVEN.RSC");

    run_result r = extract({"--extract", d / "game/orig/TORVEN.RSC"}, digest);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "brimwald: wrote " + d / "game/assets" + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(exists(d / "game/assets/manifest.jsn"));

    // The first run has left game/assets behind, so without the override this run would be refused
    // for want of --force.
    r = extract({"--extract", d / "game/orig/TORVEN.RSC", "--assets", d / "out"}, digest);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "brimwald: wrote " + d / "out" + "\n");
    EXPECT_TRUE(exists(d / "out/manifest.jsn"));
}

TEST(ExtractMode, ForceIsPassedOnToTheStaging) {
    temp_folder d;
    std::string digest = resource(d / "TORVEN.RSC");
    make_dirs(d / "assets");
    // This text marks the folder as the player's own: finding it again later proves that nothing
    // was replaced.
    write_text(d / "assets/manifest.jsn", "{\"mine\": true}\n");

    run_result r = extract({"--extract", d / "TORVEN.RSC"}, digest);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "brimwald: " + d / "assets" + ALREADY);
    EXPECT_EQ(read_text(d / "assets/manifest.jsn"), "{\"mine\": true}\n");

    r = extract({"--extract", d / "TORVEN.RSC", "--force"}, digest);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "brimwald: wrote " + d / "assets" + "\n");
    EXPECT_NE(read_text(d / "assets/manifest.jsn"), "{\"mine\": true}\n");
}

TEST(ExtractMode, WithoutANameTheFileIsSearchedForFromTheCurrentFolder) {
    temp_folder d;
    make_dirs(d / "orig");
    // The name is in lower case here, so the search must find that spelling too.
    std::string digest = resource(d / "orig/torven.rsc");
    char here[PATH_MAX];
    std::string was = getcwd(here, sizeof here) ? here : ".";
    ASSERT_EQ(chdir(d.path.c_str()), 0);
    run_result r = extract({"--extract"}, digest);
    // The working folder belongs to the whole process, so it is put back before the checks and
    // before later tests run.
    ASSERT_EQ(chdir(was.c_str()), 0);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "brimwald: wrote assets\n");
    EXPECT_TRUE(exists(d / "assets/manifest.jsn"));
}

TEST(ExtractMode, FailuresGoToStandardErrorWithStatusOne) {
    temp_folder d;
    std::string digest = resource(d / "TORVEN.RSC");
    std::string deep = d.path;
    // Five names of 120 characters with their slashes add 605 characters. Each name is short
    // enough for the file system, so opening such a path reports a missing file, not a name that
    // is too long.
    for (int i = 0; i < 5; i++) deep += "/" + std::string(120, 'x');
    deep += "/TORVEN.RSC";
    // The cases fail at different stages: deriving the folder from the path, opening the resource,
    // and finding a plain file where the assets folder should go.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--extract", deep}, "brimwald: " + deep + ": the path is too long\n"},
        {{"--extract", d / "gone.rsc"}, "brimwald: cannot read " + d / "gone.rsc" + ": No such file or directory\n"},
        {{"--extract", d / "TORVEN.RSC", "--assets", d / "TORVEN.RSC"},
         "brimwald: " + d / "TORVEN.RSC" + " exists and is not a folder\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        run_result r = extract(c.args, digest);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    // A path too long to derive a folder from is fine when --assets names one.
    run_result r = extract({"--extract", deep, "--assets", d / "out"}, digest);
    // The run still fails, but now at opening the file, which shows that the length limit belongs
    // to deriving the folder.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "brimwald: cannot read " + deep + ": No such file or directory\n");
}
