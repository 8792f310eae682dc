// The script runner on a small test program of its own: each step reaches the
// program as the documented input, the log has its exact lines and escapes, and
// failing steps end with status 3 and "script line N: WHAT".
#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/testing.h"
#include "platform/host/headless/script_runner.h"
#include "res/embedded_resources.h"

namespace tanrok::host::headless {
namespace {

namespace fs = std::filesystem;
using platform::observer;

// ---- The test program -----------------------------------------------------------
// A full-screen main window painted in kMainColour with a one-second timer; its
// commands open a box (a pop-up whose click ends it), quit with a code, or play.
constexpr uint32_t kMainColour = 0x3366CC;
// Both colours are written 0xRRGGBB, the packing decode_rgb_png() returns, so the screenshot test
// compares them with decoded pixels directly.
constexpr uint32_t kBoxColour = 0xEEDD11;
// The test scripts spell these command numbers as literals ("command 100" opens the box), so
// changing a value here means changing the scripts too.
constexpr int kOpenBox = 100;
constexpr int kQuitSeven = 101;
constexpr int kPlay = 102;
constexpr int kPlayReal = 103;
constexpr int kRandom = 104;

// What one run leaves behind for the test to check. The window procedures reach it through
// g_program, and a test that runs two scripts assigns a fresh Program in between, so that events
// and ticks do not add up across runs.
struct Program {
    std::vector<std::string> events;  // what the main window received, in order
    int ticks = 0;
    HWND main = nullptr;
    HWND box = nullptr;
    // The flag run_modal_loop() is given to watch: box_proc sets it, and main_proc clears it
    // before each loop.
    bool box_ended = false;
    std::u16string box_text = u"Game Over.\n  Select [File]-[New] for new game.";
    // Two entries for each kPlayReal command: the sound first, then the sleep.
    std::vector<DWORD> elapsed;  // what each real sound and sleep took on the clock
    bool destroyed = false;
};
// A window procedure has no parameter for test state, hence this global. SetUp points it at the
// fixture's member and TearDown clears it. Both procedures use it without a null check, so no
// window may receive messages after TearDown.
Program* g_program = nullptr;

// Writes the pixels straight into the window's surface, not through a device context, so the
// platform must be told afterwards that the surface changed.
void fill(HWND window, uint32_t colour) {
    platform::Surface* s = platform::window_surface(window);
    std::fill(s->pixels.begin(), s->pixels.end(), colour);
    platform::window_surface_changed(window);
}

LRESULT CALLBACK box_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(w, &ps);
        fill(w, kBoxColour);
        EndPaint(w, &ps);
        return 0;
    }
    // The box ends on the release, not the press, so an answer needs both halves of a click.
    // Setting the flag is all that happens here; main_proc destroys the window once its modal loop
    // has returned.
    if (m == WM_LBUTTONUP) {
        g_program->box_ended = true;
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

// Serves the script's "answer" step by clicking the middle of the box, so the answer takes the
// same way in as a user's click. Returning false makes the step fail: for a button other than
// "ok", and when no box is open. The handle in g_program->box outlives the window, which is why
// IsWindow() is asked and not a null test.
bool answer_hook(std::string_view button) {
    if (button != "ok" || !IsWindow(g_program->box)) return false;
    const RECT r = platform::window_screen_rect(g_program->box);
    Event e;
    // The box is created at 100,100 with size 80 by 40, so its rectangle runs to 180,140 and the
    // click lands on 140,120.
    e.x = (r.left + r.right) / 2;
    e.y = (r.top + r.bottom) / 2;
    e.type = EventType::MouseDown;
    platform::inject_event(e);
    e.type = EventType::MouseUp;
    platform::inject_event(e);
    return true;
}

// A key message with the modifiers held at it, when there are any (" +shift").
std::string key_name(const char* what, WPARAM key) {
    // The modifiers are appended in the fixed order ctrl, shift, alt, whatever order they were
    // pressed in. They are those held as the message is handled, so releasing Alt on its own gives
    // "syskeyup 18" with no suffix.
    std::string name = std::string(what) + " " + std::to_string(key);
    const uint32_t held = tanrok::platform::key_modifiers();
    if (held & tanrok::host::kModControl) name += " +ctrl";
    if (held & tanrok::host::kModShift) name += " +shift";
    if (held & tanrok::host::kModAlt) name += " +alt";
    return name;
}

// Records input as text and returns 0 for what it has handled. WM_CLOSE is the exception: it is
// recorded and then passed to DefWindowProcW, which destroys the window; WM_DESTROY then posts
// quit code 0, and that becomes the "exit 0" the scripts expect.
LRESULT CALLBACK main_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    Program& p = *g_program;
    switch (m) {
    case WM_CREATE:
        SetTimer(w, 1, 1000, nullptr);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint validate the window; without them WM_PAINT would keep coming
        // back.
        BeginPaint(w, &ps);
        fill(w, kMainColour);
        EndPaint(w, &ps);
        return 0;
    }
    case WM_TIMER:
        // Ticks are counted apart from the events, so the expected event lists do not depend on
        // how much time a script lets pass.
        ++p.ticks;
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        // LOWORD and HIWORD are unsigned; the casts to SHORT give back negative coordinates, so
        // 0xFFFF reads as -1 and not 65535.
        p.events.push_back(std::string(m == WM_LBUTTONDOWN ? "down " : "up ") +
                           std::to_string(static_cast<SHORT>(LOWORD(lp))) + " " +
                           std::to_string(static_cast<SHORT>(HIWORD(lp))));
        return 0;
    case WM_KEYDOWN: p.events.push_back(key_name("keydown", wp)); return 0;
    case WM_KEYUP: p.events.push_back(key_name("keyup", wp)); return 0;
    // Returning 0 keeps the system keys away from DefWindowProcW, whose standard handling of Alt
    // and F10 deals with menus and would mix other messages into the record.
    case WM_SYSKEYDOWN: p.events.push_back(key_name("syskeydown", wp)); return 0;
    case WM_SYSKEYUP: p.events.push_back(key_name("syskeyup", wp)); return 0;
    case WM_CHAR: p.events.push_back("char " + std::to_string(wp)); return 0;
    case WM_CLOSE:
        p.events.push_back("close");
        break;
    case WM_COMMAND:
        // Recorded before the command is carried out, so "command 104" stands ahead of the "random
        // ..." entry it produces.
        p.events.push_back("command " + std::to_string(LOWORD(wp)));
        if (LOWORD(wp) == kOpenBox) {
            p.box = CreateWindowExW(0, u"test box", u"", WS_POPUP | WS_VISIBLE, 100, 100, 80, 40, w, nullptr,
                                    nullptr, nullptr);
            // A box opened earlier in the same run has left this true, and the next loop would
            // then have nothing to wait for.
            p.box_ended = false;
            // The box is reported before its loop starts, so its log line comes ahead of those of
            // steps taken while it is open.
            if (observer()) observer()->on_box(u"Tanrok for CE", p.box_text);
            // This call stays inside WM_COMMAND until the box ends. Script steps and the main
            // window's timer go on being served in the meantime, which is what lets a later
            // "answer" step end the loop.
            platform::run_modal_loop(p.box, p.box_ended);
            DestroyWindow(p.box);
        } else if (LOWORD(wp) == kPlayReal) {
            // The program's own sound resource, played to its end, then a pause.
            HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(111), u"WAVE");
            // With SND_MEMORY the first argument of sndPlaySoundW is the sound's image in memory,
            // not a name, hence the cast to a string pointer.
            const auto* image = static_cast<LPCWSTR>(LoadResource(nullptr, found));
            DWORD before = GetTickCount();
            // With no SND_ASYNC among the flags the call returns after the sound has ended, so the
            // tick counts on either side of it measure the sound's length.
            p.events.push_back(sndPlaySoundW(image, SND_MEMORY | SND_NODEFAULT) ? "played" : "not played");
            p.elapsed.push_back(GetTickCount() - before);
            before = GetTickCount();
            Sleep(300);
            p.elapsed.push_back(GetTickCount() - before);
            sndPlaySoundW(nullptr, 0);
        } else if (LOWORD(wp) == kRandom) {
            // Drawn in two statements because the operands of + have no fixed order of evaluation;
            // with both calls in one expression the two numbers could change places.
            const DWORD first = Random();
            const DWORD second = Random();
            p.events.push_back("random " + std::to_string(first) + " " + std::to_string(second));
        } else if (LOWORD(wp) == kQuitSeven) {
            // Ends the message loop with 7 but leaves the window standing, so no WM_CLOSE is
            // recorded.
            PostQuitMessage(7);
        } else if (LOWORD(wp) == kPlay) {
            // Calls the observer directly, without playing or sleeping, so this command tests the
            // log lines alone; kPlayReal goes through the real calls.
            if (observer()) {
                observer()->on_sound(110, 4);
                observer()->on_sleep(250);
                observer()->on_sound_stop();
            }
        }
        return 0;
    case WM_DESTROY:
        // After kQuitSeven this is reached too, but by then test_win_main has returned with 7, so
        // the 0 posted below does not replace that status.
        p.destroyed = true;
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

// The program's entry point, handed to run_script() and called afresh for each script, so the
// hooks, classes and window are set up here and not in the fixture.
int WINAPI test_win_main(HINSTANCE instance, HINSTANCE previous, LPWSTR, int show) {
    EXPECT_EQ(previous, nullptr);
    platform::UiHooks hooks;
    hooks.answer = &answer_hook;
    platform::set_ui_hooks(hooks);
    WNDCLASSW wc{};
    wc.lpfnWndProc = &main_proc;
    wc.hInstance = instance;
    wc.lpszClassName = u"test main";
    if (!RegisterClassW(&wc)) return 0;
    // The same structure is registered a second time with a new procedure and name; the instance
    // carries over from the first class.
    wc.lpfnWndProc = &box_proc;
    wc.lpszClassName = u"test box";
    RegisterClassW(&wc);
    // CW_USEDEFAULT for width and height makes the window fill the screen the test asked for; the
    // screenshot test counts on this when it expects kMainColour everywhere outside the box.
    HWND w = CreateWindowExW(0, u"test main", u"Test", WS_VISIBLE, 0, 0, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                             nullptr, instance, nullptr);
    if (!w) return 0;
    g_program->main = w;
    ShowWindow(w, show);
    UpdateWindow(w);
    MSG m;
    // Comparing with 1 ends the loop on WM_QUIT, which gives 0, and also on the error value -1,
    // which a plain truth test would take for a message.
    while (GetMessageW(&m, nullptr, 0, 0) == 1) {
        // Turns key presses into WM_CHAR, which is why "char 97" is recorded between "keydown 65"
        // and "keyup 65".
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    // For WM_QUIT, wParam holds the code given to PostQuitMessage; the script run reports it as
    // its own status.
    return static_cast<int>(m.wParam);
}

// ---- The harness --------------------------------------------------------------------

struct Result {
    // The program's exit code when it ran to its end, 3 when a step failed.
    int status;
    std::string out;
    std::string err;
};

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests running side by side out of each other's
        // folders. A parameterised test's name contains a slash, so the path gains a level, and
        // create_directories is needed to make both.
        dir_ = fs::temp_directory_path() / ("tanrok-script-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        g_program = &program_;
    }
    void TearDown() override {
        g_program = nullptr;
        fs::remove_all(dir_);
    }

    // Runs one script against the test program and returns the status with all that was written to
    // the log and the error stream. With from_stdin the same file is opened here and passed as the
    // input stream, with "-" as the script's name. The data folder is shared by the runs of one
    // test.
    Result run(const std::string& script, const ExtraStepHandler& extra = {}, Size screen = Size{320, 240},
               const std::string& random = "", bool from_stdin = false) {
        const fs::path file = dir_ / "script.txt";
        // Binary mode and a temporary stream: the bytes arrive unchanged, including "\r\n" and
        // broken UTF-8, and the file is closed by the end of the statement, before the runner
        // opens it.
        std::ofstream(file, std::ios::binary) << script;
        ScriptOptions options;
        options.resources = tanrok::embedded_resources();
        options.script = from_stdin ? "-" : file.string();
        std::FILE* in = from_stdin ? std::fopen(file.c_str(), "rb") : nullptr;
        if (in) options.in = in;
        options.random = random;
        options.data_dir = dir_ / "data";
        options.screen = screen;
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        options.out = out;
        options.err = err;
        const int status = run_script(options, &test_win_main, extra);
        if (in) std::fclose(in);
        return Result{status, slurp(out), slurp(err)};
    }

    // Takes over the stream: it is closed here, which also deletes a tmpfile(), so it must not be
    // used afterwards.
    static std::string slurp(std::FILE* f) {
        std::string s;
        // The runner leaves the position at the end of what it wrote, and C requires a
        // repositioning between writing to a stream and reading from it.
        std::rewind(f);
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) s.append(buffer, n);
        std::fclose(f);
        return s;
    }

