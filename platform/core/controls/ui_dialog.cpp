// The dialog manager: builds a modal dialog window and its controls, draws its
// frame and caption, gives it the keyboard interface of the device's dialogs
// (Tab over WS_TABSTOP, Left and Right between push buttons, a button's letter
// outside an edit field, Enter through the focused or default button, Escape as
// IDCANCEL), and implements DialogBoxIndirectParamW, EndDialog, GetDlgItem and
// SendDlgItemMessageW. Message boxes (ui_message_box.cpp) are dialogs too.
#include "platform/core/controls/ui_dialog.h"

#include <algorithm>

#include "platform/core/internal.h"
#include "platform/core/services/resources.h"
#include "platform/core/controls/ui_command_bar.h"
#include "platform/core/controls/ui_internal.h"
#include "platform/core/controls/ui_layout.h"
#include "platform/core/controls/ui_menu_template.h"
#include "platform/core/windows/window_manager.h"

namespace tanrok::platform::ui {
namespace {

// Upper bound on the span given to the template parser when the template's real size can't be
// looked up. It limits reading and is not the size of a buffer.
constexpr int kMaxTemplateBytes = 64 * 1024;

// One instance lives in run_dialog's stack frame for as long as the dialog is open. The window
// holds a plain pointer to it, set at WM_CREATE and cleared at WM_DESTROY, so the window must be
// destroyed before the state goes out of scope.
struct DialogState {
    DLGPROC proc = nullptr;
    LPARAM param = 0;
    INT_PTR result = 0;
    // Handed by reference to the modal loop. EndDialog sets it, and so does WM_DESTROY, so a
    // dialog destroyed directly is marked as ended too.
    bool ended = false;
    bool initialised = false;  // WM_INITDIALOG is the first message the procedure sees
    UiFont font;
    UiFont caption_font;
    DialogFrame frame;
    bool close_enabled = true;
    bool close_pressed = false;
    // The button that Enter presses when no push button has the focus. It starts as IDOK, is
    // replaced by the layout's first BS_DEFPUSHBUTTON, and can be changed later through
    // DM_SETDEFID.
    int default_id = IDOK;
    // Zero means there is no set answer, and end_for_ending goes through cancel instead.
    INT_PTR ending_answer = 0;
};

// Open dialogs, the topmost last. Small and fixed: dialogs nest only a few deep.
constexpr int kMaxOpen = 16;
// Slots 0 to g_open_count - 1 are in use. Open in run_dialog adds and removes the entries, keeping
// the order in which the dialogs were opened.
HWND g_open[kMaxOpen];
int g_open_count = 0;

// Gives nullptr for a null handle, for a window that is not itself a dialog, and once WM_DESTROY
// has cleared the pointer. Callers rely on that last case to notice that a dialog went away during
// a message they sent.
DialogState* state_of(HWND dialog) {
    if (dialog == nullptr || dialog_of(dialog) != dialog) return nullptr;
    return static_cast<DialogState*>(window_data(dialog));
}

// The frame is drawn inside the window's client area, so the bar is inset by the border. With a
// border of 2, a caption of 20 and a client width of 200 it is {2, 2, 198, 22}.
Rect caption_bar(HWND dialog, const DialogState& d) {
    RECT r{};
    GetClientRect(dialog, &r);
    return {d.frame.border, d.frame.border, static_cast<int>(r.right) - d.frame.border, d.frame.border + d.frame.caption};
}

// A square at the right end of the bar with a margin of 2 on the top, right and bottom. For the
// bar {2, 2, 198, 22} the side is 20 - 4 = 16 and the box is {180, 4, 196, 20}. Drawing and hit
// testing both use this function, so they stay in step.
Rect close_box(HWND dialog, const DialogState& d) {
    Rect bar = caption_bar(dialog, d);
    const int side = bar.height() - 4;
    return {bar.right - 2 - side, bar.top + 2, bar.right - 2, bar.top + 2 + side};
}

// Draws both diagonals row by row, starting 4 pixels below the top of the box. A 16 pixel box
// gives n = 8 rows; a box of 8 pixels or less gives no rows and nothing is drawn.
void draw_cross(Surface& s, Rect box, uint32_t color) {
    const int n = std::min(box.width(), box.height()) - 8;
    for (int i = 0; i < n; ++i) {
        for (int t = 0; t < 2; ++t) {  // two pixels thick
            fill_rect(s, {box.left + 4 + i + t, box.top + 4 + i, box.left + 5 + i + t, box.top + 5 + i}, color);
            fill_rect(s, {box.right - 5 - i - t, box.top + 4 + i, box.right - 4 - i - t, box.top + 5 + i}, color);
        }
    }
}

// Redraws the whole frame, face first and caption on top of it, and then reports the surface as
// changed. It does nothing when the window has no surface or its state is already gone.
void draw_dialog(HWND dialog) {
    Surface* s = surface_of(dialog);
    DialogState* d = state_of(dialog);
    if (!s || !d) return;
    RECT cr{};
    GetClientRect(dialog, &cr);
    const Rect all{0, 0, static_cast<int>(cr.right), static_cast<int>(cr.bottom)};
    fill_rect(*s, all, colors::kFace);
    frame_rect(*s, all, colors::kDark);
    raised_edge(*s, all.inset(1));
    if (d->frame.caption > 0) {
        const Rect bar = caption_bar(dialog, *d);
        draw_caption(*s, d->caption_font, bar, window_text(dialog));
        if (window_style(dialog) & WS_SYSMENU) {
            const Rect box = close_box(dialog, *d);
            fill_rect(*s, box, colors::kFace);
            if (d->close_pressed) sunken_edge(*s, box);
            else raised_edge(*s, box);
            draw_cross(*s, box, d->close_enabled ? colors::kText : colors::kGrayText);
        }
    }
    surface_changed(dialog);
}

// The control that Tab reaches from `from`, forwards or backwards, among the
// visible, enabled WS_TABSTOP children in creation order.
HWND next_tab_stop(HWND dialog, HWND from, bool backwards) {
    // Collection stops at 64 entries, so later controls take no part in the Tab order.
    HWND stops[64];
    int count = 0;
    for (HWND c = first_child(dialog); c != nullptr && count < 64; c = next_sibling(c))
        // The control's own visibility: the dialog itself is still hidden while
        // WM_INITDIALOG chooses the first focus.
        if ((window_style(c) & (WS_TABSTOP | WS_VISIBLE)) == (WS_TABSTOP | WS_VISIBLE) && IsWindowEnabled(c))
            stops[count++] = c;
    if (count == 0) return nullptr;
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (stops[i] == from) at = i;
    // With no starting point, or one that is not a tab stop, the search enters the ring at its
    // first stop, or at its last when going backwards. run_dialog passes nullptr to get the first
    // focus this way.
    if (at < 0) return backwards ? stops[count - 1] : stops[0];
    // Going back adds count - 1 instead of subtracting 1, which keeps the index from becoming
    // negative. With 3 stops, going back from index 0 gives (0 + 2) % 3 = 2.
    return stops[(at + (backwards ? count - 1 : 1)) % count];
}

// The push button before or after `from` among the dialog's visible, enabled
// push buttons in creation order, wrapping.
HWND neighbour_button(HWND dialog, HWND from, bool backwards) {
    HWND buttons[64];
    int count = 0;
    int at = -1;
    for (HWND c = first_child(dialog); c != nullptr && count < 64; c = next_sibling(c)) {
        if (!is_push_button(c) || !(window_style(c) & WS_VISIBLE) || !IsWindowEnabled(c)) continue;
        // Taken before the button is stored, so it is the index the button is about to get.
        if (c == from) at = count;
        buttons[count++] = c;
    }
    // Unlike next_tab_stop, there is no fallback: a `from` that is not among the collected buttons
    // has no neighbour. A lone button is its own neighbour, since any index modulo 1 is 0.
    if (count == 0 || at < 0) return nullptr;
    return buttons[(at + (backwards ? count - 1 : 1)) % count];
}

// The push button whose label marks the letter (either case) as its mnemonic.
HWND button_of_letter(HWND dialog, char16_t letter) {
    // The typed letter is folded once, before the comparisons. When two buttons share a mnemonic,
    // the first in creation order is returned.
    letter = fold_case(letter);
    if (letter == 0) return nullptr;
    for (HWND c = first_child(dialog); c != nullptr; c = next_sibling(c))
        if (is_push_button(c) && (window_style(c) & WS_VISIBLE) && IsWindowEnabled(c) &&
            mnemonic_of(window_text(c)) == letter)
            return c;
    return nullptr;
}

// Accepts nullptr and does nothing, so the result of next_tab_stop can be passed in unchecked even
// when the dialog has no tab stops.
void focus_control(HWND control) {
    if (control == nullptr) return;
    SetFocus(control);
    // The dialog manager selects the whole text of an edit field it moves to.
    if (is_class(control, kEditClass)) SendMessageW(control, EM_SETSEL, 0, -1);
}

// A focused push button that is a direct child of the dialog takes precedence over default_id.
// When no control has the chosen id, the procedure still receives WM_COMMAND with that id and a
// null lParam, so Enter works in a dialog without an OK button.
void press_default(HWND dialog, DialogState& d) {
    HWND focus = GetFocus();
    int id = (focus != nullptr && GetParent(focus) == dialog && is_push_button(focus)) ? window_id(focus) : d.default_id;
    HWND button = find_child(dialog, id);
    if (button != nullptr && IsWindowEnabled(button)) SendMessageW(button, BM_CLICK, 0, 0);
    else SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, kButtonClicked), reinterpret_cast<LPARAM>(button));
}

