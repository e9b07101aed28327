// Whole-tree snapshots and small file checks for the extraction tests.
#include "tree_snapshot.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

tree snapshot(const std::string& folder) {
    tree t;
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(folder, ec))) return t;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        std::string rel = fs::relative(it->path(), folder).generic_string();
        // The link test has to come first, because is_directory follows links and would record a
        // link to a folder as "/".
        if (it->is_symlink())
            t[rel] = "->" + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            t[rel] = "/";
        else
            t[rel] = read_text(it->path().string());
    }
    return t;
}

// Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty string,
// just like an empty file.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void make_dirs(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
}

bool exists(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow the link, so a link whose target is gone still counts as
    // existing.
    return fs::exists(fs::symlink_status(path, ec));
}
