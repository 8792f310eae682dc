// What the parts of the platform UI share: the installation of its hooks and
// window classes, the control classes' creation data, and the window surfaces they
// draw into (the command bar and the dialog manager have headers of their own).
// Only platform/core/ui_*.cpp include this.
#pragma once

#include <windows.h>

#include "platform/core/controls/ui_draw.h"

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

// Handed to a control through CreateWindowExW's creation parameter: the font it
// draws with (the dialog's, or the UI face when null).
struct ControlInit {
    const UiFont* font = nullptr;
};

// A window's own pixels, or nullptr; and the note that they changed.
Surface* surface_of(HWND window);
void surface_changed(HWND window);

}  // namespace tanrok::platform::ui
