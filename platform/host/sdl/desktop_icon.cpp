// PNG: the signature, then chunks (length, type, data, CRC-32 of type and data):
// IHDR first, the image data in one or more IDAT chunks (a zlib stream of every
// row behind its filter byte), IEND last. Ancillary chunks are passed over; an
// unknown critical chunk makes the image one this reader cannot show. The reader
// hands the image out a row at a time: into a surface, or straight into the X
// window's icon property.
#include "platform/host/sdl/desktop_icon.h"

#include <X11/Xatom.h>
#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

extern "C" const uint8_t tanrok_desktop_icon_begin[];
extern "C" const uint8_t tanrok_desktop_icon_end[];

namespace tanrok::host::sdl {
namespace {

uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Where the reader hands the image, a row at a time.
class PngRows {
public:
    virtual ~PngRows() = default;
    // The size, from the header, before any row.
    virtual void begin(int width, int height) = 0;
    // Row y (top first) as 0xAARRGGBB pixels, each row once, in order.
    virtual void row(int y, const uint32_t* argb) = 0;
};

uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// The image data, inflated a row at a time as the IDAT chunks arrive: each row is
// unfiltered against the one above (zeros above the first) and handed to the
// sink as pixels at once, so only two rows are held.
class RowReader {
public:
    RowReader(PngRows& sink, std::size_t width, std::size_t height, std::size_t bpp)
        : sink_(sink), height_(height), bpp_(bpp), stride_(bpp * width), current_(stride_ + 1),
          above_(stride_ + 1), pixels_(width) {
        ok_ = inflateInit(&stream_) == Z_OK;
    }
    ~RowReader() {
        if (ok_) inflateEnd(&stream_);
    }
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    bool feed(const uint8_t* data, std::size_t size) {
        if (!ok_ || size > UINT32_MAX) return false;
        stream_.next_in = const_cast<Bytef*>(data);
        stream_.avail_in = static_cast<uInt>(size);
        while (stream_.avail_in > 0) {
            if (ended_) return false;  // data behind the end of the stream
            // With every row in, only the stream's end may follow: a byte more
            // would be a row the header does not count.
            uint8_t spare = 0;
            const bool rows_left = row_ < height_;
            const std::size_t room = rows_left ? current_.size() - filled_ : 1;
            stream_.next_out = rows_left ? current_.data() + filled_ : &spare;
            stream_.avail_out = static_cast<uInt>(room);
            const int status = inflate(&stream_, Z_NO_FLUSH);
            const std::size_t got = room - stream_.avail_out;
            if (status == Z_STREAM_END) ended_ = true;
            else if (status != Z_OK) return false;
            if (!rows_left) {
                if (got > 0) return false;
                continue;
            }
            filled_ += got;
            if (filled_ == current_.size()) {
                if (!finish_row()) return false;
                filled_ = 0;
            }
        }
        return true;
    }
    bool complete() const { return ended_ && row_ == height_; }

private:
    bool finish_row() {
        uint8_t* cur = current_.data() + 1;
        const uint8_t* up = above_.data() + 1;
        const std::size_t n = stride_, bpp = bpp_;
        switch (current_[0]) {
        case 0: break;
        case 1:
            for (std::size_t i = bpp; i < n; ++i) cur[i] = static_cast<uint8_t>(cur[i] + cur[i - bpp]);
            break;
        case 2:
            for (std::size_t i = 0; i < n; ++i) cur[i] = static_cast<uint8_t>(cur[i] + up[i]);
            break;
        case 3:
            for (std::size_t i = 0; i < bpp; ++i) cur[i] = static_cast<uint8_t>(cur[i] + up[i] / 2);
            for (std::size_t i = bpp; i < n; ++i) cur[i] = static_cast<uint8_t>(cur[i] + (cur[i - bpp] + up[i]) / 2);
            break;
        case 4:
            for (std::size_t i = 0; i < bpp; ++i) cur[i] = static_cast<uint8_t>(cur[i] + up[i]);
            for (std::size_t i = bpp; i < n; ++i)
                cur[i] = static_cast<uint8_t>(cur[i] + paeth(cur[i - bpp], up[i], up[i - bpp]));
            break;
        default: return false;
        }
        uint32_t* out = pixels_.data();
        for (const uint8_t* p = cur; p < cur + n; p += bpp, ++out) {
            const uint32_t alpha = bpp == 4 ? p[3] : 0xFF;
            *out = (alpha << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        }
        sink_.row(static_cast<int>(row_), pixels_.data());
        current_.swap(above_);
        ++row_;
        return true;
    }

    PngRows& sink_;
    const std::size_t height_;
    const std::size_t bpp_;
    const std::size_t stride_;
    std::vector<uint8_t> current_, above_;  // the filter byte, then the row's samples
    std::vector<uint32_t> pixels_;          // the finished row
    z_stream stream_{};
    bool ok_ = false;
    bool ended_ = false;
    std::size_t row_ = 0;
    std::size_t filled_ = 0;
};

bool read(std::span<const uint8_t> png, PngRows& sink) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < sizeof(kSignature) || std::memcmp(png.data(), kSignature, sizeof(kSignature)) != 0)
        return false;
    std::size_t at = sizeof(kSignature);
    std::optional<RowReader> rows;
    bool data = false, data_ended = false;
    while (true) {
        if (png.size() - at < 12) return false;  // no IEND
        const uint32_t length = be32(png.data() + at);
        if (length > 0x7FFFFFFFu || length > png.size() - at - 12) return false;
        const uint8_t* type = png.data() + at + 4;
        const uint8_t* body = type + 4;
        if (be32(body + length) != crc32(0, type, 4 + length)) return false;
        at += 12 + std::size_t{length};
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (rows || length != 13) return false;
            const uint32_t w = be32(body), h = be32(body + 4);
            const uint8_t depth = body[8], colour = body[9];
            if (w == 0 || h == 0 || w > kMaxPngSide || h > kMaxPngSide || depth != 8 ||
                (colour != 2 && colour != 6) || body[10] != 0 || body[11] != 0 || body[12] != 0)
                return false;
            sink.begin(static_cast<int>(w), static_cast<int>(h));
            rows.emplace(sink, w, h, colour == 6 ? 4 : 3);
        } else if (!rows) {
            return false;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (data_ended || !rows->feed(body, length)) return false;
            data = true;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return data && rows->complete();
        } else {
            if (data) data_ended = true;  // the IDAT chunks follow each other
            if (std::memcmp(type, "PLTE", 4) != 0 && (type[0] & 0x20) == 0) return false;
        }
    }
}

