// The first window on the desktop: for a table of usable areas and frames, its
// drawable area and its minimum; and for a sweep of desktops, that it lies with its
// frame inside the usable area, keeps the screen's shape and is the largest that does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/host/common/first_window.h"

using tanrok::host::Frame;
using tanrok::host::Rect;
using tanrok::host::Size;

namespace {

constexpr Size kScreen{800, 600};
constexpr Frame kTitled{1, 23, 1, 4};  // a title bar and thin borders

std::string name(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

}  // namespace

TEST(FirstWindow, TheLargestThatFitsTheUsableAreaWithItsFrame) {
    struct Case {
        Rect usable;
        Frame frame;
        int fixed;
        Rect area;
        Size minimum = {400, 300};
    };
    const Case cases[] = {
        // 1053 rows under the title: 1.755 times the screen.
        {{0, 0, 1920, 1080}, kTitled, 0, {258, 23, 1662, 1076}},
        // A panel below and a tall title bar.
        {{0, 0, 1920, 1040}, {0, 37, 0, 0}, 0, {291, 37, 1628, 1040}},
        // A panel on the left and one on top: the usable area does not start at 0.
        {{64, 27, 1920, 1080}, {2, 20, 2, 2}, 0, {304, 47, 1679, 1078}},
        // No frame (no window manager).
        {{0, 0, 1024, 768}, {}, 0, {0, 0, 1024, 768}},
        {{0, 0, 1600, 1230}, {}, 0, {0, 15, 1600, 1215}},
        // A pixel past twice the screen: twice the screen.
        {{0, 0, 1601, 1300}, {}, 0, {0, 50, 1600, 1250}},
        // A fixed factor as asked, cut down to the usable area.
        {{0, 0, 1920, 1080}, kTitled, 1, {560, 249, 1360, 849}},
        {{0, 0, 1920, 1080}, kTitled, 2, {160, 23, 1760, 1076}},
        {{0, 0, 3840, 2160}, kTitled, 2, {1120, 489, 2720, 1689}},
        // Small displays: the minimum gives way to what the display holds.
        {{0, 0, 640, 480}, {4, 24, 4, 4}, 0, {18, 24, 621, 476}},
        {{0, 0, 320, 240}, {0, 20, 0, 0}, 0, {0, 20, 320, 240}, {320, 220}},
        {{0, 0, 300, 200}, {5, 30, 5, 5}, 3, {5, 30, 295, 195}, {290, 165}},
        // A frame larger than the display: the title stays on the screen.
        {{0, 0, 10, 10}, {0, 30, 0, 0}, 0, {0, 30, 10, 31}, {10, 1}},
        {{0, 0, 0, 0}, {}, 0, {0, 0, 1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.usable) + " fixed " + std::to_string(c.fixed));
        const auto w = tanrok::host::first_window(c.usable, c.frame, kScreen, c.fixed);
        EXPECT_EQ(name(w.area), name(c.area));
        EXPECT_EQ(w.minimum.width, c.minimum.width);
        EXPECT_EQ(w.minimum.height, c.minimum.height);
    }
}

TEST(FirstWindow, OnEveryDesktopItOpensWhollyOnTheScreenAtTheLargestSize) {
    const Frame frames[] = {{}, kTitled, {3, 40, 3, 3}};
    for (const Frame& frame : frames) {
        for (int width = 420; width <= 4000; width += 97) {
            for (int height = 360; height <= 2400; height += 89) {
                const Rect usable{50, 30, 50 + width, 30 + height};
                SCOPED_TRACE(name(usable) + " frame top " + std::to_string(frame.top));
                const auto w = tanrok::host::first_window(usable, frame, kScreen, 0);
                const Rect& a = w.area;
                const int dw = a.right - a.left, dh = a.bottom - a.top;
                ASSERT_GE(a.left - frame.left, usable.left);
                ASSERT_GE(a.top - frame.top, usable.top);
                ASSERT_LE(a.right + frame.right, usable.right);
                ASSERT_LE(a.bottom + frame.bottom, usable.bottom);
                ASSERT_GE(dw, 400);
                ASSERT_GE(dh, 300);
                // The screen's shape, to the pixel's rounding.
                ASSERT_LE(std::abs(dw * kScreen.height - dh * kScreen.width), kScreen.width) << dw << "x" << dh;
                // One pixel more in the tighter direction would not fit.
                const int room_w = width - frame.left - frame.right, room_h = height - frame.top - frame.bottom;
                ASSERT_TRUE(dw >= room_w - 1 || dh >= room_h - 1) << dw << "x" << dh;
                // Centred: the frame's margins differ by at most a pixel.
                const int left = a.left - frame.left - usable.left, right = usable.right - a.right - frame.right;
                const int top = a.top - frame.top - usable.top, bottom = usable.bottom - a.bottom - frame.bottom;
                ASSERT_LE(std::abs(left - right), 1);
                ASSERT_LE(std::abs(top - bottom), 1);
            }
        }
    }
}
