// The screen in an SDL surface (see surface_image.h). Every write is bounded by
// the scaler's reach, which lies inside the surface by construction.
#include "platform/host/sdl/surface_image.h"

#include <algorithm>

namespace tanrok::host::sdl {

// Places a screen picture in an SDL surface and keeps its changed parts up to date. attach comes
// first, and again for each new surface, because it settles the scaling, pixel path and bars that
// the other methods rely on. draw passes changed rectangles to copy_rect, which scales straight
// into a 32-bit surface of matching colour order, or through the staging picture for other
// formats. When the frame is the address screen_target gave, the pixels are already there and only
// the rectangles are reported.
void SurfaceImage::attach(SDL_Surface* surface, Size screen) {
    surface_ = surface;
    direct_ = false;
    alpha_ = 0;
    staging_.clear();
    if (surface_ == nullptr) {
        scaler_.configure(fit_screen(Size{}, screen, fixed_factor_));
        return;
    }
    scaler_.configure(fit_screen(Size{surface_->w, surface_->h}, screen, fixed_factor_));
    const SDL_PixelFormat* f = surface_->format;
    // Rows are stepped in uint32_t units on the direct path, so the pitch must divide by 4 as well
    // as the colour masks matching.
    direct_ = f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u &&
              f->Bmask == 0x000000FFu && surface_->pitch % 4 == 0;
    alpha_ = direct_ ? f->Amask : 0;
    if (direct_) staging_ = {};
    else staging_.assign(static_cast<std::size_t>(surface_->w) * static_cast<std::size_t>(surface_->h), 0);
    const Uint32 black = SDL_MapRGB(surface_->format, 0, 0, 0);
    Rect bars[4];
    const int count = tanrok::host::bars(scaler_.fit(), bars);
    for (int i = 0; i < count; ++i) {
        const SDL_Rect bar{bars[i].left, bars[i].top, bars[i].right - bars[i].left, bars[i].bottom - bars[i].top};
        SDL_FillRect(surface_, &bar, black);
    }
}

uint32_t* SurfaceImage::screen_target(int& pitch) const {
    pitch = 0;
    const Fit& fit = scaler_.fit();
    // The core writes pixels with a zero top byte, so a surface with alpha bits is refused:
    // nothing would set them opaque afterwards.
    if (surface_ == nullptr || fit.whole != 1 || !direct_ || alpha_ != 0 || SDL_MUSTLOCK(surface_) || fit.picture.left < 0 ||
        fit.picture.top < 0 || fit.picture.right > surface_->w || fit.picture.bottom > surface_->h)
        return nullptr;
    // The pitch is given in pixels, not bytes: 2560 bytes make 640, and a picture at left 20, top
    // 10 starts 10 * 640 + 20 = 6420 pixels in.
    pitch = surface_->pitch / 4;
    return static_cast<uint32_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(fit.picture.top) * pitch +
           fit.picture.left;
}

bool SurfaceImage::copy_rect(const uint32_t* frame, bool in_place, const Rect& r, SDL_Rect& out) {
    const Rect area = scaler_.reach(r);
    if (area.left >= area.right || area.top >= area.bottom) return false;
    out = SDL_Rect{area.left, area.top, area.right - area.left, area.bottom - area.top};
    if (in_place) return true;  // the core composed into the surface itself
    const int screen_width = scaler_.fit().screen.width;
    if (direct_) {
        const int stride = surface_->pitch / 4;
        auto* pixels = static_cast<uint32_t*>(surface_->pixels);
        scaler_.draw(frame, screen_width, pixels, stride, r);
        // The scaler's output carries no alpha, so the bits are set over the redrawn area alone.
        if (alpha_ != 0)
            for (int y = area.top; y < area.bottom; ++y)
                for (uint32_t *p = pixels + static_cast<std::ptrdiff_t>(y) * stride + area.left,
                              *end = p + (area.right - area.left);
                     p < end; ++p)
                    *p |= alpha_;
        return true;
    }
    // Drawn into the staging picture, then converted into the surface's format.
    const int w = surface_->w;
    scaler_.draw(frame, screen_width, staging_.data(), w, r);
    const int bpp = surface_->format->BytesPerPixel;
    // Staging has the surface's width and height, so the same area addresses both; only the bytes
    // per pixel and the row length differ.
    const uint32_t* from = staging_.data() + static_cast<std::ptrdiff_t>(area.top) * w + area.left;
    auto* to = static_cast<uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(area.top) * surface_->pitch +
               static_cast<std::ptrdiff_t>(area.left) * bpp;
    SDL_ConvertPixels(out.w, out.h, SDL_PIXELFORMAT_RGB888, from, w * 4, surface_->format->format, to,
                      surface_->pitch);
    return true;
}

bool SurfaceImage::draw(const uint32_t* frame, const Rect* changed, int count, SDL_Rect* out, int max_out,
                        int& out_count) {
    out_count = 0;
    if (surface_ == nullptr || frame == nullptr || count <= 0 || max_out <= 0) return true;
    int pitch = 0;
    // A null target never matches here, since a null frame has already returned.
    const bool in_place = frame == screen_target(pitch);
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
    // Too many rectangles for out become their union: 0,0,10,10 and 30,5,40,20 with max_out 1 give
    // 0,0,40,20.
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
        // A rectangle that shows nothing leaves out_count as it was, so the next one reuses its
        // slot.
        for (int i = 0; i < count; ++i)
            if (copy_rect(frame, in_place, changed[i], out[out_count])) ++out_count;
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    return true;
}

}  // namespace tanrok::host::sdl
