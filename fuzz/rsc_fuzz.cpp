// Fuzzes the resource-file reader and the writer behind it: the input is
// TORVEN.RSC, and the digest check is passed by naming the input's own
// digest. An extraction that succeeds must have written a folder that loads.
#include <string>

#include "assets/assets.h"
#include "assets/extract.h"
#include "assets/files.h"
#include "assets/sha256.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = write_scratch_file("TORVEN.RSC", data, size);
    std::string target = scratch_folder() + "/assets";
    char digest[SHA256_HEX_SIZE];
    sha256_hex(data, size, digest);
    char msg[EXTRACT_MESSAGE_SIZE] = "";
    bool done = extract_assets_expecting(path.c_str(), target.c_str(), true, digest, msg, sizeof msg);
    if (done) {
        char why[LOAD_MESSAGE_SIZE] = "";
        asset_set* set = load_assets(target.c_str(), LEVEL_TILE_SETS, why, sizeof why);
        if (!set) fuzz_fault("an extraction that succeeded wrote a folder that does not load", why);
        free_assets(set);
    } else if (!msg[0]) {
        fuzz_fault("extract_assets", "a failure without a message");
    }
    if (!remove_tree(target.c_str()) || !remove_tree((target + ".new").c_str()))
        fuzz_fault("remove_tree", target.c_str());
    return 0;
}
