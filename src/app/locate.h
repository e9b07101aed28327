// Finding the assets folder and the resource file without any configuration.
#pragma once

#include <cstddef>

// The assets folder to load, valid for the life of the process; null after it
// has reported why nothing usable was found. May extract the art first.
const char* find_assets();
// The first resource file in the search places, with the assets folder that
// belongs to it. Never extracts.
bool find_resource_file(char* path, size_t path_size, char* assets, size_t assets_size);
// Where an extraction of that resource file puts its assets folder.
void assets_folder_beside(const char* resource_path, char* assets, size_t size);
