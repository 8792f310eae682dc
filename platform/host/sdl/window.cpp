// The desktop window and its framebuffer (see window.h).
#include "platform/host/sdl/window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/host/common/first_window.h"
#include "platform/host/common/scaling.h"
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

// The frame a window manager will give a window not yet shown (the extended
// window manager hints: a _NET_REQUEST_FRAME_EXTENTS message to the root window,
// answered with the window's _NET_FRAME_EXTENTS property). False when no window
// manager runs, or it does not answer within half a second.
// One property of 32-bit items, of `count` of them exactly.
bool x11_cardinals(Display* display, ::Window w, Atom property, Atom type, long count, long* out) {
    Atom actual = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int got =
        XGetWindowProperty(display, w, property, 0, count, False, type, &actual, &format, &items, &after, &data);
    const bool ok = got == Success && data != nullptr && format == 32 && items == static_cast<unsigned long>(count);
    if (ok)
        for (long i = 0; i < count; ++i) out[i] = reinterpret_cast<long*>(data)[i];
    if (data != nullptr) XFree(data);
    return ok;
}

// A window manager of the extended hints runs: it names its check window on the
// root window.
bool x11_window_manager(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    long manager = 0;
    return check != 0 && x11_cardinals(display, DefaultRootWindow(display), check, XA_WINDOW, 1, &manager);
}

// Asked only of a display with a window manager, which answers.
bool x11_frame_extents(Display* display, ::Window window, Frame& frame) {
    const ::Window root = DefaultRootWindow(display);
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = request;
    message.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    for (int i = 0; i < 100; ++i) {
        XSync(display, False);
        long sides[4];  // left, right, top, bottom
        if (x11_cardinals(display, window, extents, XA_CARDINAL, 4, sides)) {
            frame = Frame{static_cast<int>(sides[0]), static_cast<int>(sides[2]), static_cast<int>(sides[1]),
                          static_cast<int>(sides[3])};
            return true;
        }
        SDL_Delay(5);
    }
    return false;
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
    SDL_Rect usable{0, 0, screen_.width, screen_.height};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, screen_.width, screen_.height};
    const Rect area{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
    FirstWindow first = first_window(area, Frame{}, screen_, scale_);
    window_ = SDL_CreateWindow("", first.area.left, first.area.top, first.area.right - first.area.left,
                               first.area.bottom - first.area.top,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    watch_display();
    // Under X11 the window manager tells the frame it will give the window before
    // the window is shown, so that the window opens at its size and place at once.
    // The position asked for is the frame's: the window manager puts the frame's
    // corner there.
    const bool window_manager = display_ != nullptr && x11_window_manager(display_);
    Frame frame;
    if (window_manager && x11_frame_extents(display_, x_window_, frame)) {
        first = first_window(area, frame, screen_, scale_);
        SDL_SetWindowSize(window_, first.area.right - first.area.left, first.area.bottom - first.area.top);
        SDL_SetWindowPosition(window_, first.area.left - frame.left, first.area.top - frame.top);
        fitted_ = true;
    }
    SDL_SetWindowMinimumSize(window_, first.minimum.width, first.minimum.height);
    // Under X11 a window is made fullscreen by the window manager; without one the
    // window stays as it is (SDL would take it for the display's size).
    can_fullscreen_ = display_ == nullptr || window_manager;
    if (start_fullscreen_ && can_fullscreen_) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowWindow(window_);
    if (!(start_fullscreen_ && can_fullscreen_) && !fitted_) fit_to_desktop();
    if (!take_surface()) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    return true;
}

// Elsewhere (a window manager that does not tell the frame beforehand), the frame
// is known once the window is shown: the windowed size and place are made to fit
// the usable area of the window's display with it.
void SdlWindow::fit_to_desktop() {
    fitted_ = true;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return;
    if (top == 0 && left == 0 && bottom == 0 && right == 0) return;  // as it was made
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
    const FirstWindow first = first_window(Rect{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h},
                                           Frame{left, top, right, bottom}, screen_, scale_);
    SDL_SetWindowMinimumSize(window_, first.minimum.width, first.minimum.height);
    SDL_SetWindowSize(window_, first.area.right - first.area.left, first.area.bottom - first.area.top);
    SDL_SetWindowPosition(window_, first.area.left, first.area.top);
}

void SdlWindow::toggle_fullscreen() {
    if (display_gone_ || window_ == nullptr || !can_fullscreen_) return;
    const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // A window that started fullscreen learns its frame only now.
    if (fullscreen && !fitted_) fit_to_desktop();
    lose_surface();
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
    const int px = surface ? logical_to_drawable(wx, ww, surface->w) : wx;
    const int py = surface ? logical_to_drawable(wy, wh, surface->h) : wy;
    window_to_screen(image_.fit(), px, py, event.x, event.y);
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
