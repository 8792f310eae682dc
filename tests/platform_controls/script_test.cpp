// The script steps key, type and answer reaching the menus, boxes and the name
// dialog the way a player's keys and presses do: a small program of its own with
// the command bar of the program's resources runs under the script runner, and
// its log is compared line by line.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/host/headless/script_runner.h"
#include "res/embedded_resources.h"
#include "res/resource.h"

namespace {

// Runs a small window program under the headless script runner and compares the log it writes with
// the expected text. The run helper writes the steps to a file, hands test_main to the runner and
// reads back status, log and errors. Inside the program, menu commands reach proc, which opens a
// box or the name dialog; name_proc stores the typed name in g_name, and proc shows it in a box so
// that it appears in the log. The array holds nine characters and the closing null.
WCHAR g_name[10];
// Set at the start of test_main, because WM_CREATE already uses it while CreateWindowExW is still
// running.
HINSTANCE g_instance;

BOOL CALLBACK name_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetFocus(GetDlgItem(dialog, IDC_NAME_EDIT));
        // FALSE tells the dialog manager that the focus has been set here. With TRUE it would move
        // the focus to the first tab stop, and typed text would miss the edit field.
        return FALSE;
    }
    if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
        // The 10 counts the closing null, so at most nine characters arrive: ABCDEFGHIJKL is
        // stored as ABCDEFGHI. Cancel skips this and leaves g_name as it was.
        if (LOWORD(wparam) == IDOK) SendDlgItemMessageW(dialog, IDC_NAME_EDIT, WM_GETTEXT, 10, reinterpret_cast<LPARAM>(g_name));
        EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}

LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE: {
            InitCommonControls();
            HWND bar = CommandBar_Create(g_instance, window, 1);
            CommandBar_InsertMenubar(bar, g_instance, IDR_MAINMENU, 1);
            CommandBar_AddAdornments(bar, 0, 0);
            return 0;
        }
        case WM_COMMAND:
            switch (LOWORD(wparam)) {
                case IDM_FILE_QUIT:
                    // Only Yes posts the quit message; after No the program goes back to its
                    // message loop, which lets one script open the box twice.
                    if (MessageBoxW(window, u"Really Quit ?", u"[File]-[Quit]", MB_YESNO) == IDYES) PostQuitMessage(0);
                    return 0;
                case IDM_HELP_ABOUT:
                    MessageBoxW(window, u"About\n  this", u"About", MB_OK);
                    return 0;
                case IDM_FILE_HIGHSCORE: {
                    HRSRC found = FindResourceW(g_instance, MAKEINTRESOURCEW(IDD_NAME), RT_DIALOG);
                    auto tmpl = static_cast<LPCDLGTEMPLATEW>(LoadResource(g_instance, found));
                    // Blocks until name_proc calls EndDialog, so g_name is settled before the next
                    // line shows it.
                    DialogBoxIndirectParamW(g_instance, tmpl, window, name_proc, 0);
                    MessageBoxW(window, g_name, u"Name", MB_OK);
                    return 0;
                }
                default:
                    // Gives any other command a box of its own, so a key that picks the wrong menu
                    // item changes the log.
                    MessageBoxW(window, u"other", u"Command", MB_OK);
                    return 0;
            }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

int WINAPI test_main(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    g_instance = instance;
    // The runs share one process and its globals, so a name typed in an earlier run has to be
    // cleared.
    std::fill(std::begin(g_name), std::end(g_name), 0);
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = u"ui script test";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, u"ui script test", u"ui script test", WS_VISIBLE, 0, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                             nullptr, nullptr, instance, nullptr);
    ShowWindow(w, show);
    UpdateWindow(w);
    MSG m;
    // GetMessageW gives 0 for WM_QUIT and -1 for an error; comparing with 1 ends the loop on both.
    while (GetMessageW(&m, nullptr, 0, 0) == 1) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return static_cast<int>(m.wParam);
}

struct ScriptRun {
    int status;
    std::string log;
    std::string errors;
};

// Runs one script from start to end in a scratch directory named after the current test. The cases
// of one test reuse the same path, which is why the directory is removed before returning.
ScriptRun run(const std::string& script) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tanrok-ui-script-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    const auto file = dir / "steps.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the runner opens it.
    std::ofstream(file) << script;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    tanrok::host::headless::ScriptOptions options;
    options.resources = tanrok::embedded_resources();
    options.data_dir = dir / "data";
    options.script = file.string();
    options.out = out;
    options.err = err;
    ScriptRun r;
    r.status = tanrok::host::headless::run_script(options, test_main);
    // Rewinds first, since writing left the position at the end, and closes the file when done.
    auto slurp = [](std::FILE* f) {
        std::string s;
        std::rewind(f);
        // The int type keeps EOF apart from a byte of value 0xFF.
        for (int c; (c = std::fgetc(f)) != EOF;) s.push_back(static_cast<char>(c));
        std::fclose(f);
        return s;
    };
    r.log = slurp(out);
    r.errors = slurp(err);
    std::filesystem::remove_all(dir);
    return r;
}

// Each script ends up in a full comparison of the log. In the replacing case, Taro loses its T to
// Home and Delete, K is typed in front of aro, and the box shows Karo; the answer closes the
// dialog and Escape closes that box.
TEST(UiScript, KeysTypeAndAnswerReachTheControls) {
    struct Case {
        const char* name;
        const char* script;
        // A line break in a box's text is expected as a backslash and an n, so every box takes one
        // line of the log.
        const char* log;
    } cases[] = {
        {"F10, Down, Up to Quit, Enter, answer no, then yes",
         "key F10\nkey Down\nkey Up\nkey Enter\nanswer no\nkey F10\nkey Down\nkey Up\nkey Enter\nanswer yes\n",
         "box [File]-[Quit] | Really Quit ?\nbox [File]-[Quit] | Really Quit ?\nexit 0\n"},
        {"Alt, Right twice, Down, mnemonic a, Enter on the box",
         "key Alt\nkey Right\nkey Right\nkey Down\nkey a\nkey Enter\n",
         "box About | About\\n  this\nexit 0\n"},
        {"mnemonics in upper case, Tab to No, Enter",
         "key F10\nkey F\nkey Q\nkey Tab\nkey Enter\n",
         "box [File]-[Quit] | Really Quit ?\nexit 0\n"},
        {"the name dialog keeps nine of twelve",
         "key F10\nkey f\nkey s\ntype ABCDEFGHIJKL\nkey Enter\nanswer ok\n",
         "dialog Dialog\nbox Name | ABCDEFGHI\nexit 0\n"},
        {"typed, selected and replaced",
         "key F10\nkey f\nkey s\ntype Taro\nkey Home\nkey Delete\ntype K\nanswer ok\nkey Escape\n",
         "dialog Dialog\nbox Name | Karo\nexit 0\n"},
        {"Escape on the Yes/No box does nothing",
         "key F10\nkey f\nkey q\nkey Escape\nanswer yes\n",
         "box [File]-[Quit] | Really Quit ?\nexit 0\n"},
    };
    for (const Case& c : cases) {
        ScriptRun r = run(c.script);
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.errors;
        EXPECT_EQ(r.log, c.log) << c.name;
    }
}

TEST(UiScript, AnswersWithoutABoxFail) {
    ScriptRun r = run("answer ok\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.errors.find("script line 1"), std::string::npos) << r.errors;
    ScriptRun cancel = run("key F10\nkey f\nkey q\nanswer cancel\n");
    EXPECT_EQ(cancel.status, 3);
    EXPECT_NE(cancel.errors.find("script line 4"), std::string::npos) << cancel.errors;
}

}  // namespace
