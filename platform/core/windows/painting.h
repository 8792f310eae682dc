// Painting: each window's update region, the WM_PAINT it asks for, and the drawing
// contexts that draw into its surface.
#pragma once

namespace tanrok::platform::wm {

// The whole window needs painting (and erasing, with erase).
void invalidate_all(int index, bool erase);
// A top-level window that disappears uncovers what lay beneath it: as on the device,
// each visible window below gets the uncovered area as a repaint with erase, although
// here every window kept its pixels.
void expose_beneath(int index);

}  // namespace tanrok::platform::wm
