// What the platform's own controls put on the screen when they draw anew: only
// the pixels their drawing changed. A control drawn again as it was presents
// nothing; a label turned grey presents no more than the label's place, inside
// the button's edges. Each present is checked against a composition of the whole
// screen, so a change left out shows as a stale pixel.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "tests/platform_controls/ui_fixture.h"

namespace tanrok::platform::ui::testing {
namespace {

class ControlDamageTest : public UiTest {
protected:
    // The host's frame beside the whole screen composed anew.
    void expect_frame_is_whole_composition(const char* what) {
        const std::vector<uint32_t> incremental = host_.frame();
        attach_host(&host_);
        present_if_changed();
        EXPECT_TRUE(incremental == host_.frame()) << what << ": the host shows stale pixels";
    }
};

TEST_F(ControlDamageTest, AButtonDrawnAgainPresentsOnlyWhatChanged) {
    make_main_window(false);
    InitCommonControls();  // registers the control classes too
    // The main window has no caption or frame: its client pixels are the screen's.
    constexpr RECT kButton{100, 100, 180, 124};
    HWND button = CreateWindowExW(0, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, kButton.left,
                                  kButton.top, kButton.right - kButton.left, kButton.bottom - kButton.top, main_,
                                  reinterpret_cast<HMENU>(5), module_instance(), nullptr);
    ASSERT_NE(button, nullptr);
    int presents = 0;
    std::vector<host::Rect> greyed;
    step([&] {
        present_if_changed();
        presents = host_.present_count();
        InvalidateRect(button, nullptr, FALSE);  // drawn again, the same
    });
    step([&] {
        present_if_changed();
        EXPECT_EQ(host_.present_count(), presents) << "a button drawn as it was presents nothing";
        EnableWindow(button, FALSE);  // the label turns grey
    });
    step([&] {
        present_if_changed();
        EXPECT_EQ(host_.present_count(), presents + 1);
        for (int i = 0; i < host_.changed_count(); ++i) greyed.push_back(host_.changed(i));
        expect_frame_is_whole_composition("a grey label");
    });
    run();
    ASSERT_FALSE(greyed.empty());
    for (const host::Rect& r : greyed) {
        // Inside the button's raised edge (two pixels), which is drawn again unchanged.
        EXPECT_GE(r.left, kButton.left + 2);
        EXPECT_GE(r.top, kButton.top + 2);
        EXPECT_LE(r.right, kButton.right - 2);
        EXPECT_LE(r.bottom, kButton.bottom - 2);
        EXPECT_LT(r.left, r.right);
        EXPECT_LT(r.top, r.bottom);
    }
}

}  // namespace
}  // namespace tanrok::platform::ui::testing