// Only sends the IDCANCEL command; whether the dialog ends is up to its procedure. Escape, the
// close box, WM_CLOSE and the end of the program all come through here. The procedure may destroy
// the dialog during the call, so state must be fetched again afterwards.
void cancel(HWND dialog) {
    HWND button = find_child(dialog, IDCANCEL);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, kButtonClicked), reinterpret_cast<LPARAM>(button));
}

// The program is ending: the dialog ends now, with its set answer or as a Cancel.
void end_for_ending(void* context) {
    HWND dialog = static_cast<HWND>(context);
    DialogState* d = state_of(dialog);
    if (d == nullptr || d->ended) return;
    // A set answer ends the dialog directly, without sending its procedure a command.
    if (d->ending_answer != 0) {
        EndDialog(dialog, d->ending_answer);
        return;
    }
    cancel(dialog);
    d = state_of(dialog);  // the procedure may have destroyed the dialog
    // Reached when the procedure ignored the Cancel. The dialog is ended anyway, because the
    // program can't wait for it.
    if (d != nullptr && !d->ended) EndDialog(dialog, IDCANCEL);
}

// Runs before each message of the modal loop is dispatched.
bool dialog_filter(void* context, MSG& m) {
    // Returns true for a message it has dealt with and false for one that should take its normal
    // course. Messages for windows outside this dialog are left alone.
    HWND dialog = static_cast<HWND>(context);
    DialogState* d = state_of(dialog);
    if (d == nullptr || m.hwnd == nullptr || top_level_of(m.hwnd) != dialog) return false;
    if (m.message == WM_KEYDOWN) {
        switch (m.wParam) {
            case VK_TAB:
                // Shift reverses the direction. The key counts as handled even when there is
                // nothing to move to.
                focus_control(next_tab_stop(dialog, GetFocus(), (key_modifiers() & host::kModShift) != 0));
                return true;
            case VK_RETURN:
                press_default(dialog, *d);
                return true;
            case VK_ESCAPE:
                cancel(dialog);
                return true;
            case VK_LEFT:
            case VK_RIGHT: {
                // Between push buttons only: in an edit field the arrows move its caret.
                HWND focus = GetFocus();
                // Returning false leaves the arrow key to the focused control.
                if (focus == nullptr || GetParent(focus) != dialog || !is_push_button(focus)) return false;
                if (HWND next = neighbour_button(dialog, focus, m.wParam == VK_LEFT)) focus_control(next);
                return true;
            }
            default:
                return false;
        }
    }
    // These are the characters that belong to Tab, Enter and Escape, whose key presses were
    // handled above. Swallowing them keeps them from reaching the focused control as typed text.
    if (m.message == WM_CHAR && (m.wParam == u'\t' || m.wParam == u'\r' || m.wParam == 0x1B)) return true;
    if (m.message == WM_CHAR) {
        // A button's letter presses it, unless an edit field has the focus and
        // the letter is typed into it.
        HWND focus = GetFocus();
        if (focus != nullptr && is_class(focus, kEditClass)) return false;
        if (HWND button = button_of_letter(dialog, static_cast<char16_t>(m.wParam))) {
            SendMessageW(button, BM_CLICK, 0, 0);
            return true;
        }
    }
    return false;
}

