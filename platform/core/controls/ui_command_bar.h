// The command bar of the platform UI: the menu bar under which the program's main
// window lies, with its pop-up menus, driven by presses and by the keyboard (F10 or
// a lone Alt selects it). What the window manager's hooks and the dialog manager
// call, and where its parts are, for tests.
#pragma once

#include <windows.h>

#include "platform/core/controls/ui_draw.h"

namespace tanrok::platform::ui {

// Installs what the command bar needs: the window manager's menu hooks, the bar's
// and the pop-up menus' classes and the control classes. InitCommonControls and
// the CommandBar_ operations call it first; cheap after the first call of a run.
void install_command_bar();

// What the menu hooks call: F10 or a lone Alt reached a window; a press is about
// to reach one. And the leaving of any active bar before a box or dialog takes the
// input.
bool command_bar_menu_key(HWND window);
void command_bar_pressed(HWND window);
void close_open_menus();

// The open pop-up menu window of a command bar (or nullptr), and where things
// are: a title in the bar's client area, an item in the pop-up's, the
// highlighted item (-1 for none). Empty rectangles for what does not exist.
HWND open_popup_of(HWND bar);
// The title shown selected, its pop-up open or not; -1 for none.
int menu_selected_title(HWND bar);
Rect menu_title_rect(HWND bar, int index);
Rect menu_item_rect(HWND popup, int index);
int menu_highlighted(HWND popup);

}  // namespace tanrok::platform::ui
