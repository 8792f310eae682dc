// The SDL2 host: options, the desktop window with its renderer and streaming
// texture, event translation into the platform's events, the audio device, and
// the trace lines that the program's measurements read (TANROK_TRACE_FD).
#include "platform/host/sdl/sdl_host.h"

#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/internal.h"
#include "platform/core/window_manager.h"
#include "platform/host/common/fonts.h"
#include "platform/host/common/utf.h"

#ifndef TANROK_VERSION
#define TANROK_VERSION "0.20"
#endif

namespace tanrok::host::sdl {
namespace {

// ---- Trace lines: "<what> <CLOCK_MONOTONIC ns>\n" in one write(2) ------------------------

int g_trace_fd = -1;

void trace(const char* what) {
    if (g_trace_fd < 0) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ns = static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
    char line[64];
    std::size_t length = std::strlen(what);
    std::memcpy(line, what, length);
    line[length++] = ' ';
    const auto r = std::to_chars(line + length, line + sizeof(line) - 1, ns);
    length = static_cast<std::size_t>(r.ptr - line);
    line[length++] = '\n';
    const ssize_t written = write(g_trace_fd, line, length);
    (void)written;
}

// ---- Audio ----------------------------------------------------------------------------------

class SdlAudio : public AudioSink {
public:
    static SdlAudio* open() {
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &SdlAudio::callback;
        auto* sink = new SdlAudio;
        want.userdata = sink;
        SDL_AudioSpec have{};
        sink->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (sink->device_ == 0) {
            delete sink;
            return nullptr;
        }
        sink->rate_ = have.freq;
        sink->channels_ = have.channels;
        SDL_PauseAudioDevice(sink->device_, 0);
        return sink;
    }
    ~SdlAudio() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
    }
    int sample_rate() const override { return rate_; }
    int channels() const override { return channels_; }
    void set_source(AudioSource* source) override {
        lock();
        source_ = source;
        unlock();
    }
    void lock() override { SDL_LockAudioDevice(device_); }
    void unlock() override { SDL_UnlockAudioDevice(device_); }

private:
    static void SDLCALL callback(void* self, Uint8* stream, int bytes) {
        auto* sink = static_cast<SdlAudio*>(self);
        const int frames = bytes / (2 * sink->channels_);
        if (sink->source_ != nullptr) sink->source_->render(reinterpret_cast<int16_t*>(stream), frames);
        else std::memset(stream, 0, static_cast<std::size_t>(bytes));
    }
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 44100;
    int channels_ = 2;
    AudioSource* source_ = nullptr;
};

// ---- Keys -----------------------------------------------------------------------------------

int virtual_key(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<int>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<int>('0' + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return 0x70 + static_cast<int>(k - SDLK_F1);
    switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    default: return 0;
    }
}

uint32_t modifiers_of(Uint16 mod) {
    uint32_t m = 0;
    if (mod & KMOD_SHIFT) m |= kModShift;
    if (mod & KMOD_CTRL) m |= kModControl;
    if (mod & KMOD_ALT) m |= kModAlt;
    return m;
}

// ---- The host -----------------------------------------------------------------------------------

class SdlHost : public Host {
public:
    SdlHost(Size screen, int scale) : screen_(screen), scale_(scale) {}
    ~SdlHost() override {
        delete audio_;
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    bool open(std::string& error) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour
        SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot open the display: ") + SDL_GetError();
            return false;
        }
        if (scale_ == 0) {
            // The largest whole factor that fits the desktop's usable area.
            SDL_Rect usable{0, 0, screen_.width, screen_.height};
            if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, screen_.width, screen_.height};
            scale_ = std::max(1, std::min(usable.w / screen_.width, usable.h / screen_.height));
        }
        window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen_.width * scale_,
                                   screen_.height * scale_, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_ == nullptr) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        SDL_SetWindowMinimumSize(window_, std::min(screen_.width, 160), std::min(screen_.height, 120));
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        texture_ = renderer_ ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                                 screen_.width, screen_.height)
                             : nullptr;
        if (texture_ == nullptr) {
            error = std::string("cannot draw in the window: ") + SDL_GetError();
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) audio_ = SdlAudio::open();
        SDL_StartTextInput();
        start_ = SDL_GetTicks64();
        return true;
    }

    Size screen_size() const override { return screen_; }

    void present(const uint32_t* pixels) override {
        // The texture keeps the image for later redraws (a resize, an expose), so
        // the screen image goes straight into it without a copy of our own.
        SDL_UpdateTexture(texture_, nullptr, pixels, screen_.width * 4);
        render();
    }

    bool wait_event(uint64_t deadline_ms, Event& event) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (translate(e, event)) return true;
        }
        while (true) {
            const uint64_t now = now_ms();
            if (deadline_ms <= now) return false;
            const uint64_t wait = deadline_ms == UINT64_MAX ? UINT64_MAX : deadline_ms - now;
            const int got = wait >= static_cast<uint64_t>(INT_MAX) ? SDL_WaitEvent(&e)
                                                                    : SDL_WaitEventTimeout(&e, static_cast<int>(wait));
            if (!got) {
                if (deadline_ms == UINT64_MAX) return false;  // SDL failed: let the loop look again
                continue;
            }
            if (translate(e, event)) return true;
        }
    }

    uint64_t now_ms() override { return SDL_GetTicks64() - start_; }
    void sleep_ms(uint32_t ms) override { SDL_Delay(ms); }
    AudioSink* audio() override { return audio_; }
    bool font_metrics(const FontRequest& font, FontMetrics& metrics) override { return fonts_.metrics(font, metrics); }
    bool rasterize_text(const FontRequest& font, std::u16string_view text, TextMask& mask) override {
        return fonts_.rasterize(font, text, mask);
    }
    void set_title(std::u16string_view title) override {
        SDL_SetWindowTitle(window_, utf16_to_utf8(title).c_str());
    }
    void set_icon(const uint32_t* pixels, int width, int height) override {
        if (pixels == nullptr || width <= 0 || height <= 0) return;
        icon_.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon_.data(), width, height, 32, width * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        if (s == nullptr) return;
        SDL_SetWindowIcon(window_, s);
        SDL_FreeSurface(s);
    }

