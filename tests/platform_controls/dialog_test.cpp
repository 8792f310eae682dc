// DialogBoxIndirectParamW on the headless host with the name dialog of the
// program's own resources (and the test templates): WM_INITDIALOG first, the
// focus it sets, text typed, selected, replaced and read back through WM_GETTEXT
// with limit 10, tab order, Enter and Escape, EndDialog's result, layout in
// dialog units, and the owner still painting while presses on it do nothing.
#include <cstdio>

#include "platform/core/testing.h"
#include "res/resource.h"
#include "tests/platform_controls/ui_fixture.h"

namespace tanrok::platform::ui::testing {
namespace {

// The name prompt as the program's procedure drives it.
WCHAR g_name[10];
// name_proc appends each message it gets, so the front entry shows which one came first; SetUp
// empties the list for each test.
std::vector<UINT> g_proc_messages;
// Control ids from WM_COMMAND in the order they arrived. They tell OK from Cancel, which the
// dialog's result does not.
std::vector<int> g_commands;
WPARAM g_init_wparam = 0;
LPARAM g_init_lparam = 0;
// Set by a test before opening. TRUE makes name_proc answer WM_INITDIALOG at once, without filling
// the edit control or moving the focus.
BOOL g_init_result = FALSE;
// Non-zero makes name_proc end the dialog with this value while WM_INITDIALOG is still being
// handled; zero turns that path off.
INT_PTR g_end_in_init = 0;

// Stands in for the program's procedure and records what it is sent. IDOK and IDCANCEL both end
// the dialog with 1, so callers must look at g_commands and g_name to tell them apart; of the two,
// IDOK alone rewrites g_name.
BOOL CALLBACK name_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    g_proc_messages.push_back(message);
    if (message == WM_INITDIALOG) {
        g_init_wparam = wparam;
        g_init_lparam = lparam;
        if (g_end_in_init) {
            EndDialog(dialog, g_end_in_init);
            return TRUE;
        }
        if (g_init_result) return TRUE;
        HWND edit = GetDlgItem(dialog, IDC_NAME_EDIT);
        // An old name is put in and selected whole (0 to -1), so the first character typed
        // replaces it. With an empty g_name the edit control is left as the template made it.
        if (g_name[0] != 0) {
            SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(g_name));
            SendMessageW(edit, EM_SETSEL, 0, -1);
        }
        SetFocus(edit);
        return FALSE;
    }
    if (message == WM_COMMAND) {
        g_commands.push_back(LOWORD(wparam));
        if (LOWORD(wparam) == IDOK) {
            // The limit of 10 matches g_name and counts the terminating zero, so at most nine
            // characters come back: "ABCDEFGHIJKL" is read as "ABCDEFGHI".
            SendDlgItemMessageW(dialog, IDC_NAME_EDIT, WM_GETTEXT, 10, reinterpret_cast<LPARAM>(g_name));
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, 1);
            return TRUE;
        }
    }
    return FALSE;
}

// Fixture for a dialog that blocks its caller. A test first lines up input and steps, then calls
// open(); they are played while the dialog is up, and the results are checked after open()
// returns.
class DialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        use_program_resources();
        make_main_window(false);
        // Zeroing the whole array also supplies the terminator that name() and name_proc rely on.
        std::fill(std::begin(g_name), std::end(g_name), 0);
        g_proc_messages.clear();
        g_commands.clear();
        g_init_result = FALSE;
        g_end_in_init = 0;
    }
    // Returns only when the dialog has ended, with the value given to EndDialog. Whatever is to
    // end it must therefore be lined up before this call.
    INT_PTR open(int id = IDD_NAME, LPARAM param = 0) {
        HRSRC found = FindResourceW(module_instance(), MAKEINTRESOURCEW(id), RT_DIALOG);
        EXPECT_NE(found, nullptr);
        auto tmpl = static_cast<LPCDLGTEMPLATEW>(LoadResource(module_instance(), found));
        return DialogBoxIndirectParamW(module_instance(), tmpl, main_, name_proc, param);
    }
    HWND dialog() { return topmost_dialog(); }
    // Presses and releases at half the control's height. A negative dx picks the point 3 pixels
    // inside the right edge; otherwise dx counts from the left edge.
    void click_control(int id, int dx = -1) {
        // The rectangle is looked up inside the step because the control does not exist until the
        // dialog is open. The id and dx are captured by value, since this method has returned by
        // then.
        step([this, id, dx] {
            RECT r = window_screen_rect(GetDlgItem(dialog(), id));
            const int x = dx < 0 ? static_cast<int>(r.right - 3) : static_cast<int>(r.left) + dx;
            const int y = static_cast<int>((r.top + r.bottom) / 2);
            press(x, y);
            release(x, y);
        });
    }
    std::u16string name() const { return g_name; }
};

