// The window table: every window's slot, with its handle, class, place in the tree,
// rectangle, text, pending repaint and pixels, and the registered classes, kept in
// fixed tables so that steady-state work never allocates. The other files of the
// windows family read it; it calls none of them.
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

struct WindowClass {
    bool used = false;
    ATOM atom = 0;
    std::u16string name;
    WNDCLASSW info{};
};

struct Window {
    bool used = false;
    bool destroying = false;
    uint32_t generation = 0;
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
    std::array<WindowClass, kMaxClasses> classes{};
    ATOM next_atom = 0xC000;
    // One extra node: the root of the tree.
    std::array<Window, kMaxWindows + 1> windows{};
    uint64_t next_serial = 1;
};

State& state();
Window& at(int index);

// Handle <-> table index. A handle carries a generation, so a stale handle of a
// destroyed window never reaches the window that reuses its slot.
Window* lookup(HWND window);
int index_of(HWND window);
HWND handle_of(int index);

bool enabled_chain(int index);
bool visible_chain(int index);
// Whether index is ancestor or lies below it.
bool contains(int ancestor, int index);
// The part of a window on the screen that its parents do not cut off.
RECT visible_screen_rect(int index);

WindowClass* find_class(LPCWSTR name);
const WindowClass& class_of(int index);

// A free slot made ready for a new window (its pixel storage kept for reuse), or
// kNone when the table is full.
int take_slot();
// Forgets a window's slot (unlinking it from the tree); its handle goes stale.
void free_slot(int index);
// Forgets every window and class, as at the start.
void reset_table();

// The tree's z-order, bottom first among siblings.
void unlink(int index);
void link_on_top(int index);
// Raises a top-level window and then, in their present order, the windows it owns.
void raise_with_owned(int index);

RECT intersection(const RECT& a, const RECT& b);
bool is_empty(const RECT& r);

}  // namespace tanrok::platform::wm
