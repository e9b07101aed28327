// The high score table: what score.dat must hold to load, what a store writes,
// that a store in any state of the folder or stopped at any step keeps what was
// there, that games storing together lose nothing, the places, the letters.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "assets/files.h"
#include "game/scores.h"
#include "test_files.h"

namespace {

// One expected place of a table. The score is unsigned so that record() can shift its bits out
// plainly; expect_table() turns it back into int32_t to compare.
struct entry {
    std::string name;  // font codes
    uint32_t score;
};

// Builds the 11 bytes of one place: a length byte, six name bytes filled up with spaces, four
// score bytes. A negative length stands for the name's own size. A name may have at most six
// bytes, because the seventh would land on the score's first byte.
std::vector<uint8_t> record(const std::string& name, uint32_t score, int length = -1) {
    std::vector<uint8_t> r(11, ' ');
    r[0] = uint8_t(length >= 0 ? length : int(name.size()));
    std::memcpy(&r[1], name.data(), name.size());
    // The lowest byte goes first: 7000 is 0x1B58, so bytes 7 to 10 become 58 1B 00 00.
    for (int k = 0; k < 4; k++) r[7 + k] = uint8_t(score >> (8 * k));
    return r;
}

// Eight places that cover the edges of the format: an empty name, a name of six spaces, a space
// inside a name, a full six letters, the largest int32_t and zero. The empty name and the six
// spaces have the same name bytes on disk, so only the length byte tells them apart. The second
// score is above the first, so a load that sorted or refused such a table would fail these tests.
const std::vector<entry> SAMPLE = {
    {"\x80\x81\x82", 7000},   {"\x9a\x99\x98\x97\x96\x95", 0x7FFFFFFF}, {"", 5000},
    {"\x90 \x91", 2500},      {"\x85", 1200},                           {"      ", 300},
    {"\x8a\x8b\x8c\x8d", 10}, {"\x84\x84", 0},
};

// Joins the records with nothing before, between or after them, so eight places give 8 * 11 = 88
// bytes. It is a second encoder beside the game's own, and the tests compare what a store wrote
// against it.
std::vector<uint8_t> file_of(const std::vector<entry>& table) {
    std::vector<uint8_t> bytes;
    for (const entry& e : table) {
        std::vector<uint8_t> r = record(e.name, e.score);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    return bytes;
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the bytes are
// in the file before the next call looks. An existing file is cut to nothing first, and a link is
// written through to its target.
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
}

// A file that is missing or cannot be opened gives an empty vector rather than an error, so it
// shows up as a mismatch against any expected table.
std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The folder's entry names, sorted, separated by spaces.
std::string entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    // A directory iterator gives the names in no fixed order; without the sort the comparisons
    // with a fixed string would depend on the file system.
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& n : names) all += (all.empty() ? "" : " ") + n;
    return all;
}

// A new sparse file of `size` bytes.
int truncate_new(const std::string& path, off_t size) {
    // O_EXCL makes this fail if the name is taken, so a caller learns that the folder was not as
    // it thought instead of resizing a file already there.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return -1;
    // Growing the file this way writes no data, so even the 200 MB case needs hardly any room on
    // disk.
    int r = ftruncate(fd, size);
    close(fd);
    return r;
}

// 2600 falls between 5000 and 2500 in SAMPLE but comes first in a table of zeros. The place it
// earns therefore tells which table a record started from.
const high_score NEW_ENTRY = {"\x86\x87", 2600};  // fourth in SAMPLE

// Compares all places without stopping at the first difference. `want` must hold at least
// HIGH_SCORES entries, as it is indexed unchecked.
void expect_table(const high_score* table, const std::vector<entry>& want, const char* what) {
    for (int i = 0; i < HIGH_SCORES; i++) {
        // The string is read up to its terminating zero, so padding that a load failed to cut off
        // shows as a longer name.
        EXPECT_EQ(std::string(table[i].name), want[i].name) << what << ", place " << i + 1;
        EXPECT_EQ(table[i].score, int32_t(want[i].score)) << what << ", place " << i + 1;
    }
}

// What a failed load must leave in the table, and what default_high_scores() is expected to fill
// in: six spaces and a score of 0 in each place.
const std::vector<entry> DEFAULT_TABLE(HIGH_SCORES, entry{"      ", 0});

// A table that no load leaves behind, so a load that forgets to reset shows.
void scribble(high_score* table) {
    for (int i = 0; i < HIGH_SCORES; i++) {
        std::strcpy(table[i].name, "junk");
        table[i].score = 4242;
    }
}

}  // namespace

