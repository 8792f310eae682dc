// The window operations: creating, showing, moving, retitling and destroying
// windows, and the default procedure. Each changes the table and then tells the
// parts that follow it: the compositor (what to compose anew), painting (what to
// repaint), focus and capture, and the queue (the timers of a window that goes).
#include <algorithm>

#include "platform/core/attached.h"
#include "platform/core/internal.h"
#include "platform/core/services/images.h"
#include "platform/core/windows/compositor.h"
#include "platform/core/windows/focus.h"
#include "platform/core/windows/painting.h"
#include "platform/core/windows/queue.h"
#include "platform/core/windows/window_table.h"

namespace tanrok::platform {
namespace wm {
namespace {

int width_of(const RECT& r) { return static_cast<int>(r.right - r.left); }
int height_of(const RECT& r) { return static_cast<int>(r.bottom - r.top); }

// A null pointer or an integer id in pointer form gives an empty view. Both are ruled out first,
// because building a view from a pointer reads through it.
std::u16string_view text_view(LPCWSTR text) {
    if (text == nullptr || IS_INTRESOURCE(text)) return {};
    return std::u16string_view(text);
}

void update_title(int index) {
    host::Host* host = attached_host();
    if (host != nullptr && handle_of(index) == main_window()) host->set_title(at(index).text);
}

// The desktop shows the main window's class icon as the program's icon.
void update_icon(int index) {
    host::Host* host = attached_host();
    const Window& w = at(index);
    // class_of uses window_class as an array index, so kNone has to be turned away before the next
    // line.
    if (host == nullptr || handle_of(index) != main_window() || w.window_class == kNone) return;
    HICON icon = class_of(index).info.hIcon;
    Surface pixels;
    if (icon != nullptr && icon_pixels(icon, pixels) && !pixels.pixels.empty())
        host->set_icon(pixels.pixels.data(), pixels.width, pixels.height);
}

// Fits the surface to w.rect and fills it with zeros, so the old picture is lost and MoveWindow
// must invalidate afterwards. A rectangle {10, 20, 110, 70} gives 100 x 50, that is 5000 pixels.
void resize_surface(Window& w) {
    const int width = std::max(0, width_of(w.rect));
    const int height = std::max(0, height_of(w.rect));
    w.surface.width = width;
    w.surface.height = height;
    w.surface.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
}

void send_destroy(int index) {
    HWND handle = handle_of(index);
    // Set before the message goes out, so a DestroyWindow call on this window from its own handler
    // returns FALSE instead of starting over.
    at(index).destroying = true;
    SendMessageW(handle, WM_DESTROY, 0, 0);
    for (int c = at(index).first_child; c != kNone;) {
        const int next = at(c).next_sibling;
        if (at(c).used && !at(c).destroying) send_destroy(c);
        c = next;
    }
}

// Children are freed before their parent, because unlinking a child writes to the parent's record.
// The next sibling is read first, as free_slot wipes the links.
void free_tree(int index) {
    for (int c = at(index).first_child; c != kNone;) {
        const int next = at(c).next_sibling;
        free_tree(c);
        c = next;
    }
    // This must come before free_slot: once the slot is free, handle_of returns null and the
    // window can no longer be named.
    forget_timers(handle_of(index));
    free_slot(index);
}

void destroy_tree(int index) {
    // Owned pop-ups go first, as on the device.
    for (bool found = true; found;) {
        // The scan starts again after each pop-up, since the procedures run on the way can change
        // the sibling list. Windows already marked destroying are passed over, or the search could
        // find the same one for ever.
        found = false;
        for (int i = at(kRoot).first_child; i != kNone; i = at(i).next_sibling) {
            if (at(i).owner == index && !at(i).destroying) {
                destroy_tree(i);
                found = true;
                break;
            }
        }
    }
    // A procedure of an owned pop-up may have destroyed this window in the meantime.
    if (!at(index).used) return;
    const int owner = at(index).owner;
    // The screen is marked while WS_VISIBLE is still set, since a hidden window has no visible
    // area to mark. The owner is read above because free_slot resets the record.
    expose_beneath(index);
    note_changed(index);
    at(index).style &= ~static_cast<DWORD>(WS_VISIBLE);
    lose_focus_inside(index);
    send_destroy(index);
    if (!at(index).used) return;
    // Repeated because a WM_DESTROY handler can have moved the focus back inside. The slots are
    // freed only after this.
    lose_focus_inside(index);
    free_tree(index);
    if (GetFocus() == nullptr && owner != kNone && at(owner).used && !at(owner).destroying) SetFocus(handle_of(owner));
}

}  // namespace
}  // namespace wm

using namespace wm;

// Marks the screen under the old style and again under the new one, so that both hiding and
// showing through the style are composed. It sends no message and does not invalidate the window.
void set_window_style(HWND window, DWORD style) {
    const int index = index_of(window);
    if (index == kNone) return;
    note_changed(index);
    at(index).style = style;
    note_changed(index);
}

void bring_to_top(HWND window) {
    const int index = index_of(window);
    if (index == kNone) return;
    if (at(index).parent == kRoot) {
        // An owned pop-up never goes under its owner; raising it raises nothing else.
        raise_with_owned(index);
    } else {
        unlink(index);
        link_on_top(index);
    }
    note_changed(index);
}

void reset_window_manager() {
    // Windows still alive are destroyed first, so every procedure sees its
    // WM_DESTROY and frees what it keeps (a program that quit without closing its
    // window, a run that ended inside a box).
    for (int guard = 0; guard < kMaxWindows && at(kRoot).last_child != kNone; ++guard) {
        // Takes the topmost window each time. The guard bounds the loop even if a WM_DESTROY
        // handler keeps creating windows, and a window that cannot be destroyed ends it.
        const int top = at(kRoot).last_child;
        if (at(top).destroying || !DestroyWindow(handle_of(top))) break;
    }
    // The table, the focus and the host are cleared only now, because the procedures called above
    // still use them.
    reset_table();
    reset_focus();
    reset_compositor();
    set_attached_host(nullptr);
    reset_message_loop();
}

}  // namespace tanrok::platform

