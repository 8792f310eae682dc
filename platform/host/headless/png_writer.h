// A small PNG encoder for screenshots: 8-bit RGB, one IDAT, zlib at default level.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tanrok::host::headless {

// pixels: width × height, 0x00RRGGBB, row by row.
std::vector<uint8_t> encode_png(const uint32_t* pixels, int width, int height);
bool write_png(const std::filesystem::path& file, const uint32_t* pixels, int width, int height);

}  // namespace tanrok::host::headless
