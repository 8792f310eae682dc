// The window manager's shared state: the window table, the classes, the queues and
// the timers, kept in fixed tables so that steady-state work never allocates.
// Only window_manager.cpp and message_loop.cpp include this.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/core/windows/window_manager.h"

namespace tanrok::platform::wm {

inline constexpr int kNone = -1;
// The root of the window tree: its children are the top-level windows, bottom first.
inline constexpr int kRoot = kMaxWindows;
// Separate damaged rectangles kept between two presents.
inline constexpr int kMaxDamage = 16;

struct WindowClass {
    bool used = false;
    ATOM atom = 0;
    std::u16string name;
    WNDCLASSW info{};
};

struct Window {
    bool used = false;
    bool destroying = false;
    uint16_t generation = 0;
    uint64_t serial = 0;  // creation order, to find the main window
    int window_class = kNone;
    DWORD style = 0;
    DWORD ex_style = 0;
    int parent = kRoot;    // kRoot for a top-level window
    int owner = kNone;     // top-level pop-ups only
    int first_child = kNone;
    int last_child = kNone;
    int prev_sibling = kNone;
    int next_sibling = kNone;
    RECT rect{};  // in the parent's client area, or on the screen for a top-level window
    int id = 0;
    void* data = nullptr;
    std::u16string text;
    bool has_update = false;
    bool erase_pending = false;
    RECT update{};
    Surface surface;
};

struct State {
    host::Host* host = nullptr;
    std::array<WindowClass, kMaxClasses> classes{};
    ATOM next_atom = 0xC000;
    // One extra node: the root of the tree.
    std::array<Window, kMaxWindows + 1> windows{};
    uint64_t next_serial = 1;
    HWND focus = nullptr;
    HWND capture = nullptr;
    // The parts of the screen to compose and present anew, in screen pixels; a
    // full list gives way to the rectangle around all of it. all_damaged stands
    // for the whole screen (the first present, a reset).
    std::array<RECT, kMaxDamage> damage{};
    int damage_count = 0;
    bool all_damaged = true;
    Surface screen;
    // The host's own place for the composition (screen_target), when it has one.
    uint32_t* target = nullptr;
    int target_pitch = 0;
    bool button_down = false;
    uint32_t modifiers = 0;
    POINT cursor{};
};

State& state();

// Handle ↔ table index. A handle carries a generation, so a stale handle of a
// destroyed window never reaches the window that reuses its slot.
Window* lookup(HWND window);
int index_of(HWND window);
HWND handle_of(int index);

bool enabled_chain(int index);
bool visible_chain(int index);
// Marks the screen for composition where the window can be seen.
void note_changed(int index);
// Marks an area of the screen (screen pixels) or all of it for composition.
void damage_screen(const RECT& area);
void damage_all();
// Drops the window's timers and messages-to-be (called as it is destroyed).
void forget_timers(HWND window);
// Clears every queue, timer and flag of the message loop.
void reset_message_loop();

}  // namespace tanrok::platform::wm
