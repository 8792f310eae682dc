// Helpers of the hardening tests: a fresh data folder per test, the score file's
// states as bytes, an observer that counts message boxes and dialogs, and the run
// of one score operation with the file layer's faults installed.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/core/files.h"
#include "platform/core/internal.h"
#include "res/resource.h"
#include "scores/score_file.h"

namespace tanrok::hardening {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
// A file's state: its bytes, or nullopt when there is no file.
using FileState = std::optional<Bytes>;

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "tanrok-hardening-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        ::chmod(path_.c_str(), 0700);
        for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
            ::chmod(entry.path().c_str(), 0700);
        }
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline FileState read_state(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts a state on disk the way another program would: written beside, renamed over.
inline void put_state(const fs::path& file, const FileState& state) {
    std::error_code ignored;
    if (!state) {
        fs::remove(file, ignored);
        return;
    }
    const fs::path temp = file.string() + ".test-tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(state->data()), static_cast<std::streamsize>(state->size()));
    }
    fs::rename(temp, file);
}

inline void put32(Bytes& b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A whole score file. names[i] empty gives "nobody"; times 0 gives 9999.
inline Bytes score_file(int32_t level, int32_t music, std::vector<std::pair<int32_t, std::u16string>> entries = {}) {
    Bytes b(154, 0);
    b[0] = 0x25;
    b[1] = 0xF0;
    for (std::size_t e = 0; e < 6; ++e) {
        const std::size_t at = 2 + 24 * e;
        const int32_t seconds = e < entries.size() ? entries[e].first : 9999;
        const std::u16string name = e < entries.size() ? entries[e].second : u"nobody";
        put32(b, at, static_cast<uint32_t>(seconds));
        for (std::size_t i = 0; i < name.size() && i < 10; ++i) {
            b[at + 4 + 2 * i] = static_cast<uint8_t>(name[i]);
            b[at + 5 + 2 * i] = static_cast<uint8_t>(name[i] >> 8);
        }
    }
    put32(b, 146, static_cast<uint32_t>(level));
    put32(b, 150, static_cast<uint32_t>(music));
    return b;
}

inline std::string describe(const FileState& s) {
    if (!s) return "no file";
    std::string out = std::to_string(s->size()) + " bytes:";
    for (std::size_t i = 0; i < s->size(); ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", (*s)[i]);
        out += hex;
    }
    return out;
}

// Files in the folder other than the score file and its share lock, which stays
// by design; a leftover copy would be one of these.
inline std::vector<std::string> strays(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name != "Tanrokv1.hsc" && name != ".Tanrokv1.hsc.lock") out.push_back(name);
    }
    return out;
}

// Counts what the program shows; the score operations must show nothing when a
// file fails them.
class BoxCounter : public platform::Observer {
public:
    BoxCounter() { platform::set_observer(this); }
    ~BoxCounter() override { platform::set_observer(nullptr); }
    void on_sound(int, UINT) override {}
    void on_sound_stop() override {}
    void on_sleep(DWORD) override {}
    void on_box(std::u16string_view, std::u16string_view) override { ++boxes; }
    void on_dialog(std::u16string_view) override { ++boxes; }
    int boxes = 0;
};

enum class Op { Load, Save };

inline const char* op_name(Op op) { return op == Op::Load ? "LoadScoreFile" : "SaveScoreFile"; }

// The settings in force when a save runs: different from every file of the tests.
inline constexpr int32_t kSaveLevel = IDM_OPTION_EASY;
inline constexpr int32_t kSaveMusic = IDM_OPTION_BGM_OFF;

inline void run_op(Op op) {
    if (op == Op::Load) {
        g_difficultySetting = 0;
        g_bgmSetting = 0;
        LoadScoreFile();
    } else {
        g_difficultySetting = kSaveLevel;
        g_bgmSetting = kSaveMusic;
        SaveScoreFile();
    }
}

inline bool settings_valid() {
    return (g_difficultySetting == IDM_OPTION_EASY || g_difficultySetting == IDM_OPTION_NORMAL) &&
           (g_bgmSetting == IDM_OPTION_BGM_ON || g_bgmSetting == IDM_OPTION_BGM_OFF);
}

// A data folder of the test's own, with the score file at a known host path.
class DataFolder {
public:
    DataFolder() {
        platform::set_data_dir(dir_.path());
        platform::clear_file_faults();
    }
    ~DataFolder() { platform::clear_file_faults(); }
    const fs::path& root() const { return dir_.path(); }
    fs::path folder() const { return dir_.path() / "Windows"; }
    fs::path file() const { return folder() / "Tanrokv1.hsc"; }
    void put(const FileState& s) const { put_state(file(), s); }
    FileState state() const { return read_state(file()); }

    // What the operation leaves when nothing fails, from that state: run in a
    // folder of its own so this one is not touched.
    FileState intended(Op op, const FileState& from) const {
        DataFolder other;
        other.put(from);
        run_op(op);
        FileState result = other.state();
        platform::set_data_dir(dir_.path());
        return result;
    }

private:
    TempDir dir_;
};

}  // namespace tanrok::hardening
