// The three predefined control classes the dialogs and boxes use: the push button
// (plain and default), the left-aligned static text and the single-line edit
// field. Each draws itself into its window's surface whenever its state changes.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/internal.h"
#include "platform/core/services/changed_copy.h"
#include "platform/core/controls/ui_edit_model.h"
#include "platform/core/controls/ui_internal.h"
#include "platform/core/windows/window_manager.h"

namespace tanrok::platform::ui {
namespace {

Rect client_of(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return {0, 0, static_cast<int>(r.right), static_cast<int>(r.bottom)};
}

UiFont font_from(LPARAM create_params) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(create_params);
    const auto* init = cs ? static_cast<const ControlInit*>(cs->lpCreateParams) : nullptr;
    if (init && init->font) return *init->font;
    return has_host() ? ui_font(current_host()) : UiFont();
}

template <typename T>
T* state_of(HWND window) {
    return static_cast<T*>(window_data(window));
}

template <typename T>
void drop_state(HWND window) {
    delete state_of<T>(window);
    set_window_data(window, nullptr);
}

bool inside(HWND window, LPARAM lparam) {
    const int x = static_cast<SHORT>(LOWORD(lparam));
    const int y = static_cast<SHORT>(HIWORD(lparam));
    return client_of(window).contains(x, y);
}

void validate(HWND window) {
    PAINTSTRUCT ps;
    if (BeginPaint(window, &ps)) EndPaint(window, &ps);
}

// ---- Push buttons ---------------------------------------------------------------

// Whether a push button draws as the default one now. Inside a dialog the default
// moves with the focus among the push buttons, and returns to the button the
// dialog names (DM_GETDEFID) when the focus is anywhere else.
bool is_default_button(HWND button) {
    const bool by_style = (window_style(button) & kButtonTypeMask) == BS_DEFPUSHBUTTON;
    HWND dialog = dialog_of(button);
    if (dialog == nullptr) return by_style;
    const LRESULT answer = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(answer) != DC_HASDEFID) return by_style;
    HWND focus = GetFocus();
    if (focus != nullptr && GetParent(focus) == dialog && is_push_button(focus)) return focus == button;
    return static_cast<WORD>(window_id(button)) == LOWORD(answer);
}

struct Button {
    UiFont font;
    bool pressed = false;   // drawn pushed in
    bool tracking = false;  // the left button went down on it
};

void draw_button(HWND window) {
    Surface* s = surface_of(window);
    Button* b = state_of<Button>(window);
    if (!s || !b) return;
    Rect r = client_of(window);
    fill_rect(*s, r, colors::kFace);
    Rect body = r;
    if (is_default_button(window)) {
        frame_rect(*s, r, colors::kDark);
        body = r.inset(1);
    }
    if (b->pressed) sunken_edge(*s, body);
    else raised_edge(*s, body);
    const char16_t* text = window_text(window);
    const int width = measure_label(b->font, text);
    const int shift = b->pressed ? 1 : 0;
    const int x = body.left + (body.width() - width) / 2 + shift;
    const int y = body.top + (body.height() - b->font.height()) / 2 + shift;
    draw_label(*s, b->font, text, x, y, IsWindowEnabled(window) ? colors::kText : colors::kGrayText, body.inset(1));
    if (GetFocus() == window) {
        // A dotted focus rectangle inside the edge.
        Rect f = body.inset(3);
        for (int px = f.left; px < f.right; px += 2) {
            fill_rect(*s, {px, f.top, px + 1, f.top + 1}, colors::kDark);
            fill_rect(*s, {px, f.bottom - 1, px + 1, f.bottom}, colors::kDark);
        }
        for (int py = f.top; py < f.bottom; py += 2) {
            fill_rect(*s, {f.left, py, f.left + 1, py + 1}, colors::kDark);
            fill_rect(*s, {f.right - 1, py, f.right, py + 1}, colors::kDark);
        }
    }
    surface_changed(window);
}

void click(HWND window) {
    HWND parent = GetParent(window);
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(window_id(window), kButtonClicked), reinterpret_cast<LPARAM>(window));
}

