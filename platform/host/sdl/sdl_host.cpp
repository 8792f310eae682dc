// The SDL2 host: options, the desktop window and its window surface (the screen
// image scaled by a whole factor and letterboxed into it, only where it changed),
// event translation into the platform's events, the audio device, the ways the
// program is told to end (SIGTERM, SIGINT, SIGHUP, the display going away), and
// the trace lines that the program's measurements read (TANROK_TRACE_FD).
#include "platform/host/sdl/sdl_host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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

#include "platform/core/platform.h"
#include "platform/host/common/fonts.h"
#include "platform/host/common/options.h"
#include "platform/host/sdl/desktop_icon.h"
#include "platform/host/sdl/surface_image.h"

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

// ---- The end signals -----------------------------------------------------------------------
// SIGTERM, SIGINT and SIGHUP (a logout, a service manager, Ctrl+C) ask the program
// to end the way its close box does, so the settings are written. The handler
// only notes the signal and writes a byte to a pipe that the event wait watches;
// a second signal of the same kind ends the process at once (SA_RESETHAND).

volatile sig_atomic_t g_end_signal = 0;
int g_end_pipe[2] = {-1, -1};

void on_end_signal(int signal_number) {
    const int saved = errno;
    g_end_signal = signal_number;
    if (g_end_pipe[1] >= 0) {
        const char byte = 1;
        const ssize_t written = write(g_end_pipe[1], &byte, 1);
        (void)written;  // a full pipe has woken the wait already
    }
    errno = saved;
}

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Installed for one run of the host, and put back as they were after it.
class EndSignals {
public:
    EndSignals() {
        g_end_signal = 0;
        if (pipe2(g_end_pipe, O_NONBLOCK | O_CLOEXEC) != 0) g_end_pipe[0] = g_end_pipe[1] = -1;
        struct sigaction action {};
        action.sa_handler = on_end_signal;
        sigemptyset(&action.sa_mask);
        for (int sig : kEndSignals) sigaddset(&action.sa_mask, sig);
        action.sa_flags = SA_RESETHAND | SA_RESTART;
        for (std::size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &action, &previous_[i]);
    }
    ~EndSignals() {
        for (std::size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &previous_[i], nullptr);
        for (int& fd : g_end_pipe) {
            if (fd >= 0) close(fd);
            fd = -1;
        }
    }
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    struct sigaction previous_[std::size(kEndSignals)] {};
};

