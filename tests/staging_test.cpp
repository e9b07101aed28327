// Replacing the assets folder: the documented cases, a fault at every single
// file-system operation, and removal that never follows a link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "assets/extract.h"
#include "assets/files.h"
#include "assets/sha256.h"
#include "rsc_fixture.h"
#include "tree_snapshot.h"

namespace {

// Replaces an assets folder inside fresh temporary folders and compares directory snapshots taken
// before and after. The documented cases run the real extractor through run(); the staging fault
// loops mostly use run_small(), which sends three bytes and a three-step writer through the same
// staging. A fault loop makes operation k fail, runs, reads the operation count, clears the fault
// and then inspects the folders, ending once a run used fewer than k operations. The fault
// setting, the resource bytes and the expected trees are shared between tests, so a fault must be
// cleared before anything else extracts. The removal tests put the same kind of loop around
// remove_tree.
const std::vector<uint8_t>& resource() {
    static rsc_art art;
    static std::vector<uint8_t> bytes;
    if (bytes.empty()) {
        std::string why;
        if (!make_fixture(3, &art, &bytes, &why)) ADD_FAILURE() << why;
    }
    return bytes;
}

// What a successful extraction of resource() writes.
const tree& new_assets() {
    // Built by the first call and kept, since a full extraction is needed to make it. The tree
    // comes from the same extractor that the tests run, so equality with it shows that a whole
    // folder arrived in the right place, not that its contents are correct. The first call must
    // come while no fault is set.
    static tree t;
    if (t.empty()) {
        temp_folder d;
        char msg[EXTRACT_MESSAGE_SIZE] = "";
        const auto& bytes = resource();
        if (!replace_assets_folder(bytes.data(), bytes.size(), (d / "assets").c_str(), false, msg,
                                   sizeof msg))
            ADD_FAILURE() << msg;
        t = snapshot(d / "assets");
    }
    return t;
}

// The buffer starts empty and is copied out whatever the result, so a success that writes no
// message gives an empty string; the table of cases relies on that.
bool run(const std::string& target, bool force, std::string* message) {
    char msg[EXTRACT_MESSAGE_SIZE] = "";
    const auto& bytes = resource();
    bool ok = replace_assets_folder(bytes.data(), bytes.size(), target.c_str(), force, msg, sizeof msg);
    *message = msg;
    return ok;
}

// Enough entries that some are listed after a marker, whatever the listing order.
void old_assets(const std::string& folder) {
    // The "mine" key and the note files set this tree apart from anything the extractor writes, so
    // a snapshot can tell old assets from new ones.
    make_dirs(folder + "/levels");
    write_text(folder + "/manifest.jsn", "{\"version\": 1, \"mine\": true}\n");
    for (int i = 1; i <= 12; i++) {
        write_text(folder + "/levels/lev" + std::to_string(i) + ".txt", "my own level\n");
        write_text(folder + "/note" + std::to_string(i) + ".txt", "my note\n");
    }
}

void mark(const std::string& folder) { write_text(folder + "/" + MARKER_NAME, MARKER_TEXT); }

// The tree without the extractor's marker at its top; *marked tells whether it was there.
tree unmarked(tree t, bool* marked = nullptr) {
    // Works on a copy and erases only the top-level entry, so a marker deeper in the tree still
    // makes two snapshots differ. The erase count doubles as the answer to whether the marker was
    // there.
    bool had = t.erase(MARKER_NAME) > 0;
    if (marked) *marked = had;
    return t;
}

// The search restarts at the beginning after each replacement, so d must not itself contain "{d}"
// or the loop would not end. With d "/tmp/a", "{d}/assets exists" becomes "/tmp/a/assets exists";
// "{target}" does not match and stays.
std::string fill(std::string text, const std::string& d) {
    for (size_t at; (at = text.find("{d}")) != std::string::npos;) text.replace(at, 3, d);
    return text;
}

// T_OLD: the old assets without their marker, from the target or the old name.
enum expect_target { T_NEW, T_AS_BEFORE, T_OLD, T_NONE };

// One row of the table: the state to build, the call to make and what must be true afterwards.
// Paths in target, unchanged and gone are relative to the row's own temporary folder.
struct staging_case {
    const char* what;
    std::function<void(const std::string& d)> setup;
    // Null selects the overlong path, which is built at run time and so cannot stand in the table.
    const char* target;  // below the temporary folder {d}
    bool force;
    // Also decides the expected return value: an empty text means the call must return true, any
    // other text means false.
    const char* message;  // empty on success
    expect_target t;
    std::vector<std::string> unchanged;  // other paths that must stay as they were
    std::vector<std::string> gone;
    bool target_stays_a_link = false;  // "assets" is still the link it was
};

// Kept as a constant for the linked-target test, which puts the path in front of it; the table
// rows spell out the whole sentence.
const std::string IN_THE_WAY =
    " is in the way: the game needs that name while it extracts; move or rename it";

#ifndef _WIN32
// The folder a link points to, "real" beside the target.
void link_assets_to_real(const std::string& d) { symlink((d + "/real").c_str(), (d + "/assets").c_str()); }

// Gives an empty string when the path is absent or is not a link, because readlink then returns
// -1. readlink writes no terminating zero, so the string is built from the returned length.
std::string link_target(const std::string& path) {
    char to[PATH_SIZE];
    ssize_t n = readlink(path.c_str(), to, sizeof to - 1);
    return n < 0 ? "" : std::string(to, size_t(n));
}
#else
// Lets the shared loop compile on Windows, where the rows that expect a link to survive are left
// out.
std::string link_target(const std::string&) { return ""; }
#endif

}  // namespace