// Stores the state at WM_CREATE, then offers messages to the dialog's own procedure first and
// applies the default behaviour below only when that returns zero. Messages that arrive before
// WM_INITDIALOG, such as those sent during creation, skip the procedure.
LRESULT CALLBACK dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        // lpCreateParams is the DialogState address that run_dialog passed to CreateWindowExW.
        // This has to come before the state_of call below, which finds nothing until the pointer
        // is stored.
        set_window_data(dialog, cs->lpCreateParams);
        return 0;
    }
    DialogState* d = state_of(dialog);
    if (d == nullptr) return DefWindowProcW(dialog, message, wparam, lparam);
    if (message == WM_DESTROY) {
        // Stops the modal loop when the window is destroyed without EndDialog. Clearing the
        // pointer then makes later state_of calls return nullptr.
        d->ended = true;
        set_window_data(dialog, nullptr);
        return 0;
    }
    // Set before the call below so that WM_INITDIALOG itself gets through.
    if (message == WM_INITDIALOG) d->initialised = true;
    // The procedure may destroy the dialog here. `d` can still be read afterwards because it lives
    // in run_dialog's frame, not in the window.
    const INT_PTR handled = d->proc && d->initialised ? d->proc(dialog, message, wparam, lparam) : FALSE;
    // Returned even when zero, because run_dialog reads it to decide whether to set the first
    // focus.
    if (message == WM_INITDIALOG) return handled;
    if (handled) return handled;
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // Drawing goes through the window's surface, so the device context from BeginPaint is
            // not used; the pair just completes the paint request.
            if (BeginPaint(dialog, &ps)) EndPaint(dialog, &ps);
            draw_dialog(dialog);
            return 0;
        }
        case WM_SETTEXT: {
            // The default handling runs first so that the redraw picks up the new caption text.
            LRESULT r = DefWindowProcW(dialog, message, wparam, lparam);
            draw_dialog(dialog);
            return r;
        }
        case WM_LBUTTONDOWN: {
            const int x = static_cast<SHORT>(LOWORD(lparam));
            const int y = static_cast<SHORT>(HIWORD(lparam));
            if (d->frame.caption > 0 && (window_style(dialog) & WS_SYSMENU) && close_box(dialog, *d).contains(x, y)) {
                // The press is only remembered here; the Cancel comes on release. Capturing the
                // mouse lets the release arrive even when the pointer has left the window.
                d->close_pressed = true;
                set_capture(dialog);
                draw_dialog(dialog);
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            if (!d->close_pressed) return 0;
            // The pressed state and the capture are undone before cancel runs, since the procedure
            // may end or destroy the dialog there.
            d->close_pressed = false;
            if (capture_window() == dialog) release_capture();
            draw_dialog(dialog);
            // The cast to SHORT keeps the sign. With the mouse captured, a pointer 5 pixels left
            // of the window arrives as 0xFFFB, which must be read as -5 and not 65531.
            const int x = static_cast<SHORT>(LOWORD(lparam));
            const int y = static_cast<SHORT>(HIWORD(lparam));
            // Releasing outside the box abandons the press. A disabled close box shows the press
            // but sends nothing.
            if (close_box(dialog, *d).contains(x, y) && d->close_enabled) cancel(dialog);
            return 0;
        }
        case WM_CLOSE:
            // A dialog is never destroyed by a close request: it is a Cancel.
            if (d->close_enabled) cancel(dialog);
            return 0;
        case DM_GETDEFID:
            // The id goes in the low word and the DC_HASDEFID mark in the high word, as callers of
            // DM_GETDEFID expect.
            return MAKELONG(d->default_id, DC_HASDEFID);
        case DM_SETDEFID:
            d->default_id = static_cast<int>(wparam);
            push_buttons_changed(dialog);
            return TRUE;
        case WM_COMMAND:
            return 0;
        default:
            return DefWindowProcW(dialog, message, wparam, lparam);
    }
}

