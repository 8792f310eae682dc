// The queue with its timers: the posted queue, host input routed to windows,
// synthesised paint and timer messages in the documented order, the modal loop of
// boxes and dialogs, and the held close request. Queues are fixed rings: fetching,
// posting, repaint requests and timer ticks never allocate.
#include "platform/core/windows/queue.h"

#include <algorithm>

#include "platform/core/attached.h"
#include "platform/core/windows/compositor.h"
#include "platform/core/windows/window_table.h"
#include "platform/core/windows/shortcuts.h"

namespace tanrok::platform {
namespace wm {
namespace {

template <typename T, int Capacity>
class Ring {
public:
    bool empty() const { return count_ == 0; }
    bool full() const { return count_ == Capacity; }
    bool push(const T& item) {
        if (full()) return false;
        items_[static_cast<std::size_t>((head_ + count_) % Capacity)] = item;
        ++count_;
        return true;
    }
    T pop() {
        T item = items_[static_cast<std::size_t>(head_)];
        head_ = (head_ + 1) % Capacity;
        --count_;
        return item;
    }
    void clear() { head_ = count_ = 0; }

private:
    std::array<T, Capacity> items_{};
    int head_ = 0;
    int count_ = 0;
};

struct Timer {
    bool used = false;
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT period = 0;
    uint64_t due = 0;
    TIMERPROC proc = nullptr;
};

struct Loop {
    Ring<MSG, kPostedQueueCapacity> posted;
    Ring<host::Event, kInputQueueCapacity> input;
    // Messages already made from one input event (a text event gives several).
    Ring<MSG, 64> routed;
    std::array<Timer, kMaxTimers> timers{};
    UINT_PTR next_free_timer_id = 0x7F00;
    bool quit_pending = false;
    int quit_code = 0;
    int modal_depth = 0;
    bool close_held = false;
    bool ending = false;
    UiHooks hooks{};
    // Alt is held, and no other key or button went down since it was pressed.
    bool alt_down = false;
    bool alt_alone = false;
    // The WM_SYSKEYUP routed last releases such an Alt.
    bool lone_alt_release = false;
    // The input state at the event being handled now.
    bool button_down = false;
    uint32_t modifiers = 0;
    POINT cursor{};
};

Loop& loop() {
    static Loop l;
    return l;
}

uint64_t now() {
    host::Host* host = attached_host();
    return host ? host->now_ms() : 0;
}

MSG make_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wparam;
    m.lParam = lparam;
    m.time = static_cast<DWORD>(now());
    m.pt = loop().cursor;
    return m;
}

// The window that keyboard input goes to.
int key_target() {
    const int focus = index_of(GetFocus());
    if (focus != kNone) return focus;
    for (int i = at(kRoot).last_child; i != kNone; i = at(i).prev_sibling) {
        if (visible_chain(i) && enabled_chain(i)) return i;
    }
    return kNone;
}

// The window that a mouse event at a screen point goes to: the capture window, or
// the topmost window under the point, where a disabled child passes the event to
// its parent and a disabled top-level window swallows it.
int mouse_target(POINT point) {
    if (HWND capture = capture_window()) return index_of(capture);
    int index = index_of(window_from_point(point));
    while (index != kNone && index != kRoot && !enabled_chain(index)) {
        const int parent = at(index).parent;
        index = parent == kRoot ? kNone : parent;
    }
    return index == kRoot ? kNone : index;
}

WPARAM mouse_keys() {
    const Loop& l = loop();
    WPARAM keys = l.button_down ? MK_LBUTTON : 0;
    if (l.modifiers & host::kModShift) keys |= MK_SHIFT;
    if (l.modifiers & host::kModControl) keys |= MK_CONTROL;
    return keys;
}

// Whether an Alt key's release counts as a lone Alt: another key or a button
// pressed while it was held makes it a chord, which the menu never sees.
void follow_alt(const host::Event& e) {
    Loop& l = loop();
    l.lone_alt_release = false;
    switch (e.type) {
    case host::EventType::KeyDown:
        if (e.key != VK_MENU) l.alt_alone = false;
        else if (!l.alt_down) l.alt_alone = true;  // not a repeat
        if (e.key == VK_MENU) l.alt_down = true;
        return;
    case host::EventType::KeyUp:
        if (e.key == VK_MENU) {
            l.lone_alt_release = l.alt_down && l.alt_alone;
            l.alt_down = l.alt_alone = false;
        }
        return;
    case host::EventType::MouseDown: l.alt_alone = false; return;
    default: return;
    }
}

void route(const host::Event& e) {
    Loop& l = loop();
    follow_alt(e);
    switch (e.type) {
    case host::EventType::MouseDown:
    case host::EventType::MouseUp:
    case host::EventType::MouseMove: {
        l.cursor = POINT{e.x, e.y};
        l.modifiers = e.modifiers;
        if (e.type == host::EventType::MouseDown) l.button_down = true;
        if (e.type == host::EventType::MouseUp) l.button_down = false;
        const int target = mouse_target(l.cursor);
        if (target == kNone || !enabled_chain(target)) return;
        HWND window = handle_of(target);
        if (e.type == host::EventType::MouseDown && l.hooks.pressed != nullptr) {
            // The hook may move the capture or close windows: find the target again.
            l.hooks.pressed(window);
            const int again = mouse_target(l.cursor);
            if (again == kNone || !enabled_chain(again)) return;
            window = handle_of(again);
        }
        const POINT local = screen_to_client(window, l.cursor);
        const UINT message = e.type == host::EventType::MouseDown ? WM_LBUTTONDOWN
                             : e.type == host::EventType::MouseUp ? WM_LBUTTONUP
                                                                  : WM_MOUSEMOVE;
        l.routed.push(make_message(window, message, mouse_keys(), MAKELPARAM(local.x, local.y)));
        return;
    }
    case host::EventType::KeyDown:
    case host::EventType::KeyUp: {
        l.modifiers = e.modifiers;
        const int target = key_target();
        // A shortcut acts only where the menu could be used: the keys go to the
        // main window, and no box, dialog or menu is open.
        const bool main_keys = target != kNone && handle_of(target) == main_window() && enabled_chain(target) &&
                               l.modal_depth == 0 && !l.ending;
        if (UINT command = 0; take_shortcut_key(e, main_keys, command)) {
            if (command != 0) l.routed.push(make_message(handle_of(target), WM_COMMAND, MAKEWPARAM(command, 0), 0));
            return;
        }
        if (target == kNone || !enabled_chain(target)) return;
        const bool down = e.type == host::EventType::KeyDown;
        const bool alt = (e.modifiers & host::kModAlt) != 0 || e.key == VK_MENU;
        const bool system = alt || e.key == VK_F10;
        const UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        LPARAM flags = 1;
        if (alt) flags |= LPARAM{1} << 29;
        if (!down) flags |= (LPARAM{1} << 30) | static_cast<LPARAM>(uint32_t{1} << 31);
        l.routed.push(make_message(handle_of(target), message, static_cast<WPARAM>(e.key), flags));
        return;
    }
    case host::EventType::Text: {
        const int target = key_target();
        if (target == kNone || !enabled_chain(target)) return;
        const int length = std::clamp(e.text_length, 0, 32);
        for (int i = 0; i < length; ++i)
            l.routed.push(make_message(handle_of(target), WM_CHAR, static_cast<WPARAM>(e.text[i]), 1));
        return;
    }
    case host::EventType::Close:
        if (l.ending) return;  // the ending closes the window already
        if (l.modal_depth > 0) {
            l.close_held = true;
        } else if (HWND main = main_window()) {
            l.posted.push(make_message(main, WM_CLOSE, 0, 0));
        }
        return;
    case host::EventType::End:
        begin_ending();
        return;
    case host::EventType::ScreenLost:
        damage_all();
        return;
    }
}

bool next_input(MSG& out) {
    Loop& l = loop();
    while (true) {
        if (!l.routed.empty()) {
            out = l.routed.pop();
            return true;
        }
        if (l.input.empty()) return false;
        route(l.input.pop());
    }
}

// Pulls what the host has without waiting.
void poll_host(host::Host& host) {
    Loop& l = loop();
    host::Event e;
    while (!l.input.full() && host.wait_event(0, e)) l.input.push(e);
}

bool next_paint(MSG& out) {
    // Tree order: top-level windows bottom first, each before its children.
    int stack[kMaxWindows];
    int depth = 0;
    for (int i = at(kRoot).last_child; i != kNone; i = at(i).prev_sibling) stack[depth++] = i;
    while (depth > 0) {
        const int index = stack[--depth];
        const Window& w = at(index);
        if (!(w.style & WS_VISIBLE)) continue;
        if (w.has_update) {
            out = make_message(handle_of(index), WM_PAINT, 0, 0);
            return true;
        }
        for (int c = w.last_child; c != kNone && depth < kMaxWindows; c = at(c).prev_sibling)
            stack[depth++] = c;
    }
    return false;
}

Timer* earliest_timer() {
    Timer* best = nullptr;
    for (Timer& t : loop().timers)
        if (t.used && (best == nullptr || t.due < best->due)) best = &t;
    return best;
}

bool next_timer(MSG& out) {
    Timer* t = earliest_timer();
    const uint64_t time = now();
    if (t == nullptr || t->due > time) return false;
    // One tick however late: the next one is a whole period away.
    t->due += t->period;
    if (t->due <= time) t->due = time + t->period;
    out = make_message(t->window, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc));
    return true;
}

Timer* find_timer(HWND window, UINT_PTR id) {
    for (Timer& t : loop().timers)
        if (t.used && t.window == window && t.id == id) return &t;
    return nullptr;
}

}  // namespace

