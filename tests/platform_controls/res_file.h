// Reads resources out of a .res file for the UI tests, so the template readers are
// fed exactly the bytes the resource compiler writes.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tanrok::platform::ui::testing {

inline std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The data of the resource with ordinal type and ordinal name, or nullopt.
inline std::optional<std::vector<uint8_t>> find_resource(const std::vector<uint8_t>& res, uint16_t type,
                                                         uint16_t name) {
    auto dword = [&](std::size_t at) {
        return static_cast<uint32_t>(res[at] | (res[at + 1] << 8) | (res[at + 2] << 16) |
                                     (static_cast<uint32_t>(res[at + 3]) << 24));
    };
    auto word = [&](std::size_t at) { return static_cast<uint16_t>(res[at] | (res[at + 1] << 8)); };
    std::size_t at = 0;
    while (at + 16 <= res.size()) {
        uint32_t data_size = dword(at);
        uint32_t header_size = dword(at + 4);
        if (header_size < 16 || at + header_size + data_size > res.size()) return std::nullopt;
        bool ordinal_type = word(at + 8) == 0xFFFF;
        bool ordinal_name = ordinal_type && word(at + 12) == 0xFFFF;
        if (ordinal_name && word(at + 10) == type && word(at + 14) == name)
            return std::vector<uint8_t>(res.begin() + static_cast<long>(at + header_size),
                                        res.begin() + static_cast<long>(at + header_size + data_size));
        at += header_size + data_size;
        at = (at + 3) & ~static_cast<std::size_t>(3);
    }
    return std::nullopt;
}

inline std::vector<uint8_t> test_resource(uint16_t type, uint16_t name) {
    auto found = find_resource(read_file(UI_TEST_RES_PATH), type, name);
    return found ? *found : std::vector<uint8_t>{};
}

}  // namespace tanrok::platform::ui::testing
