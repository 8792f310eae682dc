// The SDL2 host under a real X server: the test starts its own Xvfb, the host
// shows a test window, a real click (xdotool) reaches the window procedure at the
// screen pixel it was aimed at (scaled, then letterboxed after a resize), what the
// procedure draws then shows in the X window at the scaled place (read back from
// the server), the bars are black, a fixed factor stays when the window shrinks
// (the window crops the picture), nothing is allocated on the way, and the
// desktop window's close request
// (WM_DELETE_WINDOW) ends the loop with exit code 0, also when it comes while the
// host is showing an expose. The host's options are tested on the built program
// (tests/host_common).
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/testing.h"
#include "platform/host/sdl/sdl_host.h"
#include "res/embedded_resources.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

// The program's thread allocates nothing between its first press and its end:
// presses, presents, resizes and exposes included. Counted on that thread only
// (the driving thread builds command lines as it goes).
namespace {
std::atomic<long> g_allocations{0};
thread_local bool t_counting = false;
void* counted(std::size_t size) {
    if (t_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace tanrok::host::sdl {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

int run_with(std::vector<std::string> args, platform::WinMainFn win_main) {
    args.insert(args.begin(), "tanrok");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return run_sdl(static_cast<int>(args.size()), argv.data(), win_main, embedded_resources(), {});
}

// ---- Under Xvfb -----------------------------------------------------------------------

// An X server of the test's own. The server picks a free display itself and
// writes its number to a pipe (-displayfd): a display chosen by looking for a
// free lock file can be taken by another test between the look and the start,
// and the socket that then appears is that other test's server.
class Xvfb {
public:
    bool start() {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) return false;
        tanrok::support::Command command;
        command.argv = {"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
        command.descriptors = {{ready[1], 3}};
        pid_ = tanrok::support::start(command);
        ::close(ready[1]);
        if (pid_ < 0) {
            pid_ = -1;
            ::close(ready[0]);
            return false;
        }
        // The number comes once the server accepts connections; an end of the
        // pipe without it means the server ended. Generous, for a loaded machine.
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos && ::poll(&wait, 1, 30000) > 0) {
            char buffer[16];
            const ssize_t got = ::read(ready[0], buffer, sizeof(buffer));
            if (got <= 0) break;
            number.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(ready[0]);
        if (number.empty() || number.find('\n') == std::string::npos) {
            stop();
            return false;
        }
        display_ = ":" + number.substr(0, number.find('\n'));
        return true;
    }
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            tanrok::support::wait_for_exit(pid_);
            pid_ = -1;
        }
    }
    ~Xvfb() { stop(); }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

constexpr char16_t kTitle[] = u"wm sdl test window";

std::atomic<int> g_clicks{0};
std::atomic<int> g_click_x{-1};
std::atomic<int> g_click_y{-1};
std::atomic<bool> g_destroyed{false};
std::atomic<bool> g_window_made{false};  // the host is set up and the window exists

LRESULT CALLBACK test_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_LBUTTONDOWN: {
        g_click_x = static_cast<SHORT>(LOWORD(lp));
        g_click_y = static_cast<SHORT>(HIWORD(lp));
        ++g_clicks;
        // A small drawing of its own, so that only that part of the screen changes.
        HDC dc = GetDC(w);
        RECT mark{4, 4, 8, 8};
        FillRect(dc, &mark, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ReleaseDC(w, dc);
        t_counting = true;  // from the first press on
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(w, &ps);
        if (platform::Surface* s = platform::window_surface(w)) {
            std::fill(s->pixels.begin(), s->pixels.end(), 0x2080C0u);
            platform::window_surface_changed(w);
        }
        EndPaint(w, &ps);
        return 0;
    }
    case WM_DESTROY:
        t_counting = false;
        g_destroyed = true;
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

int WINAPI test_win_main(HINSTANCE instance, HINSTANCE previous, LPWSTR, int show) {
    EXPECT_EQ(previous, nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = &test_proc;
    wc.hInstance = instance;
    wc.lpszClassName = u"sdl test";
    if (!RegisterClassW(&wc)) return 10;
    HWND w = CreateWindowExW(0, u"sdl test", kTitle, WS_VISIBLE, 0, 0, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                             nullptr, instance, nullptr);
    if (!w) return 11;
    g_window_made = true;
    ShowWindow(w, show);
    UpdateWindow(w);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) == 1) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return static_cast<int>(m.wParam);
}

std::string run_command(const std::string& command) {
    std::string out;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof(buffer), p)) out += buffer;
        ::pclose(p);
    }
    return out;
}