// ---- The documented operations ----------------------------------------------------------------

using namespace tanrok::platform;
using namespace tanrok::platform::wm;

// Claims a slot, fills it in, then lets the procedure see WM_CREATE and WM_SIZE before the window
// is shown. The class and parent are checked before the slot is taken, so those failures leave
// nothing to undo. Null is also returned when the table is full, when WM_CREATE answers -1, or
// when a handler destroys the window.
HWND WINAPI CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    State& s = state();
    WindowClass* cls = class_name ? find_class(class_name) : nullptr;
    if (cls == nullptr) return nullptr;
    const bool child = (style & WS_CHILD) != 0;
    const int parent_index = index_of(parent);
    if (child && parent_index == kNone) return nullptr;
    if (parent != nullptr && parent_index == kNone) return nullptr;

    const int slot = take_slot();
    if (slot == kNone) return nullptr;

    if (!child) {
        tanrok::host::Host* host = attached_host();
        const tanrok::host::Size screen = host ? host->screen_size() : tanrok::host::Size{};
        if (x == CW_USEDEFAULT) x = y = 0;
        // The default in width decides for height too, whatever height holds: a top-level window
        // fills the screen, a child starts at 0 x 0.
        if (width == CW_USEDEFAULT) {
            width = screen.width;
            height = screen.height;
        }
    } else {
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) width = height = 0;
    }

    Window& w = at(slot);
    w.window_class = static_cast<int>(cls - s.classes.data());
    // Visibility is held back until both creation messages are handled. The CREATESTRUCTW below
    // still carries the style as requested.
    w.style = style & ~static_cast<DWORD>(WS_VISIBLE);
    w.ex_style = ex_style;
    w.parent = child ? parent_index : kRoot;
    // The owner is lifted to the top level: a pop-up created with a button as its parent is owned
    // by the window at the top of the button's tree.
    w.owner = child || parent_index == kNone ? kNone : index_of(top_level_of(parent));
    w.rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    // For a child the menu argument carries its id, which find_child later compares.
    w.id = child ? static_cast<int>(reinterpret_cast<intptr_t>(menu)) : 0;
    w.text = text_view(window_name);
    resize_surface(w);
    if (child) link_on_top(slot);
    else {
        // Linking comes first because raise_with_owned begins by unlinking. On a window not yet in
        // the list, that would overwrite the root's first and last child with kNone.
        link_on_top(slot);
        raise_with_owned(slot);
    }
    HWND handle = handle_of(slot);

    CREATESTRUCTW cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = window_name;
    cs.lpszClass = class_name;
    cs.dwExStyle = ex_style;
    // The handler may already have destroyed the window, so the handle is looked up again before
    // anything else touches the slot.
    if (SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (lookup(handle)) DestroyWindow(handle);
        return nullptr;
    }
    if (!lookup(handle)) return nullptr;  // destroyed during its own creation
    SendMessageW(handle, WM_SIZE, 0, MAKELPARAM(std::max(0, width), std::max(0, height)));
    if (!lookup(handle)) return nullptr;
    update_title(slot);
    update_icon(slot);
    if (style & WS_VISIBLE) {
        // Adds the bit to the stored style, not the style argument, so changes made by the
        // handlers stay.
        at(slot).style |= WS_VISIBLE;
        invalidate_all(slot, true);
        note_changed(slot);
    }
    return handle;
}

