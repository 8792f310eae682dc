// Decoding of device-independent bitmaps into the one screen format: packed DIBs
// (bitmap and icon resources), whole BMP files (tests and tools) and the images of
// icons with their AND masks. Everything is decoded once, at load.
#pragma once

#include <cstdint>
#include <span>

#include "platform/core/platform.h"

namespace tanrok::platform {

// The largest bitmap the decoders accept, in pixels a side and in all.
inline constexpr int kMaxBitmapSide = 16384;
inline constexpr int64_t kMaxBitmapPixels = int64_t{1} << 24;

// A packed DIB: a BITMAPINFOHEADER (or a later or core header), the colour table,
// the bits. 1, 4, 8, 16, 24 and 32 bits a pixel, uncompressed (16 and 32 bits also
// with bit-field masks); bottom-up or top-down. out receives 0x00RRGGBB pixels,
// top row first. False, with out untouched, for anything damaged or unsupported.
bool decode_packed_dib(std::span<const uint8_t> dib, Surface& out);

// A BMP file: the 14-byte file header, whose pixel offset is honoured, then a DIB.
bool decode_bmp_file(std::span<const uint8_t> file, Surface& out);

// One image of an icon (an RT_ICON resource or an image inside a .ico): a DIB whose
// height counts the colour image and its AND mask. argb receives 0xAARRGGBB pixels:
// 32-bit images keep their alpha, others are opaque where the mask bit is clear.
bool decode_icon_image(std::span<const uint8_t> dib, Surface& argb);

}  // namespace tanrok::platform
