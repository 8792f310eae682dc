// Windows: classes, creation and destruction, the window tree with its z-order,
// text, focus, capture, coordinates and the composition of every visible window
// into the one screen image the host shows. The message loop that drives them is
// in message_loop.cpp.
#include "platform/core/windows/window_manager.h"

#include <algorithm>
#include <cstring>

#include "platform/core/services/images.h"
#include "platform/core/internal.h"
#include "platform/core/windows/wm_state.h"

namespace tanrok::platform {
namespace wm {

// Holds the windows in one fixed table and works out handles, z-order, focus and the screen
// picture from it. Index links form a tree under kRoot, and each sibling list runs from the bottom
// window to the topmost. Changes to a window's look or place reach damage_screen, mostly through
// note_changed, which collects screen rectangles; present_if_changed composes them from the
// windows' own surfaces and passes them to the host. Sending a message runs window procedures that
// may destroy windows, so a handle is looked up again after a send before its slot is used
// further.
State& state() {
    static State s;
    return s;
}

// Turns a handle into its slot, or null when it is stale. The low 16 bits hold the slot plus one
// and the next 16 the generation: slot 4 in generation 3 is 0x30005. A null handle gives index -1
// and fails the range check.
Window* lookup(HWND window) {
    const auto value = reinterpret_cast<uintptr_t>(window);
    const int index = static_cast<int>(value & 0xffff) - 1;
    const auto generation = static_cast<uint16_t>(value >> 16);
    // The cast to 16 bits above drops anything higher, so a value with bits set past the low 32
    // has to be refused here.
    if (index < 0 || index >= kMaxWindows || (static_cast<uint64_t>(value) >> 32) != 0) return nullptr;
    Window& w = state().windows[static_cast<std::size_t>(index)];
    // A slot is used again after its window dies; the generation keeps an old handle from reaching
    // the new window.
    if (!w.used || w.generation != generation) return nullptr;
    return &w;
}

int index_of(HWND window) {
    return lookup(window) ? static_cast<int>((reinterpret_cast<uintptr_t>(window) & 0xffff) - 1) : kNone;
}

// Gives null for an index out of range or a free slot, so tree and owner links can be passed in
// without a check first.
HWND handle_of(int index) {
    if (index < 0 || index >= kMaxWindows) return nullptr;
    const Window& w = state().windows[static_cast<std::size_t>(index)];
    if (!w.used) return nullptr;
    const uintptr_t value = (static_cast<uintptr_t>(w.generation) << 16) | static_cast<uintptr_t>(index + 1);
    return reinterpret_cast<HWND>(value);
}

namespace {

// Does no range check: callers rule out kNone before they come here.
Window& at(int index) { return state().windows[static_cast<std::size_t>(index)]; }

int width_of(const RECT& r) { return static_cast<int>(r.right - r.left); }
int height_of(const RECT& r) { return static_cast<int>(r.bottom - r.top); }

// Takes a window out of its parent's child list. The parent link stays, because link_on_top reads
// it to put the window back.
void unlink(int index) {
    Window& w = at(index);
    Window& parent = at(w.parent);
    if (w.prev_sibling != kNone) at(w.prev_sibling).next_sibling = w.next_sibling;
    else parent.first_child = w.next_sibling;
    if (w.next_sibling != kNone) at(w.next_sibling).prev_sibling = w.prev_sibling;
    else parent.last_child = w.prev_sibling;
    w.prev_sibling = w.next_sibling = kNone;
}

// Adds the window as the last child, which is the topmost. It must not be in the list already, so
// a window being raised goes through unlink first.
void link_on_top(int index) {
    Window& w = at(index);
    Window& parent = at(w.parent);
    w.prev_sibling = parent.last_child;
    w.next_sibling = kNone;
    if (parent.last_child != kNone) at(parent.last_child).next_sibling = index;
    else parent.first_child = index;
    parent.last_child = index;
}

// Raises a top-level window and then, in their present order, the windows it owns.
void raise_with_owned(int index) {
    unlink(index);
    link_on_top(index);
    // The owned windows are gathered before any is moved, since each raise relinks the very list
    // being walked. With A, B, C from the bottom and B owned by A, raising A gives C, A, B.
    int owned[kMaxWindows];
    int count = 0;
    for (int i = at(kRoot).first_child; i != kNone; i = at(i).next_sibling)
        if (at(i).owner == index) owned[count++] = i;
    for (int k = 0; k < count; ++k) raise_with_owned(owned[k]);
}

// Finds a class by atom or by name, as the caller gave it; names must match exactly, case
// included.
WindowClass* find_class(LPCWSTR name) {
    for (auto& c : state().classes) {
        if (!c.used) continue;
        if (IS_INTRESOURCE(name)) {
            if (c.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name))) return &c;
        } else if (c.name == std::u16string_view(name)) {
            return &c;
        }
    }
    return nullptr;
}

// Treats a null pointer or an atom as empty text, so setting a null text clears the window's text.
std::u16string_view text_view(LPCWSTR text) {
    if (text == nullptr || IS_INTRESOURCE(text)) return {};
    return std::u16string_view(text);
}

// Only the main window's text reaches the host; the other windows keep theirs to themselves.
void update_title(int index) {
    State& s = state();
    if (s.host != nullptr && handle_of(index) == main_window()) s.host->set_title(at(index).text);
}

// The desktop shows the main window's class icon as the program's icon.
void update_icon(int index) {
    State& s = state();
    const Window& w = at(index);
    if (s.host == nullptr || handle_of(index) != main_window() || w.window_class == kNone) return;
    HICON icon = s.classes[static_cast<std::size_t>(w.window_class)].info.hIcon;
    Surface pixels;
    if (icon != nullptr && icon_pixels(icon, pixels) && !pixels.pixels.empty())
        s.host->set_icon(pixels.pixels.data(), pixels.width, pixels.height);
}

// Fits the surface to the window's rectangle and sets every pixel to zero. The old picture is
// lost, so a resize must be followed by a full invalidation.
void resize_surface(Window& w) {
    const int width = std::max(0, width_of(w.rect));
    const int height = std::max(0, height_of(w.rect));
    w.surface.width = width;
    w.surface.height = height;
    w.surface.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
}

void invalidate_all(int index, bool erase) {
    Window& w = at(index);
    w.has_update = true;
    w.update = RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
    // An erase asked for earlier stays pending even when this call does not ask for one.
    w.erase_pending = w.erase_pending || erase;
}

// Climbs from index towards the root, so a window counts as containing itself.
bool contains(int ancestor, int index) {
    for (int i = index; i != kNone && i != kRoot; i = at(i).parent)
        if (i == ancestor) return true;
    return false;
}

void lose_focus_inside(int index) {
    State& s = state();
    const int focus = index_of(s.focus);
    // Goes through SetFocus so that the window losing the focus gets WM_KILLFOCUS. The capture
    // below is dropped without a message.
    if (focus != kNone && contains(index, focus)) SetFocus(nullptr);
    const int capture = index_of(s.capture);
    if (capture != kNone && contains(index, capture)) s.capture = nullptr;
}

void destroy_tree(int index);

void expose_in(int index, const RECT& area) {
    const Window& w = at(index);
    if (!(w.style & WS_VISIBLE)) return;
    const RECT own = window_screen_rect(handle_of(index));
    const RECT hit{std::max(own.left, area.left), std::max(own.top, area.top), std::min(own.right, area.right),
                   std::min(own.bottom, area.bottom)};
    // Rectangles that only touch share no pixel, because right and bottom lie just outside the
    // area.
    if (hit.left >= hit.right || hit.top >= hit.bottom) return;
    const RECT local{hit.left - own.left, hit.top - own.top, hit.right - own.left, hit.bottom - own.top};
    InvalidateRect(handle_of(index), &local, TRUE);
    // The children get the part already cut to this window, so nothing outside their parent is
    // invalidated.
    for (int c = w.first_child; c != kNone; c = at(c).next_sibling) expose_in(c, hit);
}

// A top-level window that disappears uncovers what lay beneath it: as on the device,
// each visible window below gets the uncovered area as a repaint with erase, although
// here every window kept its pixels.
void expose_beneath(int index) {
    if (at(index).parent != kRoot || !(at(index).style & WS_VISIBLE)) return;
    const RECT area = window_screen_rect(handle_of(index));
    // Siblings run bottom first, so stopping at index leaves out the windows above it.
    for (int i = at(kRoot).first_child; i != kNone && i != index; i = at(i).next_sibling) expose_in(i, area);
}

// Sends WM_DESTROY to the window first and then down to its children, while all their slots and
// handles are still valid. The slots are freed later, in free_tree.
void send_destroy(int index) {
    HWND handle = handle_of(index);
    // Set before the message, so that a DestroyWindow on this window from its own handler returns
    // FALSE instead of starting over.
    at(index).destroying = true;
    SendMessageW(handle, WM_DESTROY, 0, 0);
    for (int c = at(index).first_child; c != kNone;) {
        const int next = at(c).next_sibling;
        if (at(c).used && !at(c).destroying) send_destroy(c);
        c = next;
    }
}

void free_tree(int index) {
    // Children go first, because unlink writes to the parent's links and the parent's slot must
    // still be intact.
    for (int c = at(index).first_child; c != kNone;) {
        const int next = at(c).next_sibling;
        free_tree(c);
        c = next;
    }
    Window& w = at(index);
    // The timers are matched by handle, which can no longer be formed once the slot is wiped.
    forget_timers(handle_of(index));
    unlink(index);
    const uint16_t generation = w.generation;
    // The pixel buffer outlives the wipe and is emptied but not released, so the next window in
    // this slot can reuse its memory.
    std::vector<uint32_t> keep = std::move(w.surface.pixels);
    w = Window{};
    w.surface.pixels = std::move(keep);
    w.surface.pixels.clear();
    w.generation = static_cast<uint16_t>(generation + 1 == 0 ? 1 : generation + 1);
}

void destroy_tree(int index) {
    State& s = state();
    // Owned pop-ups go first, as on the device.
    for (bool found = true; found;) {
        // The scan starts again after each pop-up, since destroying one runs window procedures and
        // changes the sibling list.
        found = false;
        for (int i = at(kRoot).first_child; i != kNone; i = at(i).next_sibling) {
            if (at(i).owner == index && !at(i).destroying) {
                destroy_tree(i);
                found = true;
                break;
            }
        }
    }
    // The procedures of the owned pop-ups may already have destroyed this window.
    if (!at(index).used) return;
    const int owner = at(index).owner;
    // Both calls do nothing for a hidden window, so they come before WS_VISIBLE is cleared.
    expose_beneath(index);
    note_changed(index);
    at(index).style &= ~static_cast<DWORD>(WS_VISIBLE);
    lose_focus_inside(index);
    send_destroy(index);
    if (!at(index).used) return;
    // A WM_DESTROY handler may have put the focus or the capture back inside, so they are dropped
    // once more before the slots go.
    lose_focus_inside(index);
    free_tree(index);
    // With the focus left nowhere, it returns to the owner, unless that is being destroyed as
    // well.
    if (s.focus == nullptr && owner != kNone && at(owner).used && !at(owner).destroying) SetFocus(handle_of(owner));
}

// Where a composition goes: the core's own screen image or the host's memory.
struct Canvas {
    uint32_t* pixels = nullptr;
    // Counted in pixels, not bytes, because row adds it to a uint32_t pointer.
    int pitch = 0;
    uint32_t* row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * pitch; }
};

