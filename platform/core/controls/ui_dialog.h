// The dialog manager of the platform UI: a modal dialog window with its controls,
// its caption bar, the keyboard interface (Tab, Enter, Escape) and the stack of
// open dialogs. DialogBoxIndirectParamW builds one from a template; MessageBoxW
// builds one from its text and buttons.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/controls/ui_dialog_template.h"
#include "platform/core/controls/ui_draw.h"

namespace tanrok::platform::ui {

struct ControlSpec {
    ControlClass control_class = ControlClass::Static;
    std::u16string text;
    int id = 0;
    DWORD style = 0;
    Rect rect;  // pixels in the dialog's client area
};

struct DialogSpec {
    std::u16string title;
    DWORD style = 0;
    int client_width = 0;
    int client_height = 0;
    UiFont font;  // the controls' font
    std::vector<ControlSpec> controls;
    bool centre = true;
    POINT position{};  // top-left on the screen when not centred
    bool close_enabled = true;  // the caption's close box
    HINSTANCE instance = nullptr;
    // The result the dialog ends with at once when the program is ending (a
    // message box's answer). 0: it is cancelled as its Cancel button would, and
    // ends with what its procedure gives (IDCANCEL when the procedure keeps it open).
    INT_PTR ending_answer = 0;
};

// The pixel size of the frame around a dialog's client area.
struct DialogFrame {
    int border = 2;
    int caption = 0;
};
DialogFrame dialog_frame(DWORD style);

// Builds the dialog, sends WM_INITDIALOG, runs the modal loop until EndDialog
// and returns the result given to EndDialog (0 when the loop ended otherwise).
// While the program is ending, the dialog ends as ending_answer says, before it
// is shown when the program was ending already.
INT_PTR run_dialog(const DialogSpec& layout, HWND owner, DLGPROC proc, LPARAM param);

// A template in dialog units laid out in pixels with its own font.
DialogSpec dialog_spec_from_template(const DialogTemplate& t, HWND owner);

// Installs what a dialog or box needs: the answer hook, the dialog class and the
// control classes. Every operation that opens one calls it first; cheap after the
// first call of a run.
void install_dialogs();

// For the answer hook: presses a button of the topmost open box or dialog; that
// box or dialog (nullptr when none is open).
bool answer_topmost(std::string_view button);
HWND topmost_dialog();

}  // namespace tanrok::platform::ui