// Each case starts from a scribbled table, so a refused file must also reset every place to the
// default. Good records that were read before the bad one was met may not stay behind.
TEST(ScoreFile, LoadsExactlyEightGoodRecordsAndRefusesTheRest) {
    std::vector<uint8_t> good = file_of(SAMPLE);
    // Changes a copy of the good file, so each case has just its own damage.
    auto with = [&](auto change) {
        std::vector<uint8_t> b = good;
        change(b);
        return b;
    };
    // Record n, counted from 0, starts at byte 11 * n. Byte 22 is thus the third name's length,
    // byte 77 the last one's, bytes 7 to 10 are the first score and 84 to 87 the last. Length 7 is
    // one more than a name can have, and a set top bit would make the score negative as an
    // int32_t.
    struct load_case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loads;
    } cases[] = {
        {"88 good bytes", good, true},
        {"87 bytes", with([](auto& b) { b.pop_back(); }), false},
        {"89 bytes whose first 88 are good", with([](auto& b) { b.push_back(0); }), false},
        {"an empty file", {}, false},
        {"the third name of length 7", with([](auto& b) { b[22] = 7; }), false},
        {"the last name of length 255", with([](auto& b) { b[77] = 255; }), false},
        {"the last score with its top bit set",
         with([](auto& b) { b[87] = 0x80, b[84] = b[85] = b[86] = 0; }), false},
        {"the first score 0xFFFFFFFF", with([](auto& b) { b[7] = b[8] = b[9] = b[10] = 0xFF; }),
         false},
    };
    temp_folder d;
    for (const load_case& c : cases) {
        std::string path = d.file("score.dat");
        write_bytes(path, c.bytes);
        high_score table[HIGH_SCORES];
        scribble(table);
        EXPECT_EQ(load_high_scores(table, path.c_str()), c.loads) << c.what;
        expect_table(table, c.loads ? SAMPLE : DEFAULT_TABLE, c.what);
    }
    high_score table[HIGH_SCORES];
    scribble(table);
    // A missing file counts as a failed load, with the same reset as a damaged one.
    EXPECT_FALSE(load_high_scores(table, d.file("none.dat").c_str()));
    expect_table(table, DEFAULT_TABLE, "a missing file");
}

TEST(ScoreFile, StoreWritesLengthsPaddedNamesAndLittleEndianScores) {
    temp_folder d;
    std::string path = d.file("score.dat");
    // Three letters come back as three letters, padded with spaces on disk.
    write_bytes(path, file_of(SAMPLE));
    high_score table[HIGH_SCORES];
    ASSERT_TRUE(load_high_scores(table, path.c_str()));
    EXPECT_EQ(std::string(table[0].name), "\x80\x81\x82");
    // With the old file gone, the bytes read below can only come from the store.
    std::remove(path.c_str());
    char message[SCORE_MESSAGE_SIZE];
    ASSERT_TRUE(store_high_scores(table, path.c_str(), message, sizeof message)) << message;
    std::vector<uint8_t> bytes = read_bytes(path);
    ASSERT_EQ(bytes.size(), 88u);
    const std::vector<uint8_t> first = {3, 128, 129, 130, ' ', ' ', ' ', 0x58, 0x1B, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 11), first);
    const std::vector<uint8_t> second = {6, 0x9a, 0x99, 0x98, 0x97, 0x96, 0x95, 0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 11, bytes.begin() + 22), second);
    EXPECT_EQ(bytes, file_of(SAMPLE));
    // A plain store leaves only the table here; the lock file appears in the tests that go through
    // record_high_score().
    EXPECT_EQ(entries(d.path), "score.dat") << "no temporary file stays";

    // The file exists this time, so this store has to replace it.
    default_high_scores(table);
    ASSERT_TRUE(store_high_scores(table, path.c_str(), message, sizeof message)) << message;
    EXPECT_EQ(read_bytes(path), file_of(DEFAULT_TABLE)) << "a stored table replaces the old file";
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The write bits of group and others are masked out on both sides, so 0664 passes as well as
    // 0644. A table readable by its owner alone, 0600, would fail.
    EXPECT_EQ(st.st_mode & 0777 & ~0022u, 0644u & ~0022u) << "readable by all, as before";
}

