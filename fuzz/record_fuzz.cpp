// The record check and the High Score table on arbitrary score-file bytes, with
// an arbitrary cleared time, level, typed name and answer, through the real score
// operations, the real name dialog and message boxes on the headless host and the
// real file layer on a temporary data folder. The file the record leaves is
// compared byte by byte with what the table's rules say it must hold, and the
// table text is formatted into a buffer of exactly its documented size.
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
#include "globals/globals.h"
#include "platform/core/platform.h"
#include "platform/host/headless/headless_host.h"
#include "res/embedded_resources.h"
#include "res/resource.h"
#include "scores/high_scores.h"
#include "scores/score_file.h"

namespace fs = std::filesystem;
namespace platform = tanrok::platform;
using tanrok::host::Event;
using tanrok::host::EventType;
using tanrok::host::headless::HeadlessHost;

namespace {

using Bytes = std::vector<uint8_t>;

fs::path g_dir;
std::string g_file;
HeadlessHost* g_host = nullptr;

// What the run showed, and what the idle handler is to do next.
struct Session : platform::Observer {
    int boxes = 0;
    int dialogs = 0;
    bool typed = false;
    std::u16string name;   // typed into the name dialog
    bool press_ok = true;  // OK or Cancel in the dialog
    void on_sound(int, UINT) override {}
    void on_sound_stop() override {}
    void on_sleep(DWORD) override {}
    void on_box(std::u16string_view, std::u16string_view) override { ++boxes; }
    void on_dialog(std::u16string_view) override {
        ++dialogs;
        typed = false;
    }
};
Session g_session;

// The program waits for input: type the name into an open dialog, then answer.
void on_idle(HeadlessHost& host, uint64_t deadline) {
    if (platform::open_boxes() == 0) {
        host.advance_to(std::min<uint64_t>(host.now_ms() + 10, deadline));
        return;
    }
    if (g_session.dialogs > 0 && !g_session.typed) {
        g_session.typed = true;
        std::u16string_view rest = g_session.name;
        while (!rest.empty()) {
            Event e;
            e.type = EventType::Text;
            const std::size_t n = std::min(rest.size(), std::size(e.text));
            std::copy_n(rest.data(), n, e.text);
            e.text_length = static_cast<int>(n);
            host.push_event(e);
            rest.remove_prefix(n);
        }
        if (!rest.empty() || host.has_events()) return;
    }
    if (!platform::answer_box(g_session.press_ok ? "ok" : "cancel") && !platform::answer_box("ok")) {
        std::abort();  // an open box with no button to press
    }
}

void remove_dir() {
    std::error_code ignored;
    fs::remove_all(g_dir, ignored);
}

void put_file(const Bytes& bytes) {
    const int fd = ::open(g_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
}

Bytes get_file() {
    Bytes bytes;
    const int fd = ::open(g_file.c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    uint8_t buffer[512];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    ::close(fd);
    return bytes;
}

uint32_t u32(const Bytes& b, std::size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(b[at + 3]) << 24;
}

// A name copied as the table copies it: up to and including its terminator, the
// units behind it left as they were; nine units and a terminator when the source
// has none in its ten.
void copy_units(uint16_t* dest, const uint16_t* source) {
    int i = 0;
    for (; i < 9 && source[i] != 0; ++i) dest[i] = source[i];
    dest[i] = 0;
}

// The file a record must leave, from the file before it, the time, the level and
// the name the dialog gave; empty when the record writes nothing.
Bytes expected_record(const Bytes& before, uint32_t t, bool easy, const uint16_t* player) {
    uint32_t seconds[6];
    uint16_t names[6][10];
    for (std::size_t e = 0; e < 6; ++e) {
        const std::size_t at = 2 + 24 * e;
        if (before.size() >= at + 24) {
            seconds[e] = u32(before, at);
            for (std::size_t i = 0; i < 10; ++i) names[e][i] = static_cast<uint16_t>(before[at + 4 + 2 * i] | before[at + 5 + 2 * i] << 8);
        } else {
            seconds[e] = 9999;
            const char16_t nobody[10] = u"nobody";
            for (std::size_t i = 0; i < 10; ++i) names[e][i] = nobody[i];
        }
    }
    const int first = easy ? 0 : 3;
    int slot = -1;
    for (int i = first; i < first + 3; ++i) {
        if (seconds[i] > t) {
            slot = i;
            break;
        }
    }
    if (slot < 0) return {};
    for (int i = first + 2; i > slot; --i) {
        seconds[i] = seconds[i - 1];
        copy_units(names[i], names[i - 1]);
    }
    seconds[slot] = t;
    copy_units(names[slot], player);
    Bytes out(std::max<std::size_t>(before.size(), 154), 0);
    out[0] = 0x25;
    out[1] = 0xF0;
    for (std::size_t e = 0; e < 6; ++e) {
        const std::size_t at = 2 + 24 * e;
        for (int k = 0; k < 4; ++k) out[at + static_cast<std::size_t>(k)] = static_cast<uint8_t>(seconds[e] >> (8 * k));
        for (std::size_t i = 0; i < 10; ++i) {
            out[at + 4 + 2 * i] = static_cast<uint8_t>(names[e][i]);
            out[at + 5 + 2 * i] = static_cast<uint8_t>(names[e][i] >> 8);
        }
    }
    // The settings words go back as they were; one the file did not hold wholly,
    // as its default.
    const uint32_t level = before.size() >= 150 ? u32(before, 146) : IDM_OPTION_NORMAL;
    const uint32_t music = before.size() >= 154 ? u32(before, 150) : IDM_OPTION_BGM_ON;
    for (int k = 0; k < 4; ++k) {
        out[146 + static_cast<std::size_t>(k)] = static_cast<uint8_t>(level >> (8 * k));
        out[150 + static_cast<std::size_t>(k)] = static_cast<uint8_t>(music >> (8 * k));
    }
    for (std::size_t i = 154; i < before.size(); ++i) out[i] = before[i];
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/tanrok-record-fuzz-XXXXXX"
                                                          : "/tmp/tanrok-record-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    g_dir = pattern;
    std::atexit(remove_dir);
    platform::reset_platform();
    // A small screen that still holds the dialog and the table's box: every wait
    // composes the whole screen, and at 800 x 600 that composition, instrumented
    // for coverage, would be most of the time.
    g_host = new HeadlessHost(tanrok::host::Size{320, 240});
    g_host->set_idle_handler(on_idle);
    platform::attach_host(g_host);
    platform::set_observer(&g_session);
    platform::set_module_resources(tanrok::embedded_resources());
    platform::set_data_dir(g_dir);
    g_file = (g_dir / "Windows" / "Tanrokv1.hsc").string();
    g_instance = platform::module_instance();
    g_difficultySetting = IDM_OPTION_NORMAL;
    g_bgmSetting = IDM_OPTION_BGM_OFF;
    g_game = new Game(g_instance, nullptr, nullptr);
    return 0;
}

// Input: 4 bytes of time, a byte of choices, a byte giving the name's length in
// units, the name (2 bytes a unit), 20 bytes of the name the run already holds, then
// the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6 || size > 2048) return 0;
    std::size_t at = 0;
    const uint32_t t = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                       static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
    const uint8_t choice = data[4];
    const std::size_t name_units = data[5] % 24;
    at = 6;
    std::u16string name;
    for (std::size_t i = 0; i < name_units && at + 1 < size; ++i, at += 2) {
        char16_t c = static_cast<char16_t>(data[at] | data[at + 1] << 8);
        if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF)) c = u'?';
        name.push_back(c);
    }
    WCHAR previous[PLAYER_NAME_UNITS] = {};
    for (int i = 0; i < PLAYER_NAME_UNITS - 1 && at + 1 < size; ++i, at += 2) {
        previous[i] = static_cast<WCHAR>(data[at] | data[at + 1] << 8);
    }
    const Bytes file(data + std::min(at, size), data + size);
    put_file(file);