// The Click entries go through mouse coordinates and the Answer entries through answer_box, so OK
// and Cancel are each reached by more than one route.
enum class In { Type, Enter, Escape, Tab, ShiftTab, Backspace, Delete, Left, Home, End, ShiftLeft, ShiftEnd, ClickOk, ClickCancel, ClickEditEnd, ClickEditStart, AnswerOk, AnswerCancel };

struct Input {
    In what;
    // Read for In::Type alone; the other inputs leave it empty.
    std::u16string text = {};
};

// Each row is one dialog from opening to end. For "Shift+Left selects back", "abc" leaves the
// caret at 3, two steps back select "bc", and Backspace leaves "a".
TEST_F(DialogTest, TypedSelectedReplacedAndReadBack) {
    struct Case {
        const char* name;
        const char16_t* before;
        std::vector<Input> inputs;
        const char16_t* after;
        // The expected g_commands. It is what separates a cancelled row from an accepted one, as
        // open() gives 1 for both.
        std::vector<int> commands;
    } cases[] = {
        {"typed into an empty edit", u"", {{In::Type, u"Taro"}, {In::Enter}}, u"Taro", {IDOK}},
        {"twelve typed, nine kept", u"", {{In::Type, u"ABCDEFGHIJKL"}, {In::AnswerOk}}, u"ABCDEFGHI", {IDOK}},
        {"the old name is selected and replaced", u"Taro", {{In::Type, u"Jiro"}, {In::Enter}}, u"Jiro", {IDOK}},
        {"End keeps it and appends", u"Taro", {{In::End}, {In::Type, u"u"}, {In::ClickOk}}, u"Tarou", {IDOK}},
        {"Backspace clears the selection", u"Taro", {{In::Backspace}, {In::Type, u"Ken"}, {In::Enter}}, u"Ken", {IDOK}},
        {"Left collapses, Delete removes ahead", u"Taro", {{In::Left}, {In::Delete}, {In::Enter}}, u"aro", {IDOK}},
        {"Shift+Left selects back", u"", {{In::Type, u"abc"}, {In::ShiftLeft}, {In::ShiftLeft}, {In::Backspace}, {In::Enter}},
         u"a", {IDOK}},
        {"Home then Shift+End", u"Taro", {{In::Home}, {In::ShiftEnd}, {In::Type, u"X"}, {In::Enter}}, u"X", {IDOK}},
        {"a press at the end places the caret", u"Taro", {{In::ClickEditEnd}, {In::Type, u"!"}, {In::Enter}}, u"Taro!",
         {IDOK}},
        {"a press at the start places the caret", u"Taro", {{In::ClickEditStart}, {In::Type, u"!"}, {In::Enter}},
         u"!Taro", {IDOK}},
        {"IME text", u"", {{In::Type, u"\u592a\u90ce"}, {In::Enter}}, u"\u592a\u90ce", {IDOK}},
        {"Escape cancels and keeps the name", u"Hanako", {{In::Type, u"Jiro"}, {In::Escape}}, u"Hanako", {IDCANCEL}},
        {"Cancel pressed", u"Hanako", {{In::Type, u"Jiro"}, {In::ClickCancel}}, u"Hanako", {IDCANCEL}},
        {"answer cancel", u"Hanako", {{In::AnswerCancel}}, u"Hanako", {IDCANCEL}},
        {"Tab to OK, Enter", u"", {{In::Type, u"Ann"}, {In::Tab}, {In::Enter}}, u"Ann", {IDOK}},
        {"Tab twice to Cancel, Enter cancels", u"", {{In::Type, u"Ann"}, {In::Tab}, {In::Tab}, {In::Enter}}, u"",
         {IDCANCEL}},
        {"Shift+Tab from the edit reaches Cancel", u"", {{In::Type, u"Ann"}, {In::ShiftTab}, {In::Enter}}, u"",
         {IDCANCEL}},
        {"Tab round to the edit selects all", u"", {{In::Type, u"Ann"}, {In::Tab}, {In::Tab}, {In::Tab}, {In::Type, u"Bo"},
          {In::Enter}}, u"Bo", {IDOK}},
        {"OK on an empty edit", u"", {{In::Enter}}, u"", {IDOK}},
    };
    for (const Case& c : cases) {
        std::u16string before(c.before);
        // Clears what the row before left. Without it, "Taro" copied over "ABCDEFGHI" would read
        // as "TaroEFGHI". A starting name must stay under ten characters to keep a zero at the
        // end.
        std::fill(std::begin(g_name), std::end(g_name), 0);
        std::copy(before.begin(), before.end(), g_name);
        g_commands.clear();
        ran_out_in_modal_ = false;
        // Nothing is typed into a dialog yet: this loop lines up the row's input, and open() below
        // consumes it.
        for (const Input& in : c.inputs) {
            switch (in.what) {
                case In::Type: type(in.text); break;
                case In::Enter: key(VK_RETURN); break;
                case In::Escape: key(VK_ESCAPE); break;
                case In::Tab: key(VK_TAB); break;
                // The tab order is a ring of edit, OK and Cancel, so one step back from the edit
                // control lands on Cancel, and three steps forward return to the edit control.
                case In::ShiftTab: key(VK_TAB, host::kModShift); break;
                case In::Backspace: key(VK_BACK); break;
                case In::Delete: key(VK_DELETE); break;
                // With "Taro" selected whole, Left drops the selection and leaves the caret at its
                // start, so a following Delete removes the "T" and gives "aro".
                case In::Left: key(VK_LEFT); break;
                case In::Home: key(VK_HOME); break;
                case In::End: key(VK_END); break;
                case In::ShiftLeft: key(VK_LEFT, host::kModShift); break;
                case In::ShiftEnd: key(VK_END, host::kModShift); break;
                case In::ClickOk: click_control(IDOK); break;
                case In::ClickCancel: click_control(IDCANCEL); break;
                // Near the right edge the press falls beyond the short text, so the caret goes
                // after the last character. It also drops the initial selection; otherwise "!"
                // would replace "Taro" instead of following it.
                case In::ClickEditEnd: click_control(IDC_NAME_EDIT); break;
                case In::ClickEditStart: click_control(IDC_NAME_EDIT, 2); break;
                case In::AnswerOk: step([] { EXPECT_TRUE(answer_box("ok")); }); break;
                case In::AnswerCancel: step([] { EXPECT_TRUE(answer_box("cancel")); }); break;
            }
        }
        EXPECT_EQ(open(), 1) << c.name;
        EXPECT_FALSE(ran_out_in_modal_) << c.name;
        EXPECT_EQ(name(), c.after) << c.name;
        EXPECT_EQ(g_commands, c.commands) << c.name;
        run();
    }
}

