// A fresh data folder for each test, and the score file's bytes read and written
// directly on the host, so the tests see exactly what the program leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/core/platform.h"
#include "scores/score_file.h"
#include "tests/support/score_file.h"
#include "tests/support/temp_dir.h"

namespace tanrok::testing {

using support::Bytes;
using support::get32;

class ScoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::set_data_dir(dir_);
        g_difficultySetting = 0;
        g_bgmSetting = 0;
    }

    std::filesystem::path file_path() const { return dir_ / "Windows" / "Tanrokv1.hsc"; }
    bool file_exists() const { return std::filesystem::exists(file_path()); }
    Bytes read_file() const { return support::read_file(file_path()).value_or(Bytes{}); }
    void write_file(const Bytes& bytes) const { support::write_file(file_path(), bytes); }

    support::TempDir temp_{"scores"};
    const std::filesystem::path dir_ = temp_.path();
};

inline void put32(Bytes& bytes, std::size_t offset, int32_t value) {
    support::put32(bytes, offset, static_cast<uint32_t>(value));
}

inline Bytes file_bytes(uint16_t header, const std::vector<std::pair<int32_t, std::u16string>>& entries, int32_t level,
                        int32_t music) {
    return support::score_file(header, entries, level, music);
}
inline Bytes new_file_bytes() {
    // Written out byte by byte as the format lays them down, not through the code.
    Bytes bytes = {0x25, 0xF0};
    for (int i = 0; i < 6; ++i) {
        const Bytes entry = {0x0F, 0x27, 0x00, 0x00, 'n', 0, 'o', 0, 'b', 0, 'o', 0, 'd', 0, 'y', 0,
                             0,    0,    0,    0,    0,   0, 0,   0};
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    const Bytes settings = {0x4C, 0x9C, 0x00, 0x00, 0x4D, 0x9C, 0x00, 0x00};
    bytes.insert(bytes.end(), settings.begin(), settings.end());
    return bytes;
}


}  // namespace tanrok::testing