LRESULT CALLBACK button_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Button* b = state_of<Button>(window);
    switch (message) {
        case WM_CREATE:
            set_window_data(window, new Button{font_from(lparam)});
            return 0;
        case WM_DESTROY:
            if (capture_window() == window) release_capture();
            drop_state<Button>(window);
            return 0;
        case WM_PAINT:
            validate(window);
            draw_button(window);
            return 0;
        case WM_SIZE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
            if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
                if (HWND dialog = dialog_of(window)) push_buttons_changed(dialog);
            }
            draw_button(window);
            return 0;
        case WM_SETTEXT: {
            LRESULT r = DefWindowProcW(window, message, wparam, lparam);
            draw_button(window);
            return r;
        }
        case WM_LBUTTONDOWN:
            if (!b) return 0;
            SetFocus(window);
            b->tracking = b->pressed = true;
            set_capture(window);
            draw_button(window);
            return 0;
        case WM_MOUSEMOVE:
            if (b && b->tracking && b->pressed != inside(window, lparam)) {
                b->pressed = !b->pressed;
                draw_button(window);
            }
            return 0;
        case WM_LBUTTONUP: {
            if (!b || !b->tracking) return 0;
            const bool chosen = inside(window, lparam);
            b->tracking = b->pressed = false;
            if (capture_window() == window) release_capture();
            draw_button(window);
            if (chosen) click(window);
            return 0;
        }
        case WM_KEYDOWN:
            if (wparam == VK_SPACE) click(window);
            return 0;
        case BM_CLICK:
            click(window);
            return 0;
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

// ---- Static text --------------------------------------------------------------------

struct Static {
    UiFont font;
};

void draw_static(HWND window) {
    Surface* s = surface_of(window);
    Static* st = state_of<Static>(window);
    if (!s || !st) return;
    Rect r = client_of(window);
    fill_rect(*s, r, colors::kFace);
    // Lines break at '\n' only; blanks at a line's start are kept.
    std::u16string_view text(window_text(window));
    int top = 0;
    while (true) {
        std::size_t end = text.find(u'\n');
        std::u16string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        draw_text(*s, st->font, line, 0, top, colors::kText, r);
        if (end == std::u16string_view::npos) break;
        text.remove_prefix(end + 1);
        top += st->font.height();
    }
    surface_changed(window);
}

LRESULT CALLBACK static_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE:
            set_window_data(window, new Static{font_from(lparam)});
            return 0;
        case WM_DESTROY:
            drop_state<Static>(window);
            return 0;
        case WM_PAINT:
            validate(window);
            draw_static(window);
            return 0;
        case WM_SIZE:
            draw_static(window);
            return 0;
        case WM_SETTEXT: {
            LRESULT r = DefWindowProcW(window, message, wparam, lparam);
            draw_static(window);
            return r;
        }
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

// ---- Edit field -----------------------------------------------------------------------

struct Edit {
    UiFont font;
    EditModel model;
    bool dragging = false;
    // The first half of a pair typed as its own WM_CHAR, waiting for the second.
    char16_t pending_high = 0;
};

constexpr int kEditPadding = 2;

Rect edit_text_area(HWND window) {
    Rect r = client_of(window);
    if (window_style(window) & WS_BORDER) r = r.inset(1);
    return {r.left + kEditPadding, r.top, r.right - kEditPadding, r.bottom};
}

// A pen position of the text, from the box's scrolled origin, as a pixel column
// of the surface. Far-off positions (the edges of a long selection) stop well
// outside the clip, where nothing is drawn but the arithmetic stays in range.
int column_of(const EditModel& m, std::size_t i, int origin, const Rect& clip) {
    constexpr int64_t kFar = 1 << 20;
    const int64_t x = static_cast<int64_t>(origin) + m.x_at(i) - m.scroll();
    return static_cast<int>(std::clamp<int64_t>(x, clip.left - kFar, clip.right + kFar));
}

