// The device screen in an SDL surface: the picture's place and scaling (the
// common scaler: fitted or at a fixed whole factor), the black bars around it, the
// place the core may compose into straight away, and the scaled copy of the parts
// that changed, converted to the surface's format. It touches only the surface's
// own pixels, whatever the two sizes, so the SDL host hands it its window's
// surface and a test hands it one of its own.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/core/platform.h"
#include "platform/host/common/scaling.h"

namespace tanrok::host::sdl {

class SurfaceImage {
public:
    // fixed_factor 0 fits the screen to the surface; N >= 1 keeps N surface pixels
    // per screen pixel (see fit_screen).
    explicit SurfaceImage(int fixed_factor = 0) : fixed_factor_(fixed_factor) {}

    // A new surface (or nullptr): the screen is placed in it and the bars painted
    // black; nothing of the screen is in it yet. The only allocation: the scaler's
    // tables, and a staging picture for surfaces of other formats.
    void attach(SDL_Surface* surface, Size screen);
    SDL_Surface* surface() const { return surface_; }
    const Fit& fit() const { return scaler_.fit(); }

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
    // One rectangle of the frame into the surface; false when none of it shows.
    bool copy_rect(const uint32_t* frame, bool in_place, const Rect& r, SDL_Rect& out);

    int fixed_factor_ = 0;
    SDL_Surface* surface_ = nullptr;
    Scaler scaler_;
    bool direct_ = false;  // the surface holds 32-bit xRGB: the scaler draws into it
    Uint32 alpha_ = 0;     // and its alpha bits, set opaque after drawing
    std::vector<uint32_t> staging_;  // otherwise the picture at the surface's size, then converted
};

}  // namespace tanrok::host::sdl