    g_session.boxes = 0;
    g_session.dialogs = 0;
    g_session.name = name;
    g_session.press_ok = (choice & 2) == 0;
    g_difficultySetting = choice & 1 ? IDM_OPTION_EASY : IDM_OPTION_NORMAL;
    std::memcpy(g_playerName, previous, sizeof previous);
    g_game->elapsedSeconds = static_cast<int32_t>(t);

    RecordHighScore(nullptr);
    if (g_playerName[PLAYER_NAME_UNITS - 1] != 0) {
        bool terminated = false;
        for (WCHAR unit : g_playerName) terminated = terminated || unit == 0;
        if (!terminated) std::abort();  // the dialog never leaves the name unterminated
    }
    const Bytes want = expected_record(file, t, choice & 1, reinterpret_cast<const uint16_t*>(g_playerName));
    const Bytes now = get_file();
    if (want.empty()) {
        // No better time: only the congratulation box, the file untouched.
        if (now != file || g_session.dialogs != 0 || g_session.boxes != 1) std::abort();
    } else if (now != want || g_session.dialogs != 1 || g_session.boxes != 1) {
        std::abort();
    }
    if (choice & 4) {
        ShowHighScores();
        if (get_file() != now) std::abort();  // the table never writes
    }

    return 0;
}
