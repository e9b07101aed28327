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
// Called by the event poll for the pointer: a place in the window's
// coordinates as a place on the 320 by 200 page shown in it, letterbox and
// scale undone; off the picture it lies outside the page.
void host_page_point(float window_x, float window_y, int* x, int* y);
