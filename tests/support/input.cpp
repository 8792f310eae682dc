/*
 * Turns presses and keys into pairs of host events handed to the platform. A press at a client
 * point is converted to screen coordinates on the way to press_screen; presses and keys alike end
 * in inject_pair, which sends both events back to back.
 */
#include "tests/support/input.h"

#include "globals/globals.h"
#include "platform/core/platform.h"

namespace tanrok::support {

namespace {

void inject_pair(host::EventType first, host::EventType second, host::Event event) {
    event.type = first;
    platform::inject_event(event);
    event.type = second;
    platform::inject_event(event);
}

}  // namespace

void press_screen(POINT screen) {
    host::Event event;
    event.x = screen.x;
    event.y = screen.y;
    inject_pair(host::EventType::MouseDown, host::EventType::MouseUp, event);
}

void press_in(HWND window, POINT client) { press_screen(platform::client_to_screen(window, client)); }

void press(POINT client) { press_in(g_mainWindow, client); }

void key(UINT virtual_key) {
    host::Event event;
    event.key = static_cast<int>(virtual_key);
    inject_pair(host::EventType::KeyDown, host::EventType::KeyUp, event);
}

// Columns and rows count from 1: cell (2, 1) lies 80 + 34 + 17 = 131 right of the origin and 90 +
// 22 = 112 below it.
POINT cell_centre(int column, int row) {
    return POINT{g_playOrigin.left + 80 + 34 * (column - 1) + 17, g_playOrigin.top + 90 + 44 * (row - 1) + 22};
}

}  // namespace tanrok::support