// Only the characters the box shows are drawn, each at its kept pen position, so
// a long text costs no more to draw than a short one.
void draw_edit(HWND window) {
    Surface* s = surface_of(window);
    Edit* e = state_of<Edit>(window);
    if (!s || !e) return;
    Rect r = client_of(window);
    fill_rect(*s, r, colors::kWindow);
    if (window_style(window) & WS_BORDER) sunken_edge(*s, r);
    const Rect area = edit_text_area(window);
    const Rect clip{area.left - kEditPadding, area.top, area.right + kEditPadding, area.bottom};
    const EditModel& m = e->model;
    const std::u16string_view text(m.text());
    const int top = area.top + (area.height() - e->font.height()) / 2;
    const bool focused = GetFocus() == window;
    const bool band = focused && m.has_selection();
    if (band) {
        const int left = std::max(column_of(m, m.selection_start(), area.left, clip), clip.left);
        const int right = std::min(column_of(m, m.selection_end(), area.left, clip), clip.right);
        fill_rect(*s, {left, top, right, top + e->font.height()}, colors::kHighlight);
    }
    const auto [first, last] = m.visible(area.width());
    for (std::size_t i = first; i < last;) {
        const std::size_t length = m.character_length(i);
        const bool selected = band && i >= m.selection_start() && i < m.selection_end();
        draw_text(*s, e->font, text.substr(i, length), column_of(m, i, area.left, clip), top,
                  selected ? colors::kHighlightText : colors::kText, clip);
        i += length;
    }
    if (focused && !m.has_selection()) {
        const int x = column_of(m, m.caret(), area.left, clip);
        fill_rect(*s, {x, top, x + 1, top + e->font.height()}, colors::kDark);
    }
    surface_changed(window);
}

void edited(HWND window, Edit& e) {
    e.model.keep_caret_visible(edit_text_area(window).width());
    draw_edit(window);
}

// A typed unit: a pair's halves arrive one WM_CHAR each and go in together; a
// half without its other half is dropped.
bool typed(Edit& e, char16_t unit) {
    const char16_t high = e.pending_high;
    e.pending_high = 0;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        e.pending_high = unit;
        return false;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (high == 0) return false;
        const char16_t pair[2] = {high, unit};
        e.model.insert(std::u16string_view(pair, 2));
        return true;
    }
    e.model.insert(std::u16string_view(&unit, 1));
    return true;
}

LRESULT CALLBACK edit_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Edit* e = state_of<Edit>(window);
    const bool shift = (key_modifiers() & host::kModShift) != 0;
    switch (message) {
        case WM_CREATE: {
            auto* created = new Edit{font_from(lparam), {}, false, 0};
            created->model.set_measure([font = &created->font](std::u16string_view run) { return font->measure(run); });
            const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lparam);
            if (cs && cs->lpszName) created->model.set_text(cs->lpszName);
            set_window_data(window, created);
            return 0;
        }
        case WM_DESTROY:
            if (capture_window() == window) release_capture();
            drop_state<Edit>(window);
            return 0;
        case WM_PAINT:
            validate(window);
            draw_edit(window);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            if (has_host()) current_host().text_field_focus(message == WM_SETFOCUS);
            if (e) edited(window, *e);
            return 0;
        case WM_SIZE:
            if (e) edited(window, *e);
            return 0;
        case WM_SETTEXT:
            if (!e) return FALSE;
            e->pending_high = 0;
            e->model.set_text(lparam ? std::u16string_view(reinterpret_cast<LPCWSTR>(lparam)) : std::u16string_view());
            edited(window, *e);
            return TRUE;
        case WM_GETTEXT:
            if (!e) return 0;
            return static_cast<LRESULT>(e->model.copy_text(reinterpret_cast<WCHAR*>(lparam), wparam));
        case WM_GETTEXTLENGTH:
            return e ? static_cast<LRESULT>(e->model.text().size()) : 0;
        case EM_SETSEL:
            if (!e) return 0;
            e->pending_high = 0;
            e->model.set_selection(static_cast<long>(static_cast<INT_PTR>(wparam)), static_cast<long>(lparam));
            edited(window, *e);
            return 0;
        case EM_GETSEL: {
            if (!e) return 0;
            auto from = static_cast<DWORD>(e->model.selection_start());
            auto to = static_cast<DWORD>(e->model.selection_end());
            if (wparam) *reinterpret_cast<DWORD*>(wparam) = from;
            if (lparam) *reinterpret_cast<DWORD*>(lparam) = to;
            return MAKELONG(from, to);
        }
        case WM_CHAR:
            if (!e) return 0;
            if (typed(*e, static_cast<char16_t>(wparam))) edited(window, *e);
            return 0;
        case WM_KEYDOWN:
            if (!e) return 0;
            e->pending_high = 0;
            switch (wparam) {
                case VK_BACK: e->model.backspace(); break;
                case VK_DELETE: e->model.delete_forward(); break;
                case VK_LEFT: e->model.move(EditModel::Move::Left, shift); break;
                case VK_RIGHT: e->model.move(EditModel::Move::Right, shift); break;
                case VK_HOME: e->model.move(EditModel::Move::Home, shift); break;
                case VK_END: e->model.move(EditModel::Move::End, shift); break;
                default: return 0;
            }
            edited(window, *e);
            return 0;
        case WM_LBUTTONDOWN:
            if (!e) return 0;
            SetFocus(window);
            e->pending_high = 0;
            e->model.place_caret(static_cast<SHORT>(LOWORD(lparam)) - edit_text_area(window).left, shift);
            e->dragging = true;
            set_capture(window);
            edited(window, *e);
            return 0;
        case WM_MOUSEMOVE:
            if (!e || !e->dragging) return 0;
            e->model.place_caret(static_cast<SHORT>(LOWORD(lparam)) - edit_text_area(window).left, true);
            edited(window, *e);
            return 0;
        case WM_LBUTTONUP:
            if (e && e->dragging) {
                e->dragging = false;
                if (capture_window() == window) release_capture();
            }
            return 0;
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