TEST(Staging, DocumentedCases) {
    // The final slash is dropped for the length given here: 1 + 506 = 507 characters. The expected
    // message still quotes the path as it was passed, slash included.
    const std::string long_target = "x" + std::string(506, 'y') + "/";  // 507 after the folder
    const staging_case cases[] = {
        {"a trailing separator", [](auto&) {}, "assets/", false, "", T_NEW, {},
         {"assets.new", "assets.old", "assets/brimwald.tmp"}},
        {"nothing there yet", [](auto&) {}, "assets", false, "", T_NEW, {},
         {"assets.new", "assets/brimwald.tmp"}},
        {"an empty target", [](auto& d) { make_dirs(d + "/assets"); }, "assets", false, "", T_NEW,
         {}, {"assets.new", "assets.old"}},
        {"an assets folder without force", [](auto& d) { old_assets(d + "/assets"); }, "assets",
         false, "{d}/assets already exists and may hold your edits; use --force to replace it",
         T_AS_BEFORE, {}, {"assets.new", "assets.old"}},
        {"an assets folder with force", [](auto& d) { old_assets(d + "/assets"); }, "assets", true,
         "", T_NEW, {}, {"assets.new", "assets.old"}},
        {"a folder without a manifest, even with force",
         [](auto& d) { make_dirs(d + "/assets"), write_text(d + "/assets/notes.txt", "mine"); },
         "assets", true,
         "{d}/assets is not an assets folder (it has no manifest.jsn); choose another folder",
         T_AS_BEFORE, {}, {"assets.new"}},
        {"a file as the target", [](auto& d) { write_text(d + "/assets", "a file"); }, "assets", true,
         "{d}/assets exists and is not a folder", T_AS_BEFORE, {}, {"assets.new"}},
        {"a marked leftover new folder",
         [](auto& d) { make_dirs(d + "/assets.new/sprites"), mark(d + "/assets.new"); }, "assets",
         false, "", T_NEW, {}, {"assets.new"}},
        {"an unmarked folder named like the new one",
         [](auto& d) { make_dirs(d + "/assets.new"), write_text(d + "/assets.new/work.txt", "mine"); },
         "assets", false,
         "{d}/assets.new is in the way: the game needs that name while it extracts; move or rename it",
         T_NONE, {"assets.new"}, {}},
        {"an unmarked folder named like the old one",
         [](auto& d) {
             // The target is an empty folder, which could be replaced without force, so the
             // unmarked assets.old alone must stop this run.
             make_dirs(d + "/assets"), make_dirs(d + "/assets.old"),
                 write_text(d + "/assets.old/work.txt", "mine");
         },
         "assets", false,
         "{d}/assets.old is in the way: the game needs that name while it extracts; move or rename it",
         T_AS_BEFORE, {"assets.old"}, {"assets.new"}},
        {"a stranded old folder is brought back first",
         [](auto& d) { old_assets(d + "/assets.old"), mark(d + "/assets.old"); }, "assets", false,
         "{d}/assets already exists and may hold your edits; use --force to replace it", T_OLD,
         {}, {"assets.old", "assets/brimwald.tmp"}},
        {"a marked old leftover without a manifest",
         [](auto& d) { make_dirs(d + "/assets.old/pics"), mark(d + "/assets.old"); }, "assets",
         false, "", T_NEW, {}, {"assets.old"}},
        {"a marker left in the target", [](auto& d) { old_assets(d + "/assets"), mark(d + "/assets"); },
         "assets", false,
         "{d}/assets already exists and may hold your edits; use --force to replace it", T_OLD,
         {}, {"assets/brimwald.tmp"}},
        {"a target too long for its temporary names", [](auto&) {}, nullptr, false,
         "{target}: the path is too long", T_NONE, {}, {}},
#ifndef _WIN32  // Wine makes no reparse points
        // A link as the target: only the link is replaced, and the folder it
        // points to never gets a marker or loses a file.
        {"a link to an assets folder with force",
         [](auto& d) { old_assets(d + "/real"), link_assets_to_real(d); }, "assets", true, "", T_NEW,
         {"real"}, {"assets.new", "assets.old"}},
        {"a link to an assets folder without force",
         [](auto& d) { old_assets(d + "/real"), link_assets_to_real(d); }, "assets", false,
         "{d}/assets already exists and may hold your edits; use --force to replace it",
         T_AS_BEFORE, {"real"}, {"assets.new", "assets.old"}, true},
        {"a link to a marked assets folder, left by an earlier run that wrote through it",
         [](auto& d) { old_assets(d + "/real"), mark(d + "/real"), link_assets_to_real(d); },
         "assets", true, "", T_NEW, {"real"}, {"assets.new", "assets.old"}},
        {"a link to a folder without a manifest",
         [](auto& d) { make_dirs(d + "/real"), write_text(d + "/real/notes.txt", "mine"), link_assets_to_real(d); },
         "assets", true,
         "{d}/assets is not an assets folder (it has no manifest.jsn); choose another folder",
         T_AS_BEFORE, {"real"}, {"assets.new"}, true},
        {"a link to an empty folder", [](auto& d) { make_dirs(d + "/real"), link_assets_to_real(d); },
         "assets", false, "", T_NEW, {"real"}, {"assets.new", "assets.old"}},
        {"a link that points nowhere", [](auto& d) { link_assets_to_real(d); }, "assets", true,
         "{d}/assets exists and is not a folder", T_AS_BEFORE, {}, {"assets.new", "real"}, true},
        {"a link named like the new folder, to a marked folder",
         [](auto& d) {
             // The marker lies in the real folder and can be reached through the link. It must not
             // make the link count as the extractor's own leftover, or the run would clear away
             // something that belongs to the user.
             make_dirs(d + "/real"), mark(d + "/real");
             symlink((d + "/real").c_str(), (d + "/assets.new").c_str());
         },
         "assets", false,
         "{d}/assets.new is in the way: the game needs that name while it extracts; move or rename it",
         T_NONE, {"real"}, {}},
        {"a link named like the old folder, to a marked assets folder",
         [](auto& d) {
             // No target exists, so nothing has to move to the old name. The link must not be
             // taken for a stranded old folder and brought back as the target, although the folder
             // behind it has both a marker and a manifest.
             old_assets(d + "/real"), mark(d + "/real");
             symlink((d + "/real").c_str(), (d + "/assets.old").c_str());
         },
         "assets", false, "", T_NEW, {"real"}, {"assets.new"}},
#endif
    };
    for (const staging_case& c : cases) {
        SCOPED_TRACE(c.what);
        temp_folder d;
        c.setup(d.path);
        // These snapshots have to come after the setup and before the run, as they are the only
        // record of the earlier state.
        tree before_t = snapshot(d / "assets");
        // The marker is taken off here because a folder brought back from the old name is expected
        // to return without it.
        tree before_o = unmarked(snapshot(d / "assets.old"));
        // Needed for the row whose target is a plain file: its text is compared along with the
        // snapshot.
        std::string before_file = read_text(d / "assets");
        std::string before_link = link_target(d / "assets");
        // Filled in the order of c.unchanged, so the same index finds the matching snapshot after
        // the run.
        std::vector<tree> before_other;
        for (const std::string& p : c.unchanged) before_other.push_back(snapshot(d / p));

        std::string target = c.target ? d / c.target : d / long_target;
        std::string message;
        bool ok = run(target, c.force, &message);
        std::string want = fill(c.message, d.path);
        // The overlong target has its own expectation because its row's text holds "{target}",
        // which fill() does not replace.
        if (!c.target) want = target + ": the path is too long";
        EXPECT_EQ(ok, want.empty());
        EXPECT_EQ(message, want);

        tree after = snapshot(d / "assets");
        if (c.t == T_NEW) {
            EXPECT_TRUE(after == new_assets()) << "the target is not the new folder";
        } else if (c.t == T_AS_BEFORE) {
            // The markers are compared too here: a refused run may not leave one behind in the
            // target.
            EXPECT_TRUE(after == before_t) << "the target changed";
            EXPECT_EQ(read_text(d / "assets"), before_file);
        } else if (c.t == T_OLD) {
            // An empty before_t means the assets stood under the old name, as in the stranded row,
            // so before_o is the tree to expect. The tree found afterwards is not stripped, so a
            // marker left in the target fails the comparison.
            EXPECT_TRUE(after == (before_t.empty() ? before_o : unmarked(before_t)))
                << "the old folder is not back without its marker";
        } else {
            EXPECT_FALSE(exists(d / "assets"));
        }
        if (c.target_stays_a_link) {
            // Without this check, two empty strings would compare equal and the row would pass
            // even if its setup had made no link.
            EXPECT_FALSE(before_link.empty());
            EXPECT_EQ(link_target(d / "assets"), before_link) << "the link changed";
        }
        for (size_t i = 0; i < c.unchanged.size(); i++)
            EXPECT_TRUE(snapshot(d / c.unchanged[i]) == before_other[i]) << c.unchanged[i] << " changed";
        for (const std::string& p : c.gone) EXPECT_FALSE(exists(d / p)) << p << " is still there";
    }
}

