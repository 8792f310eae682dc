// The score file built byte by byte from its layout, and read back field by field:
// a header word, six entries of a 4-byte time and a 10-unit UTF-16 name field, the
// level and the music words; little-endian, 154 bytes, no alignment.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tanrok::support {

using Bytes = std::vector<uint8_t>;

inline constexpr uint16_t kScoreHeader = 0xF025;
inline constexpr std::size_t kScoreFileSize = 154;
inline constexpr std::size_t kNameUnits = 10;
// Where the fields lie.
inline constexpr std::size_t kLevelOffset = 146;
inline constexpr std::size_t kMusicOffset = 150;
inline constexpr std::size_t entry_offset(int entry) { return 2 + 24 * static_cast<std::size_t>(entry); }

struct ScoreEntry {
    uint32_t seconds = 9999;
    std::array<char16_t, kNameUnits> name{};  // the whole field, tail included
};

// An entry whose field holds name (at most 10 units) and zero units behind it.
ScoreEntry entry(uint32_t seconds, std::u16string_view name);
// The name a field holds: its units up to the terminator, at most the first 9.
std::u16string name_of(const ScoreEntry& e);

struct ScoreImage {
    uint16_t header = kScoreHeader;
    std::array<ScoreEntry, 6> entries{entry(9999, u"nobody"), entry(9999, u"nobody"), entry(9999, u"nobody"),
                                      entry(9999, u"nobody"), entry(9999, u"nobody"), entry(9999, u"nobody")};
    int32_t level = 40012;
    int32_t music = 40013;

    Bytes bytes() const;
};

// The file of the header, the entries given (an entry not given is all zero) and
// the two settings words.
Bytes score_file(uint16_t header, const std::vector<std::pair<int32_t, std::u16string>>& entries, int32_t level,
                 int32_t music);
// The six entries: those given first, then 9999 "nobody".
std::vector<std::pair<int32_t, std::u16string>> with_nobody(std::vector<std::pair<int32_t, std::u16string>> given);

void put32(Bytes& bytes, std::size_t offset, uint32_t value);
int32_t get32(const Bytes& bytes, std::size_t offset);
// The name of entry (0..5) up to its terminator, at most 10 units.
std::u16string name_at(const Bytes& bytes, int entry);
// The bytes as upper-case hexadecimal digits, for comparisons that show where
// two files differ.
std::string hex(const Bytes& bytes);

// A file's bytes, or nothing when it cannot be opened.
std::optional<Bytes> read_file(const std::filesystem::path& file);
// Writes the bytes over the file, making its folder first.
void write_file(const std::filesystem::path& file, const Bytes& bytes);

}  // namespace tanrok::support