    fs::path dir_;
    Program program_;
};

struct InputCase {
    // Becomes part of the test's name, so it must be unique in its list and made of letters,
    // digits and underscores.
    const char* name;
    const char* script;
    std::vector<std::string> events;  // what the main window receives, the final close included
};

class ScriptInputTest : public ScriptTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(ScriptInputTest, StepsReachTheProgramAsInput) {
    const Result r = run(GetParam().script);
    EXPECT_EQ(r.status, 0) << r.err;
    // Input steps write nothing to the log, so the exit line is the whole of it.
    EXPECT_EQ(r.out, "exit 0\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(program_.events, GetParam().events);
}

// Matches how main_proc records WM_CHAR: ch(u'A') is "char 65".
std::string ch(char16_t c) { return "char " + std::to_string(static_cast<int>(c)); }

// When the steps run out the program is asked to close, so each list ends in "close"; a script
// that closes it itself still gives just one. "key #" types the sign, since a comment starts only
// where a step would. "key B" arrives with shift held but no message for the Shift key, unlike
// "key Shift+B", and "type" keeps its trailing space.
INSTANTIATE_TEST_SUITE_P(
    Steps, ScriptInputTest,
    ::testing::Values(
        InputCase{"empty", "", {"close"}},
        InputCase{"click", "click 10 20\n", {"down 10 20", "up 10 20", "close"}},
        InputCase{"comments", "# click 1 1\n\n   # indented\nclick 3 4\r\n", {"down 3 4", "up 3 4", "close"}},
        InputCase{"named_keys", "key Enter\nkey escape\nkey Left\nkey F1\nkey F10\n",
                  {"keydown 13", "keyup 13", "keydown 27", "keyup 27", "keydown 37", "keyup 37", "keydown 112",
                   "keyup 112", "syskeydown 121", "syskeyup 121", "close"}},
        InputCase{"alt", "key Alt\n", {"syskeydown 18 +alt", "syskeyup 18", "close"}},
        // Chords: the modifiers pressed in order, the key, the modifiers released
        // in reverse; with Ctrl or Alt held nothing is typed.
        InputCase{"alt_enter", "key Alt+Enter\n",
                  {"syskeydown 18 +alt", "syskeydown 13 +alt", "syskeyup 13 +alt", "syskeyup 18", "close"}},
        InputCase{"ctrl_n", "key Ctrl+N\n",
                  {"keydown 17 +ctrl", "keydown 78 +ctrl", "keyup 78 +ctrl", "keyup 17", "close"}},
        InputCase{"ctrl_lower_n", "key ctrl+n\n", {"keydown 17 +ctrl", "keydown 78 +ctrl", "keyup 78 +ctrl", "keyup 17", "close"}},
        InputCase{"shift_tab", "key Shift+Tab\n",
                  {"keydown 16 +shift", "keydown 9 +shift", "keyup 9 +shift", "keyup 16", "close"}},
        InputCase{"shift_letter_types", "key Shift+a\nkey Shift+B\n",
                  {"keydown 16 +shift", "keydown 65 +shift", ch(u'A'), "keyup 65 +shift", "keyup 16",
                   "keydown 16 +shift", "keydown 66 +shift", ch(u'B'), "keyup 66 +shift", "keyup 16", "close"}},
        InputCase{"two_modifiers", "key Ctrl+Alt+Delete\n",
                  {"keydown 17 +ctrl", "syskeydown 18 +ctrl +alt", "syskeydown 46 +ctrl +alt", "syskeyup 46 +ctrl +alt",
                   "syskeyup 18 +ctrl", "keyup 17", "close"}},
        InputCase{"plus_itself", "key +\nkey Shift++\n",
                  {ch(u'+'), "keydown 16 +shift", ch(u'+'), "keyup 16", "close"}},
        InputCase{"space_types_too", "key Space\n", {"keydown 32", ch(u' '), "keyup 32", "close"}},
        InputCase{"letter", "key a\nkey B\nkey 7\nkey #\n",
                  {"keydown 65", ch(u'a'), "keyup 65", "keydown 66 +shift", ch(u'B'), "keyup 66", "keydown 55", ch(u'7'),
                   "keyup 55", ch(u'#'), "close"}},
        InputCase{"type", "type a #b\xC3\xA9\xE6\x97\xA5 \n",
                  {ch(u'a'), ch(u' '), ch(u'#'), ch(u'b'), ch(u'\u00e9'), ch(u'\u65e5'), ch(u' '), "close"}},
        InputCase{"command", "command 40002\n", {"command 40002", "close"}},
        InputCase{"close_then_nothing", "close\n", {"close"}}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptTest, StandardInputAndTheRandomOptionReachTheProgram) {
    // The script starts with a UTF-8 byte order mark, which must not become part of the first
    // step. The literal is split because the c of "command" is a hex digit and would otherwise be
    // read into the \xBF escape.
    const Result r = run("\xEF\xBB\xBF" "command 104\n", {}, Size{320, 240}, "list:5,6,7", true);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(program_.events, (std::vector<std::string>{"command 104", "random 5 6", "close"}));
    // Assigning to the member keeps g_program valid, as it points at this same object.
    program_ = Program{};
    run("command 104\ncommand 104\n", {}, Size{320, 240}, "count");
    EXPECT_EQ(program_.events,
              (std::vector<std::string>{"command 104", "random 0 1", "command 104", "random 2 3", "close"}));
}

TEST_F(ScriptTest, WaitServesEveryTickInTime) {
    // Waits add up: 5000 and 999 make 5999 ms, which holds five whole seconds. In the second
    // script 2500 ms hold two.
    const Result r = run("wait 5000\nwait 999\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(program_.ticks, 5);
    program_ = Program{};
    const Result again = run("wait 1000\nwait 1000\nwait 500\n");
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(program_.ticks, 2);
}

TEST_F(ScriptTest, QuitCodeIsTheExitStatusWithoutAClose) {
    // The click is never taken, because the program has already ended when its turn comes.
    const Result r = run("command 101\nclick 1 1\n");
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.out, "exit 7\n");
    EXPECT_EQ(program_.events, (std::vector<std::string>{"command 101"}));
    // The window left standing is destroyed when the run ends.
    EXPECT_TRUE(program_.destroyed);
}

TEST_F(ScriptTest, BoxIsLoggedAnsweredAndTheOwnerKeepsTicking) {
    // All steps after the first are taken inside the box's modal loop until "answer ok" ends it.
    // The answering click goes to the box and so leaves nothing in the main window's events.
    const Result r = run("command 100\nwait 3000\nclick 5 5\nanswer ok\nclick 6 6\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "box Tanrok for CE | Game Over.\\n  Select [File]-[New] for new game.\nexit 0\n");
    EXPECT_EQ(program_.ticks, 3);
    // The press while the box was open was dropped; the one after reached the window.
    EXPECT_EQ(program_.events, (std::vector<std::string>{"command 100", "down 6 6", "up 6 6", "close"}));
}

TEST_F(ScriptTest, SoundsAndSleepsAreLoggedInOrder) {
    const Result r = run("command 102\ncommand 102\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "sound 110 4\nsleep 250\nsound stop\nsound 110 4\nsleep 250\nsound stop\nexit 0\n");
}

TEST_F(ScriptTest, SynchronousSoundsAndSleepsMoveTheVirtualClockAtOnce) {
    const Result r = run("command 103\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // The 6 is the flags of the call, SND_MEMORY (4) with SND_NODEFAULT (2), and 111 is the
    // resource's number.
    EXPECT_EQ(r.out, "sound 111 6\nsleep 300\nsound stop\nexit 0\n");
    ASSERT_EQ(program_.elapsed.size(), 2u);
    EXPECT_GT(program_.elapsed[0], 100u);  // the cue's length, however long the art makes it
    EXPECT_EQ(program_.elapsed[1], 300u);
    // The one-second timer fell due during them: one tick, never a backlog.
    EXPECT_EQ(program_.ticks, program_.elapsed[0] + program_.elapsed[1] >= 1000 ? 1 : 0);
}

// A box text and the log's form of it. The log is UTF-8 with one line per entry, so a line feed
// becomes \n, a backslash is doubled, and other control characters, 0x7F included, become \x with
// two lowercase hex digits. The rest passes through, a surrogate pair joined into one four-byte
// character.
struct EscapeCase {
    std::u16string text;
    std::string logged;
};

class LogEscapeTest : public ScriptTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(LogEscapeTest, CaptionAndTextAreEscaped) {
    // Set before the run, since main_proc reads it when the box opens.
    program_.box_text = GetParam().text;
    const Result r = run("command 100\nanswer ok\n");
    EXPECT_EQ(r.out, "box Tanrok for CE | " + GetParam().logged + "\nexit 0\n");
}

INSTANTIATE_TEST_SUITE_P(Texts, LogEscapeTest,
                         ::testing::Values(EscapeCase{u"plain", "plain"}, EscapeCase{u"a\nb", "a\\nb"},
                                           EscapeCase{u"back\\slash", "back\\\\slash"},
                                           EscapeCase{u"tab\there", "tab\\x09here"},
                                           EscapeCase{u"cr\r\n", "cr\\x0d\\n"},
                                           EscapeCase{u"\x01\x1f\x7f", "\\x01\\x1f\\x7f"},
                                           EscapeCase{u"\u65e5\u672c \u00e9", "\xE6\x97\xA5\xE6\x9C\xAC \xC3\xA9"},
                                           EscapeCase{u"\U0001F600", "\xF0\x9F\x98\x80"},
                                           EscapeCase{u"", ""}));

struct FailCase {
    const char* name;
    const char* script;
    int line;
    const char* what;  // a part of the message
};

class ScriptFailTest : public ScriptTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(ScriptFailTest, FailingStepsEndWithStatusThree) {
    const Result r = run(GetParam().script);
    EXPECT_EQ(r.status, 3);
    const std::string prefix = "script line " + std::to_string(GetParam().line) + ": ";
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
    EXPECT_NE(r.err.find(GetParam().what), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    // A failed run writes no exit line, though steps before the failure may have logged theirs.
    EXPECT_EQ(r.out.find("exit"), std::string::npos) << r.out;
}

// Some values are chosen for how they could slip through. 1099511627776 is 2 to the 40th, whose
// low 32 bits are zero, so a narrowed number would pass as "wait 0". 70000 does not fit the 16
// bits of a command and would arrive as 4464. The byte C3 opens a two-byte UTF-8 character that 28
// cannot finish. A script that ends with a box open is reported at its last line, here the
// comment.
INSTANTIATE_TEST_SUITE_P(
    Failures, ScriptFailTest,
    ::testing::Values(FailCase{"unknown", "click 1 1\nbogus 3\n", 2, "unknown step"},
                      FailCase{"board_without_program", "board\n", 1, "unknown step"},
                      FailCase{"click_one_number", "click 1\n", 1, "click"},
                      FailCase{"click_words", "click a b\n", 1, "click"},
                      FailCase{"wait_negative", "wait -5\n", 1, "wait"},
                      FailCase{"key_unknown", "key Shift\n", 1, "key"},
                      FailCase{"key_unknown_modifier", "key Meta+A\n", 1, "modifier 'Meta'"},
                      FailCase{"key_modifier_twice", "key Ctrl+ctrl+A\n", 1, "twice"},
                      FailCase{"key_chord_without_key", "key Ctrl+\n", 1, "key"},
                      FailCase{"key_chord_of_nothing", "key Alt+Bogus\n", 1, "unknown key 'Bogus'"},
                      FailCase{"answer_without_box", "answer ok\n", 1, "answer"},
                      FailCase{"answer_bad_button", "command 100\nanswer maybe\n", 2, "answer"},
                      FailCase{"answer_missing_button", "command 100\nanswer yes\n", 2, "yes"},
                      FailCase{"ends_in_box", "command 100\n# the box stays\n", 2, "box or dialog"},
                      FailCase{"command_range", "command 70000\n", 1, "command"},
                      FailCase{"type_nothing", "type\n", 1, "type"},
                      FailCase{"bad_utf8", "type \xC3\x28\n", 1, "UTF-8"},
                      FailCase{"shot_nowhere", "shot /nonexistent-dir/x.png\n", 1, "shot"},
                      FailCase{"wait_beyond_the_most", "wait 10\n\nwait 10000001\n", 3, "10000000"},
                      FailCase{"wait_far_beyond", "wait 1099511627776\n", 1, "wait"}),
    [](const ::testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });

// A script that cannot be read as one: a folder, a file that cannot be opened or
// read, a line beyond the longest. One line on standard error and status 2, also
// when steps before the long line have been taken.
struct UnreadableCase {
    const char* name;
    // A function and not a path, because the cases are made before the fixture has a folder; the
    // test calls it with dir_ once SetUp has run.
    std::function<std::string(const fs::path& dir)> script;  // the path to run
    const char* says;
};
// GoogleTest finds this by the argument's namespace and prints the case's name; otherwise it would
// dump the bytes of the structure.
void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }

class ScriptUnreadableTest : public ScriptTest, public ::testing::WithParamInterface<UnreadableCase> {};

std::string write_file(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
}

TEST_P(ScriptUnreadableTest, EndsWithOneLineAndStatusTwo) {
    // Builds its own options because run() always writes a readable script file, and here the path
    // itself is what is being tested.
    ScriptOptions options;
    options.resources = tanrok::embedded_resources();
    options.script = GetParam().script(dir_);
    options.data_dir = dir_ / "data";
    options.screen = Size{320, 240};
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    options.out = out;
    options.err = err;
    const int status = run_script(options, &test_win_main);
    // Both streams are read, and thereby closed, before the first check.
    const std::string log = slurp(out);
    const std::string errors = slurp(err);
    EXPECT_EQ(status, 2) << errors;
    EXPECT_EQ(errors.rfind("tanrok-script: ", 0), 0u) << errors;
    EXPECT_NE(errors.find(GetParam().says), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(log.find("exit"), std::string::npos) << log;
}

// Exactly the longest line allowed, so one added byte goes beyond it.
const std::string kLongest(kMaxScriptLine, 'x');

// The limit holds for comments too: "#" in front of kLongest is one byte too many. The last case
// has no line end anywhere, so the reader must give up by length and not wait for one.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptUnreadableTest,
    ::testing::Values(
        UnreadableCase{"folder", [](const fs::path& dir) { return dir.string(); }, "is a folder"},
        UnreadableCase{"missing", [](const fs::path& dir) { return (dir / "nothing-here").string(); },
                       "cannot read the script"},
        // Opened, but every read fails (even for root).
        UnreadableCase{"read_fails", [](const fs::path&) { return std::string("/proc/self/mem"); },
                       "cannot read the script /proc/self/mem"},
        UnreadableCase{"first_line_one_byte_too_long",
                       [](const fs::path& dir) { return write_file(dir / "s", "#" + kLongest + "\n"); },
                       "script line 1: the line is longer than 65536 bytes"},
        UnreadableCase{"long_line_after_steps",
                       [](const fs::path& dir) {
                           return write_file(dir / "s", "command 40002\n# a comment\n" + kLongest + "yy");
                       },
                       "script line 3: the line is longer"},
        UnreadableCase{"no_line_end_at_all",
                       [](const fs::path& dir) { return write_file(dir / "s", std::string(3 * kMaxScriptLine, '\0')); },
                       "script line 1: the line is longer"}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptTest, TheLongestLineAndTheLongestWaitAreTaken) {
    // Replacing the first x with "#" keeps the line at the limit, which shows that "\r\n" does not
    // count towards it. The wait of 10000000 ms then gives 10000 ticks of the one-second timer.
    const Result r = run("#" + kLongest.substr(1) + "\r\nwait 10000000\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(program_.ticks, 10000);
}

// The script is read as its steps are taken: with the first step written into a
// pipe that stays open, the step is carried out before anything else arrives.
TEST_F(ScriptTest, StepsAreTakenWhileTheRestOfTheScriptIsStillToCome) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The stream takes over the pipe's reading end, so fclose(in) closes it; the writer thread
    // closes the other end itself.
    std::FILE* in = ::fdopen(fds[0], "rb");
    ASSERT_NE(in, nullptr);
    // A screenshot serves as the first step because it leaves a file behind, which the writer
    // thread can watch for from outside the runner.
    const fs::path shot = dir_ / "first.png";
    std::atomic<bool> taken_before_the_rest{false};
    std::thread writer([&] {
        const std::string first = "shot " + shot.string() + "\n";
        ssize_t written = ::write(fds[1], first.data(), first.size());
        // A generous bound that only a runner reading the script whole would reach.
        for (int i = 0; i < 400 && !fs::exists(shot); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Looked at before the next write, so true means the step was carried out while the script
        // was still incomplete.
        taken_before_the_rest = fs::exists(shot);
        written += ::write(fds[1], "close\n", 6);
        (void)written;
        ::close(fds[1]);
    });
    ScriptOptions options;
    options.resources = tanrok::embedded_resources();
    options.script = "-";
    options.in = in;
    options.data_dir = dir_ / "data";
    options.screen = Size{320, 240};
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    options.out = out;
    options.err = err;
    const int status = run_script(options, &test_win_main);
    // The thread uses the locals above by reference, so it must have finished before any check can
    // leave the test.
    writer.join();
    std::fclose(in);
    const std::string errors = slurp(err);
    // Called just to close the stream; the log itself is not checked.
    slurp(out);
    EXPECT_EQ(status, 0) << errors;
    EXPECT_TRUE(taken_before_the_rest.load());
}

TEST_F(ScriptTest, ExtraStepsAreOfferedToTheProgramAndLogInOrder) {
    int seen_line = 0;
    // Done accepts the step, Failed ends the run with the text left in error, and Unknown says
    // that the verb is not one of this handler's.
    const ExtraStepHandler extra = [&](const ScriptStep& step, ScriptLog& log, std::string& error) {
        if (step.verb == "board") {
            seen_line = step.line;
            log.line("board " + std::string(step.rest));
            return StepOutcome::Done;
        }
        if (step.verb == "state") {
            error = "state: no game";
            return StepOutcome::Failed;
        }
        return StepOutcome::Unknown;
    };
    // The spaces around "now" are gone from step.rest, so the log line has a single space.
    const Result ok = run("command 102\nboard  now \n", extra);
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, "sound 110 4\nsleep 250\nsound stop\nboard now\nexit 0\n");
    EXPECT_EQ(seen_line, 2);
    const Result failed = run("state\n", extra);
    EXPECT_EQ(failed.status, 3);
    EXPECT_EQ(failed.err, "script line 1: state: no game\n");
}

// Decodes the runner's PNG far enough to compare pixels: chunks, one IDAT, filter 0.
std::vector<uint32_t> decode_rgb_png(const std::string& bytes, int& width, int& height) {
    // A wrong signature, checksum, data size or row filter gives an empty result, which the caller
    // detects by the pixel count. Width and height are set only when an IHDR chunk is met, so the
    // caller must initialise them.
    std::vector<uint32_t> pixels;
    if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return pixels;
    std::string idat;
    std::size_t at = 8;
    // PNG numbers are big-endian. Each byte goes through uint8_t first, because a plain char may
    // be signed and would spread its sign over the higher bits.
    auto u32 = [&](std::size_t p) {
        return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[p])) << 24) |
               (static_cast<uint32_t>(static_cast<uint8_t>(bytes[p + 1])) << 16) |
               (static_cast<uint32_t>(static_cast<uint8_t>(bytes[p + 2])) << 8) | static_cast<uint8_t>(bytes[p + 3]);
    };
    // A chunk is a length, a type, the data and a checksum, 12 bytes besides the data. The 13-byte
    // IHDR thus takes 25 bytes, and the chunk after it starts at 33.
    while (at + 12 <= bytes.size()) {
        const uint32_t length = u32(at);
        const std::string type = bytes.substr(at + 4, 4);
        const std::string data = bytes.substr(at + 8, length);
        // The checksum covers the type and the data but not the length field, hence the start at
        // offset 4 and the 4 added bytes.
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), length + 4);
        if (crc != u32(at + 8 + length)) return {};
        if (type == "IHDR") {
            width = static_cast<int>(u32(at + 8));
            height = static_cast<int>(u32(at + 12));
        }
        if (type == "IDAT") idat += data;
        at += 12 + length;
    }
    // Each row is one filter byte and three bytes per pixel: a 200 by 150 image unpacks to 150
    // rows of 601 bytes, 90150 in all.
    std::vector<uint8_t> raw(static_cast<std::size_t>(height) * (static_cast<std::size_t>(width) * 3 + 1));
    uLongf raw_size = static_cast<uLongf>(raw.size());
    // raw_size goes in as the room available and comes back as the bytes produced; fewer than
    // expected is refused as well.
    if (uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(idat.data()), static_cast<uLong>(idat.size())) !=
            Z_OK ||
        raw_size != raw.size())
        return {};
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = raw.data() + static_cast<std::size_t>(y) * (static_cast<std::size_t>(width) * 3 + 1);
        // With filter 0 the bytes are the colour values themselves; another filter would need the
        // neighbouring pixels to undo.
        if (row[0] != 0) return {};
        for (int x = 0; x < width; ++x)
            pixels.push_back((uint32_t{row[1 + 3 * x]} << 16) | (uint32_t{row[2 + 3 * x]} << 8) | row[3 + 3 * x]);
    }
    return pixels;
}

