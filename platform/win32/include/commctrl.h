// The command bar on desktop Windows: the system's own <commctrl.h>, plus the bar's
// five functions, which only the handheld has. Here the bar is the main window's
// menu bar and its close box the window's own (platform/win32/command_bar.cpp).
#pragma once
#pragma GCC system_header

#include <windows.h>
#include_next <commctrl.h>

HWND WINAPI CommandBar_Create(HINSTANCE hInst, HWND hwndParent, int idCmdBar);
BOOL WINAPI CommandBar_InsertMenubar(HWND hwndCB, HINSTANCE hInst, WORD idMenu, WORD iButton);
BOOL WINAPI CommandBar_AddAdornments(HWND hwndCB, DWORD dwFlags, UINT idHelp);
int WINAPI CommandBar_Height(HWND hwndCB);
HMENU WINAPI CommandBar_GetMenu(HWND hwndCB, WORD iButton);
