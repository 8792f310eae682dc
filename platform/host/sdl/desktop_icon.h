// The window's icon on the desktop: the program's 128-pixel tile, the committed
// desktop PNG linked into the host, and the small PNG reader that unpacks it.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <span>

#include "platform/core/platform.h"

namespace tanrok::host::sdl {

// The sides a PNG may have here: the icons go up to 256 pixels.
constexpr int kMaxPngSide = 1024;

// A non-interlaced PNG of 8-bit RGB or RGBA samples (what the art generator
// writes), every chunk's CRC checked, into 0xAARRGGBB pixels (RGB opaque). False,
// with the image left empty, for any other kind, for damage of any sort and for a
// side beyond kMaxPngSide.
bool decode_png(std::span<const uint8_t> png, platform::Surface& image);

// Makes the PNG the X window's own icon (_NET_WM_ICON), read by the same reader
// straight into the property's values: SDL would keep a copy of the pixels for
// the window's life besides. False, with nothing set, when the PNG cannot be read.
bool set_x11_icon(Display* display, ::Window window, std::span<const uint8_t> png);

// The bytes of res/icons/128x128/tanrok.png, linked into the program.
std::span<const uint8_t> desktop_icon_png();

}  // namespace tanrok::host::sdl
