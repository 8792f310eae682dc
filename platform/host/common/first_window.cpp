// The first window's size and place (see first_window.h).
#include "platform/host/common/first_window.h"

#include <algorithm>

#include "platform/host/common/scaling.h"

namespace tanrok::host {

FirstWindow first_window(const Rect& usable, const Frame& frame, Size screen, int fixed_factor) {
    // What the usable area leaves for the drawable part once the frame is around it;
    // a frame wider than the whole area leaves one pixel.
    const Frame f{std::max(frame.left, 0), std::max(frame.top, 0), std::max(frame.right, 0),
                  std::max(frame.bottom, 0)};
    const int usable_width = std::max(usable.right - usable.left, 0);
    const int usable_height = std::max(usable.bottom - usable.top, 0);
    const Size room{std::max(usable_width - f.left - f.right, 1), std::max(usable_height - f.top - f.bottom, 1)};

    FirstWindow out;
    out.minimum = Size{std::min(kSmallestWindow.width, room.width), std::min(kSmallestWindow.height, room.height)};
    Size size = room;
    if (screen.width >= 1 && screen.height >= 1) {
        if (fixed_factor >= 1) {
            const long long w = static_cast<long long>(screen.width) * fixed_factor;
            const long long h = static_cast<long long>(screen.height) * fixed_factor;
            size = Size{static_cast<int>(std::min<long long>(w, room.width)),
                        static_cast<int>(std::min<long long>(h, room.height))};
        } else {
            const Fit fit = fit_screen(room, screen, 0);
            size = Size{fit.picture_width(), fit.picture_height()};
        }
    }
    size.width = std::clamp(size.width, out.minimum.width, room.width);
    size.height = std::clamp(size.height, out.minimum.height, room.height);

    // Centred with its frame; a frame that does not fit keeps the left and top
    // edges on the screen, where the window's own title bar and menu are.
    const int outer_width = size.width + f.left + f.right;
    const int outer_height = size.height + f.top + f.bottom;
    const int x = usable.left + std::max((usable_width - outer_width) / 2, 0) + f.left;
    const int y = usable.top + std::max((usable_height - outer_height) / 2, 0) + f.top;
    out.area = Rect{x, y, x + size.width, y + size.height};
    return out;
}

}  // namespace tanrok::host
