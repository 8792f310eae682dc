// The command bar on desktop Windows. The bar itself is a hidden child of the main
// window that keeps the bar's identifier; its menu is the window's menu bar and its
// close box the window's own. Each step leaves the client area at the handheld's
// 800 x 600, under the menu bar.
#include "platform/win32/stand_in.h"

#include <commctrl.h>

using namespace tanrok::win32;

HWND WINAPI CommandBar_Create(HINSTANCE hInst, HWND hwndParent, int idCmdBar) {
    return CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 0, 0, hwndParent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(idCmdBar)), hInst, nullptr);
}

BOOL WINAPI CommandBar_InsertMenubar(HWND hwndCB, HINSTANCE hInst, WORD idMenu, WORD) {
    HWND window = GetParent(hwndCB);
    if (window == nullptr) {
        return FALSE;
    }
    HMENU menu = LoadMenuW(hInst, MAKEINTRESOURCEW(idMenu));
    if (menu == nullptr) {
        return FALSE;
    }
    if (!SetMenu(window, menu)) {
        DestroyMenu(menu);
        return FALSE;
    }
    fit_client_area(window);
    return TRUE;
}

// The handheld's adornments are the close box and the optional help and OK
// buttons; on the desktop the close box is the window's system menu and its
// caption button, and the window's caption has no help or OK button to offer.
BOOL WINAPI CommandBar_AddAdornments(HWND hwndCB, DWORD, UINT) {
    HWND window = GetParent(hwndCB);
    if (window == nullptr) {
        return FALSE;
    }
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    SetWindowLongPtrW(window, GWL_STYLE, style | WS_SYSMENU);
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    fit_client_area(window);
    return TRUE;
}

// The band the bar covered on the handheld's screen, so that the playfield lies
// where it lay there; 0 for a bar that was never made.
int WINAPI CommandBar_Height(HWND hwndCB) { return IsWindow(hwndCB) ? kCommandBarHeight : 0; }

HMENU WINAPI CommandBar_GetMenu(HWND hwndCB, WORD) {
    HWND window = GetParent(hwndCB);
    return window != nullptr ? GetMenu(window) : nullptr;
}