// X errors of the test's own connection are noted, not fatal: a window that SDL
// replaced between the search and the send is simply looked up again.
std::atomic<bool> g_x_error{false};
int note_x_error(Display*, XErrorEvent*) {
    g_x_error = true;
    return 0;
}

// The colour (0xRRGGBB) the X server shows at a pixel of a window, or -1.
long window_pixel(const std::string& display, unsigned long window, int x, int y) {
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr) return -1;
    XSetErrorHandler(note_x_error);
    long value = -1;
    if (XImage* image = XGetImage(d, window, x, y, 1, 1, AllPlanes, ZPixmap)) {
        value = static_cast<long>(XGetPixel(image, 0, 0) & 0xFFFFFFu);
        XDestroyImage(image);
    }
    XSync(d, False);
    XCloseDisplay(d);
    return value;
}

// Waits until the window shows colour at (x, y); the last colour seen.
long await_pixel(const std::string& display, unsigned long window, int x, int y, long colour) {
    long seen = -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        seen = window_pixel(display, window, x, y);
        if (seen == colour) break;
        std::this_thread::sleep_for(50ms);
    }
    return seen;
}

// What the desktop's close box does: a WM_DELETE_WINDOW client message. False
// when it could not be delivered to that window.
bool send_close_request(const std::string& display, unsigned long window) {
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr) return false;
    XSetErrorHandler(note_x_error);
    g_x_error = false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(d, window, False, NoEventMask, &event);
    XSync(d, False);
    XCloseDisplay(d);
    return sent != 0 && !g_x_error;
}

