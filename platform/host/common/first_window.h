// The size and place of a host's first window on the desktop: the largest picture
// of the device screen that fits the display's usable area together with the
// window manager's frame, and where that window opens so that all of it, frame
// included, is on the screen. A pure function of the sizes, so that it can be
// checked on its own and every host opens its window alike.
#pragma once

#include "platform/core/platform.h"

namespace tanrok::host {

// The window manager's frame around a window's drawable area, in pixels per side.
struct Frame {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The smallest window a player can shrink the window to.
inline constexpr Size kSmallestWindow{400, 300};

struct FirstWindow {
    Rect area;     // the drawable area in desktop pixels (the frame lies around it)
    Size minimum;  // the smallest drawable area: kSmallestWindow, or less where the
                   // usable area is smaller still
};

// `usable`: the display's usable area in desktop pixels (the panels left out).
// fixed_factor 0 fits the screen; N >= 1 asks for N times the screen, which the
// usable area cuts down to what it holds. The window is never below its minimum
// nor, frame included, larger than the usable area, and it is centred in it.
FirstWindow first_window(const Rect& usable, const Frame& frame, Size screen, int fixed_factor);

}  // namespace tanrok::host
