// Readers for the committed art files, written against the file formats alone so
// the checks do not lean on the platform's own loaders: a 4-bit bitmap decoded to
// palette indices, RIFF chunks, little-endian fields.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace res_files {

using Bytes = std::vector<std::uint8_t>;

inline std::string source_path(const std::string& relative) {
  const char* root = std::getenv("TANROK_SOURCE_DIR");
  return std::string(root ? root : ".") + "/" + relative;
}

inline Bytes read_file(const std::string& relative) {
  std::ifstream in(source_path(relative), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::uint32_t le16(const Bytes& b, std::size_t at) {
  return at + 2 <= b.size() ? std::uint32_t(b[at] | (b[at + 1] << 8)) : 0xFFFFFFFFu;
}

inline std::uint32_t le32(const Bytes& b, std::size_t at) {
  if (at + 4 > b.size()) return 0xFFFFFFFFu;
  return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) |
         (std::uint32_t(b[at + 2]) << 16) | (std::uint32_t(b[at + 3]) << 24);
}

inline std::int32_t le32s(const Bytes& b, std::size_t at) {
  return static_cast<std::int32_t>(le32(b, at));
}

inline std::string tag(const Bytes& b, std::size_t at) {
  return at + 4 <= b.size() ? std::string(b.begin() + long(at), b.begin() + long(at) + 4) : "";
}

// Colour indices of the standard 16-colour palette.
enum Colour : std::uint8_t {
  kBlack, kDarkRed, kDarkGreen, kOlive, kNavy, kPurple, kTeal, kSilver,
  kGrey, kRed, kLime, kYellow, kBlue, kMagenta, kCyan, kWhite,
};

struct Rgb {
  std::uint8_t r, g, b;
};

inline constexpr std::array<Rgb, 16> kStandardPalette{{
    {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0},
    {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
    {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};

// A decoded 4-bit bitmap: palette indices, top row first.
struct Sheet {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// Decodes the pixel rows of a bottom-up, uncompressed 4-bit DIB whose rows start
// at `bits`. Empty when the rows do not fit in the file.
inline std::optional<Sheet> decode_4bpp(const Bytes& b, std::size_t bits, int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const std::size_t stride = ((std::size_t(width) * 4 + 31) / 32) * 4;
  if (bits + stride * std::size_t(height) > b.size()) return std::nullopt;
  Sheet s{width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height))};
  for (int y = 0; y < height; ++y) {
    const std::size_t row = bits + stride * std::size_t(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t byte = b[row + std::size_t(x) / 2];
      s.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
          (x % 2 == 0) ? std::uint8_t(byte >> 4) : std::uint8_t(byte & 0x0F);
    }
  }
  return s;
}

// Reads a whole .bmp file into palette indices; empty when its headers are not
// those of a bottom-up uncompressed 4-bit bitmap.
inline std::optional<Sheet> load_sheet(const std::string& relative) {
  const Bytes b = read_file(relative);
  if (b.size() < 54 || tag(b, 0).substr(0, 2) != "BM" || le32(b, 14) != 40) return std::nullopt;
  if (le16(b, 28) != 4 || le32(b, 30) != 0 || le32s(b, 22) <= 0) return std::nullopt;
  return decode_4bpp(b, le32(b, 10), le32s(b, 18), le32s(b, 22));
}

// The chunks of a RIFF file after its 12-byte header: id, offset of the body, size.
struct Chunk {
  std::string id;
  std::size_t body;
  std::uint32_t size;
};

inline std::vector<Chunk> riff_chunks(const Bytes& b) {
  std::vector<Chunk> out;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::uint32_t size = le32(b, at + 4);
    out.push_back({tag(b, at), at + 8, size});
    at += 8 + std::size_t(size) + (size % 2);
  }
  return out;
}

}  // namespace res_files
