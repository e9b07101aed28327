// Process entry of brimwald: hands the main function to SDL's application runner.
#define SDL_MAIN_HANDLED
#include <SDL3/SDL_main.h>

#include "app/startup.h"

// The build decides where this program keeps its high scores: the installed
// game in the user's data folder, the build folder's in the current folder.
#ifndef BRIMWALD_USER_SCORES
#define BRIMWALD_USER_SCORES 0
#endif

#ifdef BRIMWALD_FIXTURE_DIGEST
// The tests' stand-in, built with the digest of their synthetic resource file.
int fixture_main(int argc, char** argv) {
    return game_main_expecting(argc, argv, BRIMWALD_USER_SCORES, BRIMWALD_FIXTURE_DIGEST);
}
#endif

int main(int argc, char** argv) {
    start_output("brimwald.log");
#ifdef BRIMWALD_FIXTURE_DIGEST
    return SDL_RunApp(argc, argv, fixture_main, nullptr);
#else
    return SDL_RunApp(argc, argv, BRIMWALD_USER_SCORES ? game_main_user_scores : game_main, nullptr);
#endif
}
