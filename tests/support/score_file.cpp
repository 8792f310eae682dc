/*
 * Builds score files in memory, picks fields out of raw bytes and moves whole files to and from
 * disk. score_file fills a ScoreImage, whose bytes() lays the fields out one by one, so struct
 * padding and host byte order never reach the file. put32, get32 and name_at work on the finished
 * bytes at given offsets instead.
 */
#include "tests/support/score_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace tanrok::support {

ScoreEntry entry(uint32_t seconds, std::u16string_view name) {
    ScoreEntry e;
    e.seconds = seconds;
    // A longer name is cut at 10 units; one of exactly 10 fills the field and leaves no
    // terminator.
    std::copy_n(name.begin(), std::min(name.size(), kNameUnits), e.name.begin());
    return e;
}

std::u16string name_of(const ScoreEntry& e) {
    std::u16string out;
    // The tenth unit is never read, whereas name_at reads all ten.
    for (std::size_t i = 0; i < kNameUnits - 1 && e.name[i] != 0; ++i) {
        out += e.name[i];
    }
    return out;
}

Bytes ScoreImage::bytes() const {
    Bytes out;
    out.reserve(kScoreFileSize);
    auto put = [&out](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            // Low byte first: 0xF025 goes out as 25 F0. The whole adds up to 2 + 6 * (4 + 20) + 4
            // + 4 = 154 bytes.
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
        }
    };
    put(header, 2);
    for (const ScoreEntry& e : entries) {
        put(e.seconds, 4);
        for (char16_t unit : e.name) {
            put(unit, 2);
        }
    }
    put(static_cast<uint32_t>(level), 4);
    put(static_cast<uint32_t>(music), 4);
    return out;
}

Bytes score_file(uint16_t header, const std::vector<std::pair<int32_t, std::u16string>>& entries, int32_t level,
                 int32_t music) {
    ScoreImage image;
    image.header = header;
    image.level = level;
    image.music = music;
    for (std::size_t i = 0; i < image.entries.size(); ++i) {
        // The explicit zero is needed because a default ScoreEntry has 9999 seconds. Entries given
        // beyond the sixth are dropped.
        image.entries[i] = i < entries.size() ? entry(static_cast<uint32_t>(entries[i].first), entries[i].second)
                                              : ScoreEntry{0, {}};
    }
    return image.bytes();
}

std::vector<std::pair<int32_t, std::u16string>> with_nobody(std::vector<std::pair<int32_t, std::u16string>> given) {
    // Also cuts a longer list down to six.
    given.resize(6, {9999, u"nobody"});
    return given;
}

// Overwrites in place without growing bytes, so offset + 4 must not exceed its size.
void put32(Bytes& bytes, std::size_t offset, uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

int32_t get32(const Bytes& bytes, std::size_t offset) {
    uint32_t u = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        u |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    }
    return static_cast<int32_t>(u);
}

std::u16string name_at(const Bytes& bytes, int entry) {
    std::u16string name;
    // The name follows the 4-byte time: for entry 1 it starts at 2 + 24 + 4 = 30.
    const std::size_t at = entry_offset(entry) + 4;
    for (std::size_t u = 0; u < kNameUnits; ++u) {
        const auto unit = static_cast<char16_t>(bytes[at + 2 * u] | (bytes[at + 2 * u + 1] << 8));
        if (unit == 0) {
            break;
        }
        name.push_back(unit);
    }
    return name;
}

std::string hex(const Bytes& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::optional<Bytes> read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // An empty file gives an empty Bytes, distinct from the nullopt of one that cannot be opened.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& file, const Bytes& bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tanrok::support
