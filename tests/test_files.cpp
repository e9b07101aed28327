// Temporary folders and whole-tree snapshots for the file-system tests.
#include "test_files.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

temp_folder::temp_folder() {
    std::string pattern = std::string(BRIMWALD_BUILD_DIR) + "/test-tmp-XXXXXX";
    char* made = mkdtemp(pattern.data());
    path = made ? made : "";
}

temp_folder::~temp_folder() {
    if (path.empty()) return;
    std::error_code ec;
    // Tests leave read-only entries behind on purpose; open them up first.
    for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::end(it);
         it.increment(ec))
        if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
}

tree snapshot(const std::string& folder) {
    tree t;
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(folder, ec))) return t;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        std::string rel = fs::relative(it->path(), folder).generic_string();
        if (it->is_symlink())
            t[rel] = "->" + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            t[rel] = "/";
        else
            t[rel] = read_text(it->path().string());
    }
    return t;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

void make_dirs(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}