TEST(Staging, FailedWriteRemovesTheNewFolderAndKeepsTheMessage) {
    temp_folder d;
    // A copy, because resource() hands out the shared bytes and the added byte would spoil every
    // later test.
    std::vector<uint8_t> bytes = resource();
    bytes.push_back(0);  // level 20 now ends a byte before the end
    char msg[EXTRACT_MESSAGE_SIZE] = "";
    EXPECT_FALSE(replace_assets_folder(bytes.data(), bytes.size(), (d / "assets").c_str(), false,
                                       msg, sizeof msg));
    // The extra byte moves the end of the data to 0x2f077 while level 20 still stops at 0x2f076,
    // one byte short. The exact text also shows that removing the new folder afterwards does not
    // overwrite the message.
    EXPECT_STREQ(msg, "level 20 end at 0x2f076, expected 0x2f077");
    EXPECT_FALSE(exists(d / "assets"));
    EXPECT_FALSE(exists(d / "assets.new"));
}

TEST(Staging, PathsTooLongForTheMarkerOrASubfolder) {
    temp_folder d;
    std::string parent = d.path + "/" + std::string(200, 'p');
    make_dirs(parent);
    // With ".new" the folder takes 507 characters: its marker does not fit.
    std::string target = parent + "/" + std::string(502 - parent.size(), 'a');
    // The parent's length cancels out: parent, a slash and 502 minus the parent's length in
    // letters make 503 characters wherever the temporary folder lies, and ".new" brings that to
    // 507. The marker adds "/brimwald.tmp", 13 more, for 520.
    ASSERT_EQ(target.size() + 4, 507u);
    std::string message;
    EXPECT_FALSE(run(target, false, &message));
    // Two long paths overflow the message buffer, which cuts the sentence.
    std::string want = "cannot write " + target + ": cannot make " + target + ".new";
    // One byte of the buffer holds the terminating zero, so the text that survives is one
    // character shorter than the buffer.
    EXPECT_EQ(message, want.substr(0, EXTRACT_MESSAGE_SIZE - 1));
    // The new folder itself may have been made before its marker was found not to fit, so it must
    // have been taken away again.
    EXPECT_FALSE(exists(target + ".new"));
    EXPECT_FALSE(exists(target));

    // The writer on its own names the first subfolder that does not fit.
    std::string folder = parent + "/" + std::string(504 - parent.size() - 1, 'a');
    // The folder is 504 characters long and "/sprites" adds 8. A path of 512 characters needs 513
    // bytes with its terminating zero.
    ASSERT_EQ(folder.size() + 8, 512u);
    char msg[EXTRACT_MESSAGE_SIZE] = "";
    const auto& bytes = resource();
    // The reader is built by hand to call the writer without the staging around it, so the message
    // names the subfolder with no mention of the target in front.
    rsc_reader r = {bytes.data(), bytes.size(), msg, sizeof msg, false};
    EXPECT_FALSE(write_assets_folder(&r, folder.c_str()));
    EXPECT_EQ(std::string(msg), folder + "/sprites: the path is too long");
}

