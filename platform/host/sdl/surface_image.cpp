// The screen in an SDL surface (see surface_image.h). Every write is bounded by
// the placement's visible part, which lies inside the surface by construction.
#include "platform/host/sdl/surface_image.h"

#include <algorithm>
#include <cstring>

namespace tanrok::host::sdl {

// Puts a frame of 32-bit pixels into an SDL surface, either by copying or by lending out the
// surface's own memory. attach records the placement and pixel format that the other methods work
// from, so it has to run again whenever the surface changes. draw compares the frame pointer with
// screen_target: on a match copy_rect merely reports the surface rectangles, otherwise it also
// converts and enlarges the pixels.
void SurfaceImage::attach(SDL_Surface* surface, Size screen) {
    surface_ = surface;
    direct_ = false;
    alpha_ = 0;
    if (surface_ == nullptr) {
        placement_ = place_screen(Size{}, screen);
        return;
    }
    placement_ = place_screen(Size{surface_->w, surface_->h}, screen);
    const SDL_PixelFormat* f = surface_->format;
    // With these masks a frame value already has its colour bits where the surface wants them, so
    // no shifting is needed; other layouts go through SDL_MapRGB.
    direct_ = f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u && f->Bmask == 0x000000FFu;
    // Frame pixels carry zero in their top byte, so the whole mask is ORed into each one written
    // to a direct surface that has alpha.
    alpha_ = f->Amask;
    const Uint32 black = SDL_MapRGB(surface_->format, 0, 0, 0);
    Rect bars[4];
    const int count = letterbox(placement_, bars);
    for (int i = 0; i < count; ++i) {
        const SDL_Rect bar{bars[i].left, bars[i].top, bars[i].right - bars[i].left, bars[i].bottom - bars[i].top};
        SDL_FillRect(surface_, &bar, black);
    }
}

uint32_t* SurfaceImage::screen_target(int& pitch) const {
    pitch = 0;
    // The pitch is handed out in pixels, hence the multiple of 4: 3200 bytes become 800, and a
    // placement at x 20, y 10 starts 8020 pixels in.
    if (surface_ == nullptr || placement_.factor != 1 || !placement_.fits() || !direct_ || alpha_ != 0 ||
        SDL_MUSTLOCK(surface_) || surface_->pitch % 4 != 0)
        return nullptr;
    pitch = surface_->pitch / 4;
    return static_cast<uint32_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(placement_.y) * pitch +
           placement_.x;
}

Uint32 SurfaceImage::mapped(uint32_t rgb) const {
    if (direct_) return rgb | alpha_;
    return SDL_MapRGB(surface_->format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                      static_cast<Uint8>(rgb));
}

bool SurfaceImage::copy_rect(const uint32_t* frame, bool in_place, const Rect& r, SDL_Rect& out) const {
    Rect from;
    Rect to;
    // from counts screen pixels and to counts surface pixels; when nothing is visible, out stays
    // unset and draw reuses its slot.
    if (!visible_part(placement_, r, from, to)) return false;
    out = SDL_Rect{to.left, to.top, to.right - to.left, to.bottom - to.top};
    if (in_place) return true;  // the core composed into the surface itself
    const int f = placement_.factor;
    const int screen_width = placement_.screen.width;
    auto* base = static_cast<uint8_t*>(surface_->pixels);
    const int pitch = surface_->pitch;
    const int bpp = surface_->format->BytesPerPixel;
    const std::size_t row_bytes = static_cast<std::size_t>(to.right - to.left) * static_cast<std::size_t>(bpp);
    for (int y = from.top; y < from.bottom; ++y) {
        const uint32_t* src = frame + static_cast<std::ptrdiff_t>(y) * screen_width;
        const int dy = placement_.y + y * f;
        uint8_t* row = base + static_cast<std::ptrdiff_t>(dy) * pitch;
        uint8_t* dst = row + static_cast<std::ptrdiff_t>(to.left) * bpp;
        if (direct_ && f == 1) {
            auto* px = reinterpret_cast<uint32_t*>(dst);
            if (alpha_ == 0) std::memcpy(px, src + from.left, row_bytes);
            else for (int x = from.left; x < from.right; ++x) *px++ = src[x] | alpha_;
        } else {
            uint8_t* p = dst;
            for (int x = from.left; x < from.right; ++x) {
                const Uint32 v = mapped(src[x]);
                // p moves on by bpp for each repeat, so factor 3 at 2 bytes per pixel writes 6
                // bytes for one screen pixel.
                for (int k = 0; k < f; ++k, p += bpp) std::memcpy(p, &v, static_cast<std::size_t>(bpp));
            }
        }
        // The enlarged line is built once and then duplicated into the f - 1 lines below it; at
        // factor 1 this does nothing.
        for (int k = 1; k < f; ++k) std::memcpy(dst + static_cast<std::ptrdiff_t>(k) * pitch, dst, row_bytes);
    }
    return true;
}

bool SurfaceImage::draw(const uint32_t* frame, const Rect* changed, int count, SDL_Rect* out, int max_out,
                        int& out_count) {
    out_count = 0;
    // Having nothing to draw counts as success, and a null frame must leave here, or it would
    // equal a null screen_target below.
    if (surface_ == nullptr || frame == nullptr || count <= 0 || max_out <= 0) return true;
    int pitch = 0;
    const bool in_place = frame == screen_target(pitch);
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
    // Two rectangles 0,0-10,10 and 50,20-60,30 with room for one become 0,0-60,30, so the frame
    // must also hold valid pixels between the changed parts.
    if (count > max_out) {
        Rect all = changed[0];
        for (int i = 1; i < count; ++i) {
            all.left = std::min(all.left, changed[i].left);
            all.top = std::min(all.top, changed[i].top);
            all.right = std::max(all.right, changed[i].right);
            all.bottom = std::max(all.bottom, changed[i].bottom);
        }
        if (copy_rect(frame, in_place, all, out[out_count])) ++out_count;
    } else {
        for (int i = 0; i < count; ++i)
            if (copy_rect(frame, in_place, changed[i], out[out_count])) ++out_count;
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    return true;
}

}  // namespace tanrok::host::sdl
