// The device API on desktop Windows: the system's own <windows.h>, and where the
// handheld differs, its own forms: Random, which only the handheld has; the dialog
// call taking the handheld's procedure type; and two calls whose meaning differs.
// Every path the game opens is a device path, which here maps under the data
// folder instead of the current drive; the screen the game asks about is the
// handheld's 800 x 600, which is the main window's client area. The game code
// includes this header as <windows.h>, exactly as it includes the handheld's.
#pragma once
// The system's header is reached with #include_next, which -Wpedantic flags.
#pragma GCC system_header

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

// The desktop's WinMain takes a narrow command line, the handheld's (which the game
// defines) a wide one, and the compiler gives every WinMain C linkage. The
// desktop's declaration is renamed out of the way: the game's WinMain is the only
// one, called from the desktop's wide entry wWinMain (platform/win32/entry.cpp).
#define WinMain tanrok_desktop_narrow_WinMain
#include_next <windows.h>
#undef WinMain

DWORD WINAPI Random(void);

// The handheld's dialog procedure returns BOOL, the desktop's INT_PTR: this is the
// desktop's call for a procedure of the handheld's type (platform/win32/dialog.cpp).
INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate, HWND hWndParent,
                                       BOOL(CALLBACK* lpDialogFunc)(HWND, UINT, WPARAM, LPARAM), LPARAM dwInitParam);

namespace tanrok::win32 {

// CreateFileW with the path taken as a device path (platform/win32/files.cpp).
HANDLE WINAPI create_device_file(LPCWSTR device_path, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES security,
                                 DWORD disposition, DWORD flags, HANDLE template_file);
// GetSystemMetrics with the handheld's screen size (platform/win32/screen.cpp).
int WINAPI device_system_metrics(int index);

}  // namespace tanrok::win32

// The stand-in's own files define TANROK_WIN32_SYSTEM_CALLS to call the system's.
#ifndef TANROK_WIN32_SYSTEM_CALLS
#define CreateFileW(...) ::tanrok::win32::create_device_file(__VA_ARGS__)
#define GetSystemMetrics(...) ::tanrok::win32::device_system_metrics(__VA_ARGS__)
#endif