// Gives nullptr for a class the platform has no control for; run_dialog then leaves that control
// out.
const char16_t* class_name_of(ControlClass c) {
    switch (c) {
        case ControlClass::Button: return kButtonClass;
        case ControlClass::Edit: return kEditClass;
        case ControlClass::Static: return kStaticClass;
        case ControlClass::Other: break;
    }
    return nullptr;
}

// The area a dialog is centred on: the whole top-level window that holds the owner, even when the
// owner is a child, or the screen when there is no valid owner.
Rect owner_rect(HWND owner) {
    if (owner != nullptr && IsWindow(owner)) {
        RECT r = window_screen_rect(top_level_of(owner));
        return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom)};
    }
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace

DialogFrame dialog_frame(DWORD style) {
    DialogFrame f;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared. A
    // plain test for nonzero would give a caption to a window that only has a border.
    if ((style & WS_CAPTION) == WS_CAPTION) f.caption = 20;
    return f;
}

namespace {
bool answer_hook(std::string_view button) { return answer_topmost(button); }
}  // namespace

// Runs again for each dialog that opens, so its steps have to tolerate being repeated.
void install_dialogs() {
    set_answer_hook(answer_hook);
    register_control_classes();
    WNDCLASSW wc{};
    wc.lpfnWndProc = dialog_proc;
    wc.lpszClassName = kDialogClass;
    RegisterClassW(&wc);
}

