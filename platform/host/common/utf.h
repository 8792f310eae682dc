// UTF-8 ↔ UTF-16 conversion for the hosts: script text and command lines come in
// as UTF-8, the device speaks UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace tanrok::host {

// False on malformed UTF-8 (the output then holds what came before the fault).
bool utf8_to_utf16(std::string_view in, std::u16string& out);
// Unpaired surrogates become U+FFFD.
std::string utf16_to_utf8(std::u16string_view in);

// Appends one code point as UTF-8 to a fixed buffer without allocating; returns
// the new length, or len unchanged when it does not fit.
std::size_t put_utf8(char32_t cp, char* buffer, std::size_t len, std::size_t capacity);

}  // namespace tanrok::host
