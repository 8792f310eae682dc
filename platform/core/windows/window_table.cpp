// The window table: handles, classes, the tree with its z-order, each window's
// properties and coordinates, and the delivery of a message to a window's
// procedure. The operations that create, change and destroy windows build on it
// in window_ops.cpp.
#include "platform/core/windows/window_table.h"

#include <algorithm>

#include "platform/core/attached.h"
#include "platform/core/handles.h"

namespace tanrok::platform {
namespace wm {

// The one table for the whole process, built on the first call.
State& state() {
    static State s;
    return s;
}

// There is no range check: callers must rule out kNone first. Valid indices run from 0 to kRoot,
// the extra node included.
Window& at(int index) { return state().windows[static_cast<std::size_t>(index)]; }

// Turns a handle into its slot, or null if it no longer names a live window. The range test also
// keeps the root out, so no handle can reach it.
Window* lookup(HWND window) {
    uint32_t index = 0;
    uint32_t generation = 0;
    if (!split_handle(window, HandleKind::Window, index, generation) || index >= static_cast<uint32_t>(kMaxWindows))
        return nullptr;
    Window& w = at(static_cast<int>(index));
    // A freed slot fails on used; a slot taken again by a newer window fails on generation.
    if (!w.used || w.generation != generation) return nullptr;
    return &w;
}

int index_of(HWND window) {
    Window* w = lookup(window);
    return w ? static_cast<int>(w - state().windows.data()) : kNone;
}

// Accepts kNone, the root and free slots and gives null for them, so link fields such as
// first_child or owner can be passed straight in.
HWND handle_of(int index) {
    if (index < 0 || index >= kMaxWindows) return nullptr;
    const Window& w = at(index);
    if (!w.used) return nullptr;
    return to_handle<HWND>(HandleKind::Window, static_cast<uint32_t>(index), w.generation);
}

// One disabled ancestor disables everything below it. Only parent links are followed, so a
// disabled owner has no effect here.
bool enabled_chain(int index) {
    for (int i = index; i != kNone && i != kRoot; i = at(i).parent)
        if (at(i).style & WS_DISABLED) return false;
    return index != kNone;
}

bool visible_chain(int index) {
    for (int i = index; i != kNone && i != kRoot; i = at(i).parent)
        if (!(at(i).style & WS_VISIBLE)) return false;
    return index != kNone;
}

// The walk stops before the root, so asking whether the root contains a window gives false.
bool contains(int ancestor, int index) {
    for (int i = index; i != kNone && i != kRoot; i = at(i).parent)
        if (i == ancestor) return true;
    return false;
}

// Rectangles that do not meet give an inverted result: {0, 0, 10, 10} and {20, 0, 30, 10} give
// {20, 0, 10, 10}, which is_empty recognises because 20 >= 10.
RECT intersection(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

bool is_empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Clips against each ancestor in turn but not against the screen's edges. The result can be
// inverted, so test it with is_empty.
RECT visible_screen_rect(int index) {
    RECT r = window_screen_rect(handle_of(index));
    for (int p = at(index).parent; p != kNone && p != kRoot; p = at(p).parent)
        r = intersection(r, window_screen_rect(handle_of(p)));
    return r;
}

WindowClass* find_class(LPCWSTR name) {
    for (auto& c : state().classes) {
        if (!c.used) continue;
        // The name may be an atom in pointer form, which must not be read as a string.
        if (IS_INTRESOURCE(name)) {
            if (c.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name))) return &c;
        } else if (c.name == std::u16string_view(name)) {
            return &c;
        }
    }
    return nullptr;
}

const WindowClass& class_of(int index) {
    return state().classes[static_cast<std::size_t>(at(index).window_class)];
}

int take_slot() {
    State& s = state();
    for (int i = 0; i < kMaxWindows; ++i) {
        Window& w = at(i);
        if (w.used) continue;
        const uint32_t generation = w.generation == 0 ? 1 : w.generation;
        // The pixel vector is moved out around the reset and put back, so its capacity serves the
        // next window.
        std::vector<uint32_t> keep = std::move(w.surface.pixels);
        w = Window{};
        w.surface.pixels = std::move(keep);
        w.used = true;
        w.generation = generation;
        w.serial = s.next_serial++;
        return i;
    }
    return kNone;
}

// Children must be freed beforehand, as free_tree does, because the reset drops the links to them.
// Unlinking comes first while the window still knows its parent and siblings.
void free_slot(int index) {
    unlink(index);
    Window& w = at(index);
    const uint32_t generation = w.generation;
    std::vector<uint32_t> keep = std::move(w.surface.pixels);
    w = Window{};
    w.surface.pixels = std::move(keep);
    w.surface.pixels.clear();
    // The slot carries its next generation while it is free, which makes the old handle fail even
    // after reuse. Zero is skipped, as in take_slot.
    const uint32_t next = next_generation(generation);
    w.generation = next == 0 ? 1 : next;
}

// Calls no window procedure, so reset_window_manager destroys live windows first. Generations move
// on instead of restarting, which keeps handles from before the reset stale.
void reset_table() {
    State& s = state();
    for (auto& c : s.classes) c = WindowClass{};
    for (int i = 0; i <= kMaxWindows; ++i) {
        const uint32_t next = next_generation(at(i).generation);
        at(i) = Window{};
        at(i).generation = next == 0 ? 1 : next;
    }
    s.next_atom = 0xC000;
}

// Expects a window that is linked. Taking 7 out of 4, 7, 9 joins 4 and 9; at either end the
// parent's first or last child changes instead. The parent field stays, so link_on_top can put the
// window back.
void unlink(int index) {
    Window& w = at(index);
    Window& parent = at(w.parent);
    if (w.prev_sibling != kNone) at(w.prev_sibling).next_sibling = w.next_sibling;
    else parent.first_child = w.next_sibling;
    if (w.next_sibling != kNone) at(w.next_sibling).prev_sibling = w.prev_sibling;
    else parent.last_child = w.prev_sibling;
    w.prev_sibling = w.next_sibling = kNone;
}

// The end of the sibling list is the top. In an empty list the window becomes both first and last
// child.
void link_on_top(int index) {
    Window& w = at(index);
    Window& parent = at(w.parent);
    w.prev_sibling = parent.last_child;
    w.next_sibling = kNone;
    if (parent.last_child != kNone) at(parent.last_child).next_sibling = index;
    else parent.first_child = index;
    parent.last_child = index;
}

void raise_with_owned(int index) {
    unlink(index);
    link_on_top(index);
    int owned[kMaxWindows];
    int count = 0;
    // The owned windows are collected before any is raised, because raising relinks the list being
    // walked. With 2 owning 5 and 3, the order 2, 5, 3, 8 becomes 5, 3, 8, 2 and finally 8, 2, 5,
    // 3.
    for (int i = at(kRoot).first_child; i != kNone; i = at(i).next_sibling)
        if (at(i).owner == index) owned[count++] = i;
    for (int k = 0; k < count; ++k) raise_with_owned(owned[k]);
}

}  // namespace wm

