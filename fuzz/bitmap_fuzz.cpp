// Bitmap decoding on arbitrary bytes: a packed DIB (bitmap resources), a BMP file
// and an icon image with its mask. The first byte picks the decoder. A decoder
// either refuses the bytes and leaves its output alone, or gives a surface whose
// pixel count matches its size; every pixel is read so a short buffer shows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/core/testing.h"

namespace tp = tanrok::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    tp::Surface out;
    out.width = -7;  // a decoder that refuses must leave this alone
    bool ok = false;
    switch (data[0] % 3) {
        case 0: ok = tp::decode_packed_dib(bytes, out); break;
        case 1: ok = tp::decode_bmp_file(bytes, out); break;
        default: ok = tp::decode_icon_image(bytes, out); break;
    }
    if (!ok) {
        if (out.width != -7 || !out.pixels.empty()) {
            std::abort();
        }
        return 0;
    }
    if (out.width <= 0 || out.height <= 0 || out.width > tp::kMaxBitmapSide || out.height > tp::kMaxBitmapSide ||
        out.pixels.size() != static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height)) {
        std::abort();
    }
    uint32_t sum = 0;
    for (const uint32_t p : out.pixels) {
        sum += p;
    }
    volatile uint32_t sink = sum;
    (void)sink;
    return 0;
}