TEST(ScoreFile, ARecordPlacesTheEntryIntoTheTableOnDisk) {
    temp_folder d;
    std::string path = d.file("score.dat");
    write_bytes(path, file_of(SAMPLE));
    high_score table[HIGH_SCORES];
    // Placed into this table of zeros the entry would come first, so place 4 below shows that the
    // record used the file's table instead.
    default_high_scores(table);  // what this game read long ago
    int place = 0;
    char message[SCORE_MESSAGE_SIZE];
    ASSERT_TRUE(record_high_score(table, &NEW_ENTRY, path.c_str(), &place, message, sizeof message)) << message;
    EXPECT_EQ(place, 4);
    std::vector<entry> want = SAMPLE;
    // Index 3 is place 4. The insert makes nine entries, and pop_back() drops the lowest, the one
    // with score 0.
    want.insert(want.begin() + 3, {NEW_ENTRY.name, uint32_t(NEW_ENTRY.score)});
    want.pop_back();
    expect_table(table, want, "the table after the record");
    EXPECT_EQ(read_bytes(path), file_of(want));
    // The lock file stays after a record; only the temporary file must be gone.
    EXPECT_EQ(entries(d.path), "score.dat score.dat.lock");

    // A score that others pushed out of the table meanwhile earns no place.
    high_score low = {"\x81", 5};
    // The lowest score on disk is now 10, since the record above pushed 0 out, so 5 finds no
    // place. That is still a success: the call returns true, gives HIGH_SCORES + 1 as the place
    // and leaves the file's bytes alone.
    ASSERT_TRUE(record_high_score(table, &low, path.c_str(), &place, message, sizeof message)) << message;
    EXPECT_EQ(place, 9);
    EXPECT_EQ(read_bytes(path), file_of(want));
}

namespace {

// The whole store, every single file-system operation failing in turn, then
// every operation from one on (as if the program were killed there).
struct fault_run {
    // What score.dat holds after the run, which must be one whole table, old or new.
    std::vector<uint8_t> file;
    bool stored;
    std::string left;  // the folder's entries afterwards
    // How many file-system operations the record made; the count of a run without a fault sets the
    // range of k for the others.
    long operations;
};

// Runs one record against a fresh copy of the old table with a fault at operation k, counted from
// 1. With `stop` the operations after k fail too, otherwise k alone. k = 0 with `stop` false is a
// run without a fault.
fault_run record_with_fault(const std::string& folder, const std::vector<uint8_t>& old, long k, bool stop) {
    std::string path = folder + "/score.dat";
    write_bytes(path, old);
    high_score table[HIGH_SCORES];
    default_high_scores(table);
    int place;
    char message[SCORE_MESSAGE_SIZE];
    // The fault is set only after the old table is in place, right before the record it is meant
    // for.
    if (stop)
        fs_stop_at(k);
    else
        fs_fail_at(k);
    bool stored = record_high_score(table, &NEW_ENTRY, path.c_str(), &place, message, sizeof message);
    long operations = fs_operations();
    // Ends the fault, so that it does not reach into the next run or a later test in the same
    // process.
    fs_fail_at(0);
    return {read_bytes(path), stored, entries(folder), operations};
}

}  // namespace

// One run without a fault counts the operations, then each of them fails once alone and once
// together with all that follow. The runs share a folder, so what one leaves behind is there for
// the next.
TEST(ScoreFile, AStoreStoppedAtAnyStepNeverLeavesLessThanTheOldTable) {
    temp_folder d;
    std::vector<uint8_t> old = file_of(SAMPLE);
    std::vector<entry> with_entry = SAMPLE;
    with_entry.insert(with_entry.begin() + 3, {NEW_ENTRY.name, uint32_t(NEW_ENTRY.score)});
    with_entry.pop_back();
    const std::vector<uint8_t> updated = file_of(with_entry);

    // The runs with faults may print warnings; capturing them keeps the test's output readable.
    testing::internal::CaptureStderr();
    fault_run clean = record_with_fault(d.path, old, 0, false);
    ASSERT_TRUE(clean.stored);
    long operations = clean.operations;
    // A counter stuck near zero would leave the loops below almost empty and let the test pass
    // without trying anything.
    ASSERT_GE(operations, 6) << "a record locks, reads, creates, writes, flushes and renames";

    // The single faults come first on purpose. They must leave the folder tidy, which is checked
    // by its exact contents, while a stopped run cannot clean up after itself and its temporary
    // files would spoil that check.
    for (int stop = 0; stop < 2; stop++) {
        for (long k = 1; k <= operations; k++) {
            std::string how = std::string(stop ? "stopped at operation " : "only operation ") + std::to_string(k);
            fault_run r = record_with_fault(d.path, old, k, stop);
            // A single failure may be survived, as a lock that cannot be had is, or may end the
            // store. Either is accepted, as long as the return value agrees with the file: true
            // means the new table, false the old one.
            if (r.stored) {
                EXPECT_EQ(r.file, updated) << how;
            } else {
                EXPECT_EQ(r.file, old) << how;
            }
            if (stop) {
                // Each k is within the operations a full record needs, so a record cut off there
                // may not claim success.
                EXPECT_FALSE(r.stored) << how;
            } else {
                EXPECT_EQ(r.left, "score.dat score.dat.lock") << how << ": nothing left behind";
            }
        }
    }
    // What a stopped store left is passed over: the next one stores.
    fault_run after = record_with_fault(d.path, old, 0, false);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(after.stored);
    EXPECT_EQ(after.file, updated);
}

