// Finding the assets folder and the resource file without any configuration.
#pragma once

#include <cstddef>

// The assets folder to load, valid for the life of the process; null after it
// has reported why nothing usable was found. May extract the art first.
const char* find_assets();
// The first resource file in the search places, with the assets folder that
// belongs to it. Never extracts.
bool find_resource_file(char* path, size_t path_size, char* assets, size_t assets_size);
// Where an extraction of that resource file puts its assets folder; false
// (and nothing written) when the path or the folder does not fit: a path is
// never cut.
bool assets_folder_beside(const char* resource_path, char* assets, size_t size);

// ---- the search itself, for a given program folder -------------------------

constexpr int SEARCH_PLACES = 4;
constexpr size_t SEARCH_PATH_SIZE = 512;

// The current folder, then the program's folder and up to two folders above
// it: prefixes that end in a separator or are empty. The program's folder
// ("" when unknown) ends in a separator.
struct search_places {
    int count;
    char prefix[SEARCH_PLACES][SEARCH_PATH_SIZE];
};

void list_search_places(const char* program_folder, search_places* places);
// The search of find_assets from that program folder, extracting against the
// digest given. True with the folder; else false with the message to report.
bool find_assets_from(const char* program_folder, const char* expected_hex, char* assets,
                      size_t assets_size, char* msg, size_t msg_size);
bool find_resource_file_from(const char* program_folder, char* path, size_t path_size,
                             char* assets, size_t assets_size);