// ---- faults -------------------------------------------------------------------

namespace {

// A small writer in place of the real one, writing through the same helpers,
// so that a fault can be put at every operation of the staging quickly.
bool small_writer(rsc_reader* r, const char* folder) {
    // The folder must exist already: only its "levels" subfolder is made here, so the staging has
    // to create the folder before it calls the writer.
    char path[PATH_SIZE];
    std::string manifest = "{\"version\": 1, \"bytes\": " + std::to_string(r->size) + "}\n";
    if (!join_path(path, folder, "levels") || !make_folder(path))
        return rsc_report(r, "cannot write %s", path);
    if (!join_path(path, folder, "levels/lev01.txt") || !write_file(path, "00 01\n", 6))
        return rsc_report(r, "cannot write %s", path);
    // The manifest is written last, so a write that stops early leaves a folder without one, which
    // does not pass for a finished assets folder.
    if (!join_path(path, folder, MANIFEST_NAME) ||
        !write_file(path, manifest.data(), manifest.size()))
        return rsc_report(r, "cannot write %s", path);
    return true;
}

// The values of the three bytes do not matter, as small_writer uses only the size and puts
// "bytes": 3 in the manifest. The calls before and after the writer are the same staging that the
// real extraction goes through.
bool run_small(const std::string& target, bool force, std::string* message) {
    char msg[EXTRACT_MESSAGE_SIZE] = "";
    const uint8_t bytes[3] = {1, 2, 3};
    bool ok = replace_assets_folder_using(small_writer, bytes, sizeof bytes, target.c_str(), force,
                                          msg, sizeof msg);
    *message = msg;
    return ok;
}

// The first call runs the staging itself. It must therefore come after the fault is cleared and
// after the operation count is read, or it would fail or disturb the count.
const tree& small_assets() {
    static tree t;
    if (t.empty()) {
        temp_folder d;
        std::string message;
        if (!run_small(d / "assets", false, &message)) ADD_FAILURE() << message;
        t = snapshot(d / "assets");
    }
    return t;
}

// A temporary folder left by a failed run is the extractor's own or empty, so
// the next run may remove it.
bool removable(const std::string& path) {
    // Absence is tested first because folder_is_empty says false for a path that does not exist.
    return !exists(path) || has_marker(path.c_str()) || folder_is_empty(path.c_str());
}

// After a run that failed somewhere: the target holds the old assets or the
// new ones, or the old ones wait under the old name with their marker, or
// there was nothing to lose. Markers left in the target do not count.
void check_after_fault(const std::string& d, bool had_t, const tree& old_t, const tree& old_o,
                       long k) {
    // Set while the old name is read, because the marker is part of the parked state although it
    // is removed before the trees are compared.
    bool o_marked = false;
    tree t = unmarked(snapshot(d + "/assets"));
    tree o = unmarked(snapshot(d + "/assets.old"), &o_marked);
    bool t_exists = exists(d + "/assets");
    bool had_old = had_t || !old_o.empty();
    // The target takes precedence as the user's folder; the old name counts only when there was no
    // target, as in the stranded scenario.
    const tree& old = had_t ? old_t : old_o;
    bool t_new = t_exists && t == small_assets();
    // For a target that was an empty folder, old is an empty tree, so the folder must still exist
    // and still be empty to count as kept.
    bool t_old = t_exists && had_old && t == old;
    // The marker is required here: it is how the next run knows that this folder was set aside by
    // the extractor and may be brought back, rather than being a user's folder in the way.
    bool parked = !t_exists && had_old && o_marked && o == old;
    bool was_nothing = !t_exists && !had_old;
    EXPECT_TRUE(t_new || t_old || parked || was_nothing)
        << "fault " << k << ": the target is neither the old folder nor the new one";
    EXPECT_TRUE(removable(d + "/assets.new")) << "fault " << k;
    // Once the target holds a complete folder, whatever remains under the old name is a leftover,
    // so it must be marked or empty for the next run to clear it.
    EXPECT_TRUE(parked || removable(d + "/assets.old")) << "fault " << k;
}

// The setup runs again for every k, so it must build the same state each time for the operations
// to keep their numbers.
struct fault_scenario {
    const char* what;
    std::function<void(const std::string& d)> setup;
    bool force;
};

}  // namespace

