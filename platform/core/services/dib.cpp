// The DIB decoder behind LoadBitmapW, LoadImageW and the BMP loader of the tests and
// tools. It reads the bitmap headers by byte offset (resource images need not be
// aligned), checks every size against the bytes present before touching a pixel,
// and writes rows top first in the screen format.
#include "platform/core/services/dib.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tanrok::platform {
namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

// Reads a little-endian value byte by byte, so the position needs no alignment and the host's byte
// order does not matter. Nothing is checked here: the caller must have made sure that at + 1 lies
// inside b.
uint16_t read16(std::span<const uint8_t> b, std::size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
uint32_t read32(std::span<const uint8_t> b, std::size_t at) {
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// What the headers say, checked against the bytes of the DIB.
struct DibLayout {
    int width = 0;
    int height = 0;  // rows of the image described (for icons: colour image plus mask)
    bool top_down = false;
    int bits_per_pixel = 0;
    uint32_t masks[3] = {};  // red, green, blue, for 16 and 32 bits
    bool has_masks = false;
    // Entries are 0x00RRGGBB, already in the order of the screen format, so indexed pixels are
    // copied out without conversion.
    std::array<uint32_t, 256> palette{};
    int palette_size = 0;
    std::size_t bits_offset = 0;  // from the start of the DIB
    // Bytes from one row of the file to the next, padding included.
    std::size_t stride = 0;
};

// Parses the header and colour table. bits_offset_hint, when non-zero, is where the
// bits start (from a BMP file header) instead of right after the colour table.
bool parse_layout(std::span<const uint8_t> dib, std::size_t bits_offset_hint, DibLayout& out) {
    // Twelve bytes hold the size field and the whole of the smallest header, so the reads of the
    // 12-byte branch need no check of their own. On failure out may be partly filled; both callers
    // pass a local layout and drop it.
    if (dib.size() < 12) {
        return false;
    }
    const uint32_t header_size = read32(dib, 0);
    // Sides are held in 64 bits so that negating the lowest 32-bit height, and multiplying the two
    // sides, cannot overflow.
    int64_t width = 0;
    int64_t height = 0;
    uint32_t planes = 0;
    uint32_t bpp = 0;
    uint32_t compression = kBiRgb;
    uint32_t colours_used = 0;
    std::size_t entry_size = 4;
    // The 12-byte header has 16-bit sides, no compression or colour count, and colour table
    // entries of three bytes instead of four.
    if (header_size == 12) {
        width = read16(dib, 4);
        height = static_cast<int16_t>(read16(dib, 6));
        planes = read16(dib, 8);
        bpp = read16(dib, 10);
        entry_size = 3;
    } else if (header_size >= 40 && header_size <= 124) {
        if (dib.size() < header_size) {
            return false;
        }
        width = static_cast<int32_t>(read32(dib, 4));
        height = static_cast<int32_t>(read32(dib, 8));
        planes = read16(dib, 12);
        bpp = read16(dib, 14);
        compression = read32(dib, 16);
        colours_used = read32(dib, 32);
    } else {
        return false;
    }
    if (planes != 1) {
        return false;
    }
    // A negative height marks rows stored top first; from here on height is the plain row count
    // and the sign lives in top_down.
    const bool top_down = height < 0;
    if (top_down) {
        height = -height;
    }
    // The limits on height and area are doubled because an icon's height counts two images.
    // decode() applies the single limits afterwards, and decode_icon_image() halves the height.
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > 2 * kMaxBitmapSide ||
        width * height > 2 * kMaxBitmapPixels) {
        return false;
    }
    switch (bpp) {
        case 1:
        case 4:
        case 8:
        case 24:
            if (compression != kBiRgb) {
                return false;
            }
            break;
        case 16:
        case 32:
            if (compression != kBiRgb && compression != kBiBitfields) {
                return false;
            }
            break;
        default:
            return false;
    }

    std::size_t at = header_size;
    out.has_masks = false;
    if (compression == kBiBitfields) {
        // The masks follow a 40-byte header; later headers hold them inside.
        const std::size_t masks_at = header_size == 40 ? header_size : 40;
        if (dib.size() < masks_at + 12) {
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            out.masks[i] = read32(dib, masks_at + 4 * static_cast<std::size_t>(i));
        }
        out.has_masks = true;
        // Only masks placed after the header move the start of what follows; masks inside a longer
        // header are already counted in header_size.
        if (header_size == 40) {
            at += 12;
        }
    }

    out.palette_size = 0;
    if (bpp <= 8) {
        const uint32_t max_colours = 1u << bpp;
        uint32_t count = colours_used == 0 ? max_colours : colours_used;
        if (count > max_colours) {
            return false;
        }
        // The first test keeps the unsigned subtraction from wrapping. Dividing the bytes left by
        // the entry size then tells how many whole entries are present.
        if (dib.size() < at || (dib.size() - at) / entry_size < count) {
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const std::size_t e = at + i * entry_size;
            // Entries are stored blue, green, red; the fourth byte of a four-byte entry is
            // ignored.
            out.palette[i] = (static_cast<uint32_t>(dib[e + 2]) << 16) | (static_cast<uint32_t>(dib[e + 1]) << 8) |
                             dib[e];
        }
        out.palette_size = static_cast<int>(count);
        at += count * entry_size;
    } else if (colours_used != 0) {
        // A colour table for a true-colour image is only a hint for palette devices.
        const uint64_t skip = static_cast<uint64_t>(colours_used) * entry_size;
        // The product is taken in 64 bits since colours_used comes straight from the header and
        // times 4 could wrap in 32. The min keeps the subtraction from going below zero.
        if (skip > dib.size() - std::min<std::size_t>(at, dib.size())) {
            return false;
        }
        at += static_cast<std::size_t>(skip);
    }

    // A given offset replaces the computed one, so a gap between the colour table and the bits is
    // honoured. Whether it lies within the data is left to bits_present().
    if (bits_offset_hint != 0) {
        if (bits_offset_hint < header_size) {
            return false;
        }
        at = bits_offset_hint;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.top_down = top_down;
    out.bits_per_pixel = static_cast<int>(bpp);
    out.bits_offset = at;
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, so 16 bytes for 15 of pixels.
    out.stride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
    return true;
}

// Counts the zero bits below the mask's lowest set bit, 5 for 0x03E0. The test for zero ends the
// loop for an empty mask, which gives 0.
int mask_shift(uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

uint32_t scale_channel(uint32_t value, uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    const uint32_t max = mask >> mask_shift(mask);
    value = (value & mask) >> mask_shift(mask);
    // Stretches the channel to 0..255, rounding to nearest. With mask 0x7C00, max is 31 and a
    // field of 16 becomes (4080 + 15) / 31 = 132.
    return max == 0 ? 0 : (value * 255 + max / 2) / max;
}

// Decodes rows [0, rows) of the image at bits_offset into out (rows top first).
// For a bottom-up icon the colour image is the upper part of the file rows.
void decode_rows(std::span<const uint8_t> dib, const DibLayout& l, std::size_t bits_offset, int rows,
                 bool keep_alpha, uint32_t* out) {
    // Layouts without masks of their own get five bits a channel at 16 bits a pixel, and eight a
    // channel at 32. There are no bounds checks in this function: callers run bits_present() first
    // and size out for rows times width pixels.
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (l.bits_per_pixel == 32) {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
    }
    if (l.has_masks) {
        std::memcpy(masks, l.masks, sizeof masks);
    }
    // With the usual masks the low 24 bits already are the screen format, so the scaling of each
    // channel can be skipped.
    const bool plain32 = l.bits_per_pixel == 32 && masks[0] == 0x00FF0000 && masks[1] == 0x0000FF00 &&
                         masks[2] == 0x000000FF;
    for (int y = 0; y < rows; ++y) {
        // Bottom-up files store the last row first: with 16 rows, y = 0 reads file row 15.
        // Counting from rows, not from the layout's height, keeps an icon's flip within its colour
        // image.
        const int file_row = l.top_down ? y : rows - 1 - y;
        const uint8_t* src = dib.data() + bits_offset + static_cast<std::size_t>(file_row) * l.stride;
        uint32_t* dst = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(l.width);
        switch (l.bits_per_pixel) {
            case 1:
            case 4:
            case 8: {
                const int bpp = l.bits_per_pixel;
                const int per_byte = 8 / bpp;
                const uint32_t index_mask = (1u << bpp) - 1;
                for (int x = 0; x < l.width; ++x) {
                    const uint8_t byte = src[x / per_byte];
                    // The leftmost pixel sits in the highest bits of its byte. At 4 bits a pixel x
                    // = 0 shifts by 4 and x = 1 by 0; at 1 bit x = 3 shifts by 4.
                    const int shift = 8 - bpp * (x % per_byte + 1);
                    const uint32_t index = (byte >> shift) & index_mask;
                    // An index past the colour table has no colour; black is what
                    // a device shows for it.
                    dst[x] = static_cast<int>(index) < l.palette_size ? l.palette[index] : 0;
                }
                break;
            }
            case 24:
                for (int x = 0; x < l.width; ++x) {
                    const uint8_t* p = src + 3 * static_cast<std::size_t>(x);
                    dst[x] = (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
                }
                break;
            case 16:
                for (int x = 0; x < l.width; ++x) {
                    const uint32_t v = static_cast<uint32_t>(src[2 * x] | (src[2 * x + 1] << 8));
                    dst[x] = (scale_channel(v, masks[0]) << 16) | (scale_channel(v, masks[1]) << 8) |
                             scale_channel(v, masks[2]);
                }
                break;
            case 32:
                for (int x = 0; x < l.width; ++x) {
                    const uint8_t* p = src + 4 * static_cast<std::size_t>(x);
                    const uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
                    uint32_t rgb = plain32 ? (v & 0x00FFFFFF)
                                           : (scale_channel(v, masks[0]) << 16) | (scale_channel(v, masks[1]) << 8) |
                                                 scale_channel(v, masks[2]);
                    // Alpha is the raw top byte of the pixel, whatever the masks say; otherwise
                    // that byte stays zero.
                    if (keep_alpha) {
                        rgb |= v & 0xFF000000u;
                    }
                    dst[x] = rgb;
                }
                break;
            default:
                break;
        }
    }
}

bool bits_present(std::span<const uint8_t> dib, std::size_t offset, std::size_t stride, int rows) {
    // Must come first, or the subtraction below would wrap for an offset past the end. The last
    // row has to be there with its padding too.
    if (offset > dib.size()) {
        return false;
    }
    return static_cast<uint64_t>(stride) * static_cast<uint64_t>(rows) <= dib.size() - offset;
}

bool decode(std::span<const uint8_t> dib, std::size_t bits_offset_hint, Surface& out) {
    DibLayout l;
    if (!parse_layout(dib, bits_offset_hint, l)) {
        return false;
    }
    // parse_layout() let through twice these sizes for the sake of icons.
    if (l.height > kMaxBitmapSide || static_cast<int64_t>(l.width) * l.height > kMaxBitmapPixels) {
        return false;
    }
    if (!bits_present(dib, l.bits_offset, l.stride, l.height)) {
        return false;
    }
    // out is first touched here, after every check has passed, so a refused bitmap leaves it as it
    // was.
    out.width = l.width;
    out.height = l.height;
    out.pixels.resize(static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.height));
    decode_rows(dib, l, l.bits_offset, l.height, false, out.pixels.data());
    return true;
}

}  // namespace

bool decode_packed_dib(std::span<const uint8_t> dib, Surface& out) { return decode(dib, 0, out); }

bool decode_bmp_file(std::span<const uint8_t> file, Surface& out) {
    if (file.size() < 14 + 12 || file[0] != 'B' || file[1] != 'M') {
        return false;
    }
    // The offset counts from the start of the file but the DIB begins at byte 14, hence the
    // subtraction below: 54 becomes 40, right behind a 40-byte header. Since it is at least 26,
    // the hint is never 0, which would mean that none was given.
    const uint32_t bits_offset = read32(file, 10);
    if (bits_offset < 14 + 12 || bits_offset > file.size()) {
        return false;
    }
    return decode(file.subspan(14), bits_offset - 14, out);
}

bool decode_icon_image(std::span<const uint8_t> dib, Surface& argb) {
    DibLayout l;
    if (!parse_layout(dib, 0, l)) {
        return false;
    }
    // The header's height counts both the colour image and the mask below it.
    if (l.top_down || l.height % 2 != 0) {
        return false;
    }
    const int rows = l.height / 2;
    // The mask has one bit a pixel, padded like any row: 48 pixels need 6 bytes and take 8.
    const std::size_t mask_stride = ((static_cast<std::size_t>(l.width) + 31) / 32) * 4;
    if (!bits_present(dib, l.bits_offset, l.stride, rows)) {
        return false;
    }
    const std::size_t mask_offset = l.bits_offset + l.stride * static_cast<std::size_t>(rows);
    // Some 32-bit icons leave the mask out and rely on alpha alone.
    const bool has_mask = bits_present(dib, mask_offset, mask_stride, rows);
    // Below 32 bits the mask is the only source of transparency, so it cannot be missing.
    if (!has_mask && l.bits_per_pixel != 32) {
        return false;
    }
    Surface image;
    image.width = l.width;
    image.height = rows;
    image.pixels.resize(static_cast<std::size_t>(l.width) * static_cast<std::size_t>(rows));
    DibLayout colour = l;
    colour.height = rows;
    decode_rows(dib, colour, l.bits_offset, rows, l.bits_per_pixel == 32, image.pixels.data());

    // A 32-bit image whose alpha is zero everywhere is treated as having none; taken literally it
    // would be wholly invisible. The mask then decides, and without a mask every pixel becomes
    // opaque.
    bool any_alpha = false;
    if (l.bits_per_pixel == 32) {
        for (uint32_t p : image.pixels) {
            any_alpha |= (p >> 24) != 0;
        }
    }
    for (int y = 0; y < rows; ++y) {
        uint32_t* row = image.row(y);
        const uint8_t* mask = has_mask ? dib.data() + mask_offset + static_cast<std::size_t>(rows - 1 - y) * mask_stride
                                       : nullptr;
        for (int x = 0; x < l.width; ++x) {
            // Real alpha wins: the pixels stay as decoded and the mask is ignored.
            if (any_alpha) {
                continue;
            }
            // Mask bits run from the highest bit down, so x = 10 is bit 5 of byte 1. A set bit
            // gives alpha 0 but keeps the colour.
            const bool transparent = mask != nullptr && ((mask[x / 8] >> (7 - x % 8)) & 1) != 0;
            row[x] = (row[x] & 0x00FFFFFF) | (transparent ? 0u : 0xFF000000u);
        }
    }
    argb = std::move(image);
    return true;
}

}  // namespace tanrok::platform
