// WinMain, the main window and its handlers. Start-up loads the settings before the
// Game is built and lets the first paint deal; shut-down stops the sound before the
// settings are written. Without a Game (its allocation failed) every handler that
// needs one does nothing, so the window stays usable and closes normally.
#include "app/main_window.h"

#include <commctrl.h>

#include <cstdint>
#include <new>

#include "game/game.h"
#include "globals/globals.h"
#include "res/resource.h"
#include "scores/high_scores.h"
#include "scores/score_file.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR, int showCommand) {
    if (previousInstance == nullptr && RegisterMainClass(instance) == 0) {
        return 0;
    }
    if (!CreateMainWindow(instance, showCommand)) {
        return 0;
    }
    // Zeroed, so a fetch that fails before any quit message still ends with 0.
    MSG message = {};
    while (GetMessageW(&message, nullptr, 0, 0) == 1) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    sndPlaySoundW(nullptr, 0);
    SaveScoreFile();
    return static_cast<int>(message.wParam);
}

ATOM RegisterMainClass(HINSTANCE instance) {
    WNDCLASSW windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON, 16, 16, 0));
    windowClass.hCursor = nullptr;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = MAIN_CLASS_NAME;
    return RegisterClassW(&windowClass);
}

bool CreateMainWindow(HINSTANCE instance, int showCommand) {
    g_instance = instance;
    // WM_CREATE arrives inside this call, while g_mainWindow is still empty.
    g_mainWindow = CreateWindowExW(0, MAIN_CLASS_NAME, MAIN_WINDOW_TITLE, WS_VISIBLE, 0, 0, CW_USEDEFAULT,
                                   CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (g_mainWindow == nullptr) {
        return false;
    }
    ShowWindow(g_mainWindow, showCommand);
    UpdateWindow(g_mainWindow);
    return true;
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return OnCreate(window, reinterpret_cast<LPCREATESTRUCTW>(lParam)) ? 0 : -1;
    case WM_DESTROY:
        OnDestroy(window);
        return 0;
    case WM_PAINT:
        OnPaint(window);
        return 0;
    case WM_COMMAND:
        OnCommand(window, LOWORD(wParam));
        return 0;
    case WM_TIMER:
        OnTimer(window, wParam);
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(window, false, static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)),
                      static_cast<UINT>(wParam));
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

bool OnCreate(HWND window, LPCREATESTRUCTW) {
    InitCommonControls();
    g_commandBar = CommandBar_Create(g_instance, window, COMMAND_BAR_ID);
    CommandBar_InsertMenubar(g_commandBar, g_instance, IDR_MAINMENU, 1);
    CommandBar_AddAdornments(g_commandBar, 0, 0);
    LoadScoreFile();
    for (WCHAR& unit : g_playerName) {
        unit = 0;
    }
    void* memory = ::operator new(sizeof(Game), std::nothrow);
    g_game = memory != nullptr ? new (memory) Game(g_instance, g_mainWindow, g_commandBar) : nullptr;
    g_scoreCheckArmed = 1;
    return true;
}

void OnPaint(HWND window) {
    if (g_game == nullptr) {
        // Nothing to draw, but the update region must still be validated, or the
        // paint message would come back at once, for ever.
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return;
    }
    g_game->Paint(g_mainWindow);
    // The flag goes first: a paint served inside the dialog or a box of the record
    // check must not start a second one.
    if (g_game->tilesLeft == 0 && g_scoreCheckArmed == 1) {
        g_scoreCheckArmed = 0;
        RecordHighScore(window);
    }
}

void OnLButtonDown(HWND window, bool, int x, int y, UINT) {
    if (g_game != nullptr) {
        g_game->OnClick(window, x, y);
    }
}

void OnTimer(HWND window, UINT_PTR) {
    if (g_game != nullptr) {
        g_game->TimerTick(window);
    }
}

void OnDestroy(HWND window) {
    KillTimer(window, CLOCK_TIMER_ID);
    if (g_game != nullptr) {
        g_game->~Game();
        ::operator delete(g_game);
        g_game = nullptr;
    }
    PostQuitMessage(0);
}
