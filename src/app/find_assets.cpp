// The start-up's search for the assets folder, reporting through the host.
#include <SDL3/SDL_filesystem.h>

#include "app/locate.h"
#include "assets/extract.h"
#include "host/host.h"

// Kept apart from the search itself so that the search links without the host.
const char* find_assets() {
    static char assets[SEARCH_PATH_SIZE];
    char msg[EXTRACT_MESSAGE_SIZE];
    const char* base = SDL_GetBasePath();
    if (find_assets_from(base ? base : "", RSC_EXPECTED_SHA256, assets, sizeof assets, msg,
                         sizeof msg))
        return assets;
    host_report_failure(msg);
    return nullptr;
}
