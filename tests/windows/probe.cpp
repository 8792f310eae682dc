// tanrok-probe: what the Wine tests cannot see in the pixels, asked from beside
// tanrok.exe in the same Wine session. The window manager's state of another
// process's windows (positions, styles, captions and hit tests) is shared, so a
// second program can read it without touching tanrok.exe.
//   tanrok-probe window    "window X Y W H caption=0|1 sysmenu=0|1 menu=0|1": the main
//                          window's client area in screen pixels and its frame
//   tanrok-probe frame     "frame X Y W H": the main window with its frame
//   tanrok-probe popup     "popup X Y W H": the open pop-up menu
//   tanrok-probe box       "box CAPTION | TEXT": the open message box or dialog
//   tanrok-probe closebox  "closebox X Y": a screen pixel on the main window's close box
// Exit status 1 when there is no such thing (yet).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

HWND main_window() { return FindWindowW(L"Tanrok for CE", nullptr); }

std::string utf8(const std::wstring& text) {
    std::string out(text.size() * 3, '\0');
    out.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                            out.data(), static_cast<int>(out.size()), nullptr,
                                                            nullptr)));
    return out;
}

std::wstring text_of(HWND window) {
    wchar_t buffer[512] = {};
    GetWindowTextW(window, buffer, 512);
    return buffer;
}

bool visible_popup(HWND& found) {
    found = nullptr;
    for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w != nullptr;
         w = FindWindowExW(nullptr, w, L"#32768", nullptr)) {
        if (IsWindowVisible(w)) {
            found = w;
            return true;
        }
    }
    return false;
}

int window() {
    HWND w = main_window();
    if (w == nullptr) return 1;
    POINT origin{0, 0};
    RECT client{};
    if (!ClientToScreen(w, &origin) || !GetClientRect(w, &client)) return 1;
    const LONG_PTR style = GetWindowLongPtrW(w, GWL_STYLE);
    std::printf("window %ld %ld %ld %ld caption=%d sysmenu=%d menu=%d\n", origin.x, origin.y, client.right,
                client.bottom, (style & WS_CAPTION) == WS_CAPTION, (style & WS_SYSMENU) != 0, GetMenu(w) != nullptr);
    return 0;
}

int frame() {
    HWND w = main_window();
    RECT r{};
    if (w == nullptr || !GetWindowRect(w, &r)) return 1;
    std::printf("frame %ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    return 0;
}

int popup() {
    HWND w = nullptr;
    RECT r{};
    if (!visible_popup(w) || !GetWindowRect(w, &r)) return 1;
    std::printf("popup %ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    return 0;
}

BOOL CALLBACK add_static_text(HWND child, LPARAM param) {
    wchar_t name[32] = {};
    GetClassNameW(child, name, 32);
    if (_wcsicmp(name, L"Static") == 0) {
        auto& text = *reinterpret_cast<std::wstring*>(param);
        const std::wstring part = text_of(child);
        if (!part.empty()) {
            if (!text.empty()) text += L' ';
            text += part;
        }
    }
    return TRUE;
}

int box() {
    HWND main = main_window();
    for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); w != nullptr;
         w = FindWindowExW(nullptr, w, L"#32770", nullptr)) {
        if (!IsWindowVisible(w) || (main != nullptr && GetWindow(w, GW_OWNER) != main)) continue;
        std::wstring text;
        EnumChildWindows(w, add_static_text, reinterpret_cast<LPARAM>(&text));
        std::printf("box %s | %s\n", utf8(text_of(w)).c_str(), utf8(text).c_str());
        return 0;
    }
    return 1;
}

int closebox() {
    HWND w = main_window();
    RECT r{};
    if (w == nullptr || !GetWindowRect(w, &r)) return 1;
    // The close box lies in the caption at the right: ask the window itself which
    // pixels are on it, and answer the middle of them.
    LONG left = r.right, top = r.bottom, right = r.left, bottom = r.top;
    for (LONG y = r.top; y < r.top + 48 && y < r.bottom; ++y) {
        for (LONG x = r.right - 1; x > r.right - 64 && x > r.left; --x) {
            if (SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (left > right) return 1;
    std::printf("closebox %ld %ld\n", (left + right) / 2, (top + bottom) / 2);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tanrok-probe window|frame|popup|box|closebox\n");
        return 2;
    }
    const char* what = argv[1];
    if (std::strcmp(what, "window") == 0) return window();
    if (std::strcmp(what, "frame") == 0) return frame();
    if (std::strcmp(what, "popup") == 0) return popup();
    if (std::strcmp(what, "box") == 0) return box();
    if (std::strcmp(what, "closebox") == 0) return closebox();
    std::fprintf(stderr, "tanrok-probe: unknown question %s\n", what);
    return 2;
}
