// The score file's load and save on arbitrary file bytes and lengths, through the
// real score operations and the real file layer on a temporary data folder, and the
// high-score table's text of whatever entries the file holds. The
// first input byte picks the sequence and the settings in force at the save; the
// rest is the file. After each operation the settings and the file on disk are
// compared with what the format says they must be, byte by byte.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/core/platform.h"
#include "res/resource.h"
#include "scores/high_scores.h"
#include "scores/score_file.h"

namespace fs = std::filesystem;

namespace {

fs::path g_dir;
std::string g_file;

void remove_dir() {
    std::error_code ignored;
    fs::remove_all(g_dir, ignored);
}

void put_file(const uint8_t* data, std::size_t size) {
    const int fd = ::open(g_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    ::close(fd);
}

std::vector<uint8_t> get_file() {
    std::vector<uint8_t> bytes;
    const int fd = ::open(g_file.c_str(), O_RDONLY);
    if (fd < 0) {
        std::abort();  // the file existed before and no operation may lose it
    }
    uint8_t buffer[512];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

int32_t word_at(const std::vector<uint8_t>& bytes, std::size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | bytes[at + static_cast<std::size_t>(i)];
    return static_cast<int32_t>(v);
}

// The settings a load must produce from these bytes: a word wholly in the file and
// valid is kept, anything else becomes its default, each by itself.
void expect_loaded(const std::vector<uint8_t>& file) {
    const int32_t level = file.size() >= 150 ? word_at(file, 146) : 0;
    const int32_t music = file.size() >= 154 ? word_at(file, 150) : 0;
    const int32_t want_level = level == IDM_OPTION_EASY || level == IDM_OPTION_NORMAL ? level : IDM_OPTION_NORMAL;
    const int32_t want_music = music == IDM_OPTION_BGM_ON || music == IDM_OPTION_BGM_OFF ? music : IDM_OPTION_BGM_ON;
    if (g_difficultySetting != want_level || g_bgmSetting != want_music) {
        std::abort();
    }
}

// The file a save must leave: the header constant, each entry as it was when it
// lay wholly in the file and 9999 "nobody" when it did not, the two settings in
// force, and every byte behind offset 153 as it was.
std::vector<uint8_t> expected_save(const std::vector<uint8_t>& before, int32_t level, int32_t music) {
    std::vector<uint8_t> out(std::max<std::size_t>(before.size(), 154), 0);
    out[0] = 0x25;
    out[1] = 0xF0;
    for (std::size_t e = 0; e < 6; ++e) {
        const std::size_t at = 2 + 24 * e;
        if (before.size() >= at + 24) {
            std::memcpy(&out[at], &before[at], 24);
        } else {
            const uint8_t unfilled[24] = {0x0F, 0x27, 0, 0, 'n', 0, 'o', 0, 'b', 0, 'o', 0, 'd', 0, 'y', 0};
            std::memcpy(&out[at], unfilled, 24);
        }
    }
    for (int i = 0; i < 4; ++i) {
        out[146 + static_cast<std::size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(level) >> (8 * i));
        out[150 + static_cast<std::size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(music) >> (8 * i));
    }
    for (std::size_t i = 154; i < before.size(); ++i) out[i] = before[i];
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A memory file system where there is one: the atomic replace syncs every
    // save, which a disk makes a thousand times slower than the code under test.
    std::string pattern = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/tanrok-score-fuzz-XXXXXX"
                                                          : "/tmp/tanrok-score-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    g_dir = pattern;
    tanrok::platform::set_data_dir(g_dir);
    g_file = (g_dir / "Windows" / "Tanrokv1.hsc").string();
    std::atexit(remove_dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 + 1024) {
        return 0;
    }
    const uint8_t choice = data[0];
    const std::vector<uint8_t> file(data + 1, data + size);
    put_file(file.data(), file.size());

    // The table text of the file's six entries, whatever they hold, fits the 256
    // units of its buffer (on the heap at exactly that size) with its terminator.
    if (file.size() >= 2 + sizeof(ScoreEntry) * SCORE_ENTRIES) {
        auto entries = std::make_unique<ScoreEntry[]>(SCORE_ENTRIES);
        std::memcpy(entries.get(), file.data() + 2, sizeof(ScoreEntry) * SCORE_ENTRIES);
        auto text = std::make_unique<WCHAR[]>(TABLE_TEXT_UNITS);
        scores::format_table(*reinterpret_cast<WCHAR(*)[TABLE_TEXT_UNITS]>(text.get()), entries.get());
        int length = 0;
        while (length < TABLE_TEXT_UNITS && text[static_cast<std::size_t>(length)] != 0) ++length;
        if (length == TABLE_TEXT_UNITS) std::abort();
    }

    g_difficultySetting = 0;
    g_bgmSetting = 0;
    if ((choice & 1) == 0) {
        LoadScoreFile();
        expect_loaded(file);
        if (get_file() != file) {
            std::abort();  // a load that found the file never writes it
        }
    }
    if (choice & 2) {
        // The settings in force: from the load, or set by the menu commands (any of
        // the four identifiers; an odd value stands for a stray one, written as is).
        static constexpr int32_t kSettings[] = {IDM_OPTION_EASY, IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON,
                                                IDM_OPTION_BGM_OFF};
        if (choice & 4) {
            g_difficultySetting = kSettings[(choice >> 3) & 3];
            g_bgmSetting = kSettings[(choice >> 5) & 3];
        }
        const int32_t level = g_difficultySetting;
        const int32_t music = g_bgmSetting;
        SaveScoreFile();
        if (get_file() != expected_save(file, level, music)) {
            std::abort();
        }
        if ((choice & 0x80) != 0) {
            // A second load reads back exactly what the save wrote.
            LoadScoreFile();
            expect_loaded(expected_save(file, level, music));
        }
    }
    return 0;
}
