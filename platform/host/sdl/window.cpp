// The desktop window and its framebuffer (see window.h).
#include "platform/host/sdl/window.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/host/sdl/desktop_icon.h"
#include "platform/host/sdl/trace.h"

namespace tanrok::host::sdl {

namespace {

bool set_in_environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The desktop drivers worth trying: X11 needs $DISPLAY; the Wayland client
// library finds its display through $WAYLAND_DISPLAY, $WAYLAND_SOCKET, or its
// default socket under $XDG_RUNTIME_DIR (and without that folder it complains on
// standard error). Empty when no display can be reached.
std::string desktop_drivers() {
    std::string drivers;
    if (set_in_environment("DISPLAY")) drivers = "x11";
    if (set_in_environment("WAYLAND_DISPLAY") || set_in_environment("WAYLAND_SOCKET") ||
        set_in_environment("XDG_RUNTIME_DIR"))
        drivers += drivers.empty() ? "wayland" : ",wayland";
    return drivers;
}

constexpr const char* kNoDisplay = "cannot open a display: set DISPLAY or WAYLAND_DISPLAY";

}  // namespace

bool start_video(std::string& error) {
    // The window's own surface, drawn by the CPU and handed to the display as
    // it is (X11: shared memory), rather than a GPU texture: the screen is
    // small and changes in small parts, and no GL driver gets loaded for it.
    // Default priority, so the environment can still choose otherwise.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The host handles the end signals itself, so that a box or dialog that is
    // open when one arrives ends too.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's class under X11, which the desktop entry's StartupWMClass
    // names, whatever the program file is called; SDL would take that name.
    // One given in the environment still counts.
    setenv("SDL_VIDEO_X11_WMCLASS", "tanrok", 0);
    // A driver chosen in the environment is SDL's to try and to explain. Else
    // SDL would go on from the desktop's drivers to ones that open a window
    // nowhere (offscreen) or take over a text console.
    const bool chosen = set_in_environment("SDL_VIDEODRIVER");
    if (!chosen) {
        const std::string drivers = desktop_drivers();
        if (drivers.empty()) {
            error = kNoDisplay;
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = chosen ? std::string("cannot open the display: ") + SDL_GetError() : kNoDisplay;
        return false;
    }
    return true;
}

SdlWindow::~SdlWindow() {
    if (display_ != nullptr) XSetIOErrorHandler(previous_io_error_);
}

bool SdlWindow::open(std::string& error) {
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
    watch_display();
    return true;
}

void SdlWindow::destroy() {
    if (window_ != nullptr && !display_gone_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

// The X connection under SDL: its descriptor, watched beside the end signals'
// pipe, and a return from its I/O error instead of libX11's exit, so that a
// display that goes away ends the program like a signal.
void SdlWindow::watch_display() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return;
    display_ = info.info.x11.display;
    x_window_ = info.info.x11.window;
    display_fd_ = ConnectionNumber(display_);
    // libX11's own I/O error handler exits when the server has gone; this
    // one only says so, and the exit handler then returns to the caller.
    previous_io_error_ = XSetIOErrorHandler(&SdlWindow::display_io_error);
    XSetIOErrorExitHandler(display_, &SdlWindow::display_went_away, this);
}

int SdlWindow::display_io_error(Display*) {
    std::fputs("tanrok: the display went away; the program ends\n", stderr);
    return 0;
}

void SdlWindow::display_went_away(Display*, void* self) { static_cast<SdlWindow*>(self)->display_gone_ = true; }

bool SdlWindow::display_pending() {
    // A display that has gone away is noticed here too.
    return !display_gone_ && display_ != nullptr && (XPending(display_) > 0 || display_gone_);
}

uint32_t* SdlWindow::screen_target(int& pitch) {
    if (display_gone_) {
        pitch = 0;
        return nullptr;
    }
    return image_.screen_target(pitch);
}

void SdlWindow::present(const uint32_t* pixels, const Rect* changed, int count) {
    if (display_gone_ || image_.surface() == nullptr) return;
    // The core keeps its own image while the host shows it, so there is no
    // copy here either way.
    frame_ = pixels;
    if (!draw(changed, count)) lose_surface();
}

// The window's surface as SDL has it now (a new one after a resize), with the
// screen placed in it and the rest black.
bool SdlWindow::take_surface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    image_.attach(surface, screen_);
    return surface != nullptr;
}

// The surface went with a new window size: a new one, all black, and the
// whole screen from the core into it, which the next wait for an event asks for.
void SdlWindow::lose_surface() {
    take_surface();
    frame_ = nullptr;
    lost_ = true;
}

bool SdlWindow::take_lost(Event& event) {
    if (!lost_) return false;
    lost_ = false;
    event = Event{};
    event.type = EventType::ScreenLost;
    return true;
}

void SdlWindow::size_changed() { lose_surface(); }

void SdlWindow::exposed() {
    if (image_.surface() == nullptr || SDL_UpdateWindowSurface(window_) != 0) lose_surface();
    else trace("present");
}

// Shows the changed parts; false when the surface has gone (a resize SDL has
// not told us of yet), so that everything is drawn anew.
bool SdlWindow::draw(const Rect* changed, int count) {
    if (count <= 0) return true;
    SDL_Rect rects[kMaxRects];
    int n = 0;
    if (!image_.draw(frame_, changed, count, rects, kMaxRects, n)) return false;
    if (n > 0 && SDL_UpdateWindowSurfaceRects(window_, rects, n) != 0) return false;
    trace("present");
    return true;
}

void SdlWindow::map_mouse(int wx, int wy, Event& event) {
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

void SdlWindow::set_title(std::u16string_view title) {
    if (display_gone_) return;
    SDL_SetWindowTitle(window_, platform::utf16_to_utf8(title).c_str());
}

// Task bars and window switchers show a window's icon at up to 64 pixels, 128
// on a screen scaled by two, and would blow the class icon's 16-pixel image
// up: the window gets the program's 128-pixel image of the same tile instead.
// Under X11 the property is written straight from the PNG's rows, without
// SDL's copies of the pixels (docs/performance.md); the class icon stands in
// when the image cannot be read.
void SdlWindow::set_icon(const uint32_t* pixels, int width, int height) {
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

}  // namespace tanrok::host::sdl
