// The handheld's dialog procedures on desktop Windows. The handheld's procedure
// returns BOOL, the desktop's INT_PTR, so a dialog opened with a procedure of the
// handheld's type gets a desktop procedure that passes every message on to it.
// Modal dialogs end in the reverse order of their opening, so the procedures of
// the open ones are kept as a stack, in static memory.
#include "platform/win32/stand_in.h"

#include <array>
#include <cstddef>

namespace {

using DeviceDialogProc = BOOL(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

struct OpenDialog {
    HWND dialog = nullptr;
    DeviceDialogProc proc = nullptr;
};

std::array<OpenDialog, 8> g_open;
std::size_t g_open_count = 0;
// The procedure of the dialog being created: its first message binds the two.
DeviceDialogProc g_opening = nullptr;

INT_PTR CALLBACK forward(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    for (std::size_t i = g_open_count; i-- > 0;) {
        if (g_open[i].dialog == dialog) {
            return g_open[i].proc(dialog, message, wParam, lParam);
        }
    }
    if (g_opening == nullptr) {
        return FALSE;
    }
    g_open[g_open_count++] = OpenDialog{dialog, g_opening};
    g_opening = nullptr;
    return g_open[g_open_count - 1].proc(dialog, message, wParam, lParam);
}

}  // namespace

INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate, HWND hWndParent,
                                       DeviceDialogProc lpDialogFunc, LPARAM dwInitParam) {
    if (lpDialogFunc == nullptr || g_open_count == g_open.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    const std::size_t depth = g_open_count;
    g_opening = lpDialogFunc;
    const DLGPROC desktop_proc = forward;
    const INT_PTR result = DialogBoxIndirectParamW(hInstance, hDialogTemplate, hWndParent, desktop_proc, dwInitParam);
    // The dialog is gone, or was never made: nothing it bound stays.
    g_opening = nullptr;
    g_open_count = depth;
    return result;
}
