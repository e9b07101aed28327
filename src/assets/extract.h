// Extraction: turning the DOS game's resource file into an assets folder.
#pragma once

#include <cstddef>

constexpr size_t EXTRACT_MESSAGE_SIZE = 1024;

// Reads and verifies the resource file, then writes the assets folder in its
// place through the staging that never loses an existing folder.
bool extract_assets(const char* resource_path, const char* assets_dir, bool force,
                    char* msg, size_t size);
