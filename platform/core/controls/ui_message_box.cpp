// MessageBoxW: a small dialog built from the text and the buttons of its type,
// centred on its owner and run modally by the dialog manager. The text keeps its
// lines as given ('\n' breaks a line, leading blanks stay); the first button is
// the default one and has the focus. Yes and No answer to their letters.
#include <windows.h>

#include <algorithm>

#include "platform/core/internal.h"
#include "platform/core/controls/ui_dialog.h"
#include "platform/core/controls/ui_internal.h"
#include "platform/core/windows/window_manager.h"

namespace tanrok::platform::ui {
namespace {

constexpr int kMargin = 12;
constexpr int kButtonGap = 8;
constexpr int kButtonHeight = 23;
constexpr int kButtonMinWidth = 64;
constexpr UINT kTypeMask = 0x0F;

struct BoxButton {
    int id;
    const char16_t* label;
};

// Answers of the box's procedure: a button ends the box with its id; Cancel
// (Escape, the caption's close) only where the box can be cancelled, which on an
// OK box means OK.
BOOL CALLBACK box_proc(HWND box, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wparam);
    if (id == IDCANCEL) {
        if (GetDlgItem(box, IDCANCEL)) EndDialog(box, IDCANCEL);
        else if (GetDlgItem(box, IDOK) && !GetDlgItem(box, IDYES)) EndDialog(box, IDOK);
        return TRUE;
    }
    if (GetDlgItem(box, id)) EndDialog(box, id);
    return TRUE;
}

}  // namespace
}  // namespace tanrok::platform::ui

using namespace tanrok::platform;

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    using namespace tanrok::platform::ui;
    install_dialogs();
    const std::u16string_view body = text ? std::u16string_view(text) : std::u16string_view();
    const std::u16string_view title = caption ? std::u16string_view(caption) : std::u16string_view(u"Error");
    if (Observer* o = observer()) o->on_box(title, body);

    BoxButton buttons[2];
    int count = 0;
    switch (type & kTypeMask) {
        case MB_YESNO:
            buttons[count++] = {IDYES, u"&Yes"};
            buttons[count++] = {IDNO, u"&No"};
            break;
        case MB_OKCANCEL:
            buttons[count++] = {IDOK, u"OK"};
            buttons[count++] = {IDCANCEL, u"Cancel"};
            break;
        default:
            buttons[count++] = {IDOK, u"OK"};
            break;
    }

    DialogSpec layout;
    layout.title.assign(title);
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    layout.centre = true;
    layout.close_enabled = (type & kTypeMask) != MB_YESNO;
    // Ending, a box answers what carries nothing out: No to a question (Yes would
    // start a new game or quit), Cancel where there is one, else OK.
    switch (type & kTypeMask) {
        case MB_YESNO: layout.ending_answer = IDNO; break;
        case MB_OKCANCEL: layout.ending_answer = IDCANCEL; break;
        default: layout.ending_answer = IDOK; break;
    }
    if (has_host()) layout.font = ui_font(current_host());

    int text_width = 0;
    int lines = 1;
    for (std::size_t from = 0;;) {
        std::size_t end = body.find(u'\n', from);
        std::u16string_view line = body.substr(from, end == std::u16string_view::npos ? end : end - from);
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        text_width = std::max(text_width, layout.font.measure(line));
        if (end == std::u16string_view::npos) break;
        from = end + 1;
        ++lines;
    }
    const int text_height = lines * layout.font.height();

    int button_width = kButtonMinWidth;
    for (int i = 0; i < count; ++i) button_width = std::max(button_width, measure_label(layout.font, buttons[i].label) + 16);
    const int row_width = count * button_width + (count - 1) * kButtonGap;
    const int title_room = measure_label(layout.font, layout.title) + 48;  // the title and the close box
    layout.client_width = std::max({text_width, row_width, title_room}) + 2 * kMargin;
    layout.client_height = kMargin + text_height + kMargin + kButtonHeight + kMargin;

    ControlSpec label;
    label.control_class = ControlClass::Static;
    label.text.assign(body);
    label.id = -1;
    label.style = WS_CHILD | WS_VISIBLE | SS_LEFT;
    label.rect = {kMargin, kMargin, kMargin + text_width, kMargin + text_height};
    layout.controls.push_back(std::move(label));

    int x = (layout.client_width - row_width) / 2;
    const int y = kMargin + text_height + kMargin;
    for (int i = 0; i < count; ++i) {
        ControlSpec b;
        b.control_class = ControlClass::Button;
        b.text = buttons[i].label;
        b.id = buttons[i].id;
        b.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        b.rect = {x, y, x + button_width, y + kButtonHeight};
        layout.controls.push_back(std::move(b));
        x += button_width + kButtonGap;
    }
    const INT_PTR result = run_dialog(layout, owner, box_proc, 0);
    return result > 0 ? static_cast<int>(result) : 0;
}
