// Compiled by the layering test in each library's settings: only the host's
// may reach SDL.
#include <SDL3/SDL.h>

int layering_probe() { return SDL_INIT_VIDEO != 0; }
