// A memory context holding a bitmap of its own, filled with a pattern in which
// neighbouring pixels differ (salt gives another pattern, unlike this one in
// every pixel), for the drawing benchmarks.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/core/testing.h"

struct MemorySurface {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap;
    HGDIOBJ previous;
    MemorySurface(int w, int h, uint32_t salt = 0)
        : bitmap(CreateCompatibleBitmap(dc, w, h)), previous(SelectObject(dc, bitmap)) {
        auto& px = pixels();
        for (std::size_t i = 0; i < px.size(); ++i) px[i] = (static_cast<uint32_t>(i * 2654435761u) ^ salt) & 0xFFFFFF;
    }
    MemorySurface(const MemorySurface&) = delete;
    MemorySurface& operator=(const MemorySurface&) = delete;
    ~MemorySurface() {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    std::vector<uint32_t>& pixels() { return tanrok::platform::bitmap_surface(bitmap)->pixels; }
};
