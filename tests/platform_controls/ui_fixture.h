// The fixture of the platform UI's window tests: an 800 × 600 headless host, a
// main window that records what reaches it, and a script of steps (presses,
// keys, text, waits, checks) taken one whenever the program waits for input, in
// the main loop or inside a box's or dialog's modal loop.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/platform.h"
#include "platform/host/headless/headless_host.h"

namespace tanrok::platform::ui::testing {

// The headless host, with plain block text where the host has no rasteriser of
// its own: every unit a 6-pixel block ('i' and 'l' 3), ascent 9, descent 3.
class UiHost : public host::headless::HeadlessHost {
public:
    UiHost() : HeadlessHost(host::Size{800, 600}) {}
    bool font_metrics(const host::FontRequest& font, host::FontMetrics& metrics) override;
    bool rasterize_text(const host::FontRequest& font, std::u16string_view text, host::TextMask& mask) override;
    bool real_text() const { return real_text_; }
    // What the core told the host of its text field's focus, in order.
    void text_field_focus(bool focused) override { text_field_focus_calls.push_back(focused); }
    std::vector<bool> text_field_focus_calls;

private:
    bool real_text_ = false;
};

struct Received {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    int modal_depth;
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The main window (full screen, white) with a command bar holding the menu of
    // ui_test.rc and its close box.
    void make_main_window(bool with_bar = true);

    // Steps, taken in order whenever the program waits.
    void step(std::function<void()> action) { steps_.push_back(std::move(action)); }
    void click(int x, int y);
    void press(int x, int y);
    void release(int x, int y);
    void move(int x, int y);
    void key(int vk, uint32_t modifiers = 0);
    // One half of a key, for chords: Alt held over another key or a press.
    void key_down(int vk, uint32_t modifiers = 0);
    void key_up(int vk, uint32_t modifiers = 0);
    void type(std::u16string_view text);
    void wait(uint64_t ms);
    // Runs the main loop until the steps have run out and nothing is left to do.
    void run();

    int count_of(UINT message) const;
    std::vector<Received> received_of(UINT message) const;
    std::vector<WPARAM> commands() const;
    void forget_received() { received_.clear(); }

    // A pixel of the composed screen.
    uint32_t screen_at(int x, int y);
    // Writes the composed screen as a PNG into the build's ui-shots folder.
    std::string shot(const std::string& name);

    UiHost host_;
    HWND main_ = nullptr;
    HWND bar_ = nullptr;
    bool ran_out_in_modal_ = false;

    static UiTest* current_;
    static LRESULT CALLBACK main_proc(HWND, UINT, WPARAM, LPARAM);

private:
    void push_key(host::EventType type, int vk, uint32_t modifiers);

    std::deque<std::function<void()>> steps_;
    uint64_t wait_until_ = 0;
    std::vector<Received> received_;
};

// The resources of ui_test.rc, or the program's own, as the module's resources.
void use_test_resources();
void use_program_resources();

}  // namespace tanrok::platform::ui::testing