// Works in a fixed order: state, hidden window, entry in the open stack, controls, WM_INITDIALOG,
// show, modal loop. Returns -1 when too many dialogs are open or the window can't be created.
INT_PTR run_dialog(const DialogSpec& layout, HWND owner, DLGPROC proc, LPARAM param) {
    install_dialogs();
    // This is the only bound check on g_open; Open below adds its entry without testing.
    if (g_open_count == kMaxOpen) return -1;
    close_open_menus();
    DialogState d;
    d.proc = proc;
    d.param = param;
    d.font = layout.font;
    if (has_host()) d.caption_font = UiFont(current_host(), "Tahoma", 12, true);
    d.frame = dialog_frame(layout.style);
    d.close_enabled = layout.close_enabled;
    d.ending_answer = layout.ending_answer;

    // The window size is the layout's client area plus the frame. A client area of 200 by 100 with
    // a border of 2 and a caption of 20 gives 204 by 124.
    const int width = layout.client_width + 2 * d.frame.border;
    const int height = layout.client_height + 2 * d.frame.border + d.frame.caption;
    const int screen_w = GetSystemMetrics(SM_CXSCREEN);
    const int screen_h = GetSystemMetrics(SM_CYSCREEN);
    // A dialog placed by its template is only pulled back onto the screen.
    Rect place = layout.centre ? centre_on(owner_rect(owner), width, height, screen_w, screen_h)
                             : centre_on({static_cast<int>(layout.position.x), static_cast<int>(layout.position.y),
                                          static_cast<int>(layout.position.x) + width,
                                          static_cast<int>(layout.position.y) + height},
                                         width, height, screen_w, screen_h);
    HWND top_owner = owner != nullptr && IsWindow(owner) ? top_level_of(owner) : nullptr;
    // WS_VISIBLE is removed so the dialog stays hidden until WM_INITDIALOG has prepared it.
    // Replacing WS_CHILD with WS_POPUP makes it a top-level window whatever its layout asks for.
    const DWORD style = (layout.style & ~static_cast<DWORD>(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
    HWND dialog = CreateWindowExW(0, kDialogClass, layout.title.c_str(), style, place.left, place.top, width, height,
                                  top_owner, nullptr, layout.instance, &d);
    if (dialog == nullptr) return -1;
    // Leaves the stack and destroys the window on every way out, an exception
    // thrown by a host through the modal loop included; declared after the
    // state, so the window goes before the state it points to.
    struct Open {
        HWND dialog;
        explicit Open(HWND d) : dialog(d) { g_open[g_open_count++] = d; }
        ~Open() {
            // Looks the entry up by handle, so removal does not depend on it being the last one,
            // and closes the gap to keep the others in order.
            for (int i = 0; i < g_open_count; ++i) {
                if (g_open[i] == dialog) {
                    std::copy(g_open + i + 1, g_open + g_open_count, g_open + i);
                    --g_open_count;
                    break;
                }
            }
            // The procedure may already have destroyed the window itself.
            if (IsWindow(dialog)) DestroyWindow(dialog);
        }
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;
    } open(dialog);

    bool default_seen = false;
    // Each control receives a pointer to this as its creation parameter. The font it refers to is
    // part of `d`, which outlives the controls.
    ControlInit init{&d.font};
    for (const ControlSpec& c : layout.controls) {
        const char16_t* cls = class_name_of(c.control_class);
        if (cls == nullptr) continue;
        // Forces the control to be a child of the dialog, where find_child and the keyboard
        // searches look for it.
        const DWORD control_style = (c.style & ~static_cast<DWORD>(WS_POPUP)) | WS_CHILD;
        // Control rectangles don't include the frame, so they are shifted by it. With a border of
        // 2 and a caption of 20, a control at (10, 10) is created at (12, 32).
        CreateWindowExW(0, cls, c.text.c_str(), control_style, d.frame.border + c.rect.left,
                        d.frame.border + d.frame.caption + c.rect.top, c.rect.width(), c.rect.height(), dialog,
                        reinterpret_cast<HMENU>(static_cast<intptr_t>(c.id)), layout.instance, &init);
        // The button type is a value within a mask, not a separate flag, so it is masked before
        // comparing. The first default button wins and later ones don't change default_id.
        if (!default_seen && c.control_class == ControlClass::Button &&
            (c.style & kButtonTypeMask) == BS_DEFPUSHBUTTON) {
            d.default_id = c.id;
            default_seen = true;
        }
    }

    HWND first = next_tab_stop(dialog, nullptr, false);
    // A nonzero answer asks for the focus to be set here; zero means the procedure has placed it
    // itself. The window is checked again because the procedure may have destroyed it.
    if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) != 0 && IsWindow(dialog))
        focus_control(first);
    if (IsWindow(dialog) && ending()) {
        // Nobody is there to answer: the dialog ends unseen.
        end_for_ending(dialog);
    } else if (IsWindow(dialog)) {
        ShowWindow(dialog, SW_SHOW);
        draw_dialog(dialog);
        // The procedure may have called EndDialog already, for instance during WM_INITDIALOG, in
        // which case the loop is not entered.
        if (!d.ended) run_modal_loop(dialog, d.ended, dialog_filter, dialog, end_for_ending);
    }
    return d.result;
}