using namespace wm;

// ---- Per-window data ------------------------------------------------------------------

Surface* window_surface(HWND window) {
    Window* w = lookup(window);
    return w ? &w->surface : nullptr;
}

void set_window_data(HWND window, void* data) {
    // Only the pointer is kept; free_slot drops it without freeing what it points to.
    if (Window* w = lookup(window)) w->data = data;
}

void* window_data(HWND window) {
    Window* w = lookup(window);
    return w ? w->data : nullptr;
}

const char16_t* window_text(HWND window) {
    Window* w = lookup(window);
    // The pointer leads into the stored string, so it holds only until the text changes or the
    // window goes.
    return w ? w->text.c_str() : u"";
}

int window_text_length(HWND window) {
    Window* w = lookup(window);
    return w ? static_cast<int>(w->text.size()) : 0;
}

// ---- Tree queries ------------------------------------------------------------------------

HWND window_owner(HWND window) {
    Window* w = lookup(window);
    return w ? handle_of(w->owner) : nullptr;
}

HWND top_level_of(HWND window) {
    int index = index_of(window);
    if (index == kNone) return nullptr;
    while (at(index).parent != kRoot) index = at(index).parent;
    return handle_of(index);
}

// The oldest top-level window without an owner, by serial and not by slot, since slots are reused.
// When it goes, the next oldest takes its place.
HWND main_window() {
    int best = kNone;
    for (int i = 0; i < kMaxWindows; ++i) {
        const Window& w = at(i);
        if (w.used && w.parent == kRoot && w.owner == kNone && (best == kNone || w.serial < at(best).serial)) best = i;
    }
    return handle_of(best);
}

HWND first_child(HWND parent) {
    Window* w = lookup(parent);
    return w ? handle_of(w->first_child) : nullptr;
}

HWND next_sibling(HWND child) {
    Window* w = lookup(child);
    // Top-level windows give null, so a walk over siblings stays among children of one parent.
    return w && w->parent != kRoot ? handle_of(w->next_sibling) : nullptr;
}

HWND find_child(HWND parent, int id) {
    Window* w = lookup(parent);
    if (!w) return nullptr;
    // Looks at direct children only, bottom first; with duplicate ids the lowest in z-order wins.
    for (int c = w->first_child; c != kNone; c = at(c).next_sibling)
        if (at(c).id == id) return handle_of(c);
    return nullptr;
}

int window_id(HWND window) {
    Window* w = lookup(window);
    return w ? w->id : 0;
}

DWORD window_style(HWND window) {
    Window* w = lookup(window);
    return w ? w->style : 0;
}

const char16_t* window_class_name(HWND window) {
    Window* w = lookup(window);
    if (!w || w->window_class == kNone) return u"";
    return state().classes[static_cast<std::size_t>(w->window_class)].name.c_str();
}

