// A PNG file read into 0x00RRGGBB pixels, rows top first (libpng does the
// decoding, whatever colour type and filters the file uses).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace tanrok::support {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB

    // The pixel at (x, y); outside the image a value no pixel has.
    uint32_t at(int x, int y) const;
    // Whether colour occurs in [left, right) x [top, bottom).
    bool has(uint32_t colour, int left, int top, int right, int bottom) const;
};

inline constexpr uint32_t kOutside = 0xFF000000u;

// The image, or nothing when the file is missing or not a whole PNG.
std::optional<Image> read_png(const std::filesystem::path& file);

}  // namespace tanrok::support