DialogSpec dialog_spec_from_template(const DialogTemplate& t, HWND owner) {
    DialogSpec layout;
    layout.title = t.title;
    layout.style = t.style;
    if (has_host()) {
        // A weight of 700 is the usual bold weight, so the template's weight is reduced to bold or
        // not bold.
        layout.font = t.has_font ? UiFont(current_host(), utf16_to_utf8(t.face), points_to_pixels(t.point_size), t.weight >= 700)
                               : ui_font(current_host());
    }
    // Dialog units scale with the font, so the font must be chosen before any size or position is
    // converted.
    const BaseUnits units = base_units_of(layout.font);
    const Rect size = dialog_units_to_pixels(units, 0, 0, t.cx, t.cy);
    layout.client_width = size.width();
    layout.client_height = size.height();
    layout.centre = (t.style & DS_CENTER) != 0;
    if (!layout.centre) {
        // Without DS_CENTER the template's position counts from the owner's client area.
        Rect at = dialog_units_to_pixels(units, t.x, t.y, 0, 0);
        POINT origin{0, 0};
        if (owner != nullptr && IsWindow(owner)) origin = client_to_screen(owner, origin);
        // If the owner's client area starts at (100, 50) on the screen and the template position
        // converts to (30, 20), the dialog goes to (130, 70). Without a valid owner the origin
        // stays (0, 0).
        layout.position = POINT{origin.x + at.left, origin.y + at.top};
    }
    for (const DialogItem& item : t.items) {
        ControlSpec c;
        c.control_class = item.control_class();
        c.text = item.text.name;
        c.id = item.id;
        c.style = item.style;
        c.rect = dialog_units_to_pixels(units, item.x, item.y, item.cx, item.cy);
        layout.controls.push_back(std::move(c));
    }
    return layout;
}

