// Printing the level check of a whole folder.
#include "app/level_report.h"

#include <cstdlib>
#include <memory>

#include "assets/assets.h"
#include "assets/files.h"
#include "game/folder_check.h"
#include "game/level_check.h"

namespace {

struct tally {
    int errors, warnings;
};

void print_findings(const level_findings* findings, int level, FILE* out, tally* t) {
    for (int i = 0; i < findings->count; i++) {
        char line[512];
        format_finding(&findings->items[i], line, sizeof line);
        std::fprintf(out, "%s\n", line);
        (findings->items[i].severity == FINDING_ERROR ? t->errors : t->warnings)++;
    }
    if (findings->left_out > 0) {
        std::fprintf(out, "level %d: %d more findings left out\n", level, findings->left_out);
        t->errors += findings->errors_left_out;
        t->warnings += findings->left_out - findings->errors_left_out;
    }
}

// The loader names a level's first fault by its line; the text is read again
// here so that every fault gets its tile column and row.
void locate_level_faults(const char* folder, const asset_set* set, const manifest_files* files, int level,
                         level_findings* findings) {
    int item = files->level_item[level - 1];
    char path[PATH_SIZE];
    if (item < 0 || !join_path(path, folder, files->items[item].name)) return;
    size_t length = 0;
    char* text = read_file_upto(path, LEVEL_FILE_LIMIT, &length, nullptr);
    if (!text) return;
    check_level_text(level, text, length, set->tile_sets[LEVEL_TILE_SETS[level - 1]].tile_count, findings);
    std::free(text);
}

}  // namespace

int report_levels(const char* folder, uint32_t levels, FILE* out) {
    static char level_msgs[LEVEL_COUNT][LOAD_MESSAGE_SIZE];
    char msg[LOAD_MESSAGE_SIZE];
    auto files = std::make_unique<manifest_files>();
    asset_set* set = load_assets_reporting_levels(folder, LEVEL_TILE_SETS, level_msgs, files.get(), msg, sizeof msg);
    tally t = {0, 0};
    // A folder that plays here but names files outside itself breaks when it
    // is passed on; said even when the load stopped, as far as it got.
    for (int i = 0; i < files->count; i++) {
        if (!name_leaves_folder(files->items[i].name)) continue;
        std::fprintf(out, "%s: warning: %s names \"%s\", outside the folder: passed on, the folder lacks it\n",
                     MANIFEST_NAME, files->items[i].key, files->items[i].name);
        t.warnings++;
    }
    if (!set) {
        std::fprintf(out, "error: %s\n", msg);
        return 1;
    }
    int checked = 0;
    // The game refuses such a set; the maps can still be checked.
    if (!check_asset_counts(set, msg, sizeof msg)) {
        std::fprintf(out, "error: %s\n", msg);
        t.errors++;
    }
    auto work = std::make_unique<reach_search>();
    auto findings = std::make_unique<level_findings>();
    for (int n = 1; n <= LEVEL_COUNT; n++) {
        if (!(levels & (1u << (n - 1)))) continue;
        checked++;
        findings->count = findings->left_out = findings->errors_left_out = 0;
        if (level_msgs[n - 1][0]) {
            // The loader's words stay beside the places: they are what the
            // game says. They count as the error only when no place is found.
            locate_level_faults(folder, set, files.get(), n, findings.get());
            bool placed = findings->count + findings->left_out > 0;
            std::fprintf(out, "level %d: %s%s\n", n, placed ? "the game says: " : "error: ", level_msgs[n - 1]);
            if (!placed) t.errors++;
        } else {
            // A neighbour that did not load is checked as if it had no edges.
            check_level(set, n, work.get(), findings.get());
        }
        print_findings(findings.get(), n, out, &t);
    }
    std::fprintf(out, "%d %s checked: %d %s, %d %s\n", checked, checked == 1 ? "level" : "levels", t.errors,
                 t.errors == 1 ? "error" : "errors", t.warnings, t.warnings == 1 ? "warning" : "warnings");
    free_assets(set);
    return t.errors > 0 ? 1 : 0;
}