// Tries k = 1, 2, 3 and so on until a run finishes before reaching operation k. If a clean run
// takes 18 operations, faults 1 to 18 are all met and k = 19 ends the loop, so the test adapts
// when the staging gains or loses steps.
TEST(Staging, AFaultAtAnyOperationLosesNothingAndTheNextRunSucceeds) {
    const fault_scenario scenarios[] = {
        {"no folder yet", [](auto&) {}, false},
        {"an empty target", [](auto& d) { make_dirs(d + "/assets"); }, false},
        {"an assets folder replaced with force", [](auto& d) { old_assets(d + "/assets"); }, true},
        {"a stranded old folder and a leftover new one",
         [](auto& d) {
             // Force is needed in this scenario, because the old folder is first brought back as
             // the target and would then be refused as possibly holding edits.
             old_assets(d + "/assets.old"), mark(d + "/assets.old");
             make_dirs(d + "/assets.new/tiles"), mark(d + "/assets.new");
         },
         true},
    };
    // One failing operation, or the program stopping there: every operation
    // from then on fails and nothing is cleaned up.
    for (bool stop : {false, true})
    for (const fault_scenario& s : scenarios) {
        SCOPED_TRACE(s.what);
        SCOPED_TRACE(stop ? "stopping" : "one fault");
        // Declared outside the loop because the check after it reads how far the count got.
        long k = 1;
        for (;; k++) {
            temp_folder d;
            s.setup(d.path);
            bool had_t = exists(d / "assets");
            // Markers are dropped from both snapshots because check_after_fault compares against
            // trees without them.
            tree old_t = unmarked(snapshot(d / "assets"));
            tree old_o = unmarked(snapshot(d / "assets.old"));
            std::string message;
            // Set after the setup and the snapshots, so that k counts the operations of the run
            // alone.
            stop ? fs_stop_at(k) : fs_fail_at(k);
            bool ok = run_small(d / "assets", s.force, &message);
            // Read before the fault is cleared and before the next run adds operations of its own.
            long used = fs_operations();
            fs_fail_at(0);
            if (used < k) {  // the run went through without meeting the fault
                EXPECT_TRUE(ok) << message;
                EXPECT_TRUE(snapshot(d / "assets") == small_assets());
                break;
            }
            if (!stop) {
                // A fault may still end in success, for instance when only a cleanup step failed,
                // so just the combination of failure and silence is wrong. A stopped program
                // cannot be expected to report, which is why that mode is left out.
                EXPECT_TRUE(ok || !message.empty()) << "fault " << k << ": a failure without a message";
            }
            check_after_fault(d.path, had_t, old_t, old_o, k);
            // Force is used whatever the scenario says, because the target may now hold old or new
            // assets, and both would be refused without it.
            EXPECT_TRUE(run_small(d / "assets", true, &message)) << "after fault " << k << ": " << message;
            EXPECT_TRUE(snapshot(d / "assets") == small_assets()) << "after fault " << k;
            EXPECT_FALSE(exists(d / "assets.new")) << "after fault " << k;
            EXPECT_FALSE(exists(d / "assets.old")) << "after fault " << k;
            // The later values of k would mostly repeat the same failure.
            if (testing::Test::HasFailure()) break;
        }
        // If the operations were no longer counted, used would stay 0 and the loop would end at k
        // = 1 having tested nothing.
        EXPECT_GT(k, 15) << "too few operations counted";
    }
}

