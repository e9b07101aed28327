// Fuzzes the high score loader: any bytes as score.dat. A table it accepts
// must be one the file's rule allows, must survive storing and loading again,
// and a refused file must leave the default table.
#include <cstring>

#include "fuzz_support.h"
#include "game/scores.h"

namespace {

constexpr int RECORD_SIZE = 11;

bool is_default(const high_score table[HIGH_SCORES]) {
    high_score d[HIGH_SCORES];
    default_high_scores(d);
    for (int i = 0; i < HIGH_SCORES; i++)
        if (std::strcmp(table[i].name, d[i].name) != 0 || table[i].score != d[i].score) return false;
    return true;
}

// The file's own rule, read independently of the loader.
bool acceptable(const uint8_t* data, size_t size) {
    if (size != SCORE_FILE_SIZE) return false;
    for (int i = 0; i < HIGH_SCORES; i++) {
        const uint8_t* r = data + RECORD_SIZE * i;
        if (r[0] > NAME_LENGTH || (r[10] & 0x80)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = write_scratch_file("score.dat", data, size);
    high_score table[HIGH_SCORES];
    std::memset(table, 0xAB, sizeof table);
    bool loaded = load_high_scores(table, path.c_str());
    if (loaded != acceptable(data, size)) fuzz_fault("load_high_scores", "accepted or refused against the rule");
    if (!loaded) {
        if (!is_default(table)) fuzz_fault("load_high_scores", "a refused file left a table other than the default");
        return 0;
    }
    for (int i = 0; i < HIGH_SCORES; i++) {
        const uint8_t* r = data + RECORD_SIZE * i;
        uint8_t length = r[0];
        if (table[i].name[length] != 0 || std::memcmp(table[i].name, r + 1, length) != 0)
            fuzz_fault("load_high_scores", "a name other than the record's bytes");
        uint32_t score = uint32_t(r[7]) | uint32_t(r[8]) << 8 | uint32_t(r[9]) << 16 | uint32_t(r[10]) << 24;
        if (table[i].score < 0 || uint32_t(table[i].score) != score)
            fuzz_fault("load_high_scores", "a score other than the record's");
    }

    // What was accepted is stored and read back as the same table. A zero
    // byte inside a name ends it, as it does on the screen.
    std::string again = scratch_folder() + "/again.dat";
    char message[SCORE_MESSAGE_SIZE];
    if (!store_high_scores(table, again.c_str(), message, sizeof message)) fuzz_fault("store_high_scores", message);
    high_score reread[HIGH_SCORES];
    if (!load_high_scores(reread, again.c_str())) fuzz_fault("store_high_scores", "wrote a file that does not load");
    for (int i = 0; i < HIGH_SCORES; i++)
        if (std::strcmp(reread[i].name, table[i].name) != 0 || reread[i].score != table[i].score)
            fuzz_fault("store_high_scores", "a table that changed on its way through the file");
    return 0;
}
