// The desktop window and its framebuffer: SDL's video started on a desktop's
// display, the window with its own surface (the screen image fitted into it, or at
// a fixed whole factor, between black bars, redrawn only where it changed), its
// first size and place on the desktop, fullscreen, its title and icon, the mapping
// of window points to screen pixels, and the X connection under SDL, watched so
// that a display that goes away ends the program instead of libX11.
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/platform.h"
#include "platform/host/sdl/surface_image.h"

namespace tanrok::host::sdl {

// Starts SDL's video. Without a video driver chosen in the environment
// (SDL_VIDEODRIVER) only a desktop's display is tried, X11 or Wayland, so that a
// start with none reachable says so instead of running where nobody sees it. False
// with the line to print.
bool start_video(std::string& error);

class SdlWindow {
public:
    // scale 0: the picture fits the window; N >= 1: N window pixels per screen
    // pixel. fullscreen: the window starts fullscreen.
    SdlWindow(Size screen, int scale, bool fullscreen)
        : screen_(screen), scale_(scale), start_fullscreen_(fullscreen), image_(scale) {}
    // Puts libX11's I/O error handler back.
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // After start_video(): the window, shown. False with the line to print.
    bool open(std::string& error);
    // Takes the window down (not once the display has gone).
    void destroy();

    // The display's I/O failed: no X or SDL video call is made from then on.
    bool display_gone() const { return display_gone_; }
    // The X connection's descriptor (-1: not X11), and whether libX11 holds
    // something already read that SDL has not taken; it also sends what waits.
    int display_fd() const { return display_fd_; }
    bool display_pending();

    uint32_t* screen_target(int& pitch);
    void present(const uint32_t* pixels, const Rect* changed, int count);
    // The ScreenLost event once the surface was replaced since the last look.
    bool take_lost(Event& event);
    // A new size gives a new surface, drawn whole; an expose shows the surface,
    // which kept every pixel, again.
    void size_changed();
    void exposed();
    // Window points → surface pixels → screen pixels.
    void map_mouse(int wx, int wy, Event& event);
    // Into or out of a borderless fullscreen window on the display it is on (under
    // X11 only with a window manager).
    void toggle_fullscreen();

    void set_title(std::u16string_view title);
    void set_icon(const uint32_t* pixels, int width, int height);

private:
    // At most this many changed rectangles go to the display one by one; more
    // are sent as the one rectangle around them.
    static constexpr int kMaxRects = 64;

    void watch_display();
    void fit_to_desktop();
    static int display_io_error(Display*);
    static void display_went_away(Display*, void* self);
    bool take_surface();
    void lose_surface();
    bool draw(const Rect* changed, int count);

    Size screen_;
    int scale_;
    bool start_fullscreen_;
    bool fitted_ = false;  // the windowed size and place allow for the frame
    bool can_fullscreen_ = true;  // not under X11 without a window manager
    SDL_Window* window_ = nullptr;
    Display* display_ = nullptr;  // the X connection (X11 only)
    ::Window x_window_ = 0;       // the window on it
    XIOErrorHandler previous_io_error_ = nullptr;
    int display_fd_ = -1;
    bool display_gone_ = false;
    SurfaceImage image_;               // the window's surface with the screen placed in it
    const uint32_t* frame_ = nullptr;  // the core's screen image, shown last
    bool lost_ = false;                // the surface was replaced since take_lost looked
};

}  // namespace tanrok::host::sdl