// Each scenario is one the staging must refuse, so the run fails for every k, including the last
// one that meets no fault.
TEST(Staging, AFaultNeverTouchesAFolderThatIsNotTheExtractors) {
    const fault_scenario scenarios[] = {
        {"an assets folder without force", [](auto& d) { old_assets(d + "/assets"); }, false},
        {"a folder without a manifest", [](auto& d) { make_dirs(d + "/assets/mine"); }, true},
        {"an unmarked folder named like the new one",
         [](auto& d) { old_assets(d + "/assets"), old_assets(d + "/assets.new"); }, true},
        {"an unmarked folder named like the old one",
         [](auto& d) { old_assets(d + "/assets"), old_assets(d + "/assets.old"); }, true},
    };
    for (bool stop : {false, true})
    for (const fault_scenario& s : scenarios) {
        SCOPED_TRACE(s.what);
        SCOPED_TRACE(stop ? "stopping" : "one fault");
        for (long k = 1;; k++) {
            temp_folder d;
            s.setup(d.path);
            // Taken of the whole temporary folder, so a stray marker or a half-made folder beside
            // the target shows up as well.
            tree before = snapshot(d.path);
            std::string message;
            stop ? fs_stop_at(k) : fs_fail_at(k);
            bool ok = run_small(d / "assets", s.force, &message);
            long used = fs_operations();
            fs_fail_at(0);
            EXPECT_FALSE(ok) << "fault " << k;
            if (!stop) {
                EXPECT_FALSE(message.empty()) << "fault " << k;
            }
            // In the stopping mode nothing is cleaned up, so equal trees at every k mean that the
            // refusal comes before the first change, not that a change was undone.
            EXPECT_TRUE(snapshot(d.path) == before) << "fault " << k << ": something changed";
            // Checked at the end so that the run without a fault goes through the same
            // expectations.
            if (used < k || testing::Test::HasFailure()) break;
        }
    }
}

