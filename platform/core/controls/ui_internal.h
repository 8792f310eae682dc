// What the parts of the platform UI share: the control classes with their creation
// data, and the window surfaces they draw into (the command bar and the dialog
// manager have headers of their own). Only the controls' own files include this.
#pragma once

#include <windows.h>

#include <string_view>

#include "platform/core/controls/ui_draw.h"
#include "platform/core/windows/window_manager.h"

namespace tanrok::platform::ui {

inline constexpr char16_t kButtonClass[] = u"BUTTON";
inline constexpr char16_t kEditClass[] = u"EDIT";
inline constexpr char16_t kStaticClass[] = u"STATIC";
inline constexpr char16_t kDialogClass[] = u"tanrok.dialog";
inline constexpr char16_t kCommandBarClass[] = u"tanrok.commandbar";
inline constexpr char16_t kMenuClass[] = u"tanrok.menu";

inline constexpr WORD kButtonClicked = 0;  // BN_CLICKED

// Registers the control classes (BUTTON, EDIT, STATIC); the operations that create
// controls call it first. A class registered before the window manager was last
// reset is gone; a second registration in the same run fails harmlessly.
void register_control_classes();

// The dialog a control belongs to (or nullptr).
HWND dialog_of(HWND control);
// The focus or the default moved inside a dialog: its push buttons draw anew, as
// the default frame may have moved with it.
void push_buttons_changed(HWND dialog);

inline bool is_class(HWND window, std::u16string_view name) {
    const char16_t* cls = window_class_name(window);
    return cls != nullptr && std::u16string_view(cls) == name;
}

inline constexpr DWORD kButtonTypeMask = 0x0F;

inline bool is_push_button(HWND window) {
    if (!is_class(window, kButtonClass)) return false;
    const DWORD type = window_style(window) & kButtonTypeMask;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// Handed to a control through CreateWindowExW's creation parameter: the font it
// draws with (the dialog's, or the UI face when null).
struct ControlInit {
    const UiFont* font = nullptr;
};

// A window's own pixels, or nullptr; the drawing primitives watch what changes
// in them from here on (what they changed under the watch before is reported
// first).
Surface* surface_of(HWND window);
// The note that the window's pixels changed: only what the primitives changed in
// them since surface_of, or all of them when those were not watched throughout.
void surface_changed(HWND window);

}  // namespace tanrok::platform::ui