// The window whose surface the drawing primitives watch, and its pixels as they
// were when the watch began. A control draws itself whole, its face over its
// edges and its edges again, so what the primitives touched is more than what
// changed; the pixels from before tell the two apart. The copy keeps its storage
// from one watch to the next.
struct Watched {
    HWND window = nullptr;
    std::vector<uint32_t> before;
};

Watched& watched() {
    static Watched w;
    return w;
}

void report_area(void* window, const DamageRect& area) {
    window_area_changed(*static_cast<HWND*>(window), RECT{area.left, area.top, area.right, area.bottom});
}

// Reports what changed in the watched window's pixels since the watch began, and
// watches none.
void report_watched() {
    Watched& w = watched();
    HWND window = w.window;
    const Surface* s = watched_surface();
    const Rect r = watched_changes();
    w.window = nullptr;
    watch_changes(nullptr);
    if (window == nullptr || s == nullptr || s != window_surface(window) || r.left >= r.right) return;
    if (w.before.size() != s->pixels.size()) {
        // Resized under the watch: what was touched is all there is to go by.
        window_area_changed(window, RECT{r.left, r.top, r.right, r.bottom});
        return;
    }
    BandAccumulator bands(&report_area, &window);
    const std::ptrdiff_t pitch = s->width;
    copy_rows_changed(w.before.data() + r.top * pitch + r.left, pitch, s->row(r.top) + r.left, pitch,
                      r.right - r.left, r.bottom - r.top, r.left, r.top, bands);
}

}  // namespace

Surface* surface_of(HWND window) {
    Surface* s = window_surface(window);
    if (s == nullptr || s->width <= 0 || s->height <= 0 || s->pixels.empty()) return nullptr;
    // A watch left open (a drawing that stopped before its report, or one that
    // asks for the pixels again) is reported and begun anew, so the pixels
    // from before are never older than the last report.
    report_watched();
    Watched& w = watched();
    w.window = window;
    w.before.assign(s->pixels.begin(), s->pixels.end());
    watch_changes(s);
    return s;
}

void surface_changed(HWND window) {
    if (window != nullptr && window == watched().window && watched_surface() == window_surface(window)) {
        report_watched();
        return;
    }
    window_surface_changed(window);
}

HWND dialog_of(HWND control) {
    if (control == nullptr || !IsWindow(control)) return nullptr;
    HWND top = top_level_of(control);
    return is_class(top, kDialogClass) ? top : nullptr;
}

void push_buttons_changed(HWND dialog) {
    for (HWND c = first_child(dialog); c != nullptr; c = next_sibling(c))
        if (is_push_button(c)) InvalidateRect(c, nullptr, FALSE);
}

void register_control_classes() {
    struct Entry {
        const char16_t* name;
        WNDPROC proc;
    } entries[] = {{kButtonClass, button_proc}, {kStaticClass, static_proc}, {kEditClass, edit_proc}};
    for (const Entry& entry : entries) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = entry.proc;
        wc.lpszClassName = entry.name;
        RegisterClassW(&wc);  // 0 once already registered in this run, which is fine
    }
}

}  // namespace tanrok::platform::ui
