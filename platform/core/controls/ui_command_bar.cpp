// The command bar and its menus: a band across the top of the owner's client
// area carrying the pop-up titles of a menu template and the close box, and the
// pop-up menu window that opens below a title. An open pop-up holds the capture
// and the focus, so it sees every press (one outside closes it) and every key;
// a chosen item is posted to the owner as one WM_COMMAND. From the keyboard, F10
// or a lone Alt selects the first title without opening it; the bar then holds
// the focus and takes the arrows, Enter, Escape and the titles' letters, until
// the bar is left and the focus goes back where it was.
#include "platform/core/controls/ui_command_bar.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <optional>

#include "platform/core/handles.h"
#include "platform/core/internal.h"
#include "platform/core/controls/ui_internal.h"
#include "platform/core/controls/ui_menu_template.h"
#include "platform/core/windows/window_manager.h"

namespace tanrok::platform::ui {
namespace {

constexpr int kBarHeight = 26;
constexpr int kTitleTop = 2;
constexpr int kTitlePadding = 6;
constexpr int kCloseSide = 22;
constexpr int kCheckColumn = 18;
constexpr int kItemPaddingRight = 20;
constexpr int kSeparatorHeight = 7;
constexpr UINT kByPosition = 0x0400;  // MF_BYPOSITION

struct Bar;

// What an HMENU of a command bar names: a slot of g_menus and its generation, so
// that a stale or foreign handle is refused rather than followed.
struct MenuHandle {
    Menu menu;
    Bar* bar = nullptr;
};

constexpr int kMaxMenus = 8;
MenuHandle* g_menus[kMaxMenus];
uint32_t g_menu_generations[kMaxMenus];

MenuHandle* lookup_menu(HMENU handle) {
    uint32_t index = 0;
    uint32_t generation = 0;
    if (!split_handle(handle, HandleKind::Menu, index, generation) || index >= static_cast<uint32_t>(kMaxMenus))
        return nullptr;
    return g_menu_generations[index] == generation ? g_menus[index] : nullptr;
}

HMENU menu_handle(const MenuHandle* menu) {
    for (int i = 0; i < kMaxMenus; ++i)
        if (menu != nullptr && g_menus[i] == menu)
            return to_handle<HMENU>(HandleKind::Menu, static_cast<uint32_t>(i), g_menu_generations[i]);
    return nullptr;
}

// Empties a slot: its handle goes stale.
void free_menu_slot(int index) {
    g_menus[index] = nullptr;
    g_menu_generations[index] = next_generation(g_menu_generations[index]);
}

struct Bar {
    HWND window = nullptr;
    HWND owner = nullptr;
    UiFont font;
    MenuHandle* menu = nullptr;
    bool close_box = false;
    bool close_pressed = false;
    std::vector<Rect> titles;  // see titles_of()
    bool titles_stale = false;
    bool active = false;     // a title is selected or a pop-up open
    int selected = -1;       // the title selected with its pop-up shut, or -1
    int open = -1;           // the pop-up shown, or -1
    HWND popup = nullptr;    // its window
    HWND restore_focus = nullptr;  // the focus before the bar became active
};

struct Popup {
    Bar* bar = nullptr;
    int index = 0;
    int highlighted = -1;
    std::vector<Rect> items;
};

Bar* bar_of(HWND window) {
    const char16_t* cls = window_class_name(window);
    if (cls == nullptr || std::u16string_view(cls) != kCommandBarClass) return nullptr;
    return static_cast<Bar*>(window_data(window));
}

Popup* popup_of(HWND window) {
    const char16_t* cls = window_class_name(window);
    if (cls == nullptr || std::u16string_view(cls) != kMenuClass) return nullptr;
    return static_cast<Popup*>(window_data(window));
}

Rect client_of(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return {0, 0, static_cast<int>(r.right), static_cast<int>(r.bottom)};
}

Rect close_rect(const Bar& bar) {
    const Rect c = client_of(bar.window);
    const int top = (kBarHeight - kCloseSide) / 2;
    return {c.right - 2 - kCloseSide, top, c.right - 2, top + kCloseSide};
}

// The titles' places, measured when first asked for (a paint, a press, a key):
// a bar is made and given its menu before the host's fonts are ready, and only
// its first use waits for them.
const std::vector<Rect>& titles_of(Bar& bar) {
    if (bar.titles_stale) {
        bar.titles_stale = false;
        bar.titles.clear();
        if (!bar.menu) return bar.titles;
        int x = 4;
        for (const MenuPopup& p : bar.menu->menu.popups) {
            const int w = measure_label(bar.font, p.title) + 2 * kTitlePadding;
            bar.titles.push_back({x, kTitleTop, x + w, kBarHeight - kTitleTop - 1});
            x += w;
        }
    }
    return bar.titles;
}

void draw_close_cross(Surface& s, Rect box) {
    const int n = box.width() - 12;
    for (int i = 0; i < n; ++i)
        for (int t = 0; t < 2; ++t) {
            fill_rect(s, {box.left + 6 + i + t, box.top + 6 + i, box.left + 7 + i + t, box.top + 7 + i}, colors::kText);
            fill_rect(s, {box.right - 7 - i - t, box.top + 6 + i, box.right - 6 - i - t, box.top + 7 + i},
                      colors::kText);
        }
}

void draw_bar(Bar& bar) {
    Surface* s = surface_of(bar.window);
    if (!s) return;
    const Rect all = client_of(bar.window);
    fill_rect(*s, all, colors::kFace);
    fill_rect(*s, {all.left, all.bottom - 2, all.right, all.bottom - 1}, colors::kShadow);
    fill_rect(*s, {all.left, all.bottom - 1, all.right, all.bottom}, colors::kDark);
    if (bar.menu) {
        const std::vector<Rect>& titles = titles_of(bar);
        for (std::size_t i = 0; i < titles.size(); ++i) {
            const Rect t = titles[i];
            const bool lit = static_cast<int>(i) == bar.open || static_cast<int>(i) == bar.selected;
            if (lit) fill_rect(*s, t, colors::kHighlight);
            const int top = t.top + (t.height() - bar.font.height()) / 2;
            draw_label(*s, bar.font, bar.menu->menu.popups[i].title, t.left + kTitlePadding, top,
                       lit ? colors::kHighlightText : colors::kText, t);
        }
    }
    if (bar.close_box) {
        const Rect box = close_rect(bar);
        if (bar.close_pressed) sunken_edge(*s, box);
        else raised_edge(*s, box);
        draw_close_cross(*s, box);
    }
    surface_changed(bar.window);
}

// ---- The pop-up menu -----------------------------------------------------------------

const MenuPopup& popup_menu(const Popup& p) { return p.bar->menu->menu.popups[static_cast<std::size_t>(p.index)]; }

int item_height(const Bar& bar) { return bar.font.height() + 8; }

void draw_check(Surface& s, int x, int y, uint32_t color) {
    // A tick seven pixels wide, two thick.
    static const int rise[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i) fill_rect(s, {x + i, y + rise[i], x + i + 1, y + rise[i] + 3}, color);
}

void draw_popup(HWND window) {
    Surface* s = surface_of(window);
    Popup* p = popup_of(window);
    if (!s || !p) return;
    const Rect all = client_of(window);
    fill_rect(*s, all, colors::kFace);
    frame_rect(*s, all, colors::kDark);
    raised_edge(*s, all.inset(1));
    const MenuPopup& menu = popup_menu(*p);
    const UiFont& font = p->bar->font;
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        const MenuItem& item = menu.items[i];
        const Rect r = p->items[i];
        if (item.separator) {
            const int y = r.top + r.height() / 2 - 1;
            fill_rect(*s, {r.left + 1, y, r.right - 1, y + 1}, colors::kShadow);
            fill_rect(*s, {r.left + 1, y + 1, r.right - 1, y + 2}, colors::kLight);
            continue;
        }
        const bool lit = static_cast<int>(i) == p->highlighted;
        if (lit) fill_rect(*s, r, colors::kHighlight);
        const uint32_t ink = item.grayed ? colors::kGrayText : lit ? colors::kHighlightText : colors::kText;
        if (item.checked) draw_check(*s, r.left + 5, r.top + (r.height() - 6) / 2, ink);
        draw_label(*s, font, item.text, r.left + kCheckColumn, r.top + (r.height() - font.height()) / 2, ink, r);
    }
    surface_changed(window);
}

bool selectable(const MenuItem& item) { return !item.separator && !item.grayed; }

// The bar becomes active: the focus in force now comes back when it is left.
void enter_bar(Bar& bar) {
    if (bar.active) return;
    bar.active = true;
    bar.restore_focus = GetFocus();
}

// The open pop-up goes, leaving the bar as it is otherwise.
void destroy_popup(Bar& bar) {
    if (!bar.popup) return;
    HWND popup = bar.popup;
    bar.popup = nullptr;
    bar.open = -1;
    if (capture_window() == popup) release_capture();
    DestroyWindow(popup);
}

// Closes any pop-up, unselects the title and gives the focus back.
void leave_bar(Bar& bar) {
    if (!bar.active) return;
    destroy_popup(bar);
    bar.active = false;
    bar.selected = -1;
    HWND restore = bar.restore_focus;
    bar.restore_focus = nullptr;
    if (restore != nullptr && IsWindow(restore)) SetFocus(restore);
    else if (GetFocus() == bar.window) SetFocus(nullptr);
    if (IsWindow(bar.window)) draw_bar(bar);
}

int title_count(const Bar& bar) { return bar.menu ? static_cast<int>(bar.menu->menu.popups.size()) : 0; }

// A title selected with its pop-up shut; the bar takes the keys.
void select_title(Bar& bar, int index) {
    if (index < 0 || index >= title_count(bar)) return;
    enter_bar(bar);
    destroy_popup(bar);
    bar.selected = index;
    if (GetFocus() != bar.window) SetFocus(bar.window);
    draw_bar(bar);
}

void open_menu(Bar& bar, int index, bool by_keyboard) {
    if (index < 0 || index >= title_count(bar)) return;
    enter_bar(bar);
    destroy_popup(bar);
    bar.selected = -1;
    bar.open = index;

    const MenuPopup& menu = bar.menu->menu.popups[static_cast<std::size_t>(index)];
    auto* p = new Popup{&bar, index, -1, {}};
    int width = 0;
    for (const MenuItem& item : menu.items)
        if (!item.separator) width = std::max(width, measure_label(bar.font, item.text));
    width += 2 + kCheckColumn + kItemPaddingRight + 2;
    int y = 3;
    for (const MenuItem& item : menu.items) {
        const int h = item.separator ? kSeparatorHeight : item_height(bar);
        p->items.push_back({3, y, width - 3, y + h});
        y += h;
    }
    const int height = y + 3;
    if (by_keyboard)
        for (std::size_t i = 0; i < menu.items.size(); ++i)
            if (selectable(menu.items[i])) {
                p->highlighted = static_cast<int>(i);
                break;
            }

    const Rect title = titles_of(bar)[static_cast<std::size_t>(index)];
    POINT at = client_to_screen(bar.window, POINT{title.left, kBarHeight - 1});
    const int screen_w = GetSystemMetrics(SM_CXSCREEN);
    const int screen_h = GetSystemMetrics(SM_CYSCREEN);
    const int x = std::clamp(static_cast<int>(at.x), 0, std::max(0, screen_w - width));
    const int top = std::clamp(static_cast<int>(at.y), 0, std::max(0, screen_h - height));
    HWND window = CreateWindowExW(0, kMenuClass, u"", WS_POPUP | WS_VISIBLE, x, top, width, height, bar.owner,
                                  nullptr, nullptr, p);
    if (window == nullptr) {
        bar.open = -1;
        leave_bar(bar);
        return;
    }
    bar.popup = window;
    set_capture(window);
    SetFocus(window);
    draw_popup(window);
    draw_bar(bar);
}

void choose(Bar& bar, uint32_t id) {
    HWND owner = bar.owner;
    leave_bar(bar);
    PostMessageW(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

int item_at(const Popup& p, int x, int y) {
    for (std::size_t i = 0; i < p.items.size(); ++i)
        if (p.items[i].contains(x, y)) return static_cast<int>(i);
    return -1;
}

int title_at(Bar& bar, int x, int y) {
    const std::vector<Rect>& titles = titles_of(bar);
    for (std::size_t i = 0; i < titles.size(); ++i)
        if (titles[i].contains(x, y)) return static_cast<int>(i);
    return -1;
}

void step_highlight(HWND window, Popup& p, int direction) {
    const auto& items = popup_menu(p).items;
    const int n = static_cast<int>(items.size());
    int at = p.highlighted;
    for (int tries = 0; tries < n; ++tries) {
        at = at < 0 ? (direction > 0 ? 0 : n - 1) : (at + direction + n) % n;
        if (selectable(items[static_cast<std::size_t>(at)])) {
            p.highlighted = at;
            draw_popup(window);
            return;
        }
    }
}

void popup_key(HWND window, Popup& p, WPARAM key) {
    Bar& bar = *p.bar;
    const int count = static_cast<int>(bar.menu->menu.popups.size());
    switch (key) {
        // Escape shuts the pop-up and leaves its title selected; F10 leaves the
        // bar, and so does Alt, on its release (DefWindowProcW).
        case VK_ESCAPE: select_title(bar, p.index); return;
        case VK_F10: leave_bar(bar); return;
        case VK_UP: step_highlight(window, p, -1); return;
        case VK_DOWN: step_highlight(window, p, +1); return;
        case VK_LEFT: open_menu(bar, (p.index + count - 1) % count, true); return;
        case VK_RIGHT: open_menu(bar, (p.index + 1) % count, true); return;
        case VK_RETURN:
            if (p.highlighted >= 0) choose(bar, popup_menu(p).items[static_cast<std::size_t>(p.highlighted)].id);
            return;
        default: return;
    }
}

// A mnemonic is the character a key types (either case), as it reaches the
// pop-up after the key itself, so the character never goes on to the window
// that gets the focus back. Only the open pop-up's items answer to letters: a
// letter that none of them claims does nothing.
void popup_char(Popup& p, WPARAM unit) {
    const char16_t letter = fold_case(static_cast<char16_t>(unit));
    if (letter == 0) return;
    for (const MenuItem& item : popup_menu(p).items)
        if (selectable(item) && mnemonic_of(item.text) == letter) {
            choose(*p.bar, item.id);
            return;
        }
}

LRESULT CALLBACK popup_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CREATE) {
        set_window_data(window, reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams);
        return 0;
    }
    Popup* p = popup_of(window);
    if (p == nullptr) return DefWindowProcW(window, message, wparam, lparam);
    if (p->bar == nullptr) {  // the bar went first; only the pop-up's own end is left
        if (message == WM_DESTROY) {
            delete p;
            set_window_data(window, nullptr);
        }
        return message == WM_DESTROY ? 0 : DefWindowProcW(window, message, wparam, lparam);
    }
    const int x = static_cast<SHORT>(LOWORD(lparam));
    const int y = static_cast<SHORT>(HIWORD(lparam));
    switch (message) {
        case WM_DESTROY:
            if (p->bar->popup == window) {  // destroyed from outside, not by the bar
                p->bar->popup = nullptr;
                p->bar->open = -1;
                p->bar->active = false;
                p->bar->selected = -1;
                p->bar->restore_focus = nullptr;
            }
            delete p;
            set_window_data(window, nullptr);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (BeginPaint(window, &ps)) EndPaint(window, &ps);
            draw_popup(window);
            return 0;
        }
        case WM_MOUSEMOVE: {
            const int at = item_at(*p, x, y);
            if (at >= 0 && at != p->highlighted) {
                p->highlighted = selectable(popup_menu(*p).items[static_cast<std::size_t>(at)]) ? at : -1;
                draw_popup(window);
            }
            return 0;
        }
        case WM_LBUTTONDOWN: {
            Bar& bar = *p->bar;
            if (client_of(window).contains(x, y)) {
                const int at = item_at(*p, x, y);
                if (at >= 0 && selectable(popup_menu(*p).items[static_cast<std::size_t>(at)]))
                    choose(bar, popup_menu(*p).items[static_cast<std::size_t>(at)].id);
                return 0;
            }
            // Outside the pop-up: another title of the bar opens its pop-up, the
            // open title closes it, anything else closes the menu.
            const POINT screen = client_to_screen(window, POINT{x, y});
            if (window_from_point(screen) == bar.window) {
                const POINT local = screen_to_client(bar.window, screen);
                const int title = title_at(bar, static_cast<int>(local.x), static_cast<int>(local.y));
                if (title >= 0 && title != bar.open) {
                    open_menu(bar, title, false);
                    return 0;
                }
            }
            leave_bar(bar);
            return 0;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            popup_key(window, *p, wparam);
            return 0;
        case WM_CHAR:
            popup_char(*p, wparam);
            return 0;
        case WM_KEYUP:
            return 0;
        default:  // WM_SYSKEYUP: a lone Alt's release leaves the bar
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

// ---- The bar -----------------------------------------------------------------------------

// Keys while a title is selected and its pop-up shut.
void bar_key(Bar& bar, WPARAM key) {
    const int count = title_count(bar);
    if (bar.selected < 0 || count == 0) return;
    switch (key) {
        case VK_LEFT: select_title(bar, (bar.selected + count - 1) % count); return;
        case VK_RIGHT: select_title(bar, (bar.selected + 1) % count); return;
        case VK_DOWN:
        case VK_UP:
        case VK_RETURN: open_menu(bar, bar.selected, true); return;
        case VK_ESCAPE:
        case VK_F10: leave_bar(bar); return;
        default: return;  // Alt acts on its release
    }
}

// A title's letter opens its pop-up; any other letter does nothing.
void bar_char(Bar& bar, WPARAM unit) {
    const char16_t letter = fold_case(static_cast<char16_t>(unit));
    if (bar.selected < 0 || letter == 0) return;
    for (int i = 0; i < title_count(bar); ++i)
        if (mnemonic_of(bar.menu->menu.popups[static_cast<std::size_t>(i)].title) == letter) {
            open_menu(bar, i, true);
            return;
        }
}

void release_menu(Bar& bar) {
    if (!bar.menu) return;
    for (int i = 0; i < kMaxMenus; ++i)
        if (g_menus[i] == bar.menu) free_menu_slot(i);
    delete bar.menu;
    bar.menu = nullptr;
}

// Bars whose windows the window manager forgot without destroying them (a reset
// between two runs in one process) give their menus back here.
void sweep_forgotten_menus() {
    for (int i = 0; i < kMaxMenus; ++i) {
        MenuHandle* m = g_menus[i];
        if (m == nullptr) continue;
        Bar* bar = m->bar;
        if (bar != nullptr && IsWindow(bar->window) && window_data(bar->window) == bar) continue;
        delete bar;
        delete m;
        free_menu_slot(i);
    }
}

LRESULT CALLBACK bar_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CREATE) {
        auto* bar = new Bar;
        bar->window = window;
        bar->owner = GetParent(window);
        if (has_host()) bar->font = ui_font(current_host());
        set_window_data(window, bar);
        return 0;
    }
    Bar* bar = bar_of(window);
    if (bar == nullptr) return DefWindowProcW(window, message, wparam, lparam);
    const int x = static_cast<SHORT>(LOWORD(lparam));
    const int y = static_cast<SHORT>(HIWORD(lparam));
    switch (message) {
        case WM_DESTROY:
            if (bar->popup) {
                HWND popup = bar->popup;
                bar->popup = nullptr;
                // The pop-up may already be on its way out with the owner; it must
                // not reach back into this bar afterwards.
                if (Popup* p = popup_of(popup)) p->bar = nullptr;
                if (capture_window() == popup) release_capture();
                DestroyWindow(popup);
            }
            if (capture_window() == window) release_capture();
            release_menu(*bar);
            delete bar;
            set_window_data(window, nullptr);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (BeginPaint(window, &ps)) EndPaint(window, &ps);
            draw_bar(*bar);
            return 0;
        }
        case WM_SIZE:
            draw_bar(*bar);
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            bar_key(*bar, wparam);
            return 0;
        case WM_CHAR:
            bar_char(*bar, wparam);
            return 0;
        case WM_LBUTTONDOWN: {
            const int title = title_at(*bar, x, y);
            if (title >= 0) {
                open_menu(*bar, title, false);
                return 0;
            }
            leave_bar(*bar);
            if (bar->close_box && close_rect(*bar).contains(x, y)) {
                bar->close_pressed = true;
                set_capture(window);
                draw_bar(*bar);
            }
            return 0;
        }
        case WM_LBUTTONUP:
            if (bar->close_pressed) {
                bar->close_pressed = false;
                if (capture_window() == window) release_capture();
                draw_bar(*bar);
                // Posted, not sent: the owner's destruction takes the bar with it,
                // which must not happen inside the bar's own procedure.
                if (close_rect(*bar).contains(x, y)) PostMessageW(bar->owner, WM_CLOSE, 0, 0);
            }
            return 0;
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

HWND find_bar(HWND window) {
    for (HWND c = first_child(window); c != nullptr; c = next_sibling(c))
        if (bar_of(c)) return c;
    return nullptr;
}

}  // namespace

bool command_bar_menu_key(HWND window) {
    Bar* bar = nullptr;
    if (Popup* p = popup_of(window)) {
        bar = p->bar;
    } else if (HWND bar_window = find_bar(window)) {
        bar = bar_of(bar_window);
    }
    if (bar == nullptr || title_count(*bar) == 0) return false;
    if (bar->active) leave_bar(*bar);
    else select_title(*bar, 0);
    return true;
}

void command_bar_pressed(HWND window) {
    // A press anywhere but on the bar leaves a selected title; an open pop-up
    // holds the capture and sees its presses itself.
    for (MenuHandle* m : g_menus)
        if (m != nullptr && m->bar != nullptr && m->bar->active && m->bar->popup == nullptr &&
            m->bar->window != window)
            leave_bar(*m->bar);
}

int menu_selected_title(HWND bar_window) {
    Bar* bar = bar_of(bar_window);
    if (!bar) return -1;
    return bar->selected >= 0 ? bar->selected : bar->open;
}

HWND open_popup_of(HWND bar_window) {
    Bar* bar = bar_of(bar_window);
    return bar ? bar->popup : nullptr;
}

Rect menu_title_rect(HWND bar_window, int index) {
    Bar* bar = bar_of(bar_window);
    if (!bar || index < 0 || index >= static_cast<int>(titles_of(*bar).size())) return {};
    return bar->titles[static_cast<std::size_t>(index)];
}

Rect menu_item_rect(HWND popup_window, int index) {
    Popup* p = popup_of(popup_window);
    if (!p || index < 0 || index >= static_cast<int>(p->items.size())) return {};
    return p->items[static_cast<std::size_t>(index)];
}

int menu_highlighted(HWND popup_window) {
    Popup* p = popup_of(popup_window);
    return p ? p->highlighted : -1;
}

void close_open_menus() {
    for (MenuHandle* m : g_menus)
        if (m != nullptr && m->bar != nullptr && m->bar->active) leave_bar(*m->bar);
}

namespace {
bool menu_key_hook(HWND window) { return command_bar_menu_key(window); }
void close_menus_hook() { close_open_menus(); }
void pressed_hook(HWND window) { command_bar_pressed(window); }
}  // namespace

void install_command_bar() {
    set_menu_hooks(menu_key_hook, close_menus_hook, pressed_hook);
    register_control_classes();
    WNDCLASSW bar{};
    bar.lpfnWndProc = bar_proc;
    bar.lpszClassName = kCommandBarClass;
    RegisterClassW(&bar);
    WNDCLASSW popup{};
    popup.lpfnWndProc = popup_proc;
    popup.lpszClassName = kMenuClass;
    RegisterClassW(&popup);
}

}  // namespace tanrok::platform::ui