// Copies a window's pixels and then its children over them, bottom to top. Origin is the parent's
// place on the screen, and clip shrinks at each level, so a child never draws outside its parent.
void blit_window(const Canvas& screen, int index, RECT clip, int origin_x, int origin_y) {
    const Window& w = at(index);
    if (!(w.style & WS_VISIBLE)) return;
    const int left = origin_x + static_cast<int>(w.rect.left);
    const int top = origin_y + static_cast<int>(w.rect.top);
    const RECT own{left, top, left + w.surface.width, top + w.surface.height};
    RECT area{std::max(clip.left, own.left), std::max(clip.top, own.top), std::min(clip.right, own.right),
              std::min(clip.bottom, own.bottom)};
    if (area.left < area.right && area.top < area.bottom) {
        const std::size_t count = static_cast<std::size_t>(area.right - area.left);
        for (LONG y = area.top; y < area.bottom; ++y) {
            // The source starts where the clipped area meets the surface: with the window's left
            // edge at 100 and the area's at 120, each row is read from its pixel 20.
            const uint32_t* from = w.surface.row(static_cast<int>(y) - top) + (area.left - left);
            std::memcpy(screen.row(static_cast<int>(y)) + area.left, from, count * sizeof(uint32_t));
        }
        for (int c = w.first_child; c != kNone; c = at(c).next_sibling) blit_window(screen, c, area, left, top);
    }
}