void drain_end_pipe() {
    char bytes[64];
    while (g_end_pipe[0] >= 0 && read(g_end_pipe[0], bytes, sizeof(bytes)) > 0) {
    }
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
        if (display_gone_) {
            // Taking the window down would talk to a display that is not there.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            if (window_) SDL_DestroyWindow(window_);
            SDL_Quit();
        }
        if (display_ != nullptr) XSetIOErrorHandler(previous_io_error_);
    }

    bool open(std::string& error) {
        // The window's own surface, drawn by the CPU and handed to the display as
        // it is (X11: shared memory), rather than a GPU texture: the screen is
        // small and changes in small parts, and no GL driver gets loaded for it.
        // Default priority, so the environment can still choose otherwise.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // The host handles the end signals itself (EndSignals), so that a box or
        // dialog that is open when one arrives ends too.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The window's class under X11, which the desktop entry's StartupWMClass
        // names, whatever the program file is called; SDL would take that name.
        // One given in the environment still counts.
        setenv("SDL_VIDEO_X11_WMCLASS", "tanrok", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot open the display: ") + SDL_GetError();
            return false;
        }
        // fontconfig reads its configuration on a thread while the window and the
        // program are made; the first text waits for it. Started only now: once a
        // process has a second thread, the C library locks every character read
        // from a stream, and the display's set-up reads its keyboard compose table
        // a character at a time (about 10 ms more on the main thread).
        fonts_.prepare_in_background();
        if (scale_ == 0) {
            // The largest whole factor that fits the desktop's usable area.
            SDL_Rect usable{0, 0, screen_.width, screen_.height};
            if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, screen_.width, screen_.height};
            scale_ = std::max(1, std::min(usable.w / screen_.width, usable.h / screen_.height));
        }
        window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen_.width * scale_,
                                   screen_.height * scale_, SDL_WINDOW_RESIZABLE);
        if (window_ == nullptr) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        SDL_SetWindowMinimumSize(window_, std::min(screen_.width, 160), std::min(screen_.height, 120));
        if (!take_surface()) {
            error = std::string("cannot draw in the window: ") + SDL_GetError();
            return false;
        }
        SDL_StartTextInput();
        watch_display();
        start_ = SDL_GetTicks64();
        return true;
    }

    Size screen_size() const override { return screen_; }

    uint32_t* screen_target(int& pitch) override {
        if (display_gone_) {
            pitch = 0;
            return nullptr;
        }
        return image_.screen_target(pitch);
    }

    void present(const uint32_t* pixels, const Rect* changed, int count) override {
        if (display_gone_ || image_.surface() == nullptr) return;
        // The core keeps its own image while the host shows it, so there is no
        // copy here either way.
        frame_ = pixels;
        if (!draw(changed, count)) lose_surface();
    }

    bool wait_event(uint64_t deadline_ms, Event& event) override {
        if (take_lost(event)) return true;
        while (true) {
            if ((g_end_signal != 0 || display_gone_) && !end_reported_) {
                end_reported_ = true;
                event = Event{};
                event.type = EventType::End;
                return true;
            }
            if (!display_gone_) {
                SDL_Event e;
                while (SDL_PollEvent(&e)) {
                    if (display_gone_) break;
                    if (translate(e, event)) return true;
                    if (take_lost(event)) return true;  // the whole screen is presented before the next wait
                }
                if (display_gone_) continue;
            }
            const uint64_t now = now_ms();
            if (deadline_ms <= now) return false;
            if (!wait_for_input(deadline_ms == UINT64_MAX ? UINT64_MAX : deadline_ms - now)) return false;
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
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) audio_ = SdlAudio::open();
        }
        return audio_;
    }
    bool font_metrics(const FontRequest& font, FontMetrics& metrics) override { return fonts_.metrics(font, metrics); }
    bool rasterize_text(const FontRequest& font, std::u16string_view text, TextMask& mask) override {
        return fonts_.rasterize(font, text, mask);
    }
    void set_title(std::u16string_view title) override {
        if (display_gone_) return;
        SDL_SetWindowTitle(window_, platform::utf16_to_utf8(title).c_str());
    }
    // Task bars and window switchers show a window's icon at up to 64 pixels, 128
    // on a screen scaled by two, and would blow the class icon's 16-pixel image
    // up: the window gets the program's 128-pixel image of the same tile instead.
    // Under X11 the property is written straight from the PNG's rows, without
    // SDL's copies of the pixels (docs/performance.md); the class icon stands in
    // when the image cannot be read.
    void set_icon(const uint32_t* pixels, int width, int height) override {
        if (display_gone_) return;
        if (display_ != nullptr && set_x11_icon(display_, x_window_, desktop_icon_png())) return;
        platform::Surface large;
        if (decode_png(desktop_icon_png(), large)) {
            pixels = large.pixels.data();
            width = large.width;
            height = large.height;
        }
        if (pixels == nullptr || width <= 0 || height <= 0) return;
        // SDL keeps a copy of its own.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (s == nullptr) return;
        SDL_SetWindowIcon(window_, s);
        SDL_FreeSurface(s);
    }