private:
    // Where the screen image lands in the window's drawable: the largest whole
    // factor that fits (at least 1), centred, the rest black.
    SDL_Rect placement() {
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        const int factor = std::max(1, std::min(w / screen_.width, h / screen_.height));
        return SDL_Rect{(w - screen_.width * factor) / 2, (h - screen_.height * factor) / 2, screen_.width * factor,
                        screen_.height * factor};
    }

    void render() {
        const SDL_Rect to = placement();
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &to);
        SDL_RenderPresent(renderer_);
        trace("present");
    }

    // Window points → drawable pixels → screen pixels.
    void map_mouse(int wx, int wy, Event& event) {
        int ww = 1;
        int wh = 1;
        int ow = 1;
        int oh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        const SDL_Rect to = placement();
        const int factor = std::max(1, to.w / screen_.width);
        const long px = static_cast<long>(wx) * ow / std::max(1, ww);
        const long py = static_cast<long>(wy) * oh / std::max(1, wh);
        auto floor_div = [](long a, long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
        event.x = static_cast<int>(floor_div(px - to.x, factor));
        event.y = static_cast<int>(floor_div(py - to.y, factor));
    }

    bool translate(const SDL_Event& e, Event& event) {
        event = Event{};
        switch (e.type) {
        case SDL_QUIT:
            event.type = EventType::Close;
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                event.type = EventType::Close;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                render();
            return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            event.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
            map_mouse(e.button.x, e.button.y, event);
            event.modifiers = modifiers_of(static_cast<Uint16>(SDL_GetModState()));
            if (event.type == EventType::MouseDown) trace("input");
            return true;
        case SDL_MOUSEMOTION:
            event.type = EventType::MouseMove;
            map_mouse(e.motion.x, e.motion.y, event);
            event.modifiers = modifiers_of(static_cast<Uint16>(SDL_GetModState()));
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int vk = virtual_key(e.key.keysym.sym);
            if (vk == 0) return false;
            event.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
            event.key = vk;
            event.modifiers = modifiers_of(e.key.keysym.mod);
            return true;
        }
        case SDL_TEXTINPUT: {
            std::u16string units;
            utf8_to_utf16(e.text.text, units);
            if (units.empty()) return false;
            event.type = EventType::Text;
            event.text_length = static_cast<int>(std::min<std::size_t>(units.size(), std::size(event.text)));
            std::copy_n(units.data(), event.text_length, event.text);
            return true;
        }
        default:
            return false;
        }
    }

    Size screen_;
    int scale_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::vector<uint32_t> icon_;
    SdlAudio* audio_ = nullptr;
    FontRenderer fonts_;
    uint64_t start_ = 0;
};