TEST(SdlHost, RealClickReachesTheProcedureAndCloseEndsTheLoop) {
    if (run_command("command -v Xvfb").empty() || run_command("command -v xdotool").empty())
        GTEST_SKIP() << "Xvfb and xdotool are needed (tools/setup.sh installs them)";
    Xvfb xvfb;
    ASSERT_TRUE(xvfb.start()) << "Xvfb did not start";
    ::setenv("DISPLAY", xvfb.display().c_str(), 1);
    // The host draws into the window's own surface without any GL: the sanitizer
    // build would report the memory that Mesa's GL driver keeps past its unloading.
    const tanrok::support::TempDir temp("sdl-test");
    const fs::path data = temp.path();
    g_clicks = 0;
    g_destroyed = false;
    g_window_made = false;
    g_allocations = 0;

    std::atomic<bool> done{false};
    std::string failure;
    int first_x = -1;
    int first_y = -1;
    std::vector<std::pair<std::string, long>> pixels;  // what the server showed, by place
    int second_x = -1;
    int second_y = -1;
    int third_x = -1;
    int third_y = -1;
    std::thread driver([&] {
        // No command starts before the host is set up and the window made. A child
        // started while SDL sets itself up inherits the pipes that libdbus has just
        // opened, without close-on-exec, to start a session bus; libdbus reads them
        // to the end, so the set-up then waits until that child ends, and a search
        // for the window waits until its time-out, with no window to find.
        for (int i = 0; i < 600 && !g_window_made && !done; ++i) std::this_thread::sleep_for(50ms);
        const std::string env = "DISPLAY=" + xvfb.display() + " ";
        const std::string id_text =
            g_window_made
                ? run_command(env + "timeout 20 xdotool search --sync --name '^wm sdl test window$' 2>/dev/null")
                : std::string();
        const unsigned long id = std::strtoul(id_text.c_str(), nullptr, 10);
        bool closed = false;
        if (id == 0) {
            failure = "the test window never appeared";
        } else {
            // Screen 200x150 at scale 2: window pixel (51, 41) is screen pixel (25, 20).
            const std::string window = std::to_string(id);
            for (int attempt = 0; attempt < 50 && g_clicks == 0; ++attempt) {
                run_command(env + "xdotool mousemove --window " + window + " 51 41 click 1");
                std::this_thread::sleep_for(100ms);
            }
            first_x = g_click_x;
            first_y = g_click_y;
            // The click drew a white square at screen (4, 4)-(8, 8), at scale 2
            // window pixels (8, 8)-(16, 16); the rest stays the window's blue.
            pixels.emplace_back("mark", await_pixel(xvfb.display(), id, 9, 9, 0xFFFFFF));
            pixels.emplace_back("beside the mark", window_pixel(xvfb.display(), id, 17, 9));
            pixels.emplace_back("image", window_pixel(xvfb.display(), id, 51, 41));
            // Resized to 500x400 the image stays at scale 2, letterboxed 50 pixels in
            // from each side: window pixel (111, 71) is screen pixel (30, 10).
            // The host sees the new size only once SDL has delivered the resize, which
            // on a loaded machine can take a while: press until a press lands on the
            // letterboxed image (a host that never letterboxes fails below).
            run_command(env + "xdotool windowsize " + window + " 500 400");
            std::this_thread::sleep_for(300ms);
            for (int attempt = 0; attempt < 50 && (g_clicks < 2 || g_click_x != 30 || g_click_y != 10); ++attempt) {
                run_command(env + "xdotool mousemove --window " + window + " 111 71 click 1");
                std::this_thread::sleep_for(100ms);
            }
            second_x = g_click_x;
            second_y = g_click_y;
            // After the resize: the image 50 pixels in from each side, black around.
            pixels.emplace_back("letterboxed mark", await_pixel(xvfb.display(), id, 59, 59, 0xFFFFFF));
            pixels.emplace_back("letterboxed image", window_pixel(xvfb.display(), id, 111, 71));
            pixels.emplace_back("bar", window_pixel(xvfb.display(), id, 10, 10));
            pixels.emplace_back("right bar", window_pixel(xvfb.display(), id, 495, 200));
            // At 300x200 the fixed factor stays, and the window crops the picture,
            // which lies 50 pixels up and left of the window's corner: screen pixel
            // (40, 60) is window pixels (30, 70) to (31, 71), and the corner, a bar
            // before, shows the picture.
            run_command(env + "xdotool windowsize " + window + " 300 200");
            pixels.emplace_back("cropped corner", await_pixel(xvfb.display(), id, 10, 10, 0x2080C0));
            pixels.emplace_back("cropped image", window_pixel(xvfb.display(), id, 80, 35));
            for (int attempt = 0; attempt < 50 && (g_click_x != 40 || g_click_y != 60); ++attempt) {
                run_command(env + "xdotool mousemove --window " + window + " 31 71 click 1");
                std::this_thread::sleep_for(100ms);
            }
            third_x = g_click_x;
            third_y = g_click_y;
            closed = send_close_request(xvfb.display(), id);
            for (int attempt = 0; attempt < 20 && !closed; ++attempt) {
                std::this_thread::sleep_for(100ms);
                const std::string again =
                    run_command(env + "timeout 5 xdotool search --name '^wm sdl test window$' 2>/dev/null");
                closed = send_close_request(xvfb.display(), std::strtoul(again.c_str(), nullptr, 10));
            }
            if (!closed) failure = "cannot send the close request";
        }
        for (int i = 0; i < 200 && !done; ++i) std::this_thread::sleep_for(50ms);
        if (!done) {
            if (closed) std::fprintf(stderr, "the SDL host did not end after the close request\n");
            else std::fprintf(stderr, "%s: no close request was sent and the SDL host runs on\n", failure.c_str());
            std::abort();
        }
    });
    const int status = run_with({"--screen", "200x150", "--scale", "2", "--data-dir", data.string()}, &test_win_main);
    done = true;
    driver.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(status, 0);
    EXPECT_GE(g_clicks.load(), 2);
    EXPECT_EQ(first_x, 25);
    EXPECT_EQ(first_y, 20);
    EXPECT_EQ(second_x, 30);
    EXPECT_EQ(second_y, 10);
    EXPECT_EQ(third_x, 40);
    EXPECT_EQ(third_y, 60);
    EXPECT_TRUE(g_destroyed.load());
    EXPECT_EQ(g_allocations.load(), 0) << "heap allocations on the program's thread after the first press";
    const std::vector<std::pair<std::string, long>> expected = {
        {"mark", 0xFFFFFF},        {"beside the mark", 0x2080C0}, {"image", 0x2080C0},
        {"letterboxed mark", 0xFFFFFF}, {"letterboxed image", 0x2080C0}, {"bar", 0},
        {"right bar", 0},          {"cropped corner", 0x2080C0},  {"cropped image", 0x2080C0}};
    EXPECT_EQ(pixels, expected);
}

// ---- A request that comes while the host shows an expose ---------------------------
// The host shows an expose with a round trip to the server, and that round trip
// reads whatever came meanwhile into the connection's own queue, where a poll() of
// the connection does not see it. Here the close request comes at exactly that
// moment: the host sleeps, the test uncovers the window, and once SDL's pump has
// queued the expose and ended, the close request is sent, so that it is on the
// connection, unread, when the host shows the expose.