private:
    // At most this many changed rectangles go to the display one by one; more
    // are sent as the one rectangle around them.
    static constexpr int kMaxRects = 64;

    // The X connection under SDL: its descriptor, watched beside the end pipe,
    // and a return from its I/O error instead of libX11's exit, so that a display
    // that goes away ends the program like a signal. From then on no X or SDL
    // video call is made.
    void watch_display() {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return;
        display_ = info.info.x11.display;
        x_window_ = info.info.x11.window;
        display_fd_ = ConnectionNumber(display_);
        // libX11's own I/O error handler exits when the server has gone; this
        // one only says so, and the exit handler then returns to the caller.
        previous_io_error_ = XSetIOErrorHandler(&SdlHost::display_io_error);
        XSetIOErrorExitHandler(display_, &SdlHost::display_went_away, this);
    }

    static int display_io_error(Display*) {
        std::fputs("tanrok: the display went away; the program ends\n", stderr);
        return 0;
    }

    static void display_went_away(Display*, void* self) { static_cast<SdlHost*>(self)->display_gone_ = true; }

    // Waits up to wait_ms (UINT64_MAX: without limit) for the display to have
    // something to read or for an end signal; false when the wait itself failed.
    bool wait_for_input(uint64_t wait_ms) {
        const int timeout = wait_ms >= static_cast<uint64_t>(INT_MAX) ? -1 : static_cast<int>(wait_ms);
        if (display_fd_ < 0 && !display_gone_) {
            // Not X11: SDL's own wait, which a signal interrupts; the event it
            // waited for stays in the queue.
            SDL_WaitEventTimeout(nullptr, timeout < 0 ? INT_MAX : timeout);
            return true;
        }
        // What a round trip since SDL's last pump read (showing an expose, a new
        // surface) waits in libX11's own queue, where poll() does not see it:
        // SDL's next pump takes it. XPending also sends what is still unsent, and
        // a display that has gone away is noticed here.
        if (!display_gone_ && (XPending(display_) > 0 || display_gone_)) return true;
        pollfd fds[2];
        nfds_t count = 0;
        if (g_end_pipe[0] >= 0) fds[count++] = pollfd{g_end_pipe[0], POLLIN, 0};
        if (!display_gone_) fds[count++] = pollfd{display_fd_, POLLIN, 0};
        const int ready = poll(fds, count, timeout);
        if (ready < 0 && errno != EINTR) return false;
        drain_end_pipe();
        return true;
    }

    // The window's surface as SDL has it now (a new one after a resize), with the
    // screen placed in it and the rest black.
    bool take_surface() {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        image_.attach(surface, screen_);
        return surface != nullptr;
    }

    // The surface went with a new window size: a new one, all black, and the
    // whole screen from the core into it, which the next wait_event asks for.
    void lose_surface() {
        take_surface();
        frame_ = nullptr;
        lost_ = true;
    }

    // The ScreenLost event once the surface was replaced since the last look.
    bool take_lost(Event& event) {
        if (!lost_) return false;
        lost_ = false;
        event = Event{};
        event.type = EventType::ScreenLost;
        return true;
    }

    // Shows the changed parts; false when the surface has gone (a resize SDL has
    // not told us of yet), so that everything is drawn anew.
    bool draw(const Rect* changed, int count) {
        if (count <= 0) return true;
        SDL_Rect rects[kMaxRects];
        int n = 0;
        if (!image_.draw(frame_, changed, count, rects, kMaxRects, n)) return false;
        if (n > 0 && SDL_UpdateWindowSurfaceRects(window_, rects, n) != 0) return false;
        trace("present");
        return true;
    }

    // Window points → surface pixels → screen pixels.
    void map_mouse(int wx, int wy, Event& event) {
        int ww = 1;
        int wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        const SDL_Surface* surface = image_.surface();
        const int sw = surface ? surface->w : ww;
        const int sh = surface ? surface->h : wh;
        const long px = static_cast<long>(wx) * sw / std::max(1, ww);
        const long py = static_cast<long>(wy) * sh / std::max(1, wh);
        window_to_screen(image_.placement(), static_cast<int>(px), static_cast<int>(py), event.x, event.y);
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
            // A new size gives a new surface, drawn whole; an expose shows the
            // surface, which kept every pixel, again.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                lose_surface();
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                if (image_.surface() == nullptr || SDL_UpdateWindowSurface(window_) != 0) lose_surface();
                else trace("present");
            }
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
            platform::utf8_to_utf16(e.text.text, units);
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
    Display* display_ = nullptr;       // the X connection (X11 only)
    ::Window x_window_ = 0;            // the window on it
    XIOErrorHandler previous_io_error_ = nullptr;
    int display_fd_ = -1;
    bool display_gone_ = false;        // its I/O failed: no X or SDL video call from now on
    bool end_reported_ = false;        // EventType::End went to the core
    SurfaceImage image_;               // the window's surface with the screen placed in it
    const uint32_t* frame_ = nullptr;  // the core's screen image, shown last
    bool lost_ = false;                // the surface was replaced since wait_event looked
    SdlAudio* audio_ = nullptr;
    bool audio_asked_ = false;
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
    "  --random ...    substitute the random source: always 0, 0, 1, 2, ..., or the listed values in turn\n"
    "keys: Ctrl+N new game, Ctrl+Z undo, H hint, Ctrl+H high scores, Ctrl+Q quit, F1 about\n"
    "      (while no box or menu is open); F11 or Alt+Enter fullscreen; F10 or Alt the menu\n";

int usage_error(const std::string& message) {
    std::fprintf(stderr, "tanrok: %s\n%s", message.c_str(), kUsage);
    return 2;
}

}  // namespace

int run_sdl(int argc, char** argv, platform::WinMainFn win_main, std::span<const unsigned char> resources,
            std::span<const platform::Shortcut> shortcuts) {
    platform::StartOptions start;
    start.resources = resources;
    start.shortcuts = shortcuts;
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
            if (!take_value() || !platform::valid_random_option(value))
                return usage_error("--random needs zero, count or list:V,V,... with 32-bit values, not '" +
                                   std::string(value) + "'");
            start.random = std::string(value);
        } else {
            return usage_error("unknown option " + std::string(name));
        }
    }
    platform::utf8_to_utf16(passed_on, start.command_line);

    if (const char* fd = std::getenv("TANROK_TRACE_FD"); fd != nullptr && *fd != '\0') {
        int value = -1;
        const std::string_view text(fd);
        if (std::from_chars(text.data(), text.data() + text.size(), value).ptr == text.data() + text.size())
            g_trace_fd = value;
    }

    EndSignals end_signals;
    SdlHost host(screen, scale);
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
