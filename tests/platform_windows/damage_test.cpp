// What reaches the host: each present names the screen rectangles that changed
// since the last one, and the headless host copies only those. A change that the
// window manager failed to note would leave stale pixels in the host's frame, so
// every case compares that frame with a composition of the whole screen.
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "tests/platform_windows/wm_fixture.h"

namespace tanrok::platform::testing {
namespace {

void fill_surface(HWND w, uint32_t colour) {
    Surface* s = window_surface(w);
    ASSERT_NE(s, nullptr);
    std::fill(s->pixels.begin(), s->pixels.end(), colour);
    window_surface_changed(w);
}

HBRUSH stock_brush(int which) { return static_cast<HBRUSH>(GetStockObject(which)); }

class DamageTest : public WmTest {
protected:
    // A full-screen main window, a child on it and a pop-up over both, each in
    // its own colour, presented once.
    void SetUp() override {
        WmTest::SetUp();
        main_ = make_window(WS_VISIBLE, 0, 0, CW_USEDEFAULT, CW_USEDEFAULT);
        child_ = make_window(WS_CHILD | WS_VISIBLE, 10, 20, 60, 40, main_, 1);
        popup_ = make_window(WS_POPUP | WS_VISIBLE, 100, 80, 50, 30, main_);
        pump();
        fill_surface(main_, 0x111111);
        fill_surface(child_, 0x222222);
        fill_surface(popup_, 0x333333);
        present_if_changed();
    }

    // The host's frame beside the whole screen composed anew.
    void expect_frame_is_whole_composition(const std::string& what) {
        const std::vector<uint32_t> incremental = host_.frame();
        attach_host(&host_);  // everything counts as changed again
        present_if_changed();
        ASSERT_EQ(incremental.size(), host_.frame().size());
        const auto mismatch = std::mismatch(incremental.begin(), incremental.end(), host_.frame().begin());
        if (mismatch.first != incremental.end()) {
            const auto at = mismatch.first - incremental.begin();
            ADD_FAILURE() << what << ": the host shows a stale pixel at (" << at % 320 << ", " << at / 320 << ")";
        }
    }

    // The rectangles of the last present, as text for comparison.
    std::string last_changed() const {
        std::string out;
        for (int i = 0; i < host_.changed_count(); ++i) {
            const host::Rect& r = host_.changed(i);
            out += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) +
                   "," + std::to_string(r.bottom) + ") ";
        }
        return out;
    }

