/*
 * Decodes a PNG through libpng's simplified API into packed pixels, which tests then read one at a
 * time or search by rectangle with bounds checked on each access.
 */
#include "tests/support/png.h"

#include <png.h>

#include <cstddef>

namespace tanrok::support {

uint32_t Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return kOutside;
    }
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

// Goes through at(), so a rectangle may reach past the image; looking for kOutside there finds it.
// An empty or reversed rectangle gives false.
bool Image::has(uint32_t colour, int left, int top, int right, int bottom) const {
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (at(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

std::optional<Image> read_png(const std::filesystem::path& file) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, file.c_str()) == 0) {
        return std::nullopt;
    }
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from it.
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        return std::nullopt;
    }
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(static_cast<std::size_t>(png.width) * png.height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const uint8_t* p = rgb.data() + 3 * i;
        // Bytes 12 34 56 (hex) become 0x00123456; the top byte stays 0, so no pixel equals
        // kOutside.
        image.pixels[i] = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
    }
    return image;
}

}  // namespace tanrok::support
