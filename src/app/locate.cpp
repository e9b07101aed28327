// The search places for the assets folder and TORVEN.RSC, and where an
// extraction of a named resource file puts its folder.
#include "app/locate.h"

#include <SDL3/SDL_filesystem.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "assets/extract.h"
#include "assets/files.h"
#include "host/host.h"

namespace {

// Finds the assets folder by trying a short list of path prefixes, the current folder first and
// then the program's folder and those above it. An unpacked folder, known by its manifest, is
// looked for in every place before a resource file is, so it wins even over a TORVEN.RSC in an
// earlier place. Only without one does find_assets_from extract the first resource file into that
// place's assets folder. assets_folder_beside takes no part in the search: it works on the text of
// a given path and touches no disk.
constexpr const char* RESOURCE_NAMES[4] = {"TORVEN.RSC", "torven.rsc", "orig/TORVEN.RSC",
                                           "orig/torven.rsc"};

// "%s%s" into a search-sized buffer; false when empty or too long to use.
bool form(char out[SEARCH_PATH_SIZE], const char* prefix, const char* rest) {
    // snprintf returns the length it wanted, so 512 or more means the path was cut; 511 characters
    // is the longest accepted.
    int n = std::snprintf(out, SEARCH_PATH_SIZE, "%s%s", prefix, rest);
    return n > 0 && static_cast<size_t>(n) < SEARCH_PATH_SIZE;
}

bool is_file(const char* path) {
    int kind = path_kind(path);
    return kind != PATH_NONE && kind != PATH_FOLDER;
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The first resource file of the places, with its place's assets folder.
bool first_resource(const search_places* places, char resource[SEARCH_PATH_SIZE],
                    char assets[SEARCH_PATH_SIZE]) {
    // Place goes before name: torven.rsc in the current folder is taken ahead of TORVEN.RSC beside
    // the program. A resource in orig/ still gets the assets folder of the place itself, as in
    // assets_folder_beside.
    for (int p = 0; p < places->count; p++) {
        if (!form(assets, places->prefix[p], "assets")) continue;
        for (const char* name : RESOURCE_NAMES)
            if (form(resource, places->prefix[p], name) && is_file(resource)) return true;
    }
    return false;
}

const char* base_path() {
    const char* base = SDL_GetBasePath();
    return base ? base : "";
}

}  // namespace

void list_search_places(const char* program_folder, search_places* places) {
    static const char* const ABOVE[3] = {"", "../", "../../"};
    places->count = 0;
    // The current folder's prefix is empty, which form would refuse, so it is set by hand.
    places->prefix[places->count++][0] = 0;
    if (!program_folder[0]) return;
    // A prefix that does not fit is dropped: count stays, and the next one overwrites its slot.
    // With /opt/bw/ the places are the current folder, /opt/bw/, /opt/bw/../ and /opt/bw/../../.
    for (const char* up : ABOVE)
        if (form(places->prefix[places->count], program_folder, up)) places->count++;
}

bool find_assets_from(const char* program_folder, const char* expected_hex, char* assets,
                      size_t assets_size, char* msg, size_t msg_size) {
    search_places places;
    list_search_places(program_folder, &places);
    char path[SEARCH_PATH_SIZE];
    for (int p = 0; p < places.count; p++) {
        // path first holds the manifest for the test and is then formed again as the folder to
        // return.
        if (form(path, places.prefix[p], "assets/manifest.jsn") && is_file(path) &&
            form(path, places.prefix[p], "assets")) {
            std::snprintf(assets, assets_size, "%s", path);
            return true;
        }
    }
    char folder[SEARCH_PATH_SIZE];
    if (first_resource(&places, path, folder)) {
        std::printf("Extracting the art from %s...\n", path);
        std::fflush(stdout);
        // A failed extraction ends the search with its message in msg; the later places are not
        // tried.
        if (!extract_assets_expecting(path, folder, false, expected_hex, msg, msg_size))
            return false;
        std::snprintf(assets, assets_size, "%s", folder);
        return true;
    }
#ifdef _WIN32
    // Deliberately not the advice to bring TORVEN.RSC where the build knows
    // no digest to check one against: it would refuse every file.
    bool can_extract = expected_hex[0] != 0;
#else
    bool can_extract = true;
#endif
    std::snprintf(msg, msg_size,
                  "There is no assets folder and no TORVEN.RSC in the current folder, nor in or "
                  "up to two folders above\n%s\n\n%s",
                  program_folder,
                  can_extract ? "Put TORVEN.RSC from your copy of the game beside the program and start it "
                                "again, or name an assets folder with --assets DIR."
                              : "This build knows no digest of TORVEN.RSC, so it cannot use one: unpack the "
                                "game again for its open assets, or name an assets folder with --assets DIR.");
    return false;
}

bool find_resource_file_from(const char* program_folder, char* path, size_t path_size,
                             char* assets, size_t assets_size) {
    search_places places;
    list_search_places(program_folder, &places);
    char resource[SEARCH_PATH_SIZE];
    char folder[SEARCH_PATH_SIZE];
    if (!first_resource(&places, resource, folder)) return false;
    std::snprintf(path, path_size, "%s", resource);
    std::snprintf(assets, assets_size, "%s", folder);
    return true;
}

const char* find_assets() {
    // Static, since the caller keeps the pointer; a second call writes over it.
    static char assets[SEARCH_PATH_SIZE];
    char msg[EXTRACT_MESSAGE_SIZE];
    if (find_assets_from(base_path(), RSC_EXPECTED_SHA256, assets, sizeof assets, msg, sizeof msg))
        return assets;
    host_report_failure(msg);
    return nullptr;
}

bool find_resource_file(char* path, size_t path_size, char* assets, size_t assets_size) {
    return find_resource_file_from(base_path(), path, path_size, assets, assets_size);
}

bool assets_folder_beside(const char* resource_path, char* assets, size_t size) {
    if (size > 0) assets[0] = 0;
    // Cut to the buffer, the path would name a folder further up.
    size_t length = std::strlen(resource_path);
    if (length >= SEARCH_PATH_SIZE) return false;
    while (length > 0 && !is_separator(resource_path[length - 1])) length--;
    // Beside an "orig" folder, not inside it.
    if (length >= 5 && (length == 5 || is_separator(resource_path[length - 6]))) {
        const char* name = resource_path + length - 5;
        bool orig = true;
        // Case is ignored. For data/orig/TORVEN.RSC length is 10 and drops to 5, giving
        // data/assets; myorig/TORVEN.RSC fails the separator test above and gives myorig/assets.
        for (int i = 0; i < 4; i++)
            orig = orig && std::tolower(static_cast<unsigned char>(name[i])) == "orig"[i];
        if (orig) length -= 5;
    }
    char folder[SEARCH_PATH_SIZE];
    int n = std::snprintf(folder, sizeof folder, "%.*s%s", static_cast<int>(length), resource_path,
                          "assets");
    // The path is built in a local buffer first, so that assets stays empty when either size is
    // too small.
    if (n < 0 || static_cast<size_t>(n) >= sizeof folder || static_cast<size_t>(n) >= size)
        return false;
    std::memcpy(assets, folder, static_cast<size_t>(n) + 1);
    return true;
}
