// The page's picture between whole factors: sharp bilinear. Each screen pixel is
// taken as repeated to the next whole factor up, and that picture is filtered
// bilinearly down to the page's device pixels, computed per device pixel from at
// most four screen pixels without the repeated picture itself. Edges stay one
// device pixel soft at most, and no screen pixel is wider than its neighbours.
// Plain C++ on RGBA words, so the tests run it natively.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/platform.h"

namespace tanrok::host::web {

class SharpScaler {
public:
    // A screen of width × height pixels shown as out_width × out_height device pixels.
    void configure(int width, int height, int out_width, int out_height);
    int out_width() const { return static_cast<int>(columns_.size()); }
    int out_height() const { return static_cast<int>(rows_.size()); }

    // Rewrites the device pixels of `out` that the screen's changed rectangle of
    // `screen` reaches (the filter reaches one screen pixel beyond it) and returns
    // them; an empty rectangle when none. Both images are RGBA bytes in words, row
    // by row without padding.
    Rect scale(const uint32_t* screen, uint32_t* out, Rect changed) const;

private:
    // One device column's or row's two screen pixels and the second's weight (0..256).
    struct Tap {
        int first = 0;
        int second = 0;
        uint32_t weight = 0;
    };
    static std::vector<Tap> taps(int size, int out_size);

    int width_ = 0;
    int height_ = 0;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
};

}  // namespace tanrok::host::web
