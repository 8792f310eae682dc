// The device screen scaled into a window: where the picture lies, which screen
// pixel a press in the window lands on, and the picture's pixels themselves.
//
// The picture keeps the screen's aspect and is centred with bars: its top-left
// corner is floor((W - dw) / 2), floor((H - dh) / 2) for a picture of dw × dh in a
// window of W × H. Fitted, it is as large as the window allows (a fractional
// factor, below 1 in a window smaller than the screen), except that a picture at
// most a pixel past a whole factor in each axis is shown at that factor; with a
// fixed whole factor N
// it is N times the screen whatever the window (cropped by a smaller window).
//
// The pixels, per window pixel and without a full-size intermediate picture:
// - a whole factor is nearest neighbour, an exact copy of each screen pixel;
// - between whole factors, sharp bilinear: the screen with each pixel repeated to
//   the next whole factor up, filtered bilinearly at each window pixel's centre;
// - below 1, the area average of the screen pixels under each window pixel.
// Each axis is worked out on its own. The tables of taps are made when the sizes
// change; drawing allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/platform.h"

namespace tanrok::host {

struct Fit {
    Size window;     // the window's drawable pixels
    Size screen;     // the device screen's pixels
    Rect picture;    // the window pixels of the scaled screen; may reach beyond the
                     // window with a fixed factor, empty when nothing is shown
    int whole = 0;   // the factor when it is whole in both axes, else 0

    int picture_width() const { return picture.right - picture.left; }
    int picture_height() const { return picture.bottom - picture.top; }
};

// fixed_factor 0 fits the window; N >= 1 keeps N window pixels per screen pixel.
// Sizes below 1 count as 0 (and show nothing), and so does a fixed factor that
// makes a side of the picture longer than 2^20 pixels.
Fit fit_screen(Size window, Size screen, int fixed_factor);

// The screen pixel a window pixel shows: the one whose scaled span holds the
// window pixel's centre. Outside the screen (negative, or width / height and
// beyond) for a window pixel beside the picture.
void window_to_screen(const Fit& fit, int window_x, int window_y, int& screen_x, int& screen_y);

// A window whose drawable has other pixels than its logical size (a desktop with a
// scale): the drawable pixel under the centre of logical point `point` along an
// axis `logical_size` points and `drawable_size` pixels long.
int logical_to_drawable(int point, int logical_size, int drawable_size);

// The window pixels [first, end) along one axis whose centres lie in screen pixel
// i's scaled span (x when horizontal, else y); empty for a screen pixel that falls
// between two window pixels' centres when the picture is smaller than the screen.
void screen_span(const Fit& fit, bool horizontal, int i, int& first, int& end);

// The window rectangles outside the picture (the bars), at most four; their count.
int bars(const Fit& fit, Rect (&out)[4]);

class Scaler {
public:
    // Makes the tables for a new fit (the only allocation).
    void configure(const Fit& fit);
    const Fit& fit() const { return fit_; }

    // The window pixels that a change of the screen's rectangle `changed` redraws:
    // those whose taps reach it (a filtered picture reaches one device pixel
    // further than the changed pixels' own spans), inside the window; empty when
    // none.
    Rect reach(const Rect& changed) const;

    // Draws those window pixels from `screen` (screen rows `screen_stride` words
    // apart) into `window` (rows `window_stride` words apart, the window's pixel
    // (0, 0) first) and returns them. Each of a word's four bytes is filtered on its
    // own, so any 8-bit-per-channel layout works.
    Rect draw(const uint32_t* screen, int screen_stride, uint32_t* window, int window_stride,
              const Rect& changed) const;

private:
    // One picture column's or row's screen pixels: `count` from `first`, their
    // weights in 4096ths (summing to 4096) from weights_[offset].
    struct Taps {
        int first = 0;
        int count = 0;
        int offset = 0;
    };
    struct Axis {
        std::vector<Taps> taps;        // one per picture pixel
        std::vector<uint16_t> weights;
        int visible_from = 0;          // the picture pixels inside the window
        int visible_to = 0;
        void make(int size, int out, int origin, int window);
        void reach(int from, int to, int& out_from, int& out_to) const;
    };

    Fit fit_;
    Axis columns_;
    Axis rows_;
    bool nearest_ = false;  // every picture pixel has one tap in both axes
};

}  // namespace tanrok::host