void forget_timers(HWND window) {
    for (Timer& t : loop().timers)
        if (t.used && t.window == window) t = Timer{};
}

void reset_message_loop() {
    Loop& l = loop();
    l.posted.clear();
    l.input.clear();
    l.routed.clear();
    for (Timer& t : l.timers) t = Timer{};
    l.next_free_timer_id = 0x7F00;
    l.quit_pending = false;
    l.quit_code = 0;
    l.modal_depth = 0;
    l.close_held = false;
    l.ending = false;
    l.alt_down = l.alt_alone = l.lone_alt_release = false;
    l.button_down = false;
    l.modifiers = 0;
    l.cursor = POINT{};
}

}  // namespace wm

using namespace wm;

bool inject_event(const host::Event& event) { return loop().input.push(event); }

int open_boxes() { return loop().modal_depth; }

void begin_ending() {
    Loop& l = loop();
    if (l.ending) return;
    l.ending = true;
    if (l.hooks.close_menus != nullptr) l.hooks.close_menus();
    if (l.modal_depth > 0) {
        // The innermost loop wakes to this and ends its box; each loop around it
        // ends in turn, and the outermost one posts the held close.
        l.close_held = true;
        l.posted.push(make_message(nullptr, WM_NULL, 0, 0));
    } else if (HWND main = main_window()) {
        l.posted.push(make_message(main, WM_CLOSE, 0, 0));
    }
}

