// The compositor: what of the screen changed since the last present, and the
// composition of every visible window's surface into the one screen image the host
// shows (its own memory when it offers it, the core's image otherwise):
// present_if_changed and screen_image of platform.h.
#pragma once

#include <windows.h>

#include "platform/core/platform.h"

namespace tanrok::platform::wm {

// Marks the screen for composition where the window can be seen.
void note_changed(int index);
// Marks an area of the screen (screen pixels) or all of it for composition.
void damage_screen(const RECT& area);
void damage_all();
// Forgets the screen image and the host's place for it; all of the screen is
// composed anew at the next present.
void reset_compositor();

}  // namespace tanrok::platform::wm
