// The one UTF-8 ↔ UTF-16 conversion (utf.h).
#include "platform/core/services/utf.h"

namespace tanrok::platform {

// Converts text between the two encodings one code point at a time, strictly when decoding UTF-8
// and by the caller's chosen policy when decoding UTF-16. The UTF-8 decoder clears its output,
// then checks each sequence in full before writing its units. The other direction is layered:
// utf16_to_utf8 calls append_utf8, which takes code points from next_code_point and has put_utf8
// encode them. No state is kept between calls.
bool utf8_to_utf16(std::string_view in, std::u16string& out) {
    out.clear();
    std::size_t i = 0;
    while (i < in.size()) {
        const auto b = static_cast<unsigned char>(in[i]);
        char32_t cp;
        int extra;
        if (b < 0x80) { cp = b; extra = 0; }
        else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; extra = 1; }
        else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; extra = 2; }
        else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; extra = 3; }
        else return false;
        // The continuation bytes must lie inside the input before they are read: a three-byte lead
        // at index 4 of 6 bytes needs index 6 and fails here.
        if (i + static_cast<std::size_t>(extra) >= in.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(in[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        // Splits into a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give
        // 0xD83D and whose low ten bits 0x200 give 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

std::size_t put_utf8(char32_t cp, char* buffer, std::size_t len, std::size_t capacity) {
    char bytes[4];
    std::size_t n;
    if (cp < 0x80) { bytes[0] = static_cast<char>(cp); n = 1; }
    else if (cp < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
        bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 2;
    } else if (cp < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
        bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 3;
    } else {
        bytes[0] = static_cast<char>(0xF0 | (cp >> 18));
        bytes[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        bytes[3] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 4;
    }
    // A sequence is stored whole or not at all: with len 6 and capacity 8, three bytes would end
    // at 9, so the buffer stays untouched.
    if (len + n > capacity) return len;
    for (std::size_t k = 0; k < n; ++k) buffer[len + k] = bytes[k];
    return len + n;
}

bool append_utf8(std::string& out, std::u16string_view in, LoneSurrogate lone) {
    for (std::size_t i = 0; i < in.size();) {
        bool unpaired = false;
        // The call itself moves i, which is why the loop header has no step.
        char32_t cp = next_code_point(in, i, unpaired);
        if (unpaired) {
            if (lone == LoneSurrogate::Refuse) return false;
            cp = kReplacementCharacter;
        }
        char bytes[4];
        const std::size_t n = put_utf8(cp, bytes, 0, sizeof(bytes));
        out.append(bytes, n);
    }
    return true;
}

std::string utf16_to_utf8(std::u16string_view in) {
    std::string out;
    append_utf8(out, in, LoneSurrogate::Replace);
    return out;
}

}  // namespace tanrok::platform
