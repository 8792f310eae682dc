// MessageBoxW on the headless host: every way to answer an OK box and a Yes/No
// box (presses, Enter, Space, Escape, Tab, Left and Right, the letters Y and N),
// the focus showing on the focused button, the caption and the lines of text as
// given, centring on the owner, and the owner still painting and ticking (but
// not taking presses) while it is open.
#include <cstdio>

#include "platform/core/testing.h"
#include "tests/platform_controls/ui_fixture.h"

namespace tanrok::platform::ui::testing {
namespace {

// Checks MessageBoxW by queueing what the player does before the box exists: keys, presses,
// answers and looks wait as steps. The call to MessageBoxW then blocks, its modal loop works
// through those steps, and the id it returns is compared. Any step that needs the box looks it up
// when the step runs, since no window is there when it is queued. The fixture supplies the owner
// window and installs a log that receives the caption and text of each box shown.
struct Log : Observer {
    // One (caption, text) pair for each box, in the order they were shown.
    std::vector<std::pair<std::u16string, std::u16string>> boxes;
    std::vector<std::u16string> dialogs;
    void on_sound(int, UINT) override {}
    void on_sound_stop() override {}
    void on_sleep(DWORD) override {}
    void on_box(std::u16string_view caption, std::u16string_view text) override {
        // Copies both views into strings, because the tests read them after MessageBoxW has
        // returned and a view does not own its characters.
        boxes.emplace_back(std::u16string(caption), std::u16string(text));
    }
    void on_dialog(std::u16string_view caption) override { dialogs.emplace_back(caption); }
};

class BoxTest : public UiTest {
public:
    // The vocabulary of the table in EveryWayToAnswer. Click values press a button with the
    // pointer, while Answer values go through answer_box by name, so both routes to the same
    // button are covered.
    enum class Do {
        Enter, Escape, Tab, Space, Left, Right, Y, N, UpperN, Z, StillOpen,
        ClickOk, ClickYes, ClickNo, CaptionClose, AnswerOk, AnswerYes, AnswerNo,
    };

protected:
    void SetUp() override {
        UiTest::SetUp();
        make_main_window();
        set_observer(&log_);
    }
    void TearDown() override {
        // Taken off before log_ is destroyed with the fixture, since the observer is a plain
        // pointer to that member.
        set_observer(nullptr);
        UiTest::TearDown();
    }
    void click_client(int x, int y) {
        step([this, x, y] {
            HWND box = topmost_dialog();
            ASSERT_NE(box, nullptr);
            POINT p = client_to_screen(box, POINT{x, y});
            press(static_cast<int>(p.x), static_cast<int>(p.y));
            release(static_cast<int>(p.x), static_cast<int>(p.y));
        });
    }
    // Finds the button by its control id when the step runs, then presses and releases at one
    // point three pixels inside its top left corner, in screen coordinates.
    void click_button(int id) {
        step([this, id] {
            HWND b = GetDlgItem(topmost_dialog(), id);
            // A failed ASSERT inside a step returns from the lambda only; the steps queued after
            // it still run.
            ASSERT_NE(b, nullptr);
            RECT r = window_screen_rect(b);
            press(static_cast<int>(r.left + 3), static_cast<int>(r.top + 3));
            release(static_cast<int>(r.left + 3), static_cast<int>(r.top + 3));
        });
    }
    // The step keeps only the pointer, so the name has to live until the step runs. The callers
    // here pass string literals or pass them on through perform.
    void answer(const char* name) {
        step([name] { EXPECT_TRUE(answer_box(name)) << name; });
    }
    // Queues the step for one table entry and returns at once. Nothing reaches a box until
    // MessageBoxW runs the queue, so the order of calls is the order the box sees.
    void perform(Do d) {
        switch (d) {
            case Do::Enter: key(VK_RETURN); break;
            case Do::Escape: key(VK_ESCAPE); break;
            case Do::Tab: key(VK_TAB); break;
            case Do::Space: key(VK_SPACE); break;
            case Do::Left: key(VK_LEFT); break;
            case Do::Right: key(VK_RIGHT); break;
            case Do::Y: key('Y'); break;
            case Do::N: key('N'); break;
            // The same key as Do::N but with Shift held, so that an upper case letter is shown to
            // pick the button too.
            case Do::UpperN: key('N', host::kModShift); break;
            case Do::Z: key('Z'); break;
            // Checks midway that the earlier steps did not close the box; without it, a box ended
            // by Y or N would be noticed only through later steps.
            case Do::StillOpen:
                step([] { EXPECT_NE(topmost_dialog(), nullptr) << "the box ended too early"; });
                break;
            case Do::ClickOk: click_button(IDOK); break;
            case Do::ClickYes: click_button(IDYES); break;
            case Do::ClickNo: click_button(IDNO); break;
            case Do::CaptionClose:
                step([this] {
                    HWND box = topmost_dialog();
                    RECT r = window_screen_rect(box);
                    // Aims 12 pixels in from the right edge and 12 down from the top, where the
                    // caption's close button belongs. A box with right 500 and top 200 is pressed
                    // at (488, 212).
                    press(static_cast<int>(r.right) - 12, static_cast<int>(r.top) + 12);
                    release(static_cast<int>(r.right) - 12, static_cast<int>(r.top) + 12);
                });
                break;
            case Do::AnswerOk: answer("ok"); break;
            case Do::AnswerYes: answer("yes"); break;
            case Do::AnswerNo: answer("no"); break;
        }
    }