namespace {

// The folder's states: what a start loads, what a record of NEW_ENTRY does,
// what it prints and what the folder holds afterwards.
struct folder_case {
    // Names the case in the trace of a failure.
    const char* what;
    // Puts the state into a new, empty folder before the load.
    std::function<void(const std::string& folder)> make;
    // What load_high_scores() must return. It also fixes the expected place: 4 in a loaded table,
    // 1 in a default one.
    bool loads;
    bool stores;
    // An empty list is a demand too: the record must then print nothing and leave no message.
    std::vector<std::string> printed;  // parts of standard error, in order
    // Looks at the folder after the record. Where `make` took permissions away, this gives them
    // back first.
    std::function<void(const std::string& folder)> check;
    bool needs_permissions = false;  // root reads and writes whatever the mode says
};

// Uses lstat(), so a link is reported as a link even when its target is missing. A failed lstat(),
// as for a name that does not exist, gives "none".
std::string kind_of(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return "none";
    if (S_ISLNK(st.st_mode)) return "link";
    if (S_ISFIFO(st.st_mode)) return "fifo";
    if (S_ISDIR(st.st_mode)) return "folder";
    return S_ISREG(st.st_mode) ? "file" : "other";
}

}  // namespace

TEST(ScoreFile, EveryStateOfTheFolderIsLoadedAndStoredSafely) {
    const std::vector<uint8_t> sample = file_of(SAMPLE);
    std::vector<entry> placed = SAMPLE;
    placed.insert(placed.begin() + 3, {NEW_ENTRY.name, uint32_t(NEW_ENTRY.score)});
    placed.pop_back();
    std::vector<entry> fresh = DEFAULT_TABLE;
    // Where nothing loads, the entry goes into a default table and takes its first place.
    fresh[0] = {NEW_ENTRY.name, uint32_t(NEW_ENTRY.score)};
    const std::vector<uint8_t> with_entry = file_of(placed), new_table = file_of(fresh);
    auto sample_in = [&](const std::string& f) { write_bytes(f + "/score.dat", sample); };
    // A failed ASSERT inside one of these helpers leaves only the helper. The test goes on with
    // the folder as far as it was built.
    auto fifo = [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path; };
    auto link = [](const std::string& target, const std::string& path) {
        ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
    };
    auto folder_with_file = [](const std::string& path) {
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        write_text(path + "/mine.txt", "mine");
    };

    const folder_case cases[] = {
        {"no score.dat", [](const std::string&) {}, false, true, {},
         [&](const std::string& f) {
             EXPECT_EQ(read_bytes(f + "/score.dat"), new_table);
             EXPECT_EQ(entries(f), "score.dat score.dat.lock");
         }},
        {"a good score.dat", sample_in, true, true, {},
         [&](const std::string& f) { EXPECT_EQ(read_bytes(f + "/score.dat"), with_entry); }},
        {"a read-only folder",
         [&](const std::string& f) {
             sample_in(f);
             // Mode 0555 still lets the table be read, so it loads, but neither a lock nor a
             // temporary file can be created in the folder.
             chmod(f.c_str(), 0555);
         },
         true, false, {"score.dat.lock could not be locked (Permission denied)", "Permission denied"},
         [&](const std::string& f) {
             // Without the write permission nothing in the folder could be deleted afterwards.
             chmod(f.c_str(), 0755);
             EXPECT_EQ(read_bytes(f + "/score.dat"), sample);
             EXPECT_EQ(entries(f), "score.dat");
         },
         true},
        {"an unreadable score.dat",
         [&](const std::string& f) {
             sample_in(f);
             // The file is there but its contents are unknown. The record must give up here,
             // because storing a default table with one entry would wipe out scores it could not
             // read.
             chmod((f + "/score.dat").c_str(), 0);
         },
         false, false, {"Permission denied"},
         [&](const std::string& f) {
             // read_bytes() would get an empty vector while the mode is still 0.
             chmod((f + "/score.dat").c_str(), 0644);
             EXPECT_EQ(read_bytes(f + "/score.dat"), sample) << "kept as it was";
         },
         true},
        {"score.dat a FIFO", [&](const std::string& f) { fifo(f + "/score.dat"); }, false, false,
         {"it is not a regular file"}, [&](const std::string& f) { EXPECT_EQ(kind_of(f + "/score.dat"), "fifo"); }},
        {"score.dat a folder", [&](const std::string& f) { folder_with_file(f + "/score.dat"); }, false, false,
         {"it is not a regular file"},
         [&](const std::string& f) { EXPECT_EQ(read_bytes(f + "/score.dat/mine.txt").size(), 4u); }},
        {"score.dat a link to a table elsewhere",
         [&](const std::string& f) {
             ASSERT_EQ(mkdir((f + "/kept").c_str(), 0755), 0);
             write_bytes(f + "/kept/real.dat", sample);
             // A relative target is resolved from the folder that holds the link, so this one
             // points at f/kept/real.dat.
             link("kept/real.dat", f + "/score.dat");
         },
         true, true, {},
         [&](const std::string& f) {
             EXPECT_EQ(kind_of(f + "/score.dat"), "link") << "the link stays";
             EXPECT_EQ(read_bytes(f + "/kept/real.dat"), with_entry) << "its target holds the table";
             // The lock stands beside the target and not beside the link, so games that reach one
             // table by different paths wait for the same lock.
             EXPECT_EQ(entries(f + "/kept"), "real.dat real.dat.lock");
         }},
        {"score.dat a dangling link", [&](const std::string& f) { link(f + "/none.dat", f + "/score.dat"); }, false,
         true, {},
         [&](const std::string& f) {
             EXPECT_EQ(kind_of(f + "/score.dat"), "link");
             // The load fails because the target is missing, yet the store creates that target
             // rather than replacing the link with a file.
             EXPECT_EQ(read_bytes(f + "/none.dat"), new_table);
         }},
        {"score.dat a link to itself", [&](const std::string& f) { link("score.dat", f + "/score.dat"); }, false,
         false, {std::strerror(ELOOP)},
         [&](const std::string& f) {
             EXPECT_EQ(kind_of(f + "/score.dat"), "link");
             // The path cannot be resolved, so not even a lock file is made.
             EXPECT_EQ(entries(f), "score.dat");
         }},
        {"score.dat of 89 bytes",
         [&](const std::string& f) {
             std::vector<uint8_t> b = sample;
             b.push_back('!');
             write_bytes(f + "/score.dat", b);
         },
         false, true, {"score.dat did not load; it was moved to", "score.dat.bad"},
         [&](const std::string& f) {
             std::vector<uint8_t> b = sample;
             b.push_back('!');
             EXPECT_EQ(read_bytes(f + "/score.dat.bad"), b) << "the bytes are kept aside";
             // With the damaged file set aside, the record goes on from a default table.
             EXPECT_EQ(read_bytes(f + "/score.dat"), new_table);
         }},
        {"score.dat of 200 MB, and an older score.dat.bad",
         [&](const std::string& f) {
             // An earlier damaged table already has the name that the new one will be moved to.
             write_text(f + "/score.dat.bad", "older");
             ASSERT_EQ(truncate_new(f + "/score.dat", 200 << 20), 0);
         },
         false, true, {"did not load"},
         [&](const std::string& f) {
             struct stat st;
             ASSERT_EQ(stat((f + "/score.dat.bad").c_str(), &st), 0);
             // 200 << 20 is 209715200 bytes: score.dat.bad is now the large file, and the older
             // five bytes have been replaced.
             EXPECT_EQ(st.st_size, 200 << 20);
             EXPECT_EQ(read_bytes(f + "/score.dat"), new_table);
         }},
        {"score.dat.tmp a FIFO",
         [&](const std::string& f) {
             // The store's temporary names carry a process id and a number, as the case with the
             // taken names shows. Something at the plain score.dat.tmp must be neither used nor
             // disturbed.
             sample_in(f);
             fifo(f + "/score.dat.tmp");
         },
         true, true, {},
         [&](const std::string& f) {
             EXPECT_EQ(kind_of(f + "/score.dat.tmp"), "fifo");
             EXPECT_EQ(read_bytes(f + "/score.dat"), with_entry);
         }},
        {"score.dat.tmp a link to another file",
         [&](const std::string& f) {
             sample_in(f);
             write_text(f + "/victim.txt", "victim");
             link("victim.txt", f + "/score.dat.tmp");
         },
         true, true, {},
         [&](const std::string& f) {
             EXPECT_EQ(read_bytes(f + "/victim.txt").size(), 6u) << "never written through";
             // A store that took the link for its temporary file and renamed it would leave
             // score.dat a link.
             EXPECT_EQ(kind_of(f + "/score.dat"), "file");
             EXPECT_EQ(read_bytes(f + "/score.dat"), with_entry);
         }},
        {"score.dat.tmp a folder",
         [&](const std::string& f) {
             sample_in(f);
             folder_with_file(f + "/score.dat.tmp");
         },
         true, true, {},
         [&](const std::string& f) {
             EXPECT_EQ(read_bytes(f + "/score.dat.tmp/mine.txt").size(), 4u);
             EXPECT_EQ(read_bytes(f + "/score.dat"), with_entry);
         }},
        {"the temporary names a FIFO, a link and a folder",
         [&](const std::string& f) {
             sample_in(f);
             // The record runs in this process, so its temporary names hold this process id.
             // Numbers 0 to 3 are taken here, each by something that must not be opened or
             // replaced.
             std::string base = f + "/score.dat.tmp." + std::to_string(getpid()) + ".";
             fifo(base + "0");
             write_text(f + "/victim.txt", "victim");
             link("victim.txt", base + "1");
             // Opening a dangling link to create a file, without O_EXCL, would make missing.txt
             // appear.
             link("missing.txt", base + "2");
             folder_with_file(base + "3");
         },
         true, true, {},
         [&](const std::string& f) {
             std::string base = f + "/score.dat.tmp." + std::to_string(getpid()) + ".";
             EXPECT_EQ(kind_of(base + "0"), "fifo");
             EXPECT_EQ(read_bytes(f + "/victim.txt").size(), 6u);
             EXPECT_EQ(kind_of(f + "/missing.txt"), "none") << "a dangling link is not made a file";
             EXPECT_EQ(read_bytes(base + "3/mine.txt").size(), 4u);
             EXPECT_EQ(read_bytes(f + "/score.dat"), with_entry);
             EXPECT_EQ(kind_of(base + "4"), "none") << "renamed over score.dat";
         }},
        {"score.dat.lock a FIFO",
         [&](const std::string& f) {
             // Opening a FIFO can block until another process opens its other end. The record must
             // instead report the lock as not to be had and store without it.
             sample_in(f);
             fifo(f + "/score.dat.lock");
         },
         true, true, {"score.dat.lock could not be locked", "stored without it"},
         [&](const std::string& f) {
             EXPECT_EQ(kind_of(f + "/score.dat.lock"), "fifo");
             EXPECT_EQ(read_bytes(f + "/score.dat"), with_entry);
         }},
    };
    // A FIFO opened for reading or writing would wait for ever: end the test instead.
    alarm(60);
    for (const folder_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Root is not stopped by the file modes, so the permission cases would store where they
        // are expected to fail.
        if (c.needs_permissions && geteuid() == 0) continue;
        temp_folder d;
        c.make(d.path);
        std::string path = d.file("score.dat");
        high_score table[HIGH_SCORES];
        EXPECT_EQ(load_high_scores(table, path.c_str()), c.loads);
        int place = 0;
        // Starts empty because it is joined to the captured output below, and for a record without
        // complaints the two together must be empty.
        char message[SCORE_MESSAGE_SIZE] = "";
        testing::internal::CaptureStderr();
        bool stored = record_high_score(table, &NEW_ENTRY, path.c_str(), &place, message, sizeof message);
        std::string printed = testing::internal::GetCapturedStderr() + message;
        EXPECT_EQ(stored, c.stores) << message;
        // `loads` counts as 0 or 1: a loaded SAMPLE gives 1 + 3 = 4, a default table 1. This holds
        // even when the store fails, so the player still sees the entry.
        EXPECT_EQ(place, 1 + 3 * c.loads) << "the table shown has the entry either way";
        EXPECT_EQ(std::string(table[place - 1].name), NEW_ENTRY.name);
        if (!c.stores) {
            EXPECT_NE(std::string(message).find("The high scores were not saved in " + path), std::string::npos)
                << message;
        }
        if (c.printed.empty()) {
            EXPECT_EQ(printed, "");
        }
        size_t at = 0;
        for (const std::string& part : c.printed) {
            // Once a part is not found, `at` is npos and the searches for the later parts fail
            // too.
            at = printed.find(part, at);
            EXPECT_NE(at, std::string::npos) << "\"" << part << "\" in: " << printed;
        }
        c.check(d.path);
    }
    // Cancels the alarm, which would otherwise end the process in the middle of a later test.
    alarm(0);
}

