// The platform core's one public header: what a host, a tool, a benchmark, a fuzz
// target or a test needs of the core beyond the device API of <windows.h> (which
// the game alone uses). A host attaches itself, starts the program's WinMain with
// the module's resources, the data folder and the random source, reports what
// happens to it with the events of host.h, and ends with reset_platform(); a runner
// also watches the program through an Observer, presses the buttons of its boxes
// and reads the screen image it composes. Text crosses the seam through the one
// UTF-8/UTF-16 conversion of utf.h.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/host.h"
#include "platform/core/services/utf.h"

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

// ---- Attaching a host and starting the program ---------------------------------------

// The host the core draws, waits and sounds through from now on; the whole screen
// is presented anew. reset_platform() detaches it.
void attach_host(host::Host* host);

// The program's entry point, as <windows.h> declares WinMain.
using WinMainFn = int(WINAPI*)(HINSTANCE instance, HINSTANCE previous, LPWSTR command_line, int show);

// A key that carries out a command of the main window's menu: pressed with exactly
// these modifiers while the keys go to the main window and no box, dialog or menu
// is open, it reaches the window as the WM_COMMAND that choosing the item posts;
// the key and its release go no further.
struct Shortcut {
    int key = 0;             // a virtual-key code, as host::Event carries it
    uint32_t modifiers = 0;  // host::kModShift, kModControl and kModAlt held with it
    UINT command = 0;        // the menu item's id
};

struct StartOptions {
    std::span<const unsigned char> resources;       // the module's .res image (the program's own)
    std::span<const Shortcut> shortcuts;            // the program's own; none when empty
    std::optional<std::filesystem::path> data_dir;  // default_data_dir() when absent
    std::string random;                             // empty: Random seeded differently each run
    std::u16string command_line;                    // what WinMain receives (the program ignores it)
};

// Hands the module its resources, sets the data folder and the random source, and
// calls WinMain with no previous instance; its result. The host must be attached.
int start_program(const StartOptions& options, WinMainFn win_main);

// The module's resources (a .res image) without a WinMain, for runners that make
// windows of their own; the instance handle WinMain receives.
void set_module_resources(std::span<const unsigned char> image);
HINSTANCE module_instance();

// ---- The data folder ---------------------------------------------------------------------

// The host folder that the device path space maps under.
// $TANROK_DATA_DIR, $XDG_DATA_HOME/tanrok, HOME/.local/share/tanrok with HOME an
// absolute $HOME or the password database's; empty when there is no home at all.
std::filesystem::path default_data_dir();
void set_data_dir(const std::filesystem::path& dir);  // creates DIR and DIR/Windows when it can; empty: none

// ---- The random source -------------------------------------------------------------------

// "zero", "count" or "list:V,V,..." of unsigned 32-bit values.
bool valid_random_option(std::string_view option);
// Substitutes that source behind Random; false for a value of another form. Without
// a call, Random is seeded differently each run.
bool set_random_option(std::string_view option);

// ---- The observer (the headless runner logs what the program does) -------------------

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

// ---- The main window ---------------------------------------------------------------------

// The program's main window: the first top-level window without an owner that is
// still alive, or nullptr.
HWND main_window();
// A point of a window's client area in screen pixels.
POINT client_to_screen(HWND window, POINT point);

// ---- Input ---------------------------------------------------------------------------------

// Queues an event as if the host had delivered it: it is routed when the loop next
// fetches input. False when the input queue is full.
bool inject_event(const host::Event& event);

// ---- The screen ----------------------------------------------------------------------------

// Composes every visible window into the screen image now (children over their
// parents, pop-ups over their owners, in z-order) and presents it when something
// changed since the last presentation. The loop does this before it waits.
void present_if_changed();
// The last composed screen image (the host's screen_size() pixels, 0x00RRGGBB);
// empty while the host takes the composition into its own memory (screen_target).
const Surface& screen_image();

// ---- Boxes -----------------------------------------------------------------------------------

// Presses the named button ("ok", "yes", "no", "cancel") of the topmost open
// message box or dialog, as a press on the screen would. False when there is no
// such box or button.
bool answer_box(std::string_view button);
// How many message boxes and dialogs are open now (their modal loops running).
int open_boxes();

// ---- One program's life in a process ---------------------------------------------------------

// Ends the life of the program that ran: every window still alive is destroyed
// (each procedure gets its WM_DESTROY and frees what it keeps), then every class,
// message, timer, the quit flag, the focus, the capture and the screen's
// composition are forgotten, the sound stops and its device is let go, the
// observer, the shortcuts and the file layer's injected faults are forgotten, and
// the host is detached. The module's resources, the data folder and the random
// source stay (the next start sets them). Runners and tests that run several
// programs in one process call it between two of them.
void reset_platform();

}  // namespace tanrok::platform