// A phone's keyboard comes up for the text field only: the host hears when the
// edit control takes the focus and when it loses it, by Tab or by the dialog's end.
TEST_F(DialogTest, TheHostHearsWhileTheEditControlHasTheFocus) {
    // Each entry is a copy of the host's full list of calls at that moment, not just the newest
    // call; true means the edit control took the focus, false that it lost it.
    std::vector<std::vector<bool>> seen;
    const auto look = [&] { seen.push_back(host_.text_field_focus_calls); };
    step(look);
    key(VK_TAB);  // to OK
    step(look);
    key(VK_TAB);  // Cancel
    key(VK_TAB);  // the edit again
    step(look);
    key(VK_ESCAPE);
    // Drops calls made before the dialog opens, so the first look sees just the one from
    // name_proc's SetFocus.
    host_.text_field_focus_calls.clear();
    open(IDD_NAME, 0);
    // Leaving for OK adds false, going on to Cancel adds nothing, and coming back to the edit
    // control adds true.
    const std::vector<std::vector<bool>> expected = {{true}, {true, false}, {true, false, true}};
    EXPECT_EQ(seen, expected);
    // The last false comes from Escape, which ends the dialog while the edit control has the
    // focus.
    EXPECT_EQ(host_.text_field_focus_calls, (std::vector<bool>{true, false, true, false}));
}