using namespace tanrok::platform;

void WINAPI InitCommonControls(void) { ui::install_command_bar(); }

HWND WINAPI CommandBar_Create(HINSTANCE instance, HWND parent, int id) {
    ui::install_command_bar();
    if (parent == nullptr || !IsWindow(parent)) return nullptr;
    RECT client{};
    GetClientRect(parent, &client);
    return CreateWindowExW(0, ui::kCommandBarClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, static_cast<int>(client.right),
                           ui::kBarHeight, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), instance,
                           nullptr);
}

BOOL WINAPI CommandBar_InsertMenubar(HWND bar_window, HINSTANCE instance, WORD menu_id, WORD) {
    ui::install_command_bar();
    ui::Bar* bar = ui::bar_of(bar_window);
    if (bar == nullptr) return FALSE;
    HMODULE module = instance != nullptr ? instance : module_instance();
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(menu_id), RT_MENU);
    const void* bytes = found ? LoadResource(module, found) : nullptr;
    if (bytes == nullptr) return FALSE;
    auto menu = ui::parse_menu_template(
        std::span<const uint8_t>(static_cast<const uint8_t*>(bytes), SizeofResource(module, found)));
    if (!menu) return FALSE;
    ui::sweep_forgotten_menus();
    int slot = -1;
    for (int i = 0; i < ui::kMaxMenus; ++i)
        if (ui::g_menus[i] == nullptr) slot = slot < 0 ? i : slot;
    if (slot < 0) return FALSE;
    ui::release_menu(*bar);
    bar->menu = new ui::MenuHandle{std::move(*menu), bar};
    ui::g_menus[slot] = bar->menu;
    bar->titles_stale = true;
    InvalidateRect(bar->window, nullptr, FALSE);
    return TRUE;
}