    Log log_;
};

using Do = BoxTest::Do;

// Each row lists steps and the id they must produce. Where an input should do nothing, a later
// step ends the box and shows that the state is unchanged: after a caption press and Escape on a
// Yes/No box, Enter still gives IDYES, so the box stayed open and the focus stayed on Yes.
TEST_F(BoxTest, EveryWayToAnswer) {
    struct Case {
        const char* name;
        UINT type;
        // Must end with a step that closes the box, as MessageBoxW returns only once it is
        // answered.
        std::vector<Do> steps;
        int result;
    } cases[] = {
        {"OK: Enter", MB_OK, {Do::Enter}, IDOK},
        {"OK: Escape", MB_OK, {Do::Escape}, IDOK},
        {"OK: Space", MB_OK, {Do::Space}, IDOK},
        {"OK: press", MB_OK, {Do::ClickOk}, IDOK},
        {"OK: caption close", MB_OK, {Do::CaptionClose}, IDOK},
        {"OK: answer ok", MB_OK, {Do::AnswerOk}, IDOK},
        {"Yes/No: Enter is Yes", MB_YESNO, {Do::Enter}, IDYES},
        {"Yes/No: press Yes", MB_YESNO, {Do::ClickYes}, IDYES},
        {"Yes/No: press No", MB_YESNO, {Do::ClickNo}, IDNO},
        {"Yes/No: Tab then Enter", MB_YESNO, {Do::Tab, Do::Enter}, IDNO},
        {"Yes/No: Tab twice then Enter", MB_YESNO, {Do::Tab, Do::Tab, Do::Enter}, IDYES},
        {"Yes/No: Tab then Space", MB_YESNO, {Do::Tab, Do::Space}, IDNO},
        {"Yes/No: Escape does nothing", MB_YESNO, {Do::Escape, Do::ClickNo}, IDNO},
        {"Yes/No: caption close does nothing", MB_YESNO, {Do::CaptionClose, Do::Escape, Do::Enter}, IDYES},
        {"Yes/No: answer yes", MB_YESNO, {Do::AnswerYes}, IDYES},
        {"Yes/No: answer no", MB_YESNO, {Do::AnswerNo}, IDNO},
        // The keys of the buttons themselves.
        {"OK: Y and N do nothing", MB_OK, {Do::Y, Do::N, Do::StillOpen, Do::ClickOk}, IDOK},
        {"OK: Right then Enter", MB_OK, {Do::Right, Do::Enter}, IDOK},
        {"OK: Left then Enter", MB_OK, {Do::Left, Do::Enter}, IDOK},
        {"OK: Right then Space", MB_OK, {Do::Right, Do::Space}, IDOK},
        {"Yes/No: Y", MB_YESNO, {Do::Y}, IDYES},
        {"Yes/No: N", MB_YESNO, {Do::N}, IDNO},
        {"Yes/No: N in upper case", MB_YESNO, {Do::UpperN}, IDNO},
        {"Yes/No: Y after moving to No", MB_YESNO, {Do::Right, Do::Y}, IDYES},
        {"Yes/No: a letter of neither", MB_YESNO, {Do::Z, Do::ClickNo}, IDNO},
        {"Yes/No: Right then Enter", MB_YESNO, {Do::Right, Do::Enter}, IDNO},
        {"Yes/No: Right twice wraps", MB_YESNO, {Do::Right, Do::Right, Do::Enter}, IDYES},
        {"Yes/No: Left from Yes wraps", MB_YESNO, {Do::Left, Do::Enter}, IDNO},
        {"Yes/No: Right then Left", MB_YESNO, {Do::Right, Do::Left, Do::Enter}, IDYES},
        {"Yes/No: Right then Space", MB_YESNO, {Do::Right, Do::Space}, IDNO},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so that one row running out of steps inside the modal loop is not
        // blamed on the next.
        ran_out_in_modal_ = false;
        for (Do d : c.steps) perform(d);
        EXPECT_EQ(MessageBoxW(main_, u"Really Quit ?", u"[File]-[Quit]", c.type), c.result) << c.name;
        EXPECT_FALSE(ran_out_in_modal_) << c.name;
        EXPECT_EQ(topmost_dialog(), nullptr) << c.name;
        run();  // nothing may be left over
        // The owner is disabled while the box is open and has to be enabled again afterwards, or
        // the main window would stay dead to input.
        EXPECT_TRUE(IsWindowEnabled(main_)) << c.name;
    }
    // One logged box for each row, so no row opened a second box or went unreported.
    EXPECT_EQ(log_.boxes.size(), std::size(cases));
}

TEST_F(BoxTest, TheFocusShowsOnTheFocusedButton) {
    // The focused button carries the dotted focus mark and the default frame,
    // both drawn in the dark ink: it shows more of it than the other.
    auto dark_pixels = [](HWND button) {
        const Surface* s = window_surface(button);
        int n = 0;
        // The comparison adds 1 for a dark pixel and 0 for any other.
        for (uint32_t p : s->pixels) n += p == colors::kDark;
        return n;
    };
    std::vector<std::pair<int, int>> seen;  // (Yes, No) after each step
    // Queues a look at both buttons. Capturing by reference works because the steps run inside the
    // MessageBoxW call below, while these locals are still alive.
    auto look = [&] {
        step([&] {
            HWND box = topmost_dialog();
            seen.emplace_back(dark_pixels(GetDlgItem(box, IDYES)), dark_pixels(GetDlgItem(box, IDNO)));
        });
    };
    look();
    key(VK_RIGHT);
    look();
    key(VK_TAB);
    look();
    // Picks No by name although Tab has put the focus back on Yes, so the result does not depend
    // on where the focus ended.
    answer("no");
    EXPECT_EQ(MessageBoxW(main_, u"New Game ?", u"[File]-[New]", MB_YESNO), IDNO);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_GT(seen[0].first, seen[0].second) << "Yes has the focus at first";
    EXPECT_GT(seen[1].second, seen[1].first) << "Right moved it to No";
    EXPECT_GT(seen[2].first, seen[2].second) << "Tab moved it back to Yes";
}

// Asks for two buttons a Yes/No box lacks and for a name that is no button. Each must return false
// and leave the box open, which the following answer of no relies on.
TEST_F(BoxTest, AnswersThatDoNotExist) {
    std::vector<bool> got;
    step([&] {
        got.push_back(answer_box("cancel"));
        got.push_back(answer_box("ok"));
        got.push_back(answer_box("maybe"));
    });
    answer("no");
    EXPECT_EQ(MessageBoxW(main_, u"New Game ?", u"[File]-[New]", MB_YESNO), IDNO);
    EXPECT_EQ(got, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(answer_box("ok"));  // no box open at all
}

TEST_F(BoxTest, LogsCaptionAndTextAndKeepsTheLines) {
    const char16_t* text = u"Tanrok for CE ver 0.20\n  (SVGA edition)\nthird line";
    std::u16string shown;
    // -1 means that no ink has been found in that line yet.
    int first_ink[3] = {-1, -1, -1};
    step([&] {
        HWND box = topmost_dialog();
        HWND label = GetDlgItem(box, -1);
        ASSERT_NE(label, nullptr);
        WCHAR buffer[128];
        GetWindowTextW(label, buffer, 128);
        shown = buffer;
        // Where the ink of each line starts, in the label's own pixels.
        Surface* s = window_surface(label);
        const int line_height = ui_font(host_).height();
        for (int line = 0; line < 3; ++line) {
            for (int x = 0; x < s->width && first_ink[line] < 0; ++x)
                for (int y = line * line_height; y < (line + 1) * line_height && y < s->height; ++y)
                    if (s->row(y)[x] == colors::kText) {
                        first_ink[line] = x;
                        break;
                    }
        }
    });
    key(VK_RETURN);
    EXPECT_EQ(MessageBoxW(main_, text, u"About Tanrok for CE", MB_OK), IDOK);
    ASSERT_EQ(log_.boxes.size(), 1u);
    EXPECT_EQ(log_.boxes[0].first, u"About Tanrok for CE");
    EXPECT_EQ(log_.boxes[0].second, text);
    EXPECT_EQ(shown, text);
    // The second line starts two blanks further in; the others at the left edge.
    const UiFont font = ui_font(host_);
    EXPECT_LE(first_ink[0], font.measure(u" "));
    // Two blanks lie before the bracket in the text, so the ink cannot start earlier unless
    // leading blanks were dropped.
    EXPECT_GE(first_ink[1], font.measure(u"  "));
    EXPECT_LE(first_ink[2], font.measure(u" "));
}

TEST_F(BoxTest, CentredOnItsOwner) {
    HWND small = CreateWindowExW(0, u"ui test main", u"small", WS_VISIBLE, 100, 80, 300, 200, nullptr, nullptr,
                                 module_instance(), nullptr);
    struct Case {
        HWND owner;
        // Worked out from the owner's rectangle: the small window at (100, 80) sized 300 by 200
        // has its centre at 100 + 150 = 250 and 80 + 100 = 180. With no owner the expected centre
        // is the same as for the main window.
        POINT centre;
    } cases[] = {{main_, {400, 300}}, {small, {250, 180}}, {nullptr, {400, 300}}};
    for (const Case& c : cases) {
        RECT r{};
        // Has to be queued before the Enter key, since the rectangle can be read only while the
        // box is open.
        step([&] { r = window_screen_rect(topmost_dialog()); });
        key(VK_RETURN);
        MessageBoxW(c.owner, u"Game Over.", u"Tanrok", MB_OK);
        // Allows one pixel, because a box of odd size cannot be centred exactly and the halving
        // drops the remainder.
        EXPECT_LE(std::abs((r.left + r.right) / 2 - c.centre.x), 1);
        EXPECT_LE(std::abs((r.top + r.bottom) / 2 - c.centre.y), 1);
    }
    DestroyWindow(small);
}

TEST_F(BoxTest, OwnerPaintsAndTicksButTakesNoPresses) {
    SetTimer(main_, 1, 1000, nullptr);
    run();
    // Drops what arrived during set-up, so the counts below start from here.
    forget_received();
    // Invalidates from within a step, so the paint falls due while the box is open rather than
    // before it.
    step([this] { InvalidateRect(main_, nullptr, TRUE); });
    wait(3000);
    click(20, 560);   // on the owner, away from the box
    click(400, 10);   // on the owner's command bar
    step([this] { EXPECT_EQ(open_popup_of(bar_), nullptr); });
    answer("ok");
    EXPECT_EQ(MessageBoxW(main_, u"Game Over.", u"Tanrok", MB_OK), IDOK);
    int paints = 0, ticks = 0;
    // modal_depth is 1 for messages that arrived inside the box's own loop; paints and ticks
    // outside it do not count.
    for (const Received& r : received_of(WM_PAINT)) paints += r.modal_depth == 1;
    for (const Received& r : received_of(WM_TIMER)) ticks += r.modal_depth == 1;
    EXPECT_GE(paints, 1);
    // A timer of 1000 ms over a wait of 3000 ms gives exactly three ticks.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(count_of(WM_LBUTTONDOWN), 0);
    KillTimer(main_, 1);
}

TEST_F(BoxTest, ShotOfAYesNoBox) {
    std::string file;
    // Moves the focus to No first, so the picture shows the focus mark away from its starting
    // place.
    key(VK_TAB);
    step([&] { file = shot("yes-no-box"); });
    answer("no");
    EXPECT_EQ(MessageBoxW(main_, u"Really Quit ?", u"[File]-[Quit]", MB_YESNO), IDNO);
    EXPECT_FALSE(file.empty());
    std::printf("shot: %s\n", file.c_str());
}

}  // namespace
}  // namespace tanrok::platform::ui::testing