#ifndef _WIN32  // symbolic links and POSIX modes; Wine makes no reparse points
TEST(Staging, AFaultNeverWritesThroughALinkedTargetNorLosesTheLink) {
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopping" : "one fault");
        for (long k = 1;; k++) {
            temp_folder d;
            old_assets(d / "real");
            link_assets_to_real(d.path);
            tree real = snapshot(d / "real");
            std::string link = link_target(d / "assets");
            std::string message;
            stop ? fs_stop_at(k) : fs_fail_at(k);
            bool ok = run_small(d / "assets", true, &message);
            long used = fs_operations();
            fs_fail_at(0);
            // Markers are not dropped from this comparison: one written through the link into the
            // real folder is exactly what it must catch.
            EXPECT_TRUE(snapshot(d / "real") == real) << "fault " << k << ": the linked folder changed";
            bool t_link = link_target(d / "assets") == link;
            // The link is ruled out first, because a snapshot of a linked target could show the
            // folder behind it instead of a new one.
            bool t_new = !t_link && unmarked(snapshot(d / "assets")) == small_assets();
            // The link itself was moved to the old name and still points to the same folder, so
            // nothing is lost even while no target exists.
            bool parked = !exists(d / "assets") && link_target(d / "assets.old") == link;
            EXPECT_TRUE(t_link || t_new || parked) << "fault " << k << ": the link is lost";
            if (used < k) {
                EXPECT_TRUE(ok) << message;
                EXPECT_TRUE(t_new);
                EXPECT_FALSE(exists(d / "assets.old"));
                break;
            }
            // The next run succeeds, unless the link waits under the old name,
            // which is never removed as a leftover: the run names it instead.
            bool waits = link_target(d / "assets.old") == link && exists(d / "assets");
            bool next = run_small(d / "assets", true, &message);
            if (waits)
                EXPECT_EQ(message, d / "assets.old" + IN_THE_WAY) << "after fault " << k;
            else
                EXPECT_TRUE(next) << "after fault " << k << ": " << message;
            EXPECT_TRUE(snapshot(d / "real") == real) << "after fault " << k;
            if (testing::Test::HasFailure()) break;
        }
    }
}
#endif

// Only single faults are tried here, on a target that did not exist. A failed run must leave no
// target at all, whereas the small-writer scenarios also cover folders that have to be preserved.
TEST(Staging, AFaultInTheRealWriterIsReportedAndLeavesNoFolder) {
    // Every operation of a full extraction into a new folder, each failing once.
    for (long k = 1;; k++) {
        temp_folder d;
        std::string message;
        fs_fail_at(k);
        bool ok = run(d / "assets", false, &message);
        long used = fs_operations();
        fs_fail_at(0);
        if (used < k) {
            EXPECT_TRUE(ok) << message;
            // The real writer makes far more files than the small one, so a low count would mean
            // that some of its writes bypass the counted helpers.
            EXPECT_GT(k, 200) << "too few operations counted";
            break;
        }
        if (ok) {
            // A run can succeed although removing the marker failed, so a marker in the finished
            // folder is accepted.
            EXPECT_TRUE(unmarked(snapshot(d / "assets")) == new_assets()) << "fault " << k;
        } else {
            EXPECT_FALSE(message.empty()) << "fault " << k;
            EXPECT_FALSE(exists(d / "assets")) << "fault " << k;
            // Removing the new folder can itself meet the fault, so a leftover is allowed as long
            // as the next run can recognise it.
            EXPECT_TRUE(removable(d / "assets.new")) << "fault " << k;
        }
        if (testing::Test::HasFailure()) break;
    }
}

// ---- removal --------------------------------------------------------------------

#ifndef _WIN32  // symbolic links and POSIX modes; Wine makes no reparse points
TEST(RemoveTree, RemovesLinksAsLinksAndReadOnlyEntries) {
    temp_folder d;
    make_dirs(d / "elsewhere/inner");
    write_text(d / "elsewhere/inner/keep.txt", "keep");
    make_dirs(d / "doomed/sub");
    write_text(d / "doomed/sub/locked.txt", "locked");
    ASSERT_EQ(chmod((d / "doomed/sub/locked.txt").c_str(), 0444), 0);
    // Names cannot be removed from a folder without write permission, even by its owner, so making
    // the file writable would not be enough. The file is written before this, since the folder
    // then takes no new entries.
    ASSERT_EQ(chmod((d / "doomed/sub").c_str(), 0555), 0);  // a read-only folder too
    // A removal that followed this link would empty "elsewhere"; the one below does the same check
    // for a link to a file.
    ASSERT_EQ(symlink((d / "elsewhere").c_str(), (d / "doomed/link").c_str()), 0);
    ASSERT_EQ(symlink((d / "elsewhere/inner/keep.txt").c_str(), (d / "doomed/file_link").c_str()), 0);
    tree elsewhere = snapshot(d / "elsewhere");

    EXPECT_TRUE(remove_tree((d / "doomed").c_str()));
    EXPECT_FALSE(exists(d / "doomed"));
    EXPECT_TRUE(snapshot(d / "elsewhere") == elsewhere);
    // A path that is already absent counts as removed, so callers need not test for it first.
    EXPECT_TRUE(remove_tree((d / "never-there").c_str()));
}
#endif

