// The seams between the platform core's parts: the window manager, the services
// (drawing, resources, sound, files, random numbers) and the platform UI. Nothing
// outside platform/ includes this; the game sees only <windows.h> and <commctrl.h>.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "platform/host/host.h"

namespace tanrok::platform {

// Pixels in the one screen format, 0x00RRGGBB, row by row, no padding.
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
    const uint32_t* row(int y) const {
        return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    }
};

// ---- The window manager ----------------------------------------------------

// The current host; set once by the host before WinMain runs.
void attach_host(host::Host* host);
host::Host& current_host();
bool has_host();

// The pixels that a window's drawing contexts draw into, or nullptr for a handle
// that is not a live window. The origin is the window's client area.
Surface* window_surface(HWND window);
// Drawing has reached a window's surface: the screen image must be composed anew
// before the host next waits, over the whole window or over area (client
// coordinates; clipped to the window and its parents).
void window_surface_changed(HWND window);
void window_area_changed(HWND window, const RECT& area);

// ---- The services ------------------------------------------------------------

// The module's resources (a .res image); the instance handle WinMain receives.
void set_module_resources(std::span<const unsigned char> image);
HINSTANCE module_instance();
// The resource id of an image pointer handed out by LoadResource, or -1.
int resource_id_of(const void* bytes);

// The 0xAARRGGBB pixels of the image of icon group group_id closest to size × size
// (0: the largest image), for the host's window icon; false when there is none.
bool icon_image(int group_id, int size, Surface& argb);
// The pixels of an icon that LoadImageW gave.
bool icon_pixels(HICON icon, Surface& argb);

// "zero", "count" or "list:V,V,..." substitute the source behind Random; false
// for a value of another form. Without a call, Random is seeded differently each run.
bool set_random_option(std::string_view option);

// The host folder that the device path space maps under.
// $TANROK_DATA_DIR, $XDG_DATA_HOME/tanrok, HOME/.local/share/tanrok with HOME an
// absolute $HOME or the password database's; empty when there is no home at all.
std::filesystem::path default_data_dir();
void set_data_dir(const std::filesystem::path& dir);  // creates DIR and DIR/Windows when it can; empty: none

// Stops any sound and forgets the audio device the mixer was handed to, so that
// the next sound attaches to the current host's device. For tests and the runner.
void reset_sound();

// ---- Observation (the headless runner logs what the program does) ----------

class Observer {
public:
    virtual ~Observer() = default;
    virtual void on_sound(int resource_id, UINT flags) = 0;  // sndPlaySoundW with an image
    virtual void on_sound_stop() = 0;                          // sndPlaySoundW with a null image
    virtual void on_sleep(DWORD ms) = 0;
    virtual void on_box(std::u16string_view caption, std::u16string_view text) = 0;
    virtual void on_dialog(std::u16string_view caption) = 0;
};
void set_observer(Observer* observer);
Observer* observer();  // nullptr when nobody observes

// ---- The platform UI -------------------------------------------------------

// The window manager reaches the platform UI through these hooks, which the UI
// installs (set_ui_hooks) the first time any of its operations runs
// (InitCommonControls, CommandBar_Create, MessageBoxW, DialogBoxIndirectParamW).
struct UiHooks {
    // Presses the named button ("ok", "yes", "no", "cancel") of the topmost open
    // message box or dialog, as a press on the screen would. False when there is
    // no such box or button.
    bool (*answer)(std::string_view button) = nullptr;
    // F10, or the release of an Alt pressed alone, reached a window: select its
    // command bar's first title, or leave the bar when it is active already.
    // False when the window has no command bar.
    bool (*menu_key)(HWND window) = nullptr;
    // The program is ending: close every open pop-up menu.
    void (*close_menus)() = nullptr;
    // A left-button press is about to reach window.
    void (*pressed)(HWND window) = nullptr;
};
void set_ui_hooks(const UiHooks& hooks);
// Provided by the window manager: call the hooks, false when none is installed.
bool ui_answer(std::string_view button);
bool ui_menu_key(HWND window);

}  // namespace tanrok::platform
