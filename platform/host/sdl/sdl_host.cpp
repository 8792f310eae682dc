// The SDL2 host: the host table that ties the desktop window (window.h), its input
// (input.h), the audio device and the fonts together, the ways the program is
// told to end (the end signals, the display going away), and the tanrok program's
// options.
#include "platform/host/sdl/sdl_host.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/core/platform.h"
#include "platform/host/common/fonts.h"
#include "platform/host/common/options.h"
#include "platform/host/sdl/audio.h"
#include "platform/host/sdl/end_signals.h"
#include "platform/host/sdl/input.h"
#include "platform/host/sdl/quiet_audio.h"
#include "platform/host/sdl/trace.h"
#include "platform/host/sdl/window.h"

#ifndef TANROK_VERSION
#define TANROK_VERSION "0.20"
#endif

namespace tanrok::host::sdl {
namespace {

// ---- The host -----------------------------------------------------------------------------------

class SdlHost : public Host {
public:
    SdlHost(Size screen, int scale, bool fullscreen) : window_(screen, scale, fullscreen), screen_(screen) {}
    ~SdlHost() override {
        audio_.reset();
        if (window_.display_gone()) {
            // Taking the window down would talk to a display that is not there.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            window_.destroy();
            SDL_Quit();
        }
    }

    bool open(std::string& error) {
        if (!start_video(error)) return false;
        // fontconfig reads its configuration on a thread while the window and the
        // program are made; the first text waits for it. Started only now: once a
        // process has a second thread, the C library locks every character read
        // from a stream, and the display's set-up reads its keyboard compose table
        // a character at a time (about 10 ms more on the main thread).
        fonts_.prepare_in_background();
        if (!window_.open(error)) return false;
        input_.start();
        start_ = SDL_GetTicks64();
        return true;
    }

    Size screen_size() const override { return screen_; }
    uint32_t* screen_target(int& pitch) override { return window_.screen_target(pitch); }
    void present(const uint32_t* pixels, const Rect* changed, int count) override {
        window_.present(pixels, changed, count);
    }

    bool wait_event(uint64_t deadline_ms, Event& event) override {
        if (window_.take_lost(event)) return true;
        while (true) {
            if ((end_signal_arrived() || window_.display_gone()) && !end_reported_) {
                end_reported_ = true;
                event = Event{};
                event.type = EventType::End;
                return true;
            }
            if (!window_.display_gone()) {
                if (input_.poll(event)) return true;
                if (window_.display_gone()) continue;  // it went while the queue was read: End first
            }
            const uint64_t now = now_ms();
            if (deadline_ms <= now) return false;
            if (!input_.wait(deadline_ms == UINT64_MAX ? UINT64_MAX : deadline_ms - now)) return false;
        }
    }

    uint64_t now_ms() override { return SDL_GetTicks64() - start_; }
    void sleep_ms(uint32_t ms) override { SDL_Delay(ms); }
    // The sound device opens when the first sound is played: a game with its
    // music off holds no device (about 1 MiB) until then. Asked once only, so a
    // machine without one is not asked at every sound.
    AudioSink* audio() override {
        if (!audio_asked_) {
            audio_asked_ = true;
            audio_ = SdlAudio::open();
            if (audio_ == nullptr) report_no_sound();
        }
        return audio_.get();
    }
    bool font_metrics(const FontRequest& font, FontMetrics& metrics) override { return fonts_.metrics(font, metrics); }
    bool rasterize_text(const FontRequest& font, std::u16string_view text, TextMask& mask) override {
        return fonts_.rasterize(font, text, mask);
    }
    void set_title(std::u16string_view title) override { window_.set_title(title); }
    void set_icon(const uint32_t* pixels, int width, int height) override { window_.set_icon(pixels, width, height); }

private:
    SdlWindow window_;
    SdlInput input_{window_};
    Size screen_;
    bool end_reported_ = false;  // EventType::End went to the core
    std::unique_ptr<SdlAudio> audio_;
    bool audio_asked_ = false;
    FontRenderer fonts_;
    uint64_t start_ = 0;
};

// ---- Options ------------------------------------------------------------------------------------

constexpr std::string_view kUsage =
    "usage: tanrok [--data-dir DIR] [--screen WxH] [--scale fit|N] [--fullscreen]\n"
    "              [--random zero|count|list:V,V,...] [--help] [--version] [ARGS...]\n"
    "  --data-dir DIR  keep the score file under DIR (default $TANROK_DATA_DIR,\n"
    "                  $XDG_DATA_HOME/tanrok or ~/.local/share/tanrok)\n"
    "  --screen WxH    the device screen in pixels (default 800x600)\n"
    "  --scale fit|N   fit the screen to the window at any size (the default), or show each\n"
    "                  screen pixel as N x N desktop pixels\n"
    "  --fullscreen    start fullscreen (F11 or Alt+Enter toggles it)\n"
    "  --random ...    substitute the random source: always 0, 0, 1, 2, ..., or the listed values in turn\n"
    "keys: Ctrl+N new game, Ctrl+Z undo, H hint, Ctrl+H high scores, Ctrl+Q quit, F1 about\n"
    "      (while no box or menu is open); F11 or Alt+Enter fullscreen; F10 or Alt the menu\n";

constexpr OptionName kOptions[] = {
    {"--help", OptionKind::Help},         {"--version", OptionKind::Version}, {"--data-dir", OptionKind::Folder},
    {"--screen", OptionKind::Screen},     {"--scale", OptionKind::ScaleOrFit}, {"--fullscreen", OptionKind::Flag},
    {"--random", OptionKind::Random},
};

constexpr CommandLineRules kRules{
    .program = "tanrok",
    .usage = kUsage,
    .version = "tanrok " TANROK_VERSION,
    .options = kOptions,
    .show_refused_value = true,
    .lone_dashes_are_argument = true,
};

}  // namespace

int run_sdl(int argc, char** argv, platform::WinMainFn win_main, std::span<const unsigned char> resources,
            std::span<const platform::Shortcut> shortcuts) {
    CommandLine line;
    if (const std::optional<int> status = parse_command_line(kRules, argc, argv, line)) return *status;
    platform::StartOptions start;
    start.resources = resources;
    start.shortcuts = shortcuts;
    start.data_dir = line.options.data_dir;
    start.random = line.options.random;
    std::string passed_on;
    for (const std::string_view argument : line.arguments) {
        if (!passed_on.empty()) passed_on += ' ';
        passed_on += argument;
    }
    platform::utf8_to_utf16(passed_on, start.command_line);
    open_trace_from_environment();

    EndSignals end_signals;
    SdlHost host(line.options.screen, line.options.scale, line.options.fullscreen);
    std::string error;
    if (!host.open(error)) {
        std::fprintf(stderr, "tanrok: %s\n", error.c_str());
        return 1;
    }
    platform::attach_host(&host);
    const int code = platform::start_program(start, win_main);
    platform::reset_platform();
    return code;
}

}  // namespace tanrok::host::sdl
