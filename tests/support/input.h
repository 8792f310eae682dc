// Presses and keys into the program running in this process, as the host would
// deliver them: a press is a left-button down and up at one screen point, a key a
// down and up of one virtual key.
#pragma once

#include <windows.h>

namespace tanrok::support {

// A press and release of the left button at a screen point.
void press_screen(POINT screen);
// The same at a client point of a window.
void press_in(HWND window, POINT client);
// The same at a client point of the main window.
void press(POINT client);
// A key pressed and released.
void key(UINT virtual_key);

// The client point in the middle of cell (column, row) from the playfield origin.
POINT cell_centre(int column, int row);

}  // namespace tanrok::support
