// Process entry of brimwald_view: hands the main function to SDL's application runner.
#define SDL_MAIN_HANDLED
#include <SDL3/SDL_main.h>

#include "app/startup.h"

int main(int argc, char** argv) {
    start_output("brimwald_view.log");
    return SDL_RunApp(argc, argv, viewer_main, nullptr);
}
