// The module's icons as pixels, beside LoadBitmapW and LoadImageW: for the host's
// window icon and for tests.
#pragma once

#include "platform/core/platform.h"

namespace tanrok::platform {

// The 0xAARRGGBB pixels of the image of icon group group_id closest to size × size
// (0: the largest image), for the host's window icon; false when there is none.
bool icon_image(int group_id, int size, Surface& argb);
// The pixels of an icon that LoadImageW gave.
bool icon_pixels(HICON icon, Surface& argb);

}  // namespace tanrok::platform
