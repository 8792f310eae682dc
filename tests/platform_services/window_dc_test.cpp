// Contexts on windows: drawing reaches the window's surface and the next screen
// image, the rules of ReleaseDC and DeleteDC, a context outliving its window, and
// GetDC/ReleaseDC in a steady state that allocates nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/core/testing.h"
#include "platform/host/headless/headless_host.h"
#include "tests/platform_services/alloc_counter.h"

namespace tp = tanrok::platform;

namespace {

// Gives each test a visible 50 × 40 popup at (10, 20) on the screen. The host is a member, so it
// still exists when TearDown resets the platform.
class WindowDc : public testing::Test {
protected:
    void SetUp() override {
        tp::reset_platform();
        tp::attach_host(&host);
        WNDCLASSW wc{};
        // The class is registered anew for each test; the assertion below relies on reset_platform
        // having dropped the one of the test before.
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"WindowDcTest";
        ASSERT_NE(RegisterClassW(&wc), 0);
        window = CreateWindowExW(0, u"WindowDcTest", u"", WS_POPUP | WS_VISIBLE, 10, 20, 50, 40, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Brings the new window to the screen now, so that the present counts taken in a test
        // change through its own drawing.
        tp::present_if_changed();
    }
    void TearDown() override { tp::reset_platform(); }

    tanrok::host::headless::HeadlessHost host;
    HWND window = nullptr;
};

TEST_F(WindowDc, DrawingReachesTheWindowAndTheNextScreenImage) {
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(memory, 8, 8);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Fills the 8 × 8 bitmap directly, so the source colour does not depend on any drawing call.
    tp::bitmap_surface(bitmap)->pixels.assign(64, 0x00AA5500);

    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(tp::dc_surface(dc), tp::window_surface(window));
    const int presents = host.present_count();
    ASSERT_TRUE(BitBlt(dc, 2, 3, 8, 8, memory, 0, 0, SRCCOPY));
    // The window's surface has the pixel at (2, 3), the corner of the copy, before anything is
    // presented.
    EXPECT_EQ(tp::window_surface(window)->row(3)[2], 0x00AA5500u);
    tp::present_if_changed();
    EXPECT_EQ(host.present_count(), presents + 1);
    // The client origin sits at the window's position on the screen.
    EXPECT_EQ(tp::screen_image().row(20 + 3)[10 + 2], 0x00AA5500u);

    // The rectangle covers the client origin, which the copy at (2, 3) left alone; on the screen
    // that is (10, 20).
    const RECT r{0, 0, 5, 5};
    ASSERT_NE(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    tp::present_if_changed();
    EXPECT_EQ(host.present_count(), presents + 2);
    EXPECT_EQ(tp::screen_image().row(20)[10], 0u);

    EXPECT_EQ(ReleaseDC(window, dc), 1);
    // The bitmap must be out of the context before it is deleted, so the old one is selected back
    // first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

TEST_F(WindowDc, ReleaseAndDeleteFollowTheirRules) {
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    HDC memory = CreateCompatibleDC(dc);
    ASSERT_NE(memory, nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr);  // a window context holds no bitmap
    EXPECT_FALSE(DeleteDC(dc));                     // it is released, not deleted
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0);           // by its own window
    // A memory context did not come from GetDC, so there is nothing to release.
    EXPECT_EQ(ReleaseDC(window, memory), 0);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    // The first release ended the context; a second one with the same handle reports 0.
    EXPECT_EQ(ReleaseDC(window, dc), 0);
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(uintptr_t{0x7777})), nullptr);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

TEST_F(WindowDc, AContextOutlivingItsWindowDrawsNothing) {
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(memory, 8, 8);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HDC dc = GetDC(window);
    // The window goes while its context is still held. The context loses its surface, yet drawing
    // to it and copying from it still report success, and the release below still returns 1 with
    // the dead window's handle.
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_EQ(tp::dc_surface(dc), nullptr);
    EXPECT_TRUE(BitBlt(dc, 0, 0, 8, 8, memory, 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(memory, 0, 0, 8, 8, dc, 0, 0, SRCCOPY));
    const RECT r{0, 0, 5, 5};
    EXPECT_NE(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

TEST_F(WindowDc, TheScreenContextServesAsAModelForMemoryContexts) {
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    // The screen context has no surface to draw on, but it must still do as the model for new
    // contexts and bitmaps.
    EXPECT_EQ(tp::dc_surface(screen), nullptr);
    HDC memory = CreateCompatibleDC(screen);
    EXPECT_NE(memory, nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 3, 3);
    EXPECT_NE(bitmap, nullptr);
    DeleteObject(bitmap);
    DeleteDC(memory);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

TEST_F(WindowDc, GettingAndReleasingAllocateNothing) {
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP back = CreateCompatibleBitmap(memory, 50, 40);
    HGDIOBJ old = SelectObject(memory, back);
    // Counted after the memory context and bitmap exist, so the loop alone is measured. There is
    // no warm-up round: even the first GetDC must leave the count unchanged.
    const std::size_t before = tanrok::test::allocation_count();
    for (int i = 0; i < 5; ++i) {
        HDC dc = GetDC(window);
        BitBlt(dc, 0, 0, 50, 40, memory, 0, 0, SRCCOPY);
        ReleaseDC(window, dc);
    }
    EXPECT_EQ(tanrok::test::allocation_count(), before);
    SelectObject(memory, old);
    DeleteObject(back);
    DeleteDC(memory);
}

}  // namespace
