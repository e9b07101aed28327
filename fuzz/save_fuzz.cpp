// Fuzzes the save reader: any bytes as a save file, and the same bytes as the
// body of a file sealed with its own digest, so that the fields and the
// pages' runs are reached past the digest check. A refusal must be one
// sentence naming the file and leave the game untouched; an accepted save
// packs again into a file that loads back to the same bytes.
#include <cstring>
#include <memory>
#include <vector>

#include "assets/assets.h"
#include "assets/sha256.h"
#include "fuzz_support.h"
#include "game/demo.h"
#include "game/game.h"
#include "game/save.h"

namespace {

// The seeds carry a digest of 32 zero bytes for the assets.
const uint8_t ASSETS_DIGEST[32] = {};
asset_set assets;
game_state live, before;
uint8_t packed[SAVE_MAX_BYTES], repacked[SAVE_MAX_BYTES];

void check(const uint8_t* data, size_t size) {
    std::memset(static_cast<void*>(&live), 0, sizeof live);
    live.assets = &assets;
    std::memcpy(static_cast<void*>(&before), &live, sizeof live);
    char msg[512] = "";
    if (!unpack_save(data, size, "in.sav", ASSETS_DIGEST, 5000, &live, msg, sizeof msg)) {
        if (std::strncmp(msg, "in.sav ", 7) != 0 || std::strchr(msg, '\n') || msg[std::strlen(msg) - 1] != '.')
            fuzz_fault("unpack_save", msg);
        if (std::memcmp(&live, &before, sizeof live) != 0) fuzz_fault("unpack_save", "a refused save changed the game");
        return;
    }
    size_t n = pack_save(&live, ASSETS_DIGEST, 5000, packed, sizeof packed);
    if (n == 0) fuzz_fault("pack_save", "an accepted save did not pack");
    std::unique_ptr<game_state> again = std::make_unique<game_state>();
    again->assets = &assets;
    if (!unpack_save(packed, n, "again.sav", ASSETS_DIGEST, 9000, again.get(), msg, sizeof msg))
        fuzz_fault("unpack_save", msg);
    if (game_digest(again.get()) != game_digest(&live)) fuzz_fault("pack_save", "the state read back changed");
    if (pack_save(again.get(), ASSETS_DIGEST, 9000, repacked, sizeof repacked) != n ||
        std::memcmp(packed, repacked, n) != 0)
        fuzz_fault("pack_save", "packing the state read back at another time gave other bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > SAVE_MAX_BYTES) return 0;
    check(data, size);

    // The bytes as a body, sealed.
    std::vector<uint8_t> file(SAVE_HEADER_SIZE + size + SAVE_DIGEST_SIZE);
    std::memcpy(file.data(), SAVE_MAGIC, sizeof SAVE_MAGIC);
    file[8] = uint8_t(SAVE_VERSION), file[9] = uint8_t(SAVE_VERSION >> 8);
    for (int i = 0; i < 4; i++) file[42 + i] = uint8_t(uint32_t(size) >> (8 * i));
    if (size) std::memcpy(file.data() + SAVE_HEADER_SIZE, data, size);
    sha256_state s;
    sha256_start(&s);
    sha256_add(&s, data, size);
    sha256_finish(&s, file.data() + SAVE_HEADER_SIZE + size);
    check(file.data(), file.size());
    return 0;
}