// Rectangles that do not meet give an inverted result: {0, 0, 10, 10} and {20, 0, 30, 10} give
// {20, 0, 10, 10}. Test it with is_empty before use.
RECT intersection(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

bool is_empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

bool contains_rect(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

// Expects two areas that are not empty; an empty one would still stretch the box to its corner.
RECT bounding(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// The sides are multiplied in 64 bits, so the product of two large sides does not overflow.
int64_t area_of(const RECT& r) { return int64_t{r.right - r.left} * int64_t{r.bottom - r.top}; }

// The part of a window on the screen that its parents do not cut off.
RECT visible_screen_rect(int index) {
    // The result may be empty or inverted when a parent cuts the window off entirely;
    // damage_screen drops such an area.
    RECT r = window_screen_rect(handle_of(index));
    for (int p = at(index).parent; p != kNone && p != kRoot; p = at(p).parent)
        r = intersection(r, window_screen_rect(handle_of(p)));
    return r;
}

// Composes one area of the screen from the windows' surfaces.
void compose_area(const Canvas& canvas, const RECT& area) {
    // The bare screen shows only where no window covers it; the program's
    // full-screen main window leaves nothing to clear.
    bool covered = false;
    // Looks for a single visible top-level window that covers the whole area. Two windows that
    // cover it only together still lead to a clear, which costs time but changes nothing on the
    // screen.
    for (int i = at(kRoot).first_child; i != kNone && !covered; i = at(i).next_sibling)
        covered = (at(i).style & WS_VISIBLE) && contains_rect(at(i).rect, area);
    if (!covered) {
        const auto count = static_cast<std::size_t>(area.right - area.left);
        for (LONG y = area.top; y < area.bottom; ++y) std::fill_n(canvas.row(static_cast<int>(y)) + area.left, count, 0u);
    }
    // Bottom first, so that higher windows overwrite lower ones.
    for (int i = at(kRoot).first_child; i != kNone; i = at(i).next_sibling) blit_window(canvas, i, area, 0, 0);
}

// Composes what changed; the place it went.
const uint32_t* compose() {
    // Needs a host. It leaves the damage list as it is, because present_if_changed still has to
    // report those areas afterwards.
    State& s = state();
    const host::Size size = s.host->screen_size();
    int pitch = 0;
    uint32_t* target = s.host->screen_target(pitch);
    Canvas canvas;
    if (target != nullptr) {
        // Another buffer or another pitch does not hold the last picture, so redrawing only the
        // damaged parts would leave the rest wrong.
        if (target != s.target || pitch != s.target_pitch) s.all_damaged = true;
        // The host's memory holds the screen now: the core's own image goes.
        if (s.screen.pixels.capacity() != 0) s.screen = Surface{};
        canvas = Canvas{target, pitch};
    } else {
        const std::size_t pixels = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
        // A new screen size starts from a zeroed image, so everything has to be composed again.
        if (s.screen.width != size.width || s.screen.height != size.height || s.screen.pixels.size() != pixels) {
            s.screen.width = size.width;
            s.screen.height = size.height;
            s.screen.pixels.assign(pixels, 0u);
            s.all_damaged = true;
        }
        // The last picture went to the host's memory, so the core's own image is out of date as a
        // whole.
        if (s.target != nullptr) s.all_damaged = true;
        canvas = Canvas{s.screen.pixels.data(), size.width};
    }
    s.target = target;
    s.target_pitch = pitch;
    if (s.all_damaged) {
        compose_area(canvas, RECT{0, 0, size.width, size.height});
    } else {
        for (int i = 0; i < s.damage_count; ++i) compose_area(canvas, s.damage[static_cast<std::size_t>(i)]);
    }
    return canvas.pixels;
}

bool has_damage() {
    const State& s = state();
    return s.all_damaged || s.damage_count > 0;
}

}  // namespace

// A window takes input only if neither it nor any parent is disabled; kNone counts as not enabled.
bool enabled_chain(int index) {
    for (int i = index; i != kNone && i != kRoot; i = at(i).parent)
        if (at(i).style & WS_DISABLED) return false;
    return index != kNone;
}

// WS_VISIBLE on the window alone is not enough: one hidden parent hides everything inside it.
// Gives false for kNone.
bool visible_chain(int index) {
    for (int i = index; i != kNone && i != kRoot; i = at(i).parent)
        if (!(at(i).style & WS_VISIBLE)) return false;
    return index != kNone;
}

// Damages the window's present place. A change that moves or hides a window therefore needs this
// call before it, and one that moves or shows a window needs it after.
void note_changed(int index) {
    if (visible_chain(index)) damage_screen(visible_screen_rect(index));
}

void damage_all() {
    State& s = state();
    s.all_damaged = true;
    // Single areas mean nothing once the whole screen is due.
    s.damage_count = 0;
}

// Adds an area to a short list in which no rectangle added here lies inside another at that
// moment. What falls outside the screen is cut off first, and an empty rest is dropped.
void damage_screen(const RECT& area) {
    State& s = state();
    if (s.all_damaged) return;
    RECT r = area;
    if (s.host != nullptr) {
        const host::Size size = s.host->screen_size();
        r = intersection(r, RECT{0, 0, size.width, size.height});
    }
    if (is_empty(r)) return;
    auto& list = s.damage;
    for (int i = 0; i < s.damage_count;) {
        const RECT& d = list[static_cast<std::size_t>(i)];
        if (contains_rect(d, r)) return;
        // The last entry takes the place of the swallowed one, and i stays put so that the moved
        // entry is checked too.
        if (contains_rect(r, d)) list[static_cast<std::size_t>(i)] = list[static_cast<std::size_t>(--s.damage_count)];
        else ++i;
    }
    if (s.damage_count < kMaxDamage) {
        list[static_cast<std::size_t>(s.damage_count++)] = r;
        return;
    }
    // No room: the area joins the rectangle that grows least by taking it.
    int best = 0;
    int64_t best_growth = INT64_MAX;
    for (int i = 0; i < s.damage_count; ++i) {
        const RECT& d = list[static_cast<std::size_t>(i)];
        // With {0, 0, 10, 10} in the list, adding {10, 0, 20, 10} gives a box of 200 pixels, a
        // growth of 100. Joined to {0, 100, 10, 110} the box would be 2200 pixels, a growth of
        // 2100, so the first is chosen.
        const int64_t growth = area_of(bounding(d, r)) - area_of(d);
        if (growth < best_growth) {
            best_growth = growth;
            best = i;
        }
    }
    // The grown box may now overlap other entries; the shared pixels are then just composed more
    // than once.
    list[static_cast<std::size_t>(best)] = bounding(list[static_cast<std::size_t>(best)], r);
}

}  // namespace wm

using namespace wm;

// ---- Host -------------------------------------------------------------------------

void attach_host(host::Host* host) {
    // The host is kept as a plain pointer and must outlive its use here. A new host has none of
    // the picture yet, hence the full damage.
    state().host = host;
    damage_all();
}

// Valid only while has_host is true, since the pointer is followed without a check.
host::Host& current_host() { return *state().host; }
bool has_host() { return state().host != nullptr; }

// ---- Surfaces ------------------------------------------------------------------------

Surface* window_surface(HWND window) {
    // The pointer leads into the window's slot, so it must not be kept beyond the window's life.
    Window* w = lookup(window);
    return w ? &w->surface : nullptr;
}

void window_surface_changed(HWND window) {
    const int index = index_of(window);
    if (index != kNone) note_changed(index);
}

// Takes an area in the window's own coordinates: for a window at (100, 50), {10, 10, 20, 20}
// becomes {110, 60, 120, 70} on the screen.
void window_area_changed(HWND window, const RECT& area) {
    const int index = index_of(window);
    if (index == kNone || !visible_chain(index)) return;
    const RECT origin = window_screen_rect(window);
    const RECT on_screen{origin.left + area.left, origin.top + area.top, origin.left + area.right,
                         origin.top + area.bottom};
    // Cut to what the parents let through, so drawing in a hidden corner of a child damages
    // nothing.
    damage_screen(intersection(on_screen, visible_screen_rect(index)));
}

void present_if_changed() {
    State& s = state();
    if (s.host == nullptr || !has_damage()) return;
    // Composing comes first, because it reads the damage and may itself widen it to the whole
    // screen.
    const uint32_t* pixels = compose();
    host::Rect changed[kMaxDamage];
    int count = 0;
    if (s.all_damaged) {
        const host::Size size = s.host->screen_size();
        changed[count++] = host::Rect{0, 0, size.width, size.height};
    } else {
        for (int i = 0; i < s.damage_count; ++i) {
            const RECT& d = s.damage[static_cast<std::size_t>(i)];
            changed[count++] = host::Rect{static_cast<int>(d.left), static_cast<int>(d.top),
                                          static_cast<int>(d.right), static_cast<int>(d.bottom)};
        }
    }
    // Cleared before the host is called, so damage noted while it presents is kept for the next
    // time.
    s.all_damaged = false;
    s.damage_count = 0;
    s.host->present(pixels, changed, count);
}

// Composes when the image is out of date but keeps the damage, so the host still gets it at the
// next present. If the host supplies its own target, the surface returned is empty, as the picture
// lives there.
const Surface& screen_image() {
    State& s = state();
    if (s.host != nullptr && (has_damage() || (s.screen.pixels.empty() && s.target == nullptr))) {
        compose();
    }
    return s.screen;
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

// The main window is the oldest living top-level window without an owner. Age is judged by serial,
// because slots are reused and their order says nothing about it.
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
    // Stops at top-level windows: their siblings are other top-level windows, not the children of
    // one parent.
    return w && w->parent != kRoot ? handle_of(w->next_sibling) : nullptr;
}

// Searches direct children only; if two share an id, the lower one in z-order is found.
HWND find_child(HWND parent, int id) {
    Window* w = lookup(parent);
    if (!w) return nullptr;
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

void set_window_style(HWND window, DWORD style) {
    const int index = index_of(window);
    if (index == kNone) return;
    // Noted on both sides of the change, so the area is damaged whether the new style hides the
    // window or shows it.
    note_changed(index);
    at(index).style = style;
    note_changed(index);
}

const char16_t* window_class_name(HWND window) {
    Window* w = lookup(window);
    if (!w || w->window_class == kNone) return u"";
    return state().classes[static_cast<std::size_t>(w->window_class)].name.c_str();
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

bool is_window_visible(HWND window) { return visible_chain(index_of(window)); }

void set_window_data(HWND window, void* data) {
    if (Window* w = lookup(window)) w->data = data;
}

void* window_data(HWND window) {
    Window* w = lookup(window);
    return w ? w->data : nullptr;
}

// The pointer is into the window's own string and goes stale when the text changes or the window
// is destroyed.
const char16_t* window_text(HWND window) {
    Window* w = lookup(window);
    return w ? w->text.c_str() : u"";
}

int window_text_length(HWND window) {
    Window* w = lookup(window);
    return w ? static_cast<int>(w->text.size()) : 0;
}

// ---- Coordinates ---------------------------------------------------------------------------

RECT window_screen_rect(HWND window) {
    int index = index_of(window);
    if (index == kNone) return RECT{};
    RECT r = at(index).rect;
    // A window's rectangle is relative to its parent, so the parents' corners are added on the way
    // up: {10, 10, 50, 30} in a top-level window at (100, 200) is {110, 210, 150, 230}.
    for (int p = at(index).parent; p != kRoot; p = at(p).parent) {
        r.left += at(p).rect.left;
        r.right += at(p).rect.left;
        r.top += at(p).rect.top;
        r.bottom += at(p).rect.top;
    }
    return r;
}

// Windows have no border or caption of their own here, so the client origin is the window's
// corner. An invalid handle leaves the point unchanged.
POINT client_to_screen(HWND window, POINT point) {
    const RECT r = window_screen_rect(window);
    return POINT{point.x + r.left, point.y + r.top};
}

POINT screen_to_client(HWND window, POINT point) {
    const RECT r = window_screen_rect(window);
    return POINT{point.x - r.left, point.y - r.top};
}

namespace {
// Goes down into the topmost visible child under the point and returns the deepest window reached.
// Disabled windows count as hits; mouse_target decides what to do with them.
int hit_children(int index, POINT local) {
    // Topmost child first: the last in the sibling list.
    for (int c = at(index).last_child; c != kNone; c = at(c).prev_sibling) {
        const Window& w = at(c);
        if (!(w.style & WS_VISIBLE)) continue;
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

// ---- Capture ------------------------------------------------------------------------------

HWND set_capture(HWND window) {
    State& s = state();
    HWND previous = s.capture;
    // An invalid handle ends any capture instead of keeping the old one.
    s.capture = lookup(window) ? window : nullptr;
    return previous;
}

void release_capture() { state().capture = nullptr; }
HWND capture_window() {
    State& s = state();
    // A capture whose window is gone is noticed and dropped here, on the next question.
    if (s.capture != nullptr && !lookup(s.capture)) s.capture = nullptr;
    return s.capture;
}

uint32_t key_modifiers() { return state().modifiers; }

// ---- Life cycle ------------------------------------------------------------------------------

void reset_window_manager() {
    State& s = state();
    // Windows still alive are destroyed first, so every procedure sees its
    // WM_DESTROY and frees what it keeps (a program that quit without closing its
    // window, a run that ended inside a box).
    for (int guard = 0; guard < kMaxWindows && at(kRoot).last_child != kNone; ++guard) {
        const int top = at(kRoot).last_child;
        // Stops when a window refuses to be destroyed, for instance because its destruction is
        // already under way; the wipe below clears what is left.
        if (at(top).destroying || !DestroyWindow(handle_of(top))) break;
    }
    for (auto& c : s.classes) c = WindowClass{};
    for (int i = 0; i <= kMaxWindows; ++i) {
        // The generation moves on instead of starting over, so that handles left from the earlier
        // run do not match new windows.
        const uint16_t generation = at(i).generation;
        at(i) = Window{};
        at(i).generation = static_cast<uint16_t>(generation + 1 == 0 ? 1 : generation + 1);
    }
    s.next_atom = 0xC000;
    s.focus = nullptr;
    s.capture = nullptr;
    damage_all();
    s.screen = Surface{};
    s.target = nullptr;
    s.target_pitch = 0;
    s.button_down = false;
    s.modifiers = 0;
    s.cursor = POINT{};
    s.host = nullptr;
    reset_message_loop();
}

}  // namespace tanrok::platform

// ---- The documented operations ----------------------------------------------------------------

using namespace tanrok::platform;
using namespace tanrok::platform::wm;

ATOM WINAPI RegisterClassW(const WNDCLASSW* wc) {
    if (wc == nullptr || wc->lpfnWndProc == nullptr || wc->lpszClassName == nullptr ||
        IS_INTRESOURCE(wc->lpszClassName) || wc->lpszClassName[0] == 0)
        return 0;
    // A name can be registered only once; the second attempt gives 0 and leaves the first class
    // untouched.
    if (find_class(wc->lpszClassName) != nullptr) return 0;
    State& s = state();
    for (auto& c : s.classes) {
        if (c.used) continue;
        c.used = true;
        c.atom = s.next_atom++;
        c.name = wc->lpszClassName;
        c.info = *wc;
        // Points at the class's own copy of the name, as the caller's string may not live as long
        // as the class.
        c.info.lpszClassName = c.name.c_str();
        return c.atom;
    }
    return 0;
}

HWND WINAPI CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    State& s = state();
    WindowClass* cls = class_name ? find_class(class_name) : nullptr;
    if (cls == nullptr) return nullptr;
    const bool child = (style & WS_CHILD) != 0;
    const int parent_index = index_of(parent);
    if (child && parent_index == kNone) return nullptr;
    // A parent handle that is given but stale fails the call; it does not quietly make a window
    // without an owner.
    if (parent != nullptr && parent_index == kNone) return nullptr;

    int slot = kNone;
    for (int i = 0; i < kMaxWindows; ++i) {
        if (!at(i).used) {
            slot = i;
            break;
        }
    }
    if (slot == kNone) return nullptr;

    if (!child) {
        const tanrok::host::Size screen = s.host ? s.host->screen_size() : tanrok::host::Size{};
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) {
            width = screen.width;
            height = screen.height;
        }
    } else {
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) width = height = 0;
    }

    Window& w = at(slot);
    // Keeps the slot's generation through the wipe below, and starts a slot that has never been
    // counted at 1.
    const uint16_t generation = w.generation == 0 ? 1 : w.generation;
    std::vector<uint32_t> keep = std::move(w.surface.pixels);
    w = Window{};
    w.surface.pixels = std::move(keep);
    w.used = true;
    w.generation = generation;
    w.serial = s.next_serial++;
    w.window_class = static_cast<int>(cls - s.classes.data());
    // The window stays hidden until WM_CREATE and WM_SIZE have been handled, so nothing unfinished
    // reaches the screen.
    w.style = style & ~static_cast<DWORD>(WS_VISIBLE);
    w.ex_style = ex_style;
    w.parent = child ? parent_index : kRoot;
    // An owner is a top-level window: when a child is passed as the parent of a pop-up, the window
    // at the top of that child's tree becomes the owner.
    w.owner = child || parent_index == kNone ? kNone : index_of(top_level_of(parent));
    w.rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    // For a child window the menu argument carries its id.
    w.id = child ? static_cast<int>(reinterpret_cast<intptr_t>(menu)) : 0;
    w.text = text_view(window_name);
    resize_surface(w);
    if (child) link_on_top(slot);
    else {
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
    // The style as asked for, so WM_CREATE sees WS_VISIBLE here although the window itself does
    // not have it yet.
    cs.style = static_cast<LONG>(style);
    cs.lpszName = window_name;
    cs.lpszClass = class_name;
    cs.dwExStyle = ex_style;
    if (SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        // The handler may have destroyed the window itself before it returned -1.
        if (lookup(handle)) DestroyWindow(handle);
        return nullptr;
    }
    if (!lookup(handle)) return nullptr;  // destroyed during its own creation
    SendMessageW(handle, WM_SIZE, 0, MAKELPARAM(std::max(0, width), std::max(0, height)));
    if (!lookup(handle)) return nullptr;
    update_title(slot);
    update_icon(slot);
    if (style & WS_VISIBLE) {
        at(slot).style |= WS_VISIBLE;
        invalidate_all(slot, true);
        note_changed(slot);
    }
    return handle;
}

BOOL WINAPI DestroyWindow(HWND window) {
    const int index = index_of(window);
    // Refuses a window already being destroyed, which is what ends a nested call from its
    // WM_DESTROY handler.
    if (index == kNone || at(index).destroying) return FALSE;
    destroy_tree(index);
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND window, int command) {
    const int index = index_of(window);
    if (index == kNone) return FALSE;
    Window& w = at(index);
    const bool was_visible = (w.style & WS_VISIBLE) != 0;
    if (command == SW_HIDE) {
        if (was_visible) {
            // The uncovered area and the damage are taken while the window is still visible; after
            // the style changes both calls would do nothing.
            expose_beneath(index);
            note_changed(index);
            w.style &= ~static_cast<DWORD>(WS_VISIBLE);
            lose_focus_inside(index);
        }
    } else if (!was_visible) {
        w.style |= WS_VISIBLE;
        invalidate_all(index, true);
        // Showing a top-level window also raises it, with the windows it owns above it.
        if (w.parent == kRoot) raise_with_owned(index);
        note_changed(index);
    }
    return was_visible ? TRUE : FALSE;
}

BOOL WINAPI UpdateWindow(HWND window) {
    const int index = index_of(window);
    if (index == kNone) return FALSE;
    if (at(index).has_update && visible_chain(index)) SendMessageW(window, WM_PAINT, 0, 0);
    // The children are walked only if the window survived its own WM_PAINT, and the next one is
    // read before a child's handler can unlink the current one.
    for (int c = lookup(window) ? at(index).first_child : kNone; c != kNone;) {
        const int next = at(c).next_sibling;
        UpdateWindow(handle_of(c));
        c = next;
    }
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window) { return lookup(window) ? TRUE : FALSE; }

// Returns whether the window was disabled before, and sends WM_ENABLE only on a real change.
BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
    const int index = index_of(window);
    if (index == kNone) return FALSE;
    Window& w = at(index);
    const bool was_disabled = (w.style & WS_DISABLED) != 0;
    if (enable && was_disabled) {
        w.style &= ~static_cast<DWORD>(WS_DISABLED);
        SendMessageW(window, WM_ENABLE, TRUE, 0);
    } else if (!enable && !was_disabled) {
        w.style |= WS_DISABLED;
        // A disabled window keeps neither the keyboard nor the mouse.
        lose_focus_inside(index);
        SendMessageW(window, WM_ENABLE, FALSE, 0);
    }
    return was_disabled ? TRUE : FALSE;
}

// Looks at the window's own flag only; enabled_chain also asks the parents.
BOOL WINAPI IsWindowEnabled(HWND window) {
    Window* w = lookup(window);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

HWND WINAPI GetParent(HWND window) {
    Window* w = lookup(window);
    if (!w) return nullptr;
    // For a top-level window the answer is its owner, or null if it has none.
    return w->parent != kRoot ? handle_of(w->parent) : handle_of(w->owner);
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    (void)repaint;  // every window keeps its own surface: moving never needs a repaint
    const int index = index_of(window);
    if (index == kNone) return FALSE;
    Window& w = at(index);
    width = std::max(0, width);
    height = std::max(0, height);
    // Both comparisons need the old rectangle, so they come before it is replaced.
    const bool moved = w.rect.left != x || w.rect.top != y;
    const bool sized = width_of(w.rect) != width || height_of(w.rect) != height;
    // Damages the old place here and the new one after the change; without the first, the window's
    // old picture would stay on the screen.
    note_changed(index);
    w.rect = RECT{x, y, x + width, y + height};
    if (sized) {
        resize_surface(w);
        invalidate_all(index, true);
    }
    note_changed(index);
    if (moved) SendMessageW(window, WM_MOVE, 0, MAKELPARAM(x, y));
    // The WM_MOVE handler may have destroyed the window.
    if (sized && lookup(window)) SendMessageW(window, WM_SIZE, 0, MAKELPARAM(width, height));
    return TRUE;
}

BOOL WINAPI SetWindowTextW(HWND window, LPCWSTR text) {
    if (!lookup(window)) return FALSE;
    // Sent as a message, so a window procedure can handle its text itself; DefWindowProcW stores
    // it otherwise.
    return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int WINAPI GetWindowTextW(HWND window, LPWSTR buffer, int max_count) {
    if (!lookup(window) || buffer == nullptr || max_count <= 0) return 0;
    return static_cast<int>(
        SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(max_count), reinterpret_cast<LPARAM>(buffer)));
}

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
    State& s = state();
    if (s.host == nullptr) return 0;
    if (index == SM_CXSCREEN) return s.host->screen_size().width;
    if (index == SM_CYSCREEN) return s.host->screen_size().height;
    return 0;
}

HWND WINAPI SetFocus(HWND window) {
    State& s = state();
    // A stale handle leaves the focus where it is. The null result looks the same as having had no
    // focus before.
    if (window != nullptr && !lookup(window)) return nullptr;
    HWND previous = lookup(s.focus) ? s.focus : nullptr;
    if (window == previous) return previous;
    // Changed before the messages go out, so that GetFocus already gives the new window inside the
    // WM_KILLFOCUS handler.
    s.focus = window;
    if (previous != nullptr) SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // The WM_KILLFOCUS handler may have destroyed the new window or moved the focus on; then
    // WM_SETFOCUS would be wrong.
    if (window != nullptr && lookup(window) && s.focus == window)
        SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND WINAPI GetFocus(void) {
    State& s = state();
    return lookup(s.focus) ? s.focus : nullptr;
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
        // BeginPaint clears the update rectangle even though nothing is drawn; without it the
        // message loop would make WM_PAINT for this window again and again.
        if (BeginPaint(window, &ps)) EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        const WindowClass& cls = state().classes[static_cast<std::size_t>(at(index).window_class)];
        // Answering 0 makes BeginPaint report in fErase that the background is still to be erased.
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
        // Leaves room for the closing zero: with max_count 4, "Hello" is copied as "Hel" and the
        // result is 3.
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
        // Asking also clears the mark, so one release of Alt opens the menu at most once. The key
        // is tested first, so another key's release leaves the mark alone.
        if (wparam == VK_MENU && take_lone_alt_release()) ui_menu_key(top_level_of(window));
        return 0;
    default:
        return 0;
    }
}