    HWND main_ = nullptr;
    HWND child_ = nullptr;
    HWND popup_ = nullptr;
};

struct Change {
    const char* what;
    std::function<void(HWND main, HWND child, HWND popup)> make;
};

const Change kChanges[] = {
    {"a fill through a window context",
     [](HWND, HWND child, HWND) {
         HDC dc = GetDC(child);
         RECT r{5, 5, 30, 25};
         FillRect(dc, &r, stock_brush(WHITE_BRUSH));
         ReleaseDC(child, dc);
     }},
    {"a transfer from a memory context, partly outside the window",
     [](HWND, HWND child, HWND) {
         HDC dc = GetDC(child);
         HDC memory = CreateCompatibleDC(dc);
         HBITMAP bitmap = CreateCompatibleBitmap(dc, 40, 40);
         HGDIOBJ old = SelectObject(memory, bitmap);
         RECT all{0, 0, 40, 40};
         FillRect(memory, &all, stock_brush(WHITE_BRUSH));
         BitBlt(dc, 40, 30, 40, 40, memory, 0, 0, SRCCOPY);
         SelectObject(memory, old);
         DeleteObject(bitmap);
         DeleteDC(memory);
         ReleaseDC(child, dc);
     }},
    {"a pop-up moved away", [](HWND, HWND, HWND popup) { MoveWindow(popup, 200, 150, 50, 30, TRUE); }},
    {"a pop-up resized", [](HWND, HWND, HWND popup) { MoveWindow(popup, 100, 80, 20, 10, TRUE); }},
    {"a pop-up hidden", [](HWND, HWND, HWND popup) { ShowWindow(popup, SW_HIDE); }},
    {"a pop-up destroyed", [](HWND, HWND, HWND popup) { DestroyWindow(popup); }},
    {"a child moved under the pop-up", [](HWND, HWND child, HWND) { MoveWindow(child, 90, 70, 60, 40, TRUE); }},
    {"a child destroyed", [](HWND, HWND child, HWND) { DestroyWindow(child); }},
    {"the main window raised over its pop-up", [](HWND main, HWND, HWND) { bring_to_top(main); }},
    {"a child's surface drawn directly",
     [](HWND, HWND child, HWND) {
         Surface* s = window_surface(child);
         s->row(3)[4] = 0xABCDEF;
         window_area_changed(child, RECT{4, 3, 5, 4});
     }},
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.what; }

class DamageChangeTest : public DamageTest, public ::testing::WithParamInterface<Change> {};

TEST_P(DamageChangeTest, TheChangeReachesTheHost) {
    GetParam().make(main_, child_, popup_);
    pump();
    present_if_changed();
    expect_frame_is_whole_composition(GetParam().what);
}

INSTANTIATE_TEST_SUITE_P(Changes, DamageChangeTest, ::testing::ValuesIn(kChanges));

TEST_F(DamageTest, APresentNamesOnlyWhatWasDrawn) {
    // In the child at (10, 20): its pixels (5, 6)-(25, 16) are the screen's
    // (15, 26)-(35, 36).
    HDC dc = GetDC(child_);
    RECT r{5, 6, 25, 16};
    FillRect(dc, &r, stock_brush(WHITE_BRUSH));
    ReleaseDC(child_, dc);
    const int presents = host_.present_count();
    present_if_changed();
    EXPECT_EQ(host_.present_count(), presents + 1);
    EXPECT_EQ(last_changed(), "(15,26)-(35,36) ");
    EXPECT_EQ(host_.frame()[30 * 320 + 20], 0xFFFFFFu);

    // A drawing that reaches past the child is cut to it: the child ends at
    // (70, 60) on the screen.
    dc = GetDC(child_);
    r = RECT{50, 30, 200, 200};
    FillRect(dc, &r, stock_brush(WHITE_BRUSH));
    ReleaseDC(child_, dc);
    present_if_changed();
    EXPECT_EQ(last_changed(), "(60,50)-(70,60) ");

    // Two drawings inside one changed area make one rectangle, two apart make two.
    dc = GetDC(main_);
    RECT big{200, 10, 260, 50};
    RECT inside{210, 20, 220, 30};
    RECT apart{5, 200, 15, 210};
    FillRect(dc, &inside, stock_brush(BLACK_BRUSH));
    FillRect(dc, &big, stock_brush(WHITE_BRUSH));
    FillRect(dc, &apart, stock_brush(WHITE_BRUSH));
    ReleaseDC(main_, dc);
    present_if_changed();
    EXPECT_EQ(last_changed(), "(200,10)-(260,50) (5,200)-(15,210) ");
    expect_frame_is_whole_composition("the drawings above");
}

// A copy of the whole main window from a back buffer that holds its pixels with
// some of them changed, as a paint that composes everything and copies it all.
struct BackBufferEdit {
    const char* what;
    std::function<void(Surface& back)> edit;
    std::string presented;  // the rectangles of the present that follows, "" for no present
};

void fill_block(Surface& s, int left, int top, int width, int height, uint32_t colour) {
    for (int y = top; y < top + height; ++y) std::fill_n(s.row(y) + left, width, colour);
}

const BackBufferEdit kBackBufferEdits[] = {
    {"nothing changed", [](Surface&) {}, ""},
    {"one pixel", [](Surface& s) { s.row(150)[200] = 0xABCDEF; }, "(200,150)-(201,151) "},
    // A tile of 34 x 44 over three bands of rows, all of the same columns.
    {"one tile", [](Surface& s) { fill_block(s, 170, 130, 34, 44, 0x00FF00); }, "(170,130)-(204,174) "},
    // Two of four clock digits side by side, each 36 x 39; the two to their left
    // are drawn again as they were.
    {"the clock's last two digits",
     [](Surface& s) {
         fill_block(s, 170, 190, 72, 39, 0x111111);
         fill_block(s, 242, 190, 36, 39, 0x0000FF);
         fill_block(s, 278, 190, 36, 39, 0xFF0000);
     },
     "(242,190)-(314,229) "},
    // Two tiles in one band of rows but far apart: one rectangle across both rows' spans.
    {"two tiles side by side",
     [](Surface& s) {
         fill_block(s, 160, 200, 10, 12, 0x00FF00);
         fill_block(s, 300, 200, 10, 12, 0x00FF00);
     },
     "(160,200)-(310,212) "},
    {"every pixel", [](Surface& s) { std::fill(s.pixels.begin(), s.pixels.end(), 0x445566u); }, "(0,0)-(320,240) "},
};

void PrintTo(const BackBufferEdit& edit, std::ostream* out) { *out << edit.what; }

class BackBufferCopyTest : public DamageTest, public ::testing::WithParamInterface<BackBufferEdit> {};

TEST_P(BackBufferCopyTest, PresentsOnlyThePixelsTheCopyChanged) {
    const Surface* shown = window_surface(main_);
    ASSERT_NE(shown, nullptr);
    Surface copy = *shown;
    GetParam().edit(copy);
    HBITMAP back = create_bitmap(std::move(copy));
    ASSERT_NE(back, nullptr);
    HDC dc = GetDC(main_);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, back);
    const int presents = host_.present_count();
    EXPECT_TRUE(BitBlt(dc, 0, 0, 320, 240, memory, 0, 0, SRCCOPY));
    SelectObject(memory, old);
    DeleteObject(back);
    DeleteDC(memory);
    ReleaseDC(main_, dc);
    present_if_changed();
    if (GetParam().presented.empty()) {
        EXPECT_EQ(host_.present_count(), presents) << last_changed();
    } else {
        EXPECT_EQ(host_.present_count(), presents + 1);
        EXPECT_EQ(last_changed(), GetParam().presented);
    }
    expect_frame_is_whole_composition(GetParam().what);
}

