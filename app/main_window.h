// The frame of the program: the entry point, the one main window with its window
// procedure, and the handlers that hand each message to the Game or to the score
// operations. The hosts call WinMain; nothing else is called from outside.
#pragma once

#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine, int showCommand);
ATOM RegisterMainClass(HINSTANCE instance);
bool CreateMainWindow(HINSTANCE instance, int showCommand);
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

bool OnCreate(HWND window, LPCREATESTRUCTW createStruct);
void OnPaint(HWND window);
void OnLButtonDown(HWND window, bool doubleClick, int x, int y, UINT keyFlags);
void OnTimer(HWND window, UINT_PTR timerId);
void OnDestroy(HWND window);
void OnCommand(HWND window, int id);

inline constexpr LPCWSTR MAIN_CLASS_NAME = TEXT("Tanrok for CE");
inline constexpr LPCWSTR MAIN_WINDOW_TITLE = TEXT("Tanrok for CE");
inline constexpr int COMMAND_BAR_ID = 1;