TEST_F(DialogTest, InitDialogComesFirstAndItsResultDecidesTheFocus) {
    HWND focus_seen = nullptr;
    HWND ok = nullptr, edit = nullptr;
    // The handles are fetched while the dialog is up. After open() returns they serve as values to
    // compare, not as windows to use.
    step([&] {
        focus_seen = GetFocus();
        ok = GetDlgItem(dialog(), IDOK);
        edit = GetDlgItem(dialog(), IDC_NAME_EDIT);
    });
    key(VK_ESCAPE);
    EXPECT_EQ(open(IDD_NAME, 1234), 1);
    // An assertion rather than an expectation, because front() on an empty vector is undefined.
    ASSERT_FALSE(g_proc_messages.empty());
    EXPECT_EQ(g_proc_messages.front(), static_cast<UINT>(WM_INITDIALOG));
    EXPECT_EQ(g_init_wparam, reinterpret_cast<WPARAM>(ok));  // the first tab stop
    EXPECT_EQ(g_init_lparam, 1234);
    EXPECT_EQ(focus_seen, edit);  // 0: the procedure's own SetFocus stands

    g_init_result = TRUE;  // TRUE: the dialog manager focuses the first tab stop
    step([&] {
        focus_seen = GetFocus();
        ok = GetDlgItem(dialog(), IDOK);
    });
    key(VK_ESCAPE);
    open();
    EXPECT_EQ(focus_seen, ok);
}

// The default frame (a dark outline round a push button) sits on the button the
// dialog names as its default while the focus is elsewhere, moves with the focus
// among the push buttons, and follows DM_SETDEFID.
TEST_F(DialogTest, TheDefaultFrameFollowsTheFocusAndTheDialogsDefault) {
    struct Case {
        const char* when;
        int focus;       // the control given the focus
        // A non-zero id is sent with DM_SETDEFID before the focus is moved.
        int default_id;  // 0: the dialog's default stays as it is
        bool ok_framed;
        bool cancel_framed;
    };
    const Case cases[] = {
        {"the focus in the edit field", IDC_NAME_EDIT, 0, true, false},
        {"the focus on Cancel", IDCANCEL, 0, false, true},
        {"the focus on OK", IDOK, 0, true, false},
        {"Cancel made the default, the focus in the edit field", IDC_NAME_EDIT, IDCANCEL, false, true},
        {"Cancel the default, the focus on OK", IDOK, 0, true, false},
        {"OK the default again, the focus in the edit field", IDC_NAME_EDIT, IDOK, true, false},
    };
    // Samples the top left pixel of the button, where the outline shows as kDark; an unframed
    // button has another colour there.
    const auto framed = [this](int id) {
        const RECT r = window_screen_rect(GetDlgItem(dialog(), id));
        return screen_at(static_cast<int>(r.left), static_cast<int>(r.top)) == colors::kDark;
    };
    // The rows share one dialog and build on each other: the fifth sends no DM_SETDEFID and relies
    // on Cancel still being the default from the fourth.
    for (const Case& c : cases) {
        step([this, c] {
            if (c.default_id != 0) SendMessageW(dialog(), DM_SETDEFID, static_cast<WPARAM>(c.default_id), 0);
            SetFocus(GetDlgItem(dialog(), c.focus));
        });
        // Checking is a separate step because it reads the screen, which shows the new frame only
        // after the buttons are drawn again. The row is captured by value, as the step runs after
        // this loop has finished; framed lives until open() returns.
        step([&framed, c] {
            EXPECT_EQ(framed(IDOK), c.ok_framed) << c.when;
            EXPECT_EQ(framed(IDCANCEL), c.cancel_framed) << c.when;
        });
    }
    key(VK_ESCAPE);
    open();
}

