// Runs a piece of play where a quit lands, as run_game runs its games.
#pragma once

#include <type_traits>

#include "game/game.h"

// The status of the quit that ended `body`, or -1 when it returned by itself.
// Nothing in `body`'s own frame may need destroying: a quit jumps out of it.
template <typename F>
int quit_status(F&& body) {
    return play_until_quit([](void* f) { (*static_cast<std::remove_reference_t<F>*>(f))(); }, &body);
}