bool ending() { return loop().ending; }

ModalEnd run_modal_loop(HWND modal, const bool& ended, ModalFilter filter, void* context, ModalEnder end) {
    Loop& l = loop();
    HWND owner = window_owner(modal);
    const bool disable_owner = owner != nullptr && IsWindowEnabled(owner);
    HWND focus_before = GetFocus();
    if (disable_owner) EnableWindow(owner, FALSE);
    ++l.modal_depth;
    ModalEnd result = ModalEnd::Ended;
    while (!ended && IsWindow(modal)) {
        if (l.ending) {
            if (end != nullptr) end(context);
            if (!ended && IsWindow(modal)) result = ModalEnd::Ending;
            break;
        }
        MSG m;
        const BOOL got = GetMessageW(&m, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(m.wParam));
            result = ModalEnd::Quit;
            break;
        }
        if (got == -1) {
            result = ModalEnd::Failed;
            break;
        }
        if (filter != nullptr && filter(context, m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    --l.modal_depth;
    // Ending, the loop around this one may be waiting for a message: wake it.
    if (l.ending && l.modal_depth > 0) l.posted.push(make_message(nullptr, WM_NULL, 0, 0));
    if (disable_owner && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (focus_before != nullptr && IsWindow(focus_before) && GetFocus() != focus_before) SetFocus(focus_before);
    if (l.modal_depth == 0 && l.close_held) {
        l.close_held = false;
        if (HWND main = main_window()) l.posted.push(make_message(main, WM_CLOSE, 0, 0));
    }
    return result;
}

void set_ui_hooks(const UiHooks& hooks) { loop().hooks = hooks; }

void set_answer_hook(bool (*answer)(std::string_view button)) { loop().hooks.answer = answer; }

void set_menu_hooks(bool (*menu_key)(HWND window), void (*close_menus)(), void (*pressed)(HWND window)) {
    UiHooks& h = loop().hooks;
    h.menu_key = menu_key;
    h.close_menus = close_menus;
    h.pressed = pressed;
}

bool answer_box(std::string_view button) {
    const UiHooks& h = loop().hooks;
    return h.answer != nullptr && h.answer(button);
}

bool ui_menu_key(HWND window) {
    const UiHooks& h = loop().hooks;
    return h.menu_key != nullptr && h.menu_key(window);
}

uint32_t key_modifiers() { return loop().modifiers; }

bool take_lone_alt_release() {
    Loop& l = loop();
    const bool lone = l.lone_alt_release;
    l.lone_alt_release = false;
    return lone;
}

}  // namespace tanrok::platform

using namespace tanrok::platform;
using namespace tanrok::platform::wm;

BOOL WINAPI GetMessageW(LPMSG msg, HWND window, UINT filter_min, UINT filter_max) {
    // Filters are not supported: the program's loops fetch every message.
    (void)filter_min;
    (void)filter_max;
    tanrok::host::Host* host = attached_host();
    Loop& l = loop();
    if (msg == nullptr || host == nullptr || (window != nullptr && !IsWindow(window))) return -1;
    while (true) {
        if (!l.posted.empty()) {
            *msg = l.posted.pop();
            return msg->message == WM_QUIT ? 0 : 1;
        }
        if (l.quit_pending) {
            l.quit_pending = false;
            *msg = make_message(nullptr, WM_QUIT, static_cast<WPARAM>(l.quit_code), 0);
            return 0;
        }
        poll_host(*host);
        if (next_input(*msg)) return 1;
        if (!l.posted.empty()) continue;  // the input was a close request, now posted
        if (next_paint(*msg)) return 1;
        if (next_timer(*msg)) return 1;
        present_if_changed();
        const Timer* t = earliest_timer();
        const uint64_t deadline = t ? t->due : UINT64_MAX;
        tanrok::host::Event e;
        if (host->wait_event(deadline, e)) l.input.push(e);
    }
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    // Characters come from the host's text events (which carry what an input
    // method commits), so nothing is made here.
    if (msg == nullptr) return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT WINAPI DispatchMessageW(const MSG* msg) {
    if (msg == nullptr) return 0;
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        // Only a timer still alive ticks: KillTimer between fetch and dispatch wins.
        if (find_timer(msg->hwnd, msg->wParam) == nullptr) return 0;
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (msg->hwnd == nullptr) return 0;
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void WINAPI PostQuitMessage(int exit_code) {
    Loop& l = loop();
    l.quit_pending = true;
    l.quit_code = exit_code;
}

BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (window != nullptr && !IsWindow(window)) return FALSE;
    return loop().posted.push(make_message(window, message, wparam, lparam)) ? TRUE : FALSE;
}

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    Loop& l = loop();
    if (window != nullptr && !IsWindow(window)) return 0;
    const UINT period = std::max<UINT>(elapse, 1);
    const uint64_t due = now() + period;
    if (window != nullptr || id != 0) {
        if (Timer* t = find_timer(window, id)) {
            // Restarting drops a tick that was due but not yet fetched.
            t->period = period;
            t->due = due;
            t->proc = proc;
            return window != nullptr ? (id != 0 ? id : 1) : id;
        }
    }
    if (window == nullptr) {
        id = l.next_free_timer_id++;
        if (l.next_free_timer_id == 0) l.next_free_timer_id = 0x7F00;
    }
    for (Timer& t : l.timers) {
        if (t.used) continue;
        t = Timer{true, window, id, period, due, proc};
        return window != nullptr ? (id != 0 ? id : 1) : id;
    }
    return 0;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id) {
    Timer* t = find_timer(window, id);
    if (t == nullptr) return FALSE;
    *t = Timer{};
    return TRUE;
}

DWORD WINAPI GetTickCount(void) { return static_cast<DWORD>(now()); }
