// Printing the level check of a whole folder.
#include "app/level_report.h"

#include <memory>

#include "assets/assets.h"
#include "game/level_check.h"

// Loads a whole assets folder, runs the level check on the levels picked by a bit mask and prints
// the findings as text. A folder that does not load ends the run at once, while a failed count
// check or a level with a load message only adds an error and the rest goes on. The error total
// decides the exit status.
int report_levels(const char* folder, uint32_t levels, FILE* out) {
    static char level_msgs[LEVEL_COUNT][LOAD_MESSAGE_SIZE];
    char msg[LOAD_MESSAGE_SIZE];
    asset_set* set = load_assets_reporting_levels(folder, LEVEL_TILE_SETS, level_msgs, msg, sizeof msg);
    if (!set) {
        std::fprintf(out, "error: %s\n", msg);
        return 1;
    }
    int errors = 0, warnings = 0, checked = 0;
    // The game refuses such a set; the maps can still be checked.
    if (!check_asset_counts(set, msg, sizeof msg)) {
        std::fprintf(out, "error: %s\n", msg);
        errors++;
    }
    auto work = std::make_unique<reach_search>();
    auto findings = std::make_unique<level_findings>();
    for (int n = 1; n <= LEVEL_COUNT; n++) {
        // Bit n - 1 stands for level n, so a mask of 5 checks levels 1 and 3.
        if (!(levels & (1u << (n - 1)))) continue;
        checked++;
        if (level_msgs[n - 1][0]) {
            std::fprintf(out, "level %d: error: %s\n", n, level_msgs[n - 1]);
            errors++;
            continue;
        }
        // A neighbour that did not load is checked as if it had no edges.
        findings->count = findings->left_out = findings->errors_left_out = 0;
        check_level(set, n, work.get(), findings.get());
        for (int i = 0; i < findings->count; i++) {
            char line[512];
            format_finding(&findings->items[i], line, sizeof line);
            std::fprintf(out, "%s\n", line);
            (findings->items[i].severity == FINDING_ERROR ? errors : warnings)++;
        }
        // Findings that were not kept still count: with 10 left out, 4 of them errors, errors
        // grows by 4 and warnings by 6, so the totals and the exit status cover them.
        if (findings->left_out > 0) {
            std::fprintf(out, "level %d: %d more findings left out\n", n, findings->left_out);
            errors += findings->errors_left_out;
            warnings += findings->left_out - findings->errors_left_out;
        }
    }
    std::fprintf(out, "%d %s checked: %d %s, %d %s\n", checked, checked == 1 ? "level" : "levels", errors,
                 errors == 1 ? "error" : "errors", warnings, warnings == 1 ? "warning" : "warnings");
    free_assets(set);
    return errors > 0 ? 1 : 0;
}
