// The handheld's screen on the desktop: the main window's client area, 800 x 600
// under the menu bar, and the screen size the game asks for when it centres the
// playfield. Every client pixel is then the device's screen pixel.
#include "platform/win32/stand_in.h"

namespace tanrok::win32 {

void fit_client_area(HWND window) {
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const DWORD ex_style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    RECT frame{0, 0, kScreenWidth, kScreenHeight};
    AdjustWindowRectEx(&frame, style, GetMenu(window) != nullptr, ex_style);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    constexpr UINT kResize = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(window, nullptr, 0, 0, width, height, kResize);
    // A menu bar that wraps onto a second row is taller than the metrics say: make
    // up for what the client area still lacks.
    RECT client{};
    if (GetClientRect(window, &client) && (client.right != kScreenWidth || client.bottom != kScreenHeight)) {
        width += kScreenWidth - client.right;
        height += kScreenHeight - client.bottom;
        SetWindowPos(window, nullptr, 0, 0, width, height, kResize);
    }
}

int WINAPI device_system_metrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
            return kScreenWidth;
        case SM_CYSCREEN:
            return kScreenHeight;
        default:
            return GetSystemMetrics(index);
    }
}

}  // namespace tanrok::win32
