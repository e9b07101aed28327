// Temporary folders and whole-tree snapshots for the file-system tests.
#pragma once

#include <map>
#include <string>

// A new empty folder under the build folder, removed by the destructor.
struct temp_folder {
    std::string path;
    temp_folder();
    ~temp_folder();
    temp_folder(const temp_folder&) = delete;
    temp_folder& operator=(const temp_folder&) = delete;
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// Every path below a folder, relative to it, with the bytes of each file
// ("/" for a folder, "->target" for a link). Empty when the folder is missing.
using tree = std::map<std::string, std::string>;
tree snapshot(const std::string& folder);

std::string read_text(const std::string& path);
void write_text(const std::string& path, const std::string& text);
void make_dirs(const std::string& path);
bool exists(const std::string& path);
