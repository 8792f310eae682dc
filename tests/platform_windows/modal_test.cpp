// The modal loop: the owner's input dropped while its paints and ticks are
// served, a quit retrieved inside, the host's close request held until the last
// modal loop has ended, and the program's ending, which ends every loop.
#include <functional>
#include <list>

#include "tests/platform_windows/wm_fixture.h"

namespace tanrok::platform::testing {
namespace {

using host::EventType;

class ModalTest : public WmTest {
protected:
    // Steps run one per wait of the loop, the clock advancing 100 ms at each.
    // A step may install the next script (a nested loop's); every script is kept
    // alive, so a step never outlives itself.
    void script(std::vector<std::function<void()>> steps) {
        scripts_.push_back(std::move(steps));
        auto* current = &scripts_.back();
        next_ = 0;
        host_.set_idle_handler([this, current](host::headless::HeadlessHost& h, uint64_t deadline) {
            const uint64_t target = h.now_ms() + 100;
            if (deadline < target) {
                h.advance_to(deadline);
                return;
            }
            h.advance_to(target);
            if (next_ < current->size()) (*current)[next_++]();
        });
    }
    // Ends a loop as a box's own procedure would, from inside a message.
    static void end(bool& ended) {
        ended = true;
        PostMessageW(nullptr, WM_NULL, 0, 0);
    }
    std::list<std::vector<std::function<void()>>> scripts_;
    std::size_t next_ = 0;
};

TEST_F(ModalTest, OwnerPaintsAndTicksButItsPressesAreDropped) {
    HWND main = make_window(WS_VISIBLE, 0, 0, 200, 200);
    HWND box = make_window(WS_POPUP | WS_VISIBLE, 50, 50, 60, 40, main);
    drain();
    SetTimer(main, 1, 250, nullptr);
    log_storage_.clear();
    bool ended = false;
    script({
        [&] { InvalidateRect(main, nullptr, FALSE); },
        [&] { host_.push_event(mouse(EventType::MouseDown, 10, 10)); },   // on the owner
        [&] { host_.push_event(mouse(EventType::MouseDown, 60, 60)); },   // on the box
        [&] { end(ended); },
    });
    EXPECT_EQ(run_modal_loop(box, ended), ModalEnd::Ended);
    EXPECT_GE(count_of(main, WM_PAINT), 1);
    EXPECT_GE(count_of(main, WM_TIMER), 1);
    EXPECT_EQ(count_of(main, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(count_of(box, WM_LBUTTONDOWN), 1);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(open_boxes(), 0);
    // With the box gone, presses reach the owner again.
    DestroyWindow(box);
    log_storage_.clear();
    host_.push_event(mouse(EventType::MouseDown, 10, 10));
    KillTimer(main, 1);
    pump();
    EXPECT_EQ(count_of(main, WM_LBUTTONDOWN), 1);
}

TEST_F(ModalTest, QuitInsideEndsTheBoxAndReachesTheOuterLoop) {
    HWND main = make_window(WS_VISIBLE, 0, 0, 200, 200);
    HWND outer = make_window(WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, main);
    HWND inner = make_window(WS_POPUP | WS_VISIBLE, 20, 20, 50, 50, outer);
    bool never = false;
    ModalEnd inner_end = ModalEnd::Ended;
    script({
        [&] {
            script({[&] { PostQuitMessage(3); }});
            inner_end = run_modal_loop(inner, never);
        },
    });
    EXPECT_EQ(run_modal_loop(outer, never), ModalEnd::Quit);
    EXPECT_EQ(inner_end, ModalEnd::Quit);
    MSG m;
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(IsWindowEnabled(outer));
}

TEST_F(ModalTest, CloseRequestWaitsForTheLastModalLoop) {
    HWND main = make_window(WS_VISIBLE, 0, 0, 200, 200);
    HWND outer = make_window(WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, main);
    HWND inner = make_window(WS_POPUP | WS_VISIBLE, 20, 20, 50, 50, outer);
    bool outer_ended = false;
    bool inner_ended = false;
    int closes_after_inner = -1;
    host::Event close;
    close.type = EventType::Close;
    script({
        [&] {
            script({[&] { host_.push_event(close); }, [&] { end(inner_ended); }});
            run_modal_loop(inner, inner_ended);
            script({[&] {
                closes_after_inner = count_of(main, WM_CLOSE);
                end(outer_ended);
            }});
        },
    });
    run_modal_loop(outer, outer_ended);
    EXPECT_EQ(closes_after_inner, 0);
    EXPECT_EQ(count_of(main, WM_CLOSE), 0);
    EXPECT_TRUE(IsWindow(main));
    DestroyWindow(outer);
    pump();
    EXPECT_EQ(count_of(main, WM_CLOSE), 1);
    EXPECT_FALSE(IsWindow(main));
}

// The program told to end while two boxes are open, one inside the other: the
// inner loop wakes, its ender ends it, the outer one ends the same way as soon as
// it runs again, a loop started afterwards takes no message at all, and the main
// window is closed only once no modal loop is open.
TEST_F(ModalTest, EndingEndsEveryLoopThenClosesTheMainWindowOnce) {
    HWND main = make_window(WS_VISIBLE, 0, 0, 200, 200);
    HWND outer = make_window(WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, main);
    HWND inner = make_window(WS_POPUP | WS_VISIBLE, 20, 20, 50, 50, outer);
    HWND later = make_window(WS_POPUP | WS_VISIBLE, 30, 30, 20, 20, main);
    struct Box {
        bool ended = false;
        int ends = 0;
    } outer_box, inner_box, later_box;
    const ModalEnder ender = [](void* c) {
        auto* box = static_cast<Box*>(c);
        ++box->ends;
        box->ended = true;
    };
    host::Event end_event;
    end_event.type = EventType::End;
    ModalEnd inner_result = ModalEnd::Quit;
    ModalEnd later_result = ModalEnd::Quit;
    int closes_inside = -1;
    int timers_in_later = -1;
    script({
        [&] {
            script({[&] { host_.push_event(end_event); }});
            inner_result = run_modal_loop(inner, inner_box.ended, nullptr, &inner_box, ender);
            closes_inside = count_of(main, WM_CLOSE);
            // A box opened on the way out, with a tick due: it ends before any message.
            SetTimer(main, 1, 1, nullptr);
            host_.advance_to(host_.now_ms() + 10);
            const int before = count_of(main, WM_TIMER);
            later_result = run_modal_loop(later, later_box.ended, nullptr, &later_box, ender);
            timers_in_later = count_of(main, WM_TIMER) - before;
            KillTimer(main, 1);
        },
    });
    EXPECT_EQ(run_modal_loop(outer, outer_box.ended, nullptr, &outer_box, ender), ModalEnd::Ended);
    EXPECT_TRUE(ending());
    EXPECT_EQ(inner_result, ModalEnd::Ended);
    EXPECT_EQ(later_result, ModalEnd::Ended);
    EXPECT_EQ((std::vector<int>{inner_box.ends, later_box.ends, outer_box.ends}), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(closes_inside, 0);
    EXPECT_EQ(timers_in_later, 0);
    EXPECT_TRUE(IsWindowEnabled(main));
    pump();
    EXPECT_EQ(count_of(main, WM_CLOSE), 1);
    EXPECT_FALSE(IsWindow(main));
}

// A modal window whose ender leaves it open still lets its loop go.
TEST_F(ModalTest, EndingLeavesALoopWhoseEnderDoesNotEndIt) {
    HWND main = make_window(WS_VISIBLE, 0, 0, 200, 200);
    HWND box = make_window(WS_POPUP | WS_VISIBLE, 50, 50, 60, 40, main);
    begin_ending();
    bool never = false;
    EXPECT_EQ(run_modal_loop(box, never, nullptr, nullptr, [](void*) {}), ModalEnd::Ending);
    EXPECT_EQ(run_modal_loop(box, never), ModalEnd::Ending);
    EXPECT_EQ(open_boxes(), 0);
}

TEST_F(ModalTest, FilterSeesMessagesBeforeDispatch) {
    HWND main = make_window(WS_VISIBLE, 0, 0, 200, 200);
    HWND box = make_window(WS_POPUP | WS_VISIBLE, 50, 50, 60, 40, main);
    SetFocus(box);
    drain();
    log_storage_.clear();
    bool ended = false;
    host::Event escape;
    escape.type = EventType::KeyDown;
    escape.key = VK_ESCAPE;
    script({[&] { host_.push_event(escape); }});
    struct Context {
        bool* ended;
        int filtered;
    } context{&ended, 0};
    run_modal_loop(box, ended, [](void* c, MSG& m) {
        auto* ctx = static_cast<Context*>(c);
        if (m.message != WM_KEYDOWN || m.wParam != VK_ESCAPE) return false;
        ++ctx->filtered;
        *ctx->ended = true;
        return true;
    }, &context);
    EXPECT_EQ(context.filtered, 1);
    EXPECT_EQ(count_of(box, WM_KEYDOWN), 0);
}

}  // namespace
}  // namespace tanrok::platform::testing
