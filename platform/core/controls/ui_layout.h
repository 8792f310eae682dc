// Layout arithmetic of the platform UI: dialog units to pixels with a font's base
// units, and the placement of boxes and dialogs centred on their owner and kept
// on the screen.
#pragma once

#include "platform/core/controls/ui_draw.h"

namespace tanrok::platform::ui {

// The rounding multiply-divide that dialog-unit conversion uses.
int mul_div(int a, int b, int c);

struct BaseUnits {
    int x = 0;  // average character width in pixels
    int y = 0;  // character height in pixels
};

// The base units of a dialog font: the average advance of the 52 Latin letters
// (rounded) and the font's height.
BaseUnits base_units_of(const UiFont& font);

// A rectangle in dialog units to pixels: 4 horizontal units per average
// character width, 8 vertical units per character height.
Rect dialog_units_to_pixels(BaseUnits units, int x, int y, int cx, int cy);

// The pixel height of a font given in points on the device's 96-dpi screen.
int points_to_pixels(int points);

// Where a window of width × height goes to be centred on owner, moved inside
// the screen when it would stand over an edge.
Rect centre_on(Rect owner, int width, int height, int screen_width, int screen_height);

}  // namespace tanrok::platform::ui