// Into a surface of its own.
class SurfaceRows : public PngRows {
public:
    explicit SurfaceRows(platform::Surface& image) : image_(image) {}
    void begin(int width, int height) override {
        image_.width = width;
        image_.height = height;
        image_.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    }
    void row(int y, const uint32_t* argb) override {
        std::copy_n(argb, image_.width, image_.row(y));
    }

private:
    platform::Surface& image_;
};

// Into an _NET_WM_ICON property: the width, the height, then a CARDINAL per pixel,
// which Xlib takes as a long (128 KiB for 128 pixels). The values get pages of
// their own rather than a block from malloc: freeing a block that large raises
// malloc's threshold for mapping blocks apart, so later blocks of up to that size
// would come from the heap and keep more of it resident for the program's life
// (docs/performance.md).
class IconPropertyRows : public PngRows {
public:
    IconPropertyRows() = default;
    IconPropertyRows(const IconPropertyRows&) = delete;
    IconPropertyRows& operator=(const IconPropertyRows&) = delete;
    ~IconPropertyRows() override {
        if (values_ != nullptr) munmap(values_, count_ * sizeof(unsigned long));
    }
    void begin(int width, int height) override {
        width_ = width;
        const std::size_t count = 2 + static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        void* pages = mmap(nullptr, count * sizeof(unsigned long), PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED) return;
        values_ = static_cast<unsigned long*>(pages);
        count_ = count;
        values_[0] = static_cast<unsigned long>(width);
        values_[1] = static_cast<unsigned long>(height);
    }
    void row(int y, const uint32_t* argb) override {
        if (values_ != nullptr) std::copy_n(argb, width_, values_ + 2 + static_cast<std::ptrdiff_t>(y) * width_);
    }
    // Null when no pages could be had.
    const unsigned long* values() const { return values_; }
    std::size_t count() const { return count_; }

private:
    int width_ = 0;
    std::size_t count_ = 0;
    unsigned long* values_ = nullptr;
};

}  // namespace

bool decode_png(std::span<const uint8_t> png, platform::Surface& image) {
    image = platform::Surface{};
    SurfaceRows rows(image);
    if (read(png, rows)) return true;
    image = platform::Surface{};
    return false;
}

bool set_x11_icon(Display* display, ::Window window, std::span<const uint8_t> png) {
    IconPropertyRows rows;
    if (!read(png, rows)) return false;
    if (rows.values() == nullptr) return false;
    const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    XChangeProperty(display, window, icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(rows.values()), static_cast<int>(rows.count()));
    XFlush(display);
    return true;
}

std::span<const uint8_t> desktop_icon_png() {
    return {tanrok_desktop_icon_begin, static_cast<std::size_t>(tanrok_desktop_icon_end - tanrok_desktop_icon_begin)};
}

}  // namespace tanrok::host::sdl
