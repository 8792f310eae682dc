// The message loop's order and its synthesised messages: posted before input
// before paint before timer, merged repaints with a remembered erase flag, one
// pending tick per timer, restarts and kills, and the quit message.
#include <algorithm>

#include "tests/platform_windows/wm_fixture.h"

namespace tanrok::platform::testing {
namespace {

using host::EventType;

// The documented rank of each source; lower is fetched first.
int rank_of(UINT message) {
    switch (message) {
    case WM_USER: return 0;
    case WM_LBUTTONDOWN: return 1;
    case WM_PAINT: return 2;
    case WM_TIMER: return 3;
    // A message from no listed source sorts behind the four known ones.
    default: return 99;
    }
}

// Each flag says whether that source has something pending when the fetching starts.
struct OrderCase {
    bool posted, input, paint, timer;
};

class OrderTest : public WmTest, public ::testing::WithParamInterface<OrderCase> {};

// The full list is compared, so a missing, repeated or extra message fails as surely as a wrong
// order. For example {true, false, true, true} must give WM_USER, WM_PAINT, WM_TIMER and nothing
// else.
TEST_P(OrderTest, SourcesComeInTheDocumentedOrder) {
    const OrderCase c = GetParam();
    // A window created visible still owes its first paint, which serves as the paint source. In
    // the other cases it is created hidden, then shown and drained below.
    HWND w = make_window(c.paint ? WS_VISIBLE : 0, 0, 0, 100, 100);
    ASSERT_NE(w, nullptr);
    if (!c.paint) ShowWindow(w, SW_SHOW), drain();  // shown and validated: no paint pending
    if (c.timer) {
        SetTimer(w, 5, 10, nullptr);
        // Five periods of the 10 ms timer go by, yet a single WM_TIMER is expected, since ticks
        // don't pile up.
        host_.advance_to(host_.now_ms() + 50);
    }
    if (c.input) host_.push_event(mouse(EventType::MouseDown, 10, 10));
    // The sources are made ready in roughly the reverse of the expected order: timer, then input,
    // then the posted message. A loop that merely kept the order of arrival would fail.
    if (c.posted) PostMessageW(w, WM_USER, 1, 2);

    std::vector<MSG> got = drain();
    std::vector<UINT> expected;
    if (c.posted) expected.push_back(WM_USER);
    if (c.input) expected.push_back(WM_LBUTTONDOWN);
    if (c.paint) expected.push_back(WM_PAINT);
    if (c.timer) expected.push_back(WM_TIMER);
    std::sort(expected.begin(), expected.end(), [](UINT a, UINT b) { return rank_of(a) < rank_of(b); });
    std::vector<UINT> messages;
    for (const MSG& m : got) messages.push_back(m.message);
    EXPECT_EQ(messages, expected);
}

INSTANTIATE_TEST_SUITE_P(Sources, OrderTest,
                         ::testing::Values(OrderCase{true, true, true, true}, OrderCase{false, true, true, true},
                                           OrderCase{true, false, true, true}, OrderCase{true, true, false, true},
                                           OrderCase{true, true, true, false}, OrderCase{false, false, true, true},
                                           OrderCase{true, false, false, true}, OrderCase{false, true, false, false}));

TEST_F(WmTest, PostedMessagesKeepTheirOrderAndParameters) {
    HWND w = make_window(0, 0, 0, 10, 10);
    // Each message carries its own values, so a swap or a lost sign shows up: i = 3 posts WM_USER
    // + 3 with 21 and -3.
    for (int i = 0; i < 5; ++i) PostMessageW(w, WM_USER + static_cast<UINT>(i), static_cast<WPARAM>(i * 7), -i);
    std::vector<MSG> got = drain();
    ASSERT_EQ(got.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(got[static_cast<std::size_t>(i)].message, WM_USER + static_cast<UINT>(i));
        EXPECT_EQ(got[static_cast<std::size_t>(i)].wParam, static_cast<WPARAM>(i * 7));
        EXPECT_EQ(got[static_cast<std::size_t>(i)].lParam, -i);
    }
}

TEST_F(WmTest, QuitComesAfterPostedMessagesWithItsCode) {
    HWND w = make_window(0, 0, 0, 10, 10);
    // The quit is requested before the other message is posted and must still be fetched after it.
    PostQuitMessage(42);
    PostMessageW(w, WM_USER, 0, 0);
    MSG m;
    ASSERT_EQ(GetMessageW(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    // Zero is the return value for WM_QUIT, yet the record is filled in, and wParam carries the
    // exit code.
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 42u);
}

TEST_F(WmTest, FetchFailsWithoutARecordOrWithADeadWindowFilter) {
    HWND w = make_window(0, 0, 0, 10, 10);
    DestroyWindow(w);
    MSG m;
    EXPECT_EQ(GetMessageW(nullptr, nullptr, 0, 0), -1);
    // An error gives -1, which is neither a message nor a quit. That is why the loops in these
    // tests compare with 1 and don't just test for non-zero.
    EXPECT_EQ(GetMessageW(&m, w, 0, 0), -1);
}

struct PaintCase {
    const char* name;
    std::vector<std::pair<RECT, BOOL>> requests;  // null rectangle written as {0,0,0,0}
};

class PaintMergeTest : public WmTest, public ::testing::WithParamInterface<PaintCase> {};

// The test works out the expected result itself: the bounding box of the requests, each clipped to
// the 100 by 80 window, and an erase if at least one request asked for it. "three pieces" thus
// gives (5, 2)-(60, 70).
TEST_P(PaintMergeTest, RequestsMergeIntoOnePaintAndEraseIsKept) {
    HWND w = make_window(0, 0, 0, 100, 80);
    ShowWindow(w, SW_SHOW);
    drain();  // the first paint of a shown window
    log_storage_.clear();
    // An inside-out rectangle, so that the first request's edges win every min and max and replace
    // it.
    RECT expected{1000, 1000, -1000, -1000};
    bool erase = false;
    for (const auto& [rect, flag] : GetParam().requests) {
        const bool whole = rect.right == 0 && rect.bottom == 0;
        InvalidateRect(w, whole ? nullptr : &rect, flag);
        const RECT r = whole ? RECT{0, 0, 100, 80} : rect;
        // For "past the edges" the pieces clip to (0, 0)-(10, 10) and (90, 70)-(100, 80), so their
        // bounding box is the whole window.
        expected = RECT{std::min(expected.left, std::max<LONG>(r.left, 0)), std::min(expected.top, std::max<LONG>(r.top, 0)),
                        std::max(expected.right, std::min<LONG>(r.right, 100)),
                        std::max(expected.bottom, std::min<LONG>(r.bottom, 80))};
        erase = erase || flag;
    }
    RECT painted{};
    bool erase_seen = false;
    int paints = 0;
    answer_ = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0x7EADBEEF; };
    // Once no message is left the loop goes idle, and the quit posted here ends it without moving
    // the clock.
    host_.set_idle_handler([](host::headless::HeadlessHost&, uint64_t) { PostQuitMessage(0); });
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) == 1) {
        ASSERT_EQ(m.message, static_cast<UINT>(WM_PAINT));
        ++paints;
        // Cleared right before BeginPaint, so that a WM_ERASEBKGND counted below was sent from
        // within that call.
        log_storage_.clear();
        PAINTSTRUCT ps;
        // The message is not dispatched, so this call has to validate the window. Without it
        // WM_PAINT would stay pending and be fetched again.
        BeginPaint(m.hwnd, &ps);
        erase_seen = count_of(w, WM_ERASEBKGND) > 0;
        painted = ps.rcPaint;
        EXPECT_FALSE(ps.fErase);  // the class brush erased it
        EndPaint(m.hwnd, &ps);
    }
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(erase_seen, erase);
    EXPECT_EQ(painted.left, expected.left);
    EXPECT_EQ(painted.top, expected.top);
    EXPECT_EQ(painted.right, expected.right);
    EXPECT_EQ(painted.bottom, expected.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, PaintMergeTest,
    ::testing::Values(PaintCase{"one", {{RECT{0, 0, 0, 0}, FALSE}}},
                      PaintCase{"erase then none", {{RECT{0, 0, 0, 0}, TRUE}, {RECT{0, 0, 0, 0}, FALSE}}},
                      PaintCase{"none then erase", {{RECT{5, 5, 10, 10}, FALSE}, {RECT{20, 30, 40, 50}, TRUE}}},
                      PaintCase{"three pieces", {{RECT{5, 5, 10, 10}, FALSE}, {RECT{50, 2, 60, 8}, FALSE}, {RECT{7, 60, 9, 70}, FALSE}}},
                      PaintCase{"past the edges", {{RECT{-20, -20, 10, 10}, FALSE}, {RECT{90, 70, 200, 200}, TRUE}}},
                      PaintCase{"many", std::vector<std::pair<RECT, BOOL>>(50, {RECT{1, 2, 3, 4}, FALSE})}),
    [](const ::testing::TestParamInfo<PaintCase>& info) {
        // Test names may hold only letters, digits and underscores, so the spaces of the case
        // names are replaced.
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

// Fetching WM_PAINT leaves the erase request standing; BeginPaint is what uses it up. The first
// BeginPaint therefore erases although the latest request didn't ask for it, and the second one
// doesn't.
TEST_F(WmTest, EraseFlagWaitsForBeginPaintNotForThePaintMessage) {
    HWND w = make_window(0, 0, 0, 50, 50);
    ShowWindow(w, SW_SHOW);
    drain();
    InvalidateRect(w, nullptr, TRUE);
    MSG m;
    host_.set_idle_handler([](host::headless::HeadlessHost&, uint64_t) { PostQuitMessage(0); });
    ASSERT_EQ(GetMessageW(&m, nullptr, 0, 0), 1);
    ASSERT_EQ(m.message, static_cast<UINT>(WM_PAINT));
    // More requests before BeginPaint, without erase: the erase asked earlier stays.
    InvalidateRect(w, nullptr, FALSE);
    log_storage_.clear();
    PAINTSTRUCT ps;
    BeginPaint(w, &ps);
    EndPaint(w, &ps);
    EXPECT_EQ(count_of(w, WM_ERASEBKGND), 1);
    // After BeginPaint the flag is gone.
    InvalidateRect(w, nullptr, FALSE);
    log_storage_.clear();
    BeginPaint(w, &ps);
    EndPaint(w, &ps);
    EXPECT_EQ(count_of(w, WM_ERASEBKGND), 0);
}

TEST_F(WmTest, UpdateWindowPaintsAtOnceOnlyWhenInvalid) {
    HWND w = make_window(WS_VISIBLE, 0, 0, 40, 40);
    EXPECT_EQ(count_of(w, WM_PAINT), 0);
    UpdateWindow(w);
    EXPECT_EQ(count_of(w, WM_PAINT), 1);  // sent inside the call, validated by DefWindowProcW
    UpdateWindow(w);
    EXPECT_EQ(count_of(w, WM_PAINT), 1);
    // The paint was sent straight to the window procedure and validated there, so no WM_PAINT is
    // left to fetch.
    EXPECT_TRUE(drain().empty());
}

// Ticks of a 1000 ms timer over 0..3500 ms when something happens at 1000 ms,
// while the tick due then has not been fetched yet.
struct TimerCase {
    const char* name;
    int action;  // 0 nothing, 1 SetTimer again, 2 KillTimer, 3 SetTimer with 300 ms
    // Clock times in ms at which WM_TIMER must be seen.
    std::vector<uint64_t> ticks;
};

class TimerActionTest : public WmTest, public ::testing::WithParamInterface<TimerCase> {};

// Setting or killing a timer also discards a tick that is due but not fetched. Left alone, the
// tick due at 1000 still arrives.
TEST_P(TimerActionTest, DueTickIsDroppedOrKept) {
    HWND w = make_window(0, 0, 0, 10, 10);
    ASSERT_NE(SetTimer(w, 1, 1000, nullptr), 0u);
    host_.advance_to(1000);  // the tick is due; nobody fetched it
    switch (GetParam().action) {
    // The new period starts at the current time, 1000, so the next tick comes at 2000 and the one
    // due now is lost.
    case 1: SetTimer(w, 1, 1000, nullptr); break;
    case 2: EXPECT_TRUE(KillTimer(w, 1)); break;
    // The shorter period also counts from 1000: ticks at 1300, 1600 and so on to 3400, as 3700
    // lies past the end of the run.
    case 3: SetTimer(w, 1, 300, nullptr); break;
    default: break;
    }
    run_until(3500);
    std::vector<uint64_t> ticks;
    for (const Seen& s : seen_of(WM_TIMER)) {
        EXPECT_EQ(s.wparam, 1u);
        ticks.push_back(s.time);
    }
    EXPECT_EQ(ticks, GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(Actions, TimerActionTest,
                         ::testing::Values(TimerCase{"left_alone", 0, {1000, 2000, 3000}},
                                           TimerCase{"restarted", 1, {2000, 3000}},
                                           TimerCase{"killed", 2, {}},
                                           TimerCase{"restarted_faster", 3, {1300, 1600, 1900, 2200, 2500, 2800, 3100, 3400}}),
                         [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

TEST_F(WmTest, ALateTimerGivesOneTickNotABacklog) {
    HWND w = make_window(0, 0, 0, 10, 10);
    SetTimer(w, 1, 100, nullptr);
    // The late tick is fetched at 1050 and the next period counts from there. The second tick is
    // due at 1150, not at 1100 as the original rhythm would have it, hence the checks at 1149 and
    // 1151.
    host_.advance_to(1050);  // ten periods pass while the program is busy
    std::vector<MSG> got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_TIMER));
    // The next one is a whole period later.
    run_until(1149);
    EXPECT_TRUE(seen_of(WM_TIMER).empty());
    run_until(1151);
    EXPECT_EQ(seen_of(WM_TIMER).size(), 1u);
}

TEST_F(WmTest, KillTimerStopsEveryLaterTickAndDestroyKillsToo) {
    HWND a = make_window(0, 0, 0, 10, 10);
    HWND b = make_window(0, 0, 0, 10, 10);
    SetTimer(a, 1, 250, nullptr);
    SetTimer(b, 1, 250, nullptr);
    // Ticks fall at 250 and 500, two for each window; the next would be due at 750.
    run_until(600);
    EXPECT_EQ(count_of(a, WM_TIMER), 2);
    EXPECT_EQ(count_of(b, WM_TIMER), 2);
    KillTimer(a, 1);
    // The timer is already gone, so a second kill reports failure.
    EXPECT_FALSE(KillTimer(a, 1));
    // Window b's timer is not killed by hand; destroying its window has to stop it.
    DestroyWindow(b);
    log_storage_.clear();
    run_until(3000);
    EXPECT_TRUE(seen_of(WM_TIMER).empty());
}

TEST_F(WmTest, WaitsBlockUntilTheNextTimerAndPresentFirst) {
    HWND w = make_window(WS_VISIBLE, 0, 0, 40, 40);
    SetTimer(w, 1, 700, nullptr);
    std::vector<uint64_t> deadlines;
    std::vector<int> presents;
    // The handler runs when the loop has nothing to fetch, and receives the time of the next
    // timer. It notes the present count before moving the clock, so a first entry of 1 shows that
    // the screen was presented before the wait.
    host_.set_idle_handler([&](host::headless::HeadlessHost& h, uint64_t deadline) {
        deadlines.push_back(deadline);
        presents.push_back(h.present_count());
        // At the third wait the deadline is 2100, which is noted and then ends the loop instead of
        // being waited for.
        if (deadline > 2000) PostQuitMessage(0);
        else h.advance_to(deadline);
    });
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) == 1) DispatchMessageW(&m);
    EXPECT_EQ(deadlines, (std::vector<uint64_t>{700, 1400, 2100}));
    // The first paint changed the screen: presented once, not again for ticks.
    EXPECT_EQ(presents, (std::vector<int>{1, 1, 1}));
}

}  // namespace
}  // namespace tanrok::platform::testing
