// PNG: the signature, then IHDR, IDAT and IEND chunks, each with its length and
// CRC-32; the image data is every row prefixed by filter type 0, deflated by zlib.
#include "platform/host/headless/png_writer.h"

#include <zlib.h>

#include <cstdio>

namespace tanrok::host::headless {
namespace {

// PNG numbers are big-endian: 800 is written as 00 00 03 20.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The length counts the data alone, while the CRC covers the type and the data; start marks where
// the type begins, after the length.
void chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<uint32_t>(crc));
}

}  // namespace

// An empty result means that zlib failed; write_png relies on this to leave the file untouched.
std::vector<uint8_t> encode_png(const uint32_t* pixels, int width, int height) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
    chunk(out, "IHDR", header);

    std::vector<uint8_t> raw;
    // Three bytes a pixel and one filter byte a row: 800 × 600 takes 600 × 2401 = 1440600 bytes.
    raw.reserve(static_cast<std::size_t>(height) * (static_cast<std::size_t>(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const uint32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            // Red, green, blue; the top byte of the pixel is dropped.
            raw.push_back(static_cast<uint8_t>(row[x] >> 16));
            raw.push_back(static_cast<uint8_t>(row[x] >> 8));
            raw.push_back(static_cast<uint8_t>(row[x]));
        }
    }
    // compressBound gives the worst case, so one call to compress2 has room enough. The call then
    // sets packed_size to the real length, to which the buffer is cut.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    packed.resize(packed_size);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

bool write_png(const std::filesystem::path& file, const uint32_t* pixels, int width, int height) {
    const std::vector<uint8_t> bytes = encode_png(pixels, width, height);
    if (bytes.empty()) return false;
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so that the file is closed after a short write too, and
    // its result counts because buffered bytes may fail to reach the disk only then.
    return std::fclose(f) == 0 && written;
}

}  // namespace tanrok::host::headless