// Two games started with the same table: whichever stores first, the second
// keeps the first one's entry.
TEST(ScoreFile, TwoGamesStoringIntoOneFolderKeepBothEntries) {
    // The scores go to different places, 6000 between 7000's group and 5000, 3000 between 5000 and
    // 2500, so both orders of storing must end in the same table.
    const high_score first = {"\x81\x82", 6000}, second = {"\x83", 3000};
    for (bool a_first : {true, false}) {
        SCOPED_TRACE(a_first ? "A first" : "B first");
        temp_folder d;
        std::string path = d.file("score.dat");
        write_bytes(path, file_of(SAMPLE));
        high_score a[HIGH_SCORES], b[HIGH_SCORES];
        ASSERT_TRUE(load_high_scores(a, path.c_str()));
        ASSERT_TRUE(load_high_scores(b, path.c_str()));
        int place;
        char message[SCORE_MESSAGE_SIZE];
        for (int turn = 0; turn < 2; turn++) {
            // With a_first, turn 0 is a's and turn 1 is b's; without it, turn 0 compares true with
            // false and goes to b.
            bool as_a = (turn == 0) == a_first;
            ASSERT_TRUE(record_high_score(as_a ? a : b, as_a ? &first : &second, path.c_str(), &place, message,
                                          sizeof message))
                << message;
        }
        high_score disk[HIGH_SCORES];
        ASSERT_TRUE(load_high_scores(disk, path.c_str()));
        // Two new entries push out the two lowest of SAMPLE, 10 and 0.
        std::vector<entry> want = {SAMPLE[0], SAMPLE[1], {first.name, 6000}, SAMPLE[2], {second.name, 3000},
                                   SAMPLE[3], SAMPLE[4], SAMPLE[5]};
        expect_table(disk, want, "on disk");
        // This game loaded its table before the other stored, so it can have the other's entry
        // only by reading the file again during its own record.
        expect_table(a_first ? b : a, want, "the second game's table");
    }
}