HWND topmost_dialog() { return g_open_count > 0 ? g_open[g_open_count - 1] : nullptr; }

// Presses the button by injecting a mouse press and release at its centre, so the answer takes the
// same input path as a user's click. Returns false for an unknown name, or when the topmost dialog
// has no visible button with that id.
bool answer_topmost(std::string_view button) {
    if (g_open_count == 0) return false;
    int id = 0;
    if (button == "ok") id = IDOK;
    else if (button == "cancel") id = IDCANCEL;
    else if (button == "yes") id = IDYES;
    else if (button == "no") id = IDNO;
    else return false;
    HWND control = find_child(g_open[g_open_count - 1], id);
    if (control == nullptr || !is_window_visible(control) || !is_class(control, kButtonClass)) return false;
    const RECT r = window_screen_rect(control);
    host::Event press;
    press.type = host::EventType::MouseDown;
    press.x = static_cast<int>((r.left + r.right) / 2);
    press.y = static_cast<int>((r.top + r.bottom) / 2);
    host::Event release = press;
    release.type = host::EventType::MouseUp;
    // The release is injected only if the press was accepted. True means that both events were
    // accepted, not that the dialog has ended.
    return inject_event(press) && inject_event(release);
}

}  // namespace tanrok::platform::ui

using namespace tanrok::platform;

INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialog_template, HWND owner, DLGPROC proc,
                                       LPARAM param) {
    ui::install_dialogs();
    if (dialog_template == nullptr) return -1;
    // A template handed out by LoadResource has a known size; any other is read
    // only as far as it says, within a bound.
    const auto* bytes = reinterpret_cast<const uint8_t*>(dialog_template);
    std::size_t size = ui::kMaxTemplateBytes;
    const int id = resource_id_of(dialog_template);
    if (id >= 0) {
        HMODULE module = instance != nullptr ? instance : module_instance();
        // The id alone could match a different template in this module, so the resource is loaded
        // and its address compared. Only on a match is its exact size used; otherwise the general
        // bound stays.
        if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
            found != nullptr && LoadResource(module, found) == dialog_template)
            size = SizeofResource(module, found);
    }
    auto parsed = ui::parse_dialog_template(std::span<const uint8_t>(bytes, size));
    if (!parsed) return -1;
    ui::DialogSpec layout = ui::dialog_spec_from_template(*parsed, owner);
    layout.instance = instance;
    // Told before run_dialog, which doesn't return until the dialog is over.
    if (Observer* o = observer()) o->on_dialog(layout.title);
    return ui::run_dialog(layout, owner, proc, param);
}

// Only records the result and marks the dialog as ended. The window stays until run_dialog leaves
// its loop and destroys it, so the procedure can go on using its controls after this call. A later
// call before then replaces the result.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    ui::DialogState* d = ui::state_of(dialog);
    if (d == nullptr) return FALSE;
    d->result = result;
    d->ended = true;
    return TRUE;
}

// Accepts any valid window as the parent, not just a dialog.
HWND WINAPI GetDlgItem(HWND dialog, int id) {
    if (dialog == nullptr || !IsWindow(dialog)) return nullptr;
    return find_child(dialog, id);
}

LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
    HWND item = GetDlgItem(dialog, id);
    // A missing control gives 0, which the caller can't tell from a message that returned 0.
    return item != nullptr ? SendMessageW(item, message, wparam, lparam) : 0;
}