// ---- Options ------------------------------------------------------------------------------------

constexpr const char* kUsage =
    "usage: tanrok [--data-dir DIR] [--screen WxH] [--scale N] [--random zero|count|list:V,V,...]\n"
    "              [--help] [--version] [ARGS...]\n"
    "  --data-dir DIR  keep the score file under DIR (default $TANROK_DATA_DIR,\n"
    "                  $XDG_DATA_HOME/tanrok or ~/.local/share/tanrok)\n"
    "  --screen WxH    the device screen in pixels (default 800x600)\n"
    "  --scale N       show each screen pixel as N x N desktop pixels (default: the largest that fits)\n"
    "  --random ...    substitute the random source: always 0, 0, 1, 2, ..., or the listed values in turn\n";

int usage_error(const std::string& message) {
    std::fprintf(stderr, "tanrok: %s\n%s", message.c_str(), kUsage);
    return 2;
}

}  // namespace

int run_sdl(int argc, char** argv, WinMainFn win_main) {
    StartOptions start;
    Size screen{800, 600};
    int scale = 0;
    std::string passed_on;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool option = arg.size() > 2 && arg.starts_with("--");
        std::string_view name = arg;
        std::string_view value;
        bool inline_value = false;
        if (option && arg.find('=') != std::string_view::npos) {
            name = arg.substr(0, arg.find('='));
            value = arg.substr(arg.find('=') + 1);
            inline_value = true;
        }
        auto take_value = [&]() {
            if (inline_value) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        if (!option) {
            if (!passed_on.empty()) passed_on += ' ';
            passed_on += arg;
        } else if (name == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (name == "--version") {
            std::printf("tanrok %s\n", TANROK_VERSION);
            return 0;
        } else if (name == "--data-dir") {
            if (!take_value() || value.empty()) return usage_error("--data-dir needs a folder");
            start.data_dir = std::filesystem::path(std::string(value));
        } else if (name == "--screen") {
            if (!take_value() || !parse_screen(value, screen))
                return usage_error("--screen needs WxH, two whole numbers above 0 such as 800x600, not '" +
                                   std::string(value) + "'");
        } else if (name == "--scale") {
            int n = 0;
            const bool parsed = take_value() && !value.empty() &&
                                std::from_chars(value.data(), value.data() + value.size(), n).ptr ==
                                    value.data() + value.size();
            if (!parsed || n < 1 || n > 16)
                return usage_error("--scale needs a whole number from 1 to 16, not '" + std::string(value) + "'");
            scale = n;
        } else if (name == "--random") {
            if (!take_value() || !valid_random_option(value))
                return usage_error("--random needs zero, count or list:V,V,... with 32-bit values, not '" +
                                   std::string(value) + "'");
            start.random = std::string(value);
        } else {
            return usage_error("unknown option " + std::string(name));
        }
    }
    utf8_to_utf16(passed_on, start.command_line);

    if (const char* fd = std::getenv("TANROK_TRACE_FD"); fd != nullptr && *fd != '\0') {
        int value = -1;
        const std::string_view text(fd);
        if (std::from_chars(text.data(), text.data() + text.size(), value).ptr == text.data() + text.size())
            g_trace_fd = value;
    }

    SdlHost host(screen, scale);
    std::string error;
    if (!host.open(error)) {
        std::fprintf(stderr, "tanrok: %s\n", error.c_str());
        return 1;
    }
    platform::attach_host(&host);
    const int code = start_program(start, win_main);
    platform::reset_window_manager();
    platform::reset_sound();
    return code;
}

}  // namespace tanrok::host::sdl
