// What the parts of the platform UI share: the installation of its hooks and
// window classes, the control classes' creation data, and the dialog manager's
// entry points that the controls call back into. Only platform/core/ui_*.cpp
// include this.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/core/ui_draw.h"

namespace tanrok::platform::ui {

inline constexpr char16_t kButtonClass[] = u"BUTTON";
inline constexpr char16_t kEditClass[] = u"EDIT";
inline constexpr char16_t kStaticClass[] = u"STATIC";
inline constexpr char16_t kDialogClass[] = u"tanrok.dialog";
inline constexpr char16_t kCommandBarClass[] = u"tanrok.commandbar";
inline constexpr char16_t kMenuClass[] = u"tanrok.menu";

inline constexpr WORD kButtonClicked = 0;  // BN_CLICKED

// Installs the UI hooks and registers the UI's window classes; every public
// operation of the UI calls it first. Cheap after the first call of a run.
void ensure_installed();
void register_control_classes();
void register_dialog_class();
void register_menu_classes();

// Handed to a control through CreateWindowExW's creation parameter: the font it
// draws with (the dialog's, or the UI face when null).
struct ControlInit {
    const UiFont* font = nullptr;
};

// A window's own pixels, or nullptr; and the note that they changed.
Surface* surface_of(HWND window);
void surface_changed(HWND window);

// The dialog manager, for the controls: the dialog a control belongs to (or
// nullptr), whether a push button draws as the default one now, and the news
// that the focus moved inside a dialog.
HWND dialog_of(HWND control);
bool is_default_button(HWND button);
void dialog_focus_moved(HWND dialog);

// The menu bar, for the window manager's hooks (F10 or a lone Alt reached a
// window; a press is about to reach one); and the leaving of any active bar
// before a box or dialog takes the input.
bool command_bar_menu_key(HWND window);
void command_bar_pressed(HWND window);
void close_open_menus();
// The dialog manager, for the answer hook: the topmost open box or dialog.
bool answer_topmost(std::string_view button);
HWND topmost_dialog();
// The open pop-up menu window of a command bar (or nullptr), and where things
// are: a title in the bar's client area, an item in the pop-up's, the
// highlighted item (-1 for none). Empty rectangles for what does not exist.
HWND open_popup_of(HWND bar);
// The title shown selected, its pop-up open or not; -1 for none.
int menu_selected_title(HWND bar);
Rect menu_title_rect(HWND bar, int index);
Rect menu_item_rect(HWND popup, int index);
int menu_highlighted(HWND popup);

std::string to_utf8(std::u16string_view text);

}  // namespace tanrok::platform::ui
