// The handheld's operations on desktop Windows: what the stand-in's files share.
// The game reaches them only through <windows.h> and <commctrl.h>
// (platform/win32/include); wWinMain (entry.cpp) sets them up.
#pragma once

#define TANROK_WIN32_SYSTEM_CALLS
#include <windows.h>

#include <string>

namespace tanrok::win32 {

// The handheld's screen, which the main window's client area is, and the band at
// its top that the command bar covered there: the playfield lies below that band.
inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;
inline constexpr int kCommandBarHeight = 26;

// Sizes the window so that its client area, under its menu bar, is the screen.
void fit_client_area(HWND window);

// %TANROK_DATA_DIR% when set, else %APPDATA%\Tanrok (the roaming application data
// folder when the variable is missing).
std::wstring default_data_dir();
// The folder the device path space maps under; creates DIR and DIR\Windows when it can.
void set_data_dir(const std::wstring& dir);

}  // namespace tanrok::win32
