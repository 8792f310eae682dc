// Where the device screen lands in a host's window: the whole factor each screen
// pixel is shown at, and the window pixel of the screen's top-left corner. A pure
// function of the two sizes, so that every host (and every later way of scaling)
// places the screen the same way and its arithmetic can be checked on its own.
#pragma once

#include "platform/core/platform.h"

namespace tanrok::host {

struct Placement {
    Size window;     // the window's pixels
    Size screen;     // the device screen's pixels
    int factor = 1;  // each screen pixel shows as factor × factor window pixels
    int x = 0;       // the window pixel of screen pixel (0, 0); negative when the
    int y = 0;       // window is narrower or lower than the scaled screen

    // The whole scaled screen lies inside the window.
    bool fits() const {
        return x >= 0 && y >= 0 && x + screen.width * factor <= window.width &&
               y + screen.height * factor <= window.height;
    }
};

// The largest whole factor at which the screen fits the window (at least 1),
// centred: the offset is floor((W - w * factor) / 2) in each dimension, also when
// the window is smaller than the screen. Sizes below 1 count as 0.
Placement place_screen(Size window, Size screen);

// The screen pixels of area (screen pixels) whose images lie wholly inside the
// window, in screen_part, and the window pixels those images cover, in
// window_part. False when no pixel of area is shown.
bool visible_part(const Placement& placement, const Rect& area, Rect& screen_part, Rect& window_part);

// The window rectangles outside the screen's image (the letterbox), at most four;
// their count.
int letterbox(const Placement& placement, Rect (&bars)[4]);

// The screen pixel under a window pixel (possibly outside the screen).
void window_to_screen(const Placement& placement, int window_x, int window_y, int& screen_x, int& screen_y);

}  // namespace tanrok::host
