// Extraction: turning the DOS game's resource file into an assets folder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "assets/rsc.h"

struct cJSON;

constexpr size_t EXTRACT_MESSAGE_SIZE = 1024;
// No TORVEN.RSC comes near this: its last level ends below 200000 bytes.
constexpr size_t RSC_FILE_LIMIT = 1048576;

// The digest of the one known TORVEN.RSC, 64 lower-case hexadecimal digits;
// empty when the build was given none, and then every file is refused with a
// message that says how a builder sets it.
extern const char RSC_EXPECTED_SHA256[];

// Reads and verifies the resource file, then writes the assets folder in its
// place through the staging that never loses an existing folder.
bool extract_assets(const char* resource_path, const char* assets_dir, bool force,
                    char* msg, size_t size);
// The same against a digest of the caller's choosing.
bool extract_assets_expecting(const char* resource_path, const char* assets_dir, bool force,
                              const char* expected_hex, char* msg, size_t size);

// ---- writing the assets folder ----------------------------------------------

// Fills a folder that is empty but for the staging marker; the first failure's
// message is the reader's.
bool write_assets_folder(rsc_reader* r, const char* folder);
bool write_png(rsc_reader* r, const char* folder, const char* name, int width, int height,
               const uint8_t* rgba);
// Writes the frames side by side as one PNG; returns its manifest object, or
// null after reporting.
cJSON* write_strip(rsc_reader* r, const char* folder, const char* name, const planar_view* frames,
                   int count);
// Converts the view into RGBA at x pixels from the left of each destination row.
void planar_to_rgba(const planar_view* view, uint8_t* rgba, size_t row_bytes, int x);

// ---- staging and replacing ----------------------------------------------------

// True when the target holds the newly written assets.
bool replace_assets_folder(const uint8_t* bytes, size_t count, const char* target, bool force,
                           char* msg, size_t size);
// The same with another writer filling the new folder (write_assets_folder
// in the program; a small one in tests).
typedef bool (*assets_writer)(rsc_reader* r, const char* folder);
bool replace_assets_folder_using(assets_writer writer, const uint8_t* bytes, size_t count,
                                 const char* target, bool force, char* msg, size_t size);
// Makes sure a temporary name is free: removes the extractor's own leftover or
// an empty folder, and refuses to touch anything else.
bool clear_temp_name(const char* path, char* msg, size_t size);
