// A bounds-checked reader over the little-endian bytes of a resource template
// (menu and dialog templates as the resource compiler writes them). Every read
// past the end fails the reader instead of touching memory it was not given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tanrok::platform::ui {

class TemplateReader {
public:
    explicit TemplateReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    std::size_t offset() const { return offset_; }
    std::size_t remaining() const { return ok_ ? bytes_.size() - offset_ : 0; }

    uint8_t byte() {
        if (!need(1)) return 0;
        return bytes_[offset_++];
    }
    uint16_t word() {
        if (!need(2)) return 0;
        uint16_t v = static_cast<uint16_t>(bytes_[offset_] | (bytes_[offset_ + 1] << 8));
        offset_ += 2;
        return v;
    }
    uint32_t dword() {
        uint32_t lo = word();
        uint32_t hi = word();
        return lo | (hi << 16);
    }
    int16_t short_value() { return static_cast<int16_t>(word()); }

    // A NUL-terminated UTF-16 string; the terminator is consumed.
    std::u16string string() {
        std::u16string s;
        for (;;) {
            char16_t c = static_cast<char16_t>(word());
            if (!ok_ || c == 0) break;
            s.push_back(c);
        }
        return s;
    }

    // Templates align their parts on 2 or 4 bytes from the template's start; a
    // pad that would run past the end leaves the reader at the end, so only a
    // further read fails.
    void align(std::size_t to) {
        if (!ok_) return;
        std::size_t pad = (to - offset_ % to) % to;
        offset_ = bytes_.size() - offset_ < pad ? bytes_.size() : offset_ + pad;
    }
    void skip(std::size_t n) {
        if (need(n)) offset_ += n;
    }

private:
    bool need(std::size_t n) {
        if (!ok_ || bytes_.size() - offset_ < n) {
            ok_ = false;
            return false;
        }
        return true;
    }

    std::span<const uint8_t> bytes_;
    std::size_t offset_ = 0;
    bool ok_ = true;
};

}  // namespace tanrok::platform::ui