// Four games storing at the same moment, over and over: the lock keeps every
// entry that belongs in the table.
TEST(ScoreFile, GamesStoringAtTheSameMomentLoseNoEntry) {
    temp_folder d;
    std::string path = d.file("score.dat");
    // The games make 4 * 6 = 24 entries with scores 100 + 4 * k + game, from 100 to 123 and all
    // different, so a lost one leaves a visible gap.
    constexpr int GAMES = 4, STORES = 6;
    std::vector<pid_t> children;
    for (int game = 0; game < GAMES; game++) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            high_score table[HIGH_SCORES];
            // No file exists at the start. A failed load is fine here, as it leaves the default
            // table.
            load_high_scores(table, path.c_str());
            bool all = true;
            for (int k = 0; k < STORES; k++) {
                high_score e = {"\x80", 100 + GAMES * k + game};
                int place;
                char message[SCORE_MESSAGE_SIZE];
                // The record stands to the left of &&, so the remaining stores are still made
                // after one has failed.
                all = record_high_score(table, &e, path.c_str(), &place, message, sizeof message) && all;
            }
            // A failed EXPECT in a child would not reach the parent's results, so the exit status
            // carries the answer. _exit() also skips the destructors and exit handlers that belong
            // to the parent's test run.
            _exit(all ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    high_score disk[HIGH_SCORES];
    ASSERT_TRUE(load_high_scores(disk, path.c_str()));
    // The top eight are 123 down to 116: place 1 gives 100 + 24 - 1 - 0 = 123. Which game stored
    // last makes no difference.
    for (int i = 0; i < HIGH_SCORES; i++) EXPECT_EQ(disk[i].score, 100 + GAMES * STORES - 1 - i) << "place " << i + 1;
}

TEST(ScoreFile, ALockHeldElsewhereDelaysTheStoreThenItStoresAnyway) {
    temp_folder d;
    std::string path = d.file("score.dat");
    int held = lock_beside(path.c_str(), 0);
    ASSERT_GE(held, 0);
    // The refusal comes within one process. Locks that belong to the process, as those of fcntl()
    // with F_SETLK do, would let the second call through.
    EXPECT_LT(lock_beside(path.c_str(), 0), 0) << "a second lock is refused";
    high_score table[HIGH_SCORES];
    default_high_scores(table);
    int place;
    char message[SCORE_MESSAGE_SIZE];
    testing::internal::CaptureStderr();
    // The lock is still held by this test, so the record cannot get it. It must store all the
    // same, with a warning in place of a failure.
    EXPECT_TRUE(record_high_score(table, &NEW_ENTRY, path.c_str(), &place, message, sizeof message)) << message;
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("score.dat.lock could not be locked (" + std::string(std::strerror(EWOULDBLOCK)) +
                           "); the scores are stored without it\n"),
              std::string::npos)
        << printed;
    unlock_beside(held);
    high_score disk[HIGH_SCORES];
    ASSERT_TRUE(load_high_scores(disk, path.c_str()));
    // There was no score.dat, so the entry is the first in a default table.
    EXPECT_EQ(disk[0].score, NEW_ENTRY.score);
}

