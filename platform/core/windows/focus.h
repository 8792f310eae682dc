// Focus and capture: the window that keys go to and the window that holds the mouse.
#pragma once

#include <windows.h>

namespace tanrok::platform::wm {

// A window that is hidden, disabled or destroyed keeps neither: the focus and the
// capture inside it (index and its descendants) are dropped.
void lose_focus_inside(int index);
void reset_focus();

}  // namespace tanrok::platform::wm
