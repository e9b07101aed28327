// The SDL side of the host: the platform calls (host/platform.h) that the SDL
// layer supplies, and what only that layer needs.
#pragma once

#include "host/platform.h"

// Called by the event poll when the window entered or left fullscreen by
// whatever means, so that the next Alt+Enter goes the other way.
void host_fullscreen_changed(bool fullscreen);
// Called by the event poll when the window was resized or went to another
// display: remembers its windowed size and display, and tells the hook.
void host_window_moved();
