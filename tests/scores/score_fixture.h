// A fresh data folder for each test, and the score file's bytes read and written
// directly on the host, so the tests see exactly what the program leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game.h"
#include "scores/score_file.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/core/platform.h"

namespace tanrok::testing {

using Bytes = std::vector<uint8_t>;

// Each test gets its own folder under the system's temporary directory, which SetUp hands to the
// program as its data folder and TearDown deletes.
class ScoreFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path file_path() const { return dir_ / "Windows" / "Tanrokv1.hsc"; }
    bool file_exists() const { return std::filesystem::exists(file_path()); }
    Bytes read_file() const;
    void write_file(const Bytes& bytes) const;

    std::filesystem::path dir_;
};

inline void ScoreFileTest::SetUp() {
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string;
    // afterwards it holds the folder's real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "tanrok-scores-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    platform::set_data_dir(dir_);
    // These globals outlive a test, so they go back to 0 here; otherwise one test's settings would
    // carry into the next.
    g_difficultySetting = 0;
    g_bgmSetting = 0;
}

inline void ScoreFileTest::TearDown() {
    std::error_code ignored;
    // Gives the owner full rights again before the removal, since a folder left without write
    // permission could not be emptied. The error code keeps a missing folder from throwing.
    std::filesystem::permissions(dir_ / "Windows", std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(dir_, ignored);
}

// A file that is missing or cannot be opened reads as an empty vector, so tests that must tell it
// from an empty file use file_exists.
inline Bytes ScoreFileTest::read_file() const {
    std::ifstream in(file_path(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void ScoreFileTest::write_file(const Bytes& bytes) const {
    std::filesystem::create_directories(file_path().parent_path());
    std::ofstream out(file_path(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Stores the low byte first: 40012 (0x9C4C) becomes 4C 9C 00 00. The vector is not grown, so
// offset + 3 must already lie inside it.
inline void put32(Bytes& bytes, std::size_t offset, int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<uint8_t>(u >> (8 * i));
    }
}

inline int32_t get32(const Bytes& bytes, std::size_t offset) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) {
        u |= static_cast<uint32_t>(bytes[offset + static_cast<std::size_t>(i)]) << (8 * i);
    }
    return static_cast<int32_t>(u);
}

// Lays out 2 header bytes, six 24-byte entries and two 4-byte settings: 2 + 144 + 8 = 154. Entries
// past the sixth and name units past the tenth are dropped; whatever is not given stays zero.
inline Bytes file_bytes(uint16_t header, const std::vector<std::pair<int32_t, std::u16string>>& entries, int32_t level,
                 int32_t music) {
    Bytes bytes(154, 0);
    bytes[0] = static_cast<uint8_t>(header & 0xFF);
    bytes[1] = static_cast<uint8_t>(header >> 8);
    for (std::size_t i = 0; i < entries.size() && i < 6; ++i) {
        const std::size_t at = 2 + 24 * i;
        put32(bytes, at, entries[i].first);
        const std::u16string& name = entries[i].second;
        for (std::size_t u = 0; u < name.size() && u < 10; ++u) {
            bytes[at + 4 + 2 * u] = static_cast<uint8_t>(name[u] & 0xFF);
            bytes[at + 5 + 2 * u] = static_cast<uint8_t>(name[u] >> 8);
        }
    }
    put32(bytes, 146, level);
    put32(bytes, 150, music);
    return bytes;
}

inline Bytes new_file_bytes() {
    // Written out byte by byte as the format lays them down, not through the code.
    Bytes bytes = {0x25, 0xF0};
    for (int i = 0; i < 6; ++i) {
        // 0x270F is 9999, low byte first; six letters take 12 bytes and 8 zero bytes fill the
        // name's 20.
        const Bytes entry = {0x0F, 0x27, 0x00, 0x00, 'n', 0, 'o', 0, 'b', 0, 'o', 0, 'd', 0, 'y', 0,
                             0,    0,    0,    0,    0,   0, 0,   0};
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    const Bytes settings = {0x4C, 0x9C, 0x00, 0x00, 0x4D, 0x9C, 0x00, 0x00};
    bytes.insert(bytes.end(), settings.begin(), settings.end());
    return bytes;
}


}  // namespace tanrok::testing