// A file-size limit fails the write like a full disk would: the old file
// stays, nothing is left beside it, and the process goes on.
TEST(ScoreFile, AWriteTheFileSystemRefusesFailsWithItsReason) {
    temp_folder d;
    std::string path = d.file("score.dat");
    write_bytes(path, file_of(SAMPLE));
    // Output still in the buffers would be copied into the child by fork() and could be printed
    // twice.
    std::fflush(nullptr);
    // The limit is set in a child because it holds for the whole process, and an ordinary user
    // cannot raise the hard limit again.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // By default a write beyond the limit ends the process with SIGXFSZ. Only with that signal
        // ignored does the write fail with EFBIG, which the message must name.
        ignore_file_size_signal();
        // Soft and hard limit are both 20 bytes, well below the 88 of a table, so the write cannot
        // be completed.
        rlimit limit = {20, 20};
        setrlimit(RLIMIT_FSIZE, &limit);
        high_score table[HIGH_SCORES];
        default_high_scores(table);
        int place;
        char message[SCORE_MESSAGE_SIZE];
        bool stored = record_high_score(table, &NEW_ENTRY, path.c_str(), &place, message, sizeof message);
        bool said = std::strstr(message, std::strerror(EFBIG)) != nullptr;
        _exit(stored ? 3 : said ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: it claims to have stored, 4: the message lacks the reason";
    EXPECT_EQ(read_bytes(path), file_of(SAMPLE));
    EXPECT_EQ(entries(d.path), "score.dat score.dat.lock");
}

// A place is one more than the number of scores that are equal or higher. For 400 these are 500,
// 400 and 400, so it gets place 4, while 401 has only 500 above it and gets 2. A place of 9 means
// not in the table.
TEST(ScorePlace, TiesRankBelowTheScoresAlreadyThere) {
    const int32_t table_scores[HIGH_SCORES] = {500, 400, 400, 300, 0, 0, 0, 0};
    high_score table[HIGH_SCORES];
    default_high_scores(table);
    for (int i = 0; i < HIGH_SCORES; i++) table[i].score = table_scores[i];
    struct { int32_t score; int place; } cases[] = {
        {400, 4}, {401, 2}, {0, 9}, {501, 1}, {500, 2}, {300, 5}, {1, 5}, {-5, 9},
    };
    for (const auto& c : cases) EXPECT_EQ(score_place(table, c.score), c.place) << c.score;

    default_high_scores(table);
    // A tie ranks below all eight zeros, so a score must be above 0 to enter even an untouched
    // table.
    EXPECT_EQ(score_place(table, 0), 9) << "a table of zeros gives 0 no place";
    EXPECT_EQ(score_place(table, 1), 1);
}

TEST(NameCharacter, KeysGiveTheLettersOfTheHebrewLayout) {
    // Besides the letters, this covers keys that give punctuation, such as 'Q' for code 47, and
    // characters that come back unchanged, such as digits, the space and lower-case letters.
    struct { char typed; uint8_t code; } cases[] = {
        {'T', 128}, {'C', 129}, {'D', 130}, {'A', 153}, {'M', 150}, {'N', 142}, {'Z', 134},
        {'Q', 47},  {'W', 39},  {',', 154}, {'.', 149}, {'/', 46},  {';', 147}, {'`', 59},
        {'5', 53},  {' ', 32},  {'a', 'a'}, {'[', '['}, {'@', '@'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(name_character(uint8_t(c.typed)), c.code) << "typed " << c.typed;
    // The 27 letters, each from exactly one key, and every code a letter.
    std::vector<int> seen(256, 0);
    // Counts how often each code comes out for all 128 ASCII inputs. A letter given by two keys
    // would count 2, one that no key gives 0; codes below 128 are not checked here.
    for (int c = 0; c < 128; c++) seen[name_character(uint8_t(c))]++;
    for (int code = 128; code <= 154; code++) EXPECT_EQ(seen[code], 1) << "font code " << code;
}
