// The window manager's internal interface: what the platform UI (command bar,
// menus, message boxes, dialogs, controls) builds on beyond the documented window
// operations of <windows.h> and the seam of platform.h; tests reach it through
// testing.h. Windows have no non-client area here: a window's client area is the
// whole window, and the UI draws its own frames and captions into its surfaces.
//
// Its files, each calling only those before it: window_table.cpp (handles, classes,
// the tree, properties, coordinates, SendMessageW), compositor.cpp (the damaged
// screen and its composition), painting.cpp (invalidation, BeginPaint/EndPaint,
// UpdateWindow, window DCs), focus.cpp (focus, capture, EnableWindow), queue.cpp
// (the queues, input routing, timers, the modal loop, the ending) and
// window_ops.cpp (creating, showing, moving, retitling and destroying windows, the
// default procedure).
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/core/platform.h"

namespace tanrok::platform {

// ---- Capacities ---------------------------------------------------------------
// Everything is preallocated: a message, a repaint request or a timer tick never
// allocates. A full queue makes PostMessageW fail, as on the device.
inline constexpr int kMaxWindows = 256;
inline constexpr int kMaxClasses = 32;
inline constexpr int kMaxTimers = 64;
inline constexpr int kPostedQueueCapacity = 1024;
inline constexpr int kInputQueueCapacity = 256;

// ---- Window tree ---------------------------------------------------------------

// The owner of a top-level pop-up (the hWndParent given to CreateWindowExW without
// WS_CHILD), or nullptr. GetParent answers the owner too, as documented.
HWND window_owner(HWND window);
// The top-level window that contains window (itself when it is top-level).
HWND top_level_of(HWND window);
// Children of a parent in z-order, bottom first; nullptr at the end.
HWND first_child(HWND parent);
HWND next_sibling(HWND child);
// The child of parent whose control id (the hMenu of CreateWindowExW) is id.
HWND find_child(HWND parent, int id);
int window_id(HWND window);
DWORD window_style(HWND window);
void set_window_style(HWND window, DWORD style);
// The class name a window was created with, or an empty view.
const char16_t* window_class_name(HWND window);
// Raises a top-level window (with the pop-ups it owns, which stay above it) or a
// child among its siblings.
void bring_to_top(HWND window);
// True when window and every ancestor are visible.
bool is_window_visible(HWND window);

// ---- Per-window data ---------------------------------------------------------------

// The pixels that a window's drawing contexts draw into, or nullptr for a handle
// that is not a live window. The origin is the window's client area.
Surface* window_surface(HWND window);
// Drawing has reached a window's surface: the screen image must be composed anew
// before the host next waits, over the whole window or over area (client
// coordinates; clipped to the window and its parents).
void window_surface_changed(HWND window);
void window_area_changed(HWND window, const RECT& area);

// One pointer of the window's own, for the UI's state (a control's, a dialog's).
void set_window_data(HWND window, void* data);
void* window_data(HWND window);
// The text kept by SetWindowTextW and WM_SETTEXT; null-terminated, empty for a
// dead handle. Valid until the next change of that window's text.
const char16_t* window_text(HWND window);
int window_text_length(HWND window);

// ---- Coordinates ------------------------------------------------------------------

// A window's rectangle in screen pixels.
RECT window_screen_rect(HWND window);
POINT screen_to_client(HWND window, POINT point);
// The topmost visible window under a screen point, children included, whether or
// not it is enabled; nullptr over the bare screen.
HWND window_from_point(POINT screen);

// ---- Input --------------------------------------------------------------------------

// inject_event (platform.h) queues an event as if the host had delivered it;
// answer_box presses a button that way (press and release at its centre).

// All mouse input goes to the capture window (coordinates in its client area,
// possibly negative) until it is released; a pop-up menu sees presses outside.
HWND set_capture(HWND window);
void release_capture();
HWND capture_window();
// The modifier keys (host::kModShift, kModControl, kModAlt) held at the input
// event being handled now.
uint32_t key_modifiers();

// Keyboard routing: key presses go to the focus window (or, with no focus, to the
// topmost enabled visible top-level window) as WM_KEYDOWN/WM_KEYUP, or as
// WM_SYSKEYDOWN/WM_SYSKEYUP for Alt, F10 and keys held with Alt. WM_CHAR comes
// only from the host's Text events, one per UTF-16 unit: TranslateMessage makes
// no characters. DefWindowProcW turns WM_SYSKEYDOWN of F10, and the WM_SYSKEYUP
// of an Alt released with no other key or button pressed while it was held,
// into ui_menu_key(top-level window).

// The window manager reaches the platform UI through these hooks, which the UI
// installs the first time any of its operations runs
// (InitCommonControls, CommandBar_Create, MessageBoxW, DialogBoxIndirectParamW).
struct UiHooks {
    // answer_box (platform.h): presses the named button of the topmost open
    // message box or dialog; false when there is no such box or button.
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
// Each part of the UI installs its own: the dialogs the answer, the command bar
// the other three. The hooks not named stay as they are.
void set_answer_hook(bool (*answer)(std::string_view button));
void set_menu_hooks(bool (*menu_key)(HWND window), void (*close_menus)(), void (*pressed)(HWND window));
// Calls the menu key hook; false when none is installed.
bool ui_menu_key(HWND window);

// True once, for the WM_SYSKEYUP being handled now, when it releases an Alt
// that was pressed alone; DefWindowProcW asks.
bool take_lone_alt_release();

// ---- Modal loops ------------------------------------------------------------------

enum class ModalEnd {
    Ended,  // ended became true (or the modal window was destroyed)
    Quit,   // WM_QUIT was retrieved: the caller ends its box; WM_QUIT was posted again
    Failed, // the message fetch failed
    Ending, // the program is ending and the ender did not end the modal window
};

// Called with each message before it is dispatched; true means it was handled
// (the dialog manager's Tab, Enter and Escape) and is not dispatched.
using ModalFilter = bool (*)(void* context, MSG& message);
// Ends the modal window because the program is ending (a box with its answer, a
// dialog as a Cancel would).
using ModalEnder = void (*)(void* context);

// Runs a nested message loop for a message box or dialog until ended is true.
// The owner of modal (if any) is disabled for the loop's length: its input is
// dropped, its posted, paint and timer messages are still dispatched. The focus
// in force before the loop is restored after it. A host close request that
// arrives while any modal loop runs is held and posted as WM_CLOSE to the main
// window when the outermost loop ends.
// While the program is ending (ending()), the loop calls end (if any) before it
// fetches the next message, and returns as soon as that has run: a loop that
// starts while the program is ending takes no message at all.
ModalEnd run_modal_loop(HWND modal, const bool& ended, ModalFilter filter = nullptr, void* context = nullptr,
                        ModalEnder end = nullptr);
// open_boxes() (platform.h) counts the modal loops open now.

// ---- Ending ----------------------------------------------------------------------------

// The host reported EventType::End (or a test said so): from now on every modal
// loop ends as it is told to above, the open menus are closed, and the main window
// gets WM_CLOSE as soon as no modal loop is open, once. It never goes back.
void begin_ending();
bool ending();

}  // namespace tanrok::platform
