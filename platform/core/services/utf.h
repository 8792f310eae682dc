// The one conversion between UTF-8 and UTF-16: the device speaks UTF-16, while
// host file names, script text, command lines, window titles and font names are
// UTF-8. A surrogate without its partner names no character: each caller says
// whether that refuses the text (a file name) or stands for U+FFFD (what is shown
// or logged).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tanrok::platform {

enum class LoneSurrogate {
    Refuse,   // the conversion fails
    Replace,  // the surrogate becomes U+FFFD
};

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point that starts at text[i], with i moved past it (one unit, or two
// for a surrogate pair). A surrogate without its partner comes back as itself,
// with lone set.
inline char32_t next_code_point(std::u16string_view text, std::size_t& i, bool& lone) {
    const char32_t unit = text[i++];
    if (unit >= 0xD800 && unit <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
        lone = false;
        return 0x10000 + ((unit - 0xD800) << 10) + (static_cast<char32_t>(text[i++]) - 0xDC00);
    }
    lone = unit >= 0xD800 && unit <= 0xDFFF;
    return unit;
}

// Calls fn with each code point of text in turn, U+FFFD for a lone surrogate.
// Allocates nothing.
template <typename Fn>
void for_each_code_point(std::u16string_view text, Fn&& fn) {
    for (std::size_t i = 0; i < text.size();) {
        bool lone = false;
        const char32_t cp = next_code_point(text, i, lone);
        fn(lone ? kReplacementCharacter : cp);
    }
}

// Appends in to out as UTF-8. With Refuse, a lone surrogate makes it false (out
// then holds what came before it); with Replace it is always true.
bool append_utf8(std::string& out, std::u16string_view in, LoneSurrogate lone);
// in as UTF-8, lone surrogates as U+FFFD.
std::string utf16_to_utf8(std::u16string_view in);

// False on malformed UTF-8 (an overlong form, an encoded surrogate, a value past
// U+10FFFF, a bad or missing continuation byte); out then holds what came before
// the fault.
bool utf8_to_utf16(std::string_view in, std::u16string& out);

// Appends one code point as UTF-8 to a fixed buffer without allocating; returns
// the new length, or len unchanged when it does not fit.
std::size_t put_utf8(char32_t cp, char* buffer, std::size_t len, std::size_t capacity);

}  // namespace tanrok::platform
