// The device screen in an SDL surface: where it lands (the shared placement), the
// black letterbox around it, the place the core may compose into straight away,
// and the copy (scaled by a whole factor, converted to the surface's format) of
// the parts that changed. It touches only the surface's own pixels, whatever the
// two sizes, so the SDL host hands it its window's surface and a test hands it
// one of its own.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/core/platform.h"
#include "platform/host/common/placement.h"

namespace tanrok::host::sdl {

class SurfaceImage {
public:
    // A new surface (or nullptr): the screen is placed in it and the letterbox
    // painted black; nothing of the screen is in it yet.
    void attach(SDL_Surface* surface, Size screen);
    SDL_Surface* surface() const { return surface_; }
    const Placement& placement() const { return placement_; }

    // The surface's memory at the screen's top-left, where the core may compose
    // the screen itself: only when the whole screen fits unscaled and the surface
    // holds 32-bit xRGB without locking. nullptr otherwise.
    uint32_t* screen_target(int& pitch) const;

    // Brings the changed rectangles of the core's frame (screen_size() pixels,
    // 0x00RRGGBB, row by row) into the surface; frame may be the screen_target()
    // place, which holds them already. The surface rectangles that changed go to
    // out (at most max_out; more are sent as the one rectangle around them), their
    // count in out_count. False when the surface could not be locked.
    bool draw(const uint32_t* frame, const Rect* changed, int count, SDL_Rect* out, int max_out, int& out_count);

private:
    // One rectangle of the frame into the surface; the window rectangle it covered.
    bool copy_rect(const uint32_t* frame, bool in_place, const Rect& r, SDL_Rect& out) const;
    Uint32 mapped(uint32_t rgb) const;

    SDL_Surface* surface_ = nullptr;
    Placement placement_;
    bool direct_ = false;  // the surface holds 32-bit xRGB: screen pixels go in as they are
    Uint32 alpha_ = 0;
};

}  // namespace tanrok::host::sdl