TEST_F(ScriptTest, ShotWritesTheComposedScreenAsPng) {
    const fs::path plain = dir_ / "plain.png";
    const fs::path boxed = dir_ / "boxed.png";
    // The first picture is taken before the box opens, the second from inside its modal loop, and
    // the answer then lets the program end normally.
    const Result r = run("shot " + plain.string() + "\ncommand 100\nshot " + boxed.string() + "\nanswer ok\n",
                         {}, Size{200, 150});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto& [file, with_box] : {std::pair{plain, false}, std::pair{boxed, true}}) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int width = 0;
        int height = 0;
        const std::vector<uint32_t> pixels = decode_rgb_png(bytes, width, height);
        ASSERT_EQ(width, 200);
        ASSERT_EQ(height, 150);
        // Guards the indexing below, and catches a decode that set the sizes but then failed.
        ASSERT_EQ(pixels.size(), 200u * 150u);
        // Steps of 7 keep the check quick and still fall on both sides of the box's edges: x = 98
        // and 182 and y = 98 and 140 lie outside, while 11 columns by 5 rows of samples lie
        // within.
        for (int y = 0; y < 150; y += 7) {
            for (int x = 0; x < 200; x += 7) {
                // The rectangle main_proc gives the box, with its right and bottom edges left out.
                // The box is a pop-up without a border, so its colour reaches the edges.
                const bool in_box = with_box && x >= 100 && x < 180 && y >= 100 && y < 140;
                ASSERT_EQ(pixels[static_cast<std::size_t>(y * 200 + x)], in_box ? kBoxColour : kMainColour)
                    << file << " at " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace tanrok::host::headless
