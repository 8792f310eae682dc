// GetDC and ReleaseDC: contexts that draw into a window's surface, which the window
// manager owns. Kept apart from the rest of GDI so that GDI itself depends on the
// window manager only through the two functions handed to each context.
#include "platform/core/services/gdi.h"
#include "platform/core/windows/window_manager.h"

using namespace tanrok::platform;

namespace {

Surface* no_surface(HWND) { return nullptr; }
void no_change(HWND, const RECT&) {}

}  // namespace

HDC WINAPI GetDC(HWND hWnd) {
    if (hWnd == nullptr) {
        // The screen's context: the composed screen is the window manager's, so it
        // has no pixels here; it serves as the model for memory contexts.
        return open_window_dc(nullptr, &no_surface, &no_change);
    }
    if (window_surface(hWnd) == nullptr) {
        return nullptr;
    }
    return open_window_dc(hWnd, &window_surface, &window_area_changed);
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC) { return close_window_dc(hWnd, hDC) ? 1 : 0; }
