// Helpers of the device-service tests: a fresh temporary folder per test, writers of
// small BMP, WAVE and icon files built from the pixels and samples a test chooses,
// and a windres run that compiles a test's own resource script.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace tanrok::test {

class TempDir {
public:
    TempDir() {
        // mkdtemp rewrites the six X's in place, so the pattern must be a writable string; path_
        // takes it once the name is final. If the call fails, the constructor throws and the
        // destructor does not run, so there is no folder to remove.
        std::string pattern = (std::filesystem::temp_directory_path() / "tanrok-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        // A test may have taken rights away inside the folder, and remove_all cannot empty a
        // directory it may not list or write. The root gets its owner rights back first, because
        // listing it needs them. The loop then reaches each directory entry before the iterator
        // descends into it, so the rights are there in time.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(path_, ignored);
    }
    // Two copies would hold the same path, and the first to be destroyed would delete the folder
    // under the other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A file that cannot be opened gives an empty vector, the same as an empty file. The stream-buffer
// iterators take the raw bytes, whitespace included.
inline std::vector<uint8_t> read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Low byte first, and bits above the sixteenth are dropped: 0x12345 is written as 45 23.
inline void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// The low half goes first, so 0x00AA5500 becomes 00 55 AA 00.
inline void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
// The tag must have four characters, padded with a space where the name is shorter, as in "fmt ";
// the terminating zero is not written.
inline void put_tag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

// Rounds a row up to whole 32-bit words. Five pixels at 24 bits are 120 bits; (120 + 31) / 32
// gives 4 words, so 16 bytes, of which the last one is padding.
inline std::size_t dib_stride(int width, int bits) { return ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4; }

// Packs rows (top first) of indices or colours into DIB rows at `bits` a pixel.
inline void put_rows(std::vector<uint8_t>& b, int width, int height, int bits, bool top_down,
                     const std::vector<uint32_t>& pixels) {
    const std::size_t stride = dib_stride(width, bits);
    for (int i = 0; i < height; ++i) {
        // The source rows are top first, so a bottom-up image of height 3 takes them in the order
        // 2, 1, 0.
        const int y = top_down ? i : height - 1 - i;
        // A fresh zeroed row each time: the packing below ORs into its bytes, and the padding up
        // to the stride stays zero.
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < width; ++x) {
            const uint32_t v = pixels[static_cast<std::size_t>(y) * width + x];
            if (bits == 24) {
                // The low byte comes first, so a 0x00RRGGBB value is stored as blue, green, red.
                row[3 * x] = static_cast<uint8_t>(v);
                row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
                row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
            } else {
                // For 1, 2, 4 or 8 bits, the leftmost pixel takes the highest bits. At 4 bits, x =
                // 0 is shifted by 4 and x = 1 by 0. An index must fit its bits, or it spills into
                // the pixel to its left.
                const int per_byte = 8 / bits;
                const int shift = 8 - bits * (x % per_byte + 1);
                row[x / per_byte] |= static_cast<uint8_t>(v << shift);
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
}

inline std::vector<uint8_t> make_dib(int width, int height, int bits, bool top_down,
                                     const std::vector<uint32_t>& palette, const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> b;
    put32(b, 40);
    put32(b, static_cast<uint32_t>(width));
    // A negative height in the header marks rows stored top first; the image size below uses the
    // positive one.
    put32(b, static_cast<uint32_t>(top_down ? -height : height));
    put16(b, 1);
    put16(b, static_cast<uint32_t>(bits));
    put32(b, 0);
    put32(b, static_cast<uint32_t>(dib_stride(width, bits) * height));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, bits <= 8 ? static_cast<uint32_t>(palette.size()) : 0);
    put32(b, 0);
    if (bits <= 8) {
        for (uint32_t c : palette) {
            put32(b, c & 0xFFFFFF);  // blue, green, red, reserved
        }
    }
    put_rows(b, width, height, bits, top_down, pixels);
    return b;
}

// Puts the 14-byte file header before a DIB. Bit depth and colour count are read back from the
// DIB's own fields, so it must start with a complete 40-byte header such as make_dib writes.
inline std::vector<uint8_t> make_bmp_file(const std::vector<uint8_t>& dib) {
    std::vector<uint8_t> b;
    put16(b, 'B' | ('M' << 8));
    put32(b, static_cast<uint32_t>(14 + dib.size()));
    put32(b, 0);
    const uint32_t header = dib[0] | (dib[1] << 8);
    const uint32_t bits = dib[14] | (dib[15] << 8);
    const uint32_t colours = dib[32] | (dib[33] << 8);
    // A colour count of 0 stands for the full table of the bit depth. With 16 colours at 4 bits
    // the table is 64 bytes, and the pixels start at 14 + 40 + 64 = 118.
    const uint32_t table = bits <= 8 ? (colours == 0 ? (1u << bits) : colours) * 4 : 0;
    put32(b, 14 + header + table);
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

inline std::vector<uint8_t> make_wave(int rate, int channels, int bits, const std::vector<int>& samples,
                                      bool extra_chunk = false) {
    // The body is built first because the RIFF size in front needs its length. That size counts
    // from "WAVE" on, without the eight bytes of the tag and the size itself.
    std::vector<uint8_t> body;
    put_tag(body, "WAVE");
    put_tag(body, "fmt ");
    put32(body, 16);
    put16(body, 1);
    put16(body, static_cast<uint32_t>(channels));
    put32(body, static_cast<uint32_t>(rate));
    // Bytes a second, then bytes a frame: 22050 Hz, two channels and 16 bits give 88200 and 4.
    put32(body, static_cast<uint32_t>(rate * channels * bits / 8));
    put16(body, static_cast<uint32_t>(channels * bits / 8));
    put16(body, static_cast<uint32_t>(bits));
    if (extra_chunk) {
        put_tag(body, "LIST");
        put32(body, 3);
        body.insert(body.end(), {'a', 'b', 'c', 0});  // three bytes and the pad byte
    }
    put_tag(body, "data");
    const std::size_t bytes = samples.size() * static_cast<std::size_t>(bits / 8);
    put32(body, static_cast<uint32_t>(bytes));
    for (int s : samples) {
        if (bits == 8) {
            // Eight-bit samples are unsigned in WAVE, 0 to 255 with silence at 128; 16-bit ones
            // are signed, so -2 is written as FE FF.
            body.push_back(static_cast<uint8_t>(s));
        } else {
            put16(body, static_cast<uint16_t>(static_cast<int16_t>(s)));
        }
    }
    // Chunks start at even offsets. The pad byte is left out of the data chunk's size but counts
    // in the RIFF size.
    if (bytes % 2 != 0) {
        body.push_back(0);
    }
    std::vector<uint8_t> b;
    put_tag(b, "RIFF");
    put32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A .ico file of square 4-bit images: each image's pixels are palette indices,
// mask 1 where transparent.
struct IconImage {
    int size = 16;
    std::vector<uint32_t> palette;  // 16 colours
    std::vector<uint32_t> pixels;   // size × size indices, rows top first
    std::vector<uint8_t> mask;      // size × size, 1 = transparent
};

// The images are built before the directory, since each entry states its image's length and
// offset.
inline std::vector<uint8_t> make_ico(const std::vector<IconImage>& images) {
    std::vector<std::vector<uint8_t>> dibs;
    for (const IconImage& image : images) {
        const int n = image.size;
        std::vector<uint8_t> d;
        put32(d, 40);
        put32(d, static_cast<uint32_t>(n));
        // The height covers the colour rows and the mask rows below them, hence twice the size.
        put32(d, static_cast<uint32_t>(2 * n));
        put16(d, 1);
        put16(d, 4);
        put32(d, 0);
        put32(d, static_cast<uint32_t>((dib_stride(n, 4) + dib_stride(n, 1)) * n));
        put32(d, 0);
        put32(d, 0);
        put32(d, 16);
        put32(d, 0);
        for (int i = 0; i < 16; ++i) {
            // A short palette is filled up with black and a long one cut, so the table has the 16
            // entries the header announces.
            put32(d, i < static_cast<int>(image.palette.size()) ? image.palette[i] & 0xFFFFFF : 0);
        }
        put_rows(d, n, n, 4, false, image.pixels);
        std::vector<uint32_t> mask(image.mask.begin(), image.mask.end());
        put_rows(d, n, n, 1, false, mask);
        dibs.push_back(std::move(d));
    }
    std::vector<uint8_t> b;
    put16(b, 0);
    put16(b, 1);
    put16(b, static_cast<uint32_t>(images.size()));
    // The first image follows the 6-byte header and one 16-byte entry per image. With two images
    // of size 16 it starts at 38; being 40 + 64 + 192 = 296 bytes long, it puts the second at 334.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // The size field is one byte, and the format uses 0 for 256.
        b.push_back(static_cast<uint8_t>(images[i].size == 256 ? 0 : images[i].size));
        b.push_back(static_cast<uint8_t>(images[i].size == 256 ? 0 : images[i].size));
        b.push_back(16);
        b.push_back(0);
        put16(b, 1);
        put16(b, 4);
        put32(b, static_cast<uint32_t>(dibs[i].size()));
        put32(b, offset);
        offset += static_cast<uint32_t>(dibs[i].size());
    }
    for (const auto& d : dibs) {
        b.insert(b.end(), d.begin(), d.end());
    }
    return b;
}

// Runs windres inside the folder, so relative file names in the script are found there. The
// folder's path stands between single quotes and must not contain one. An empty result means that
// the compiler failed.
inline std::vector<uint8_t> compile_rc(const std::filesystem::path& dir, const std::string& script) {
    const auto rc = dir / "test.rc";
    const auto res = dir / "test.res";
    {
        // The inner block closes the stream, so the script is on disk before windres reads it.
        std::ofstream out(rc);
        out << script;
    }
    const std::string command = std::string("cd '") + dir.string() + "' && " + TANROK_WINDRES +
                                " --preprocessor=cpp --preprocessor-arg=-xc -O res -i test.rc -o test.res";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    return read_bytes(res);
}

}  // namespace tanrok::test
