// Whole-tree snapshots and small file checks for the extraction tests.
#pragma once

#include <map>
#include <string>

#include "test_files.h"

inline std::string operator/(const temp_folder& folder, const std::string& name) {
    return folder.file(name);
}

// Every path below a folder, relative to it, with the bytes of each file
// ("/" for a folder, "->target" for a link). Empty when the folder is missing.
using tree = std::map<std::string, std::string>;
tree snapshot(const std::string& folder);

std::string read_text(const std::string& path);
void make_dirs(const std::string& path);
bool exists(const std::string& path);