bool is_window_visible(HWND window) { return visible_chain(index_of(window)); }

// ---- Coordinates ---------------------------------------------------------------------------

RECT window_screen_rect(HWND window) {
    int index = index_of(window);
    if (index == kNone) return RECT{};
    RECT r = at(index).rect;
    // Each ancestor's left and top are added to both edges, which keeps the size: a child {5, 5,
    // 25, 15} in a window at (100, 50) becomes {105, 55, 125, 65}.
    for (int p = at(index).parent; p != kRoot; p = at(p).parent) {
        r.left += at(p).rect.left;
        r.right += at(p).rect.left;
        r.top += at(p).rect.top;
        r.bottom += at(p).rect.top;
    }
    return r;
}

POINT client_to_screen(HWND window, POINT point) {
    // A stale handle gives an empty rectangle at the origin, so the point comes back unchanged.
    const RECT r = window_screen_rect(window);
    return POINT{point.x + r.left, point.y + r.top};
}

POINT screen_to_client(HWND window, POINT point) {
    const RECT r = window_screen_rect(window);
    return POINT{point.x - r.left, point.y - r.top};
}

namespace {
int hit_children(int index, POINT local) {
    // Topmost child first: the last in the sibling list.
    for (int c = at(index).last_child; c != kNone; c = at(c).prev_sibling) {
        const Window& w = at(c);
        if (!(w.style & WS_VISIBLE)) continue;
        // Right and bottom edges are excluded, so where two windows touch at x = 10 the point
        // belongs to the right one only. The recursion gets the point relative to the child.
        if (local.x >= w.rect.left && local.x < w.rect.right && local.y >= w.rect.top && local.y < w.rect.bottom)
            return hit_children(c, POINT{local.x - w.rect.left, local.y - w.rect.top});
    }
    return index;
}
}  // namespace

HWND window_from_point(POINT screen) {
    for (int i = at(kRoot).last_child; i != kNone; i = at(i).prev_sibling) {
        const Window& w = at(i);
        if (!(w.style & WS_VISIBLE)) continue;
        if (screen.x >= w.rect.left && screen.x < w.rect.right && screen.y >= w.rect.top && screen.y < w.rect.bottom)
            return handle_of(hit_children(i, POINT{screen.x - w.rect.left, screen.y - w.rect.top}));
    }
    return nullptr;
}

}  // namespace tanrok::platform

// ---- The documented operations ----------------------------------------------------------------

using namespace tanrok::platform;
using namespace tanrok::platform::wm;

// Returns 0 for a missing procedure, an unusable name, a name already registered or a full table.
ATOM WINAPI RegisterClassW(const WNDCLASSW* wc) {
    if (wc == nullptr || wc->lpfnWndProc == nullptr || wc->lpszClassName == nullptr ||
        IS_INTRESOURCE(wc->lpszClassName) || wc->lpszClassName[0] == 0)
        return 0;
    if (find_class(wc->lpszClassName) != nullptr) return 0;
    State& s = state();
    for (auto& c : s.classes) {
        if (c.used) continue;
        c.used = true;
        c.atom = s.next_atom++;
        c.name = wc->lpszClassName;
        c.info = *wc;
        // Points at the table's own copy of the name, since the caller's string need not outlive
        // the call.
        c.info.lpszClassName = c.name.c_str();
        return c.atom;
    }
    return 0;
}

BOOL WINAPI IsWindow(HWND window) { return lookup(window) ? TRUE : FALSE; }

// Tests the window's own bit only; enabled_chain takes the ancestors into account.
BOOL WINAPI IsWindowEnabled(HWND window) {
    Window* w = lookup(window);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

HWND WINAPI GetParent(HWND window) {
    Window* w = lookup(window);
    if (!w) return nullptr;
    // A top-level window reports its owner here, or null if it has none.
    return w->parent != kRoot ? handle_of(w->parent) : handle_of(w->owner);
}

// The client area is the whole window moved to the origin: no frame or caption is taken off.
BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
    Window* w = lookup(window);
    if (!w || rect == nullptr) return FALSE;
    *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
    if (!lookup(window) || rect == nullptr) return FALSE;
    *rect = window_screen_rect(window);
    return TRUE;
}

int WINAPI GetSystemMetrics(int index) {
    tanrok::host::Host* host = attached_host();
    if (host == nullptr) return 0;
    if (index == SM_CXSCREEN) return host->screen_size().width;
    if (index == SM_CYSCREEN) return host->screen_size().height;
    return 0;
}

LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* w = lookup(window);
    if (!w) return 0;
    // The procedure is read out before the call, and w is not used afterwards, because the
    // procedure may destroy the window. The call is direct: it returns when the procedure does.
    const WNDPROC proc = state().classes[static_cast<std::size_t>(w->window_class)].info.lpfnWndProc;
    return proc(window, message, wparam, lparam);
}