#ifndef _WIN32
namespace {

// lstat reads the entry itself rather than what a link points to. A result of 0 means that the
// entry is gone, which works because the modes used here are not 0.
mode_t mode_of(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

TEST(RemoveTree, MakesReadOnlyEntriesWritableBeforeRemovingThem) {
    // Root removes read-only entries anyway, so removal alone proves nothing:
    // stopped at every point, the removal must have made each read-only entry
    // writable, with its other mode bits kept, before the step that removes it.
    bool saw_file = false, saw_folder = false;
    // A stop at the removal step leaves the entry as the step before it made it, so the changed
    // mode is visible at that k; a stop at the mode change leaves the old mode.
    for (long k = 1;; k++) {
        SCOPED_TRACE(k);
        temp_folder d;
        make_dirs(d / "doomed/sub");
        write_text(d / "doomed/sub/locked.txt", "locked");
        ASSERT_EQ(chmod((d / "doomed/sub/locked.txt").c_str(), 0444), 0);
        ASSERT_EQ(chmod((d / "doomed/sub").c_str(), 0555), 0);
        fs_stop_at(k);
        bool ok = remove_tree((d / "doomed").c_str());
        long used = fs_operations();
        fs_fail_at(0);
        mode_t file = mode_of(d / "doomed/sub/locked.txt");
        mode_t folder = mode_of(d / "doomed/sub");
        if (file) {
            // Only the owner's write bit may be added: 0444 with 0200 is 0644, and for the folder
            // 0555 with 0200 is 0755. A mode such as 0666 or 0700 would mean that other bits were
            // changed.
            EXPECT_TRUE(file == 0444 || file == 0644) << std::oct << file;
        }
        if (folder) {
            EXPECT_TRUE(folder == 0555 || folder == 0755) << std::oct << folder;
        }
        // Gathered over all values of k, since the writable state shows only between the mode
        // change and the removal.
        saw_file = saw_file || file == 0644;
        saw_folder = saw_folder || folder == 0755;
        if (used < k) {
            EXPECT_TRUE(ok);
            break;
        }
    }
    EXPECT_TRUE(saw_file) << "the read-only file was never made writable";
    EXPECT_TRUE(saw_folder) << "the read-only folder was never made writable";
}
#endif

TEST(RemoveTree, AMarkedFolderKeepsItsMarkerUntilTheRestIsGone) {
    // A removal stopped at any point leaves a folder the next run still knows:
    // marked, or empty.
    for (long k = 1;; k++) {
        SCOPED_TRACE(k);
        temp_folder d;
        make_dirs(d / "assets.new/sprites");
        // Twelve files and a subfolder make it likely that some entries are listed after the
        // marker, so a removal in plain listing order would lose the marker too early.
        for (int i = 0; i < 12; i++) write_text(d / ("assets.new/" + std::to_string(i)), "x");
        write_text(d / "assets.new/sprites/a", "x");
        mark(d / "assets.new");
        fs_stop_at(k);
        bool ok = remove_tree((d / "assets.new").c_str());
        long used = fs_operations();
        fs_fail_at(0);
        if (!ok) {
            // An empty folder without a marker is allowed because the marker must go before the
            // folder itself can, and a stop may fall between the two.
            EXPECT_TRUE(has_marker((d / "assets.new").c_str()) ||
                        folder_is_empty((d / "assets.new").c_str()))
                << "fault " << k;
        }
        if (used < k) {
            EXPECT_TRUE(ok);
            EXPECT_FALSE(exists(d / "assets.new"));
            break;
        }
    }
}

TEST(FileHelpers, KindsMarkersAndEmptyFolders) {
    temp_folder d;
    make_dirs(d / "folder");
    write_text(d / "file", "");
    EXPECT_EQ(path_kind((d / "missing").c_str()), PATH_NONE);
    EXPECT_EQ(path_kind((d / "file").c_str()), PATH_FILE);
    EXPECT_EQ(path_kind((d / "folder").c_str()), PATH_FOLDER);
    EXPECT_TRUE(folder_is_empty((d / "folder").c_str()));
    EXPECT_FALSE(folder_is_empty((d / "missing").c_str()));
    EXPECT_FALSE(has_marker((d / "folder").c_str()));
    ASSERT_TRUE(write_marker((d / "folder").c_str()));
    // The name and the text are written out here instead of using the constants, so a change to
    // either is noticed: folders left by an earlier run must still be recognised.
    EXPECT_EQ(read_text(d / "folder/brimwald.tmp"),
              "brimwald --extract made this folder while it worked; it may be deleted.\n");
    EXPECT_TRUE(has_marker((d / "folder").c_str()));
    // The marker counts as content, so a marked folder is not empty and callers have to test for
    // the two separately.
    EXPECT_FALSE(folder_is_empty((d / "folder").c_str()));
    remove_marker((d / "folder").c_str());
    EXPECT_FALSE(has_marker((d / "folder").c_str()));
    // The name alone is not enough for an assets folder: the entry called manifest.jsn must be a
    // file.
    make_dirs(d / "folder/manifest.jsn");  // a folder is not a manifest
    EXPECT_FALSE(is_assets_folder((d / "folder").c_str()));
    EXPECT_FALSE(has_marker((d / "file").c_str()));
}
