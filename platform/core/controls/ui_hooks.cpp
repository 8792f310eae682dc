// Where the platform UI meets the window manager: the hooks it installs (the
// script's answer step, the Alt/F10 menu key and the presses that leave a
// selected menu title) and the registration of its
// window classes, both done again whenever the window manager has been reset.
#include <windows.h>

#include "platform/core/controls/ui_command_bar.h"
#include "platform/core/controls/ui_dialog.h"
#include "platform/core/controls/ui_internal.h"
#include "platform/core/windows/window_manager.h"

namespace tanrok::platform::ui {
namespace {

bool answer_hook(std::string_view button) { return answer_topmost(button); }
bool menu_key_hook(HWND window) { return command_bar_menu_key(window); }
void close_menus_hook() { close_open_menus(); }
void pressed_hook(HWND window) { command_bar_pressed(window); }

}  // namespace

void ensure_installed() {
    UiHooks hooks;
    hooks.answer = answer_hook;
    hooks.menu_key = menu_key_hook;
    hooks.close_menus = close_menus_hook;
    hooks.pressed = pressed_hook;
    set_ui_hooks(hooks);
    // A class registered before the window manager was last reset is gone; a
    // second registration in the same run fails harmlessly.
    register_control_classes();
    register_dialog_class();
    register_menu_classes();
}

Surface* surface_of(HWND window) {
    Surface* s = window_surface(window);
    return s != nullptr && s->width > 0 && s->height > 0 && !s->pixels.empty() ? s : nullptr;
}

void surface_changed(HWND window) { window_surface_changed(window); }

}  // namespace tanrok::platform::ui