std::string g_watch_display;
std::atomic<unsigned long> g_watch_window{0};
enum class Stage { Waiting, Uncovered, ExposeQueued, CloseSent };
std::atomic<Stage> g_stage{Stage::Waiting};

// Runs on the program's thread, inside SDL's pump, for each event it queues.
int SDLCALL close_after_expose(void*, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_EXPOSED) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        SDL_Window* w = SDL_GetWindowFromID(e->window.windowID);
        if (w != nullptr && SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11)
            g_watch_window = info.info.x11.window;
        Stage uncovered = Stage::Uncovered;
        g_stage.compare_exchange_strong(uncovered, Stage::ExposeQueued);
    } else if (e->type == SDL_POLLSENTINEL && g_stage == Stage::ExposeQueued) {
        // The pump has ended: what the server sends now stays on the connection.
        if (send_close_request(g_watch_display, g_watch_window)) g_stage = Stage::CloseSent;
    }
    return 0;
}

int WINAPI watching_win_main(HINSTANCE instance, HINSTANCE previous, LPWSTR command_line, int show) {
    SDL_AddEventWatch(&close_after_expose, nullptr);
    const int code = test_win_main(instance, previous, command_line, show);
    SDL_DelEventWatch(&close_after_expose, nullptr);
    return code;
}

// True while the program's thread (the test's main thread) sleeps in the host's
// wait: a poll() of its two descriptors, the end pipe and the display's connection.
bool program_thread_sleeps() {
    std::FILE* f = std::fopen(("/proc/self/task/" + std::to_string(::getpid()) + "/syscall").c_str(), "r");
    if (f == nullptr) return false;
    long number = -1;
    unsigned long fds = 0;
    unsigned long count = 0;
    const bool read = std::fscanf(f, "%ld %lx %lx", &number, &fds, &count) == 3;
    std::fclose(f);
#ifdef SYS_poll
    if (number == SYS_poll) return read && count == 2;
#endif
    return read && number == SYS_ppoll && count == 2;
}

// Uncovers the whole window: the server sends its owner an expose.
bool expose(const std::string& display, unsigned long window) {
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr) return false;
    XSetErrorHandler(note_x_error);
    g_x_error = false;
    XClearArea(d, window, 0, 0, 0, 0, True);
    XSync(d, False);
    XCloseDisplay(d);
    return !g_x_error;
}

TEST(SdlHost, CloseRequestReadWhileShowingAnExposeEndsTheLoop) {
    if (run_command("command -v Xvfb").empty()) GTEST_SKIP() << "Xvfb is needed (tools/setup.sh installs it)";
    Xvfb xvfb;
    ASSERT_TRUE(xvfb.start()) << "Xvfb did not start";
    ::setenv("DISPLAY", xvfb.display().c_str(), 1);
    g_watch_display = xvfb.display();
    g_watch_window = 0;
    g_stage = Stage::Waiting;
    g_destroyed = false;
    const tanrok::support::TempDir temp("sdl-test");
    const fs::path data = temp.path();

    std::atomic<bool> done{false};
    std::string failure;
    bool needed_signal = false;
    std::thread driver([&] {
        // Generous limits throughout, for a loaded machine: they only keep a
        // broken host from hanging the test.
        bool sleeping = false;
        for (int i = 0; i < 2000 && !done && !sleeping; ++i) {
            sleeping = g_watch_window != 0 && program_thread_sleeps();
            if (!sleeping) std::this_thread::sleep_for(10ms);
        }
        if (!sleeping) {
            failure = "the program never showed its window and slept";
        } else {
            g_stage = Stage::Uncovered;
            if (!expose(g_watch_display, g_watch_window)) failure = "cannot uncover the window";
        }
        for (int i = 0; i < 400 && !done; ++i) std::this_thread::sleep_for(50ms);
        if (done) return;
        // Still running: SIGTERM ends the host's wait through its end pipe.
        needed_signal = true;
        ::kill(::getpid(), SIGTERM);
        for (int i = 0; i < 200 && !done; ++i) std::this_thread::sleep_for(50ms);
        if (!done) {
            std::fprintf(stderr, "the SDL host ended neither at the close request nor at SIGTERM\n");
            std::abort();
        }
    });
    const int status =
        run_with({"--screen", "200x150", "--scale", "2", "--data-dir", data.string()}, &watching_win_main);
    done = true;
    driver.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(g_stage.load(), Stage::CloseSent) << "the close request was not sent after the expose";
    EXPECT_FALSE(needed_signal) << "the close request stayed unread while the host slept";
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(g_destroyed.load());
}

}  // namespace
}  // namespace tanrok::host::sdl