// No input is lined up, so only the EndDialog call in name_proc can end this dialog.
// ran_out_in_modal_ staying false confirms that it did not wait for any.
TEST_F(DialogTest, EndDialogInInitDialogReturnsAtOnce) {
    g_end_in_init = 77;
    EXPECT_EQ(open(), 77);
    EXPECT_FALSE(ran_out_in_modal_);
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(DialogTest, EndDialogEndsAfterTheCurrentMessage) {
    // After EndDialog the dialog and its controls live until the message returns.
    static bool alive_after_end = false;
    // A function of a local struct cannot use the test's automatic variables, which is why
    // alive_after_end is static.
    struct Proc {
        static BOOL CALLBACK run(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
            if (message == WM_COMMAND && LOWORD(wparam) == IDOK) {
                EndDialog(dialog, 42);
                alive_after_end = IsWindow(dialog) && GetDlgItem(dialog, IDC_NAME_EDIT) != nullptr;
                return TRUE;
            }
            // TRUE for WM_INITDIALOG leaves the focus to the dialog manager; other messages are
            // reported as not handled.
            return message == WM_INITDIALOG;
        }
    };
    key(VK_RETURN);
    HRSRC found = FindResourceW(module_instance(), MAKEINTRESOURCEW(IDD_NAME), RT_DIALOG);
    auto tmpl = static_cast<LPCDLGTEMPLATEW>(LoadResource(module_instance(), found));
    EXPECT_EQ(DialogBoxIndirectParamW(module_instance(), tmpl, main_, Proc::run, 0), 42);
    EXPECT_TRUE(alive_after_end);
    EXPECT_FALSE(EndDialog(main_, 1));  // not a dialog
}

TEST_F(DialogTest, MessagesToTheControlsAndToMissingOnes) {
    // The results start at values that differ from the expected ones, so a step that never ran
    // would fail the checks below.
    HWND missing = reinterpret_cast<HWND>(1);
    LRESULT sent = 1;
    LRESULT selection = 0, length = 0, copied = 0;
    DWORD from = 99, to = 99;
    // The filler shows how far WM_GETTEXT writes: a limit of 3 stores "K", "a" and a zero, and the
    // fourth element keeps its "#".
    WCHAR small[4] = {u'#', u'#', u'#', u'#'};
    step([&] {
        HWND d = dialog();
        SendDlgItemMessageW(d, IDC_NAME_EDIT, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Kazuko"));
        // The ends are given in reverse on purpose of order: EM_GETSEL must still report the lower
        // one first, 1 and then 4.
        SendDlgItemMessageW(d, IDC_NAME_EDIT, EM_SETSEL, 4, 1);
        selection = SendDlgItemMessageW(d, IDC_NAME_EDIT, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                                        reinterpret_cast<LPARAM>(&to));
        length = SendDlgItemMessageW(d, IDC_NAME_EDIT, WM_GETTEXTLENGTH, 0, 0);
        copied = SendDlgItemMessageW(d, IDC_NAME_EDIT, WM_GETTEXT, 3, reinterpret_cast<LPARAM>(small));
    });
    step([&] {
        missing = GetDlgItem(dialog(), 4321);
        sent = SendDlgItemMessageW(dialog(), 4321, WM_GETTEXTLENGTH, 0, 0);
        EXPECT_NE(GetDlgItem(dialog(), -1), nullptr);  // the label, id -1
    });
    key(VK_ESCAPE);
    open();
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(selection, MAKELONG(1, 4));
    EXPECT_EQ(from, 1u);
    EXPECT_EQ(to, 4u);
    EXPECT_EQ(length, 6);
    // The count leaves out the terminating zero, although the limit of 3 includes it.
    EXPECT_EQ(copied, 2);
    // Both strings are built with an explicit length of 4, so the comparison goes on past the
    // embedded zero to the "#".
    EXPECT_EQ(std::u16string(small, 4), std::u16string(u"Ka\0#", 4));
    EXPECT_EQ(GetDlgItem(nullptr, IDOK), nullptr);
}

TEST_F(DialogTest, LaidOutInDialogUnitsAndCentred) {
    // The same dialog from the program's resources, and in both forms from the tests'.
    for (int form : {0, IDD_NAME, 205}) {
        // Form 0 has to come first, because it needs the program's resources that SetUp selected;
        // later passes switch to the tests' own.
        if (form != 0) use_test_resources();
        RECT box{}, ok{}, edit{}, label{};
        step([&] {
            box = window_screen_rect(dialog());
            ok = window_screen_rect(GetDlgItem(dialog(), IDOK));
            edit = window_screen_rect(GetDlgItem(dialog(), IDC_NAME_EDIT));
            label = window_screen_rect(GetDlgItem(dialog(), -1));
        });
        key(VK_ESCAPE);
        open(form == 0 ? IDD_NAME : form);
        UiFont font(host_, "MS P Gothic", points_to_pixels(9));
        const BaseUnits units = base_units_of(font);
        const DialogFrame frame = dialog_frame(WS_CAPTION);
        // Controls are placed from the client area's corner, so the border, and at the top the
        // caption as well, are taken off the window's rectangle before comparing.
        const int client_left = static_cast<int>(box.left) + frame.border;
        const int client_top = static_cast<int>(box.top) + frame.border + frame.caption;
        struct Want {
            RECT got;
            int x, y, cx, cy;
        } wants[] = {{ok, 60, 7, 27, 14}, {edit, 7, 19, 50, 13}, {label, 7, 7, 40, 12}};
        for (const Want& w : wants) {
            Rect r = dialog_units_to_pixels(units, w.x, w.y, w.cx, w.cy);
            EXPECT_EQ(w.got.left - client_left, r.left) << form;
            EXPECT_EQ(w.got.top - client_top, r.top) << form;
            EXPECT_EQ(w.got.right - w.got.left, r.width()) << form;
            EXPECT_EQ(w.got.bottom - w.got.top, r.height()) << form;
        }
        // The client size is 94 by 45 dialog units. The frame adds a border on both sides of each
        // axis, but the caption adds to the height once.
        Rect client = dialog_units_to_pixels(units, 0, 0, 94, 45);
        EXPECT_EQ(box.right - box.left, client.width() + 2 * frame.border) << form;
        EXPECT_EQ(box.bottom - box.top, client.height() + 2 * frame.border + frame.caption) << form;
        // The integer halving can lose half a pixel when the size is odd: edges at 300 and 499
        // give 399, so a difference of 1 is accepted.
        EXPECT_LE(std::abs((box.left + box.right) / 2 - 400), 1) << form;
        EXPECT_LE(std::abs((box.top + box.bottom) / 2 - 300), 1) << form;
    }
}

TEST_F(DialogTest, WithoutDsCenterThePositionCountsFromTheOwner) {
    use_test_resources();
    // An owner away from the screen's corner makes a position counted from the owner differ from
    // one counted from the screen.
    MoveWindow(main_, 50, 40, 600, 500, FALSE);
    RECT box{};
    step([&] { box = window_screen_rect(dialog()); });
    key(VK_ESCAPE);
    open(206);
    // 10, 20 dialog units in the UI face.
    const BaseUnits units = base_units_of(ui_font(host_));
    Rect at = dialog_units_to_pixels(units, 10, 20, 0, 0);
    EXPECT_EQ(box.left, 50 + at.left);
    EXPECT_EQ(box.top, 40 + at.top);
}

TEST_F(DialogTest, ObservedAndModalOverAPaintingTickingOwner) {
    struct Seen : Observer {
        std::vector<std::u16string> dialogs;
        void on_sound(int, UINT) override {}
        void on_sound_stop() override {}
        void on_sleep(DWORD) override {}
        void on_box(std::u16string_view, std::u16string_view) override {}
        // The caption is copied into a string, since a view does not own the text it refers to.
        void on_dialog(std::u16string_view caption) override { dialogs.emplace_back(caption); }
    } seen;
    set_observer(&seen);
    SetTimer(main_, 1, 1000, nullptr);
    run();
    // Forgets the messages from before the dialog, so the counts below start from here.
    forget_received();
    step([this] { InvalidateRect(main_, nullptr, FALSE); });
    wait(2000);
    // Both presses are aimed at the owner, near opposite corners and away from the centred dialog.
    // The text typed afterwards must still reach the edit control.
    click(20, 20);
    click(790, 590);
    type(u"Bo");
    key(VK_RETURN);
    EXPECT_EQ(open(), 1);
    // The observer is a local object, so it is detached before the test's scope ends.
    set_observer(nullptr);
    EXPECT_EQ(seen.dialogs, std::vector<std::u16string>{u"Dialog"});
    EXPECT_EQ(name(), u"Bo");
    // Adding the comparison counts the messages that arrived at modal depth 1, that is, while the
    // dialog was up.
    int paints = 0, ticks = 0;
    for (const Received& r : received_of(WM_PAINT)) paints += r.modal_depth == 1;
    for (const Received& r : received_of(WM_TIMER)) ticks += r.modal_depth == 1;
    EXPECT_GE(paints, 1);
    // Two seconds of waiting with a timer of 1000 ms give two ticks.
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(count_of(WM_LBUTTONDOWN), 0);
    KillTimer(main_, 1);
}

TEST_F(DialogTest, ATemplateOutsideTheResources) {
    use_test_resources();
    HRSRC found = FindResourceW(module_instance(), MAKEINTRESOURCEW(205), RT_DIALOG);
    const auto* bytes = static_cast<const uint8_t*>(LoadResource(module_instance(), found));
    // The template is read from ordinary memory here, and the vector outlives the call that uses
    // it.
    std::vector<uint8_t> copy(bytes, bytes + SizeofResource(module_instance(), found));
    type(u"Eve");
    key(VK_RETURN);
    EXPECT_EQ(DialogBoxIndirectParamW(module_instance(), reinterpret_cast<LPCDLGTEMPLATEW>(copy.data()), main_,
                                      name_proc, 0),
              1);
    EXPECT_EQ(name(), u"Eve");
    EXPECT_EQ(DialogBoxIndirectParamW(module_instance(), nullptr, main_, name_proc, 0), -1);
}

// End drops the selection, so the typing appends: "Taro" becomes "Tarou Yamada", of which the
// limit of 10 lets nine characters through, "Tarou Yam".
TEST_F(DialogTest, ShotOfTheNameDialog) {
    std::u16string start(u"Taro");
    std::copy(start.begin(), start.end(), g_name);
    std::string file;
    key(VK_END);
    type(u"u Yamada");
    // Taken before Enter is played, while the dialog is still on the screen.
    step([&] { file = shot("name-dialog"); });
    key(VK_RETURN);
    EXPECT_EQ(open(), 1);
    EXPECT_EQ(name(), u"Tarou Yam");
    EXPECT_FALSE(file.empty());
    std::printf("shot: %s\n", file.c_str());
}

}  // namespace
}  // namespace tanrok::platform::ui::testing