BOOL WINAPI CommandBar_AddAdornments(HWND bar_window, DWORD, UINT) {
    ui::Bar* bar = ui::bar_of(bar_window);
    if (bar == nullptr) return FALSE;
    bar->close_box = true;
    InvalidateRect(bar->window, nullptr, FALSE);
    return TRUE;
}

int WINAPI CommandBar_Height(HWND bar_window) {
    if (ui::bar_of(bar_window) == nullptr) return 0;
    RECT r{};
    GetClientRect(bar_window, &r);
    return static_cast<int>(r.bottom);
}

HMENU WINAPI CommandBar_GetMenu(HWND bar_window, WORD) {
    ui::Bar* bar = ui::bar_of(bar_window);
    return bar ? ui::menu_handle(bar->menu) : nullptr;
}

DWORD WINAPI CheckMenuItem(HMENU menu, UINT id, UINT check) {
    ui::MenuHandle* m = ui::lookup_menu(menu);
    if (m == nullptr || (check & ui::kByPosition)) return static_cast<DWORD>(-1);
    ui::MenuItem* item = m->menu.find_item(id);
    if (item == nullptr) return static_cast<DWORD>(-1);
    const DWORD previous = item->checked ? MF_CHECKED : MF_UNCHECKED;
    item->checked = (check & MF_CHECKED) != 0;
    // The mark shows at once when its pop-up is open.
    if (m->bar != nullptr && m->bar->popup != nullptr && item->checked != (previous == MF_CHECKED))
        ui::draw_popup(m->bar->popup);
    return previous;
}