INSTANTIATE_TEST_SUITE_P(Edits, BackBufferCopyTest, ::testing::ValuesIn(kBackBufferEdits));

TEST_F(DamageTest, ACopyThatChangesPartsOfBandsPresentsEachBandsSpan) {
    // Within a window context the copy's damage is per band of 16 rows: a
    // diagonal line from (160, 100) gives one rectangle per band it crosses.
    const Surface* shown = window_surface(main_);
    ASSERT_NE(shown, nullptr);
    Surface copy = *shown;
    for (int i = 0; i < 40; ++i) copy.row(100 + i)[160 + i] = 0xFFFFFF;
    HBITMAP back = create_bitmap(std::move(copy));
    ASSERT_NE(back, nullptr);
    HDC dc = GetDC(main_);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, back);
    BitBlt(dc, 0, 0, 320, 240, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(back);
    DeleteDC(memory);
    ReleaseDC(main_, dc);
    present_if_changed();
    // Bands 96-111, 112-127, 128-143.
    EXPECT_EQ(last_changed(), "(160,100)-(172,112) (172,112)-(188,128) (188,128)-(200,140) ");
    expect_frame_is_whole_composition("a diagonal line");
}

TEST_F(DamageTest, ManyScatteredDrawingsStillReachTheHost) {
    // More separate rectangles than the list holds: they merge, and nothing is lost.
    HDC dc = GetDC(main_);
    for (int i = 0; i < 100; ++i) {
        RECT r{(i * 37) % 300, (i * 53) % 220, (i * 37) % 300 + 3, (i * 53) % 220 + 3};
        FillRect(dc, &r, stock_brush(i % 2 ? WHITE_BRUSH : BLACK_BRUSH));
    }
    ReleaseDC(main_, dc);
    present_if_changed();
    EXPECT_GE(host_.changed_count(), 1);
    EXPECT_LT(host_.changed_count(), 100);
    expect_frame_is_whole_composition("a hundred scattered fills");
}

TEST_F(DamageTest, AScreenTheHostLostIsPresentedWhole) {
    // A small drawing presented alone, then the host loses what it showed.
    HDC dc = GetDC(child_);
    RECT r{5, 6, 25, 16};
    FillRect(dc, &r, stock_brush(WHITE_BRUSH));
    ReleaseDC(child_, dc);
    present_if_changed();
    ASSERT_EQ(last_changed(), "(15,26)-(35,36) ");
    const int presents = host_.present_count();
    const std::size_t messages = log_storage_.size();
    host::Event lost;
    lost.type = host::EventType::ScreenLost;
    ASSERT_TRUE(host_.push_event(lost));
    pump();
    EXPECT_EQ(host_.present_count(), presents + 1);
    EXPECT_EQ(last_changed(), "(0,0)-(320,240) ");
    EXPECT_EQ(log_storage_.size(), messages) << "the event is the host's own, not a window's";
}

TEST_F(DamageTest, DrawingInAHiddenWindowPresentsNothing) {
    ShowWindow(popup_, SW_HIDE);
    present_if_changed();
    const int presents = host_.present_count();
    HDC dc = GetDC(popup_);
    RECT r{0, 0, 10, 10};
    FillRect(dc, &r, stock_brush(WHITE_BRUSH));
    ReleaseDC(popup_, dc);
    present_if_changed();
    EXPECT_EQ(host_.present_count(), presents);
}

}  // namespace
}  // namespace tanrok::platform::testing