BOOL WINAPI DestroyWindow(HWND window) {
    const int index = index_of(window);
    if (index == kNone || at(index).destroying) return FALSE;
    destroy_tree(index);
    return TRUE;
}

// The result tells whether the window's own WS_VISIBLE bit was set before, not whether the call
// worked. Any command other than SW_HIDE just shows the window, and one already visible is neither
// raised nor invalidated.
BOOL WINAPI ShowWindow(HWND window, int command) {
    const int index = index_of(window);
    if (index == kNone) return FALSE;
    Window& w = at(index);
    const bool was_visible = (w.style & WS_VISIBLE) != 0;
    if (command == SW_HIDE) {
        if (was_visible) {
            expose_beneath(index);
            note_changed(index);
            w.style &= ~static_cast<DWORD>(WS_VISIBLE);
            lose_focus_inside(index);
        }
    } else if (!was_visible) {
        w.style |= WS_VISIBLE;
        invalidate_all(index, true);
        if (w.parent == kRoot) raise_with_owned(index);
        note_changed(index);
    }
    return was_visible ? TRUE : FALSE;
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    (void)repaint;  // every window keeps its own surface: moving never needs a repaint
    const int index = index_of(window);
    if (index == kNone) return FALSE;
    Window& w = at(index);
    // Clamped before the comparison, so asking for width -5 on a window of width 0 does not count
    // as a change of size.
    width = std::max(0, width);
    height = std::max(0, height);
    const bool moved = w.rect.left != x || w.rect.top != y;
    const bool sized = width_of(w.rect) != width || height_of(w.rect) != height;
    // Marks the place the window leaves; the second call below marks the place it takes.
    note_changed(index);
    w.rect = RECT{x, y, x + width, y + height};
    if (sized) {
        resize_surface(w);
        invalidate_all(index, true);
    }
    note_changed(index);
    // The new rectangle is already stored, so handlers read the new position. Going from {10, 10,
    // 110, 60} to x 20 with size 100 x 50 sends WM_MOVE only, and the pixels are kept.
    if (moved) SendMessageW(window, WM_MOVE, 0, MAKELPARAM(x, y));
    // The WM_MOVE handler may have destroyed the window.
    if (sized && lookup(window)) SendMessageW(window, WM_SIZE, 0, MAKELPARAM(width, height));
    return TRUE;
}

// The text goes through the window's own procedure, which can act on it or refuse it;
// DefWindowProcW is what stores it.
BOOL WINAPI SetWindowTextW(HWND window, LPCWSTR text) {
    if (!lookup(window)) return FALSE;
    return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int WINAPI GetWindowTextW(HWND window, LPWSTR buffer, int max_count) {
    // A count below 1 must stop here, since a negative one would turn into a huge unsigned WPARAM.
    if (!lookup(window) || buffer == nullptr || max_count <= 0) return 0;
    return static_cast<int>(
        SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(max_count), reinterpret_cast<LPARAM>(buffer)));
}

LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    const int index = index_of(window);
    if (index == kNone) return 0;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (BeginPaint(window, &ps)) EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        const WindowClass& cls = class_of(index);
        // Without a class brush nothing is filled, and 0 reports that the background was not
        // erased.
        if (cls.info.hbrBackground == nullptr) return 0;
        RECT client;
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wparam), &client, cls.info.hbrBackground);
        return 1;
    }
    case WM_SETTEXT:
        at(index).text = text_view(reinterpret_cast<LPCWSTR>(lparam));
        update_title(index);
        note_changed(index);
        return TRUE;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<WCHAR*>(lparam);
        const auto max_count = static_cast<std::size_t>(wparam);
        if (buffer == nullptr || max_count == 0) return 0;
        const std::u16string& text = at(index).text;
        // One place is kept for the terminator: "Hello" with max_count 4 copies three characters,
        // writes 0 at index 3 and returns 3.
        const std::size_t count = std::min(text.size(), max_count - 1);
        std::copy_n(text.data(), count, buffer);
        buffer[count] = 0;
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(at(index).text.size());
    case WM_SYSKEYDOWN:
        if (wparam == VK_F10) ui_menu_key(top_level_of(window));
        return 0;
    case WM_SYSKEYUP:
        // The key is tested first, so take_lone_alt_release is called only when Alt itself goes
        // up.
        if (wparam == VK_MENU && take_lone_alt_release()) ui_menu_key(top_level_of(window));
        return 0;
    default:
        return 0;
    }
}
