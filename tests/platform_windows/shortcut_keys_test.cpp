// The shortcuts as the loop routes the keys: a key down with exactly its chord
// reaches the main window as the menu item's WM_COMMAND, and neither it nor its
// release reaches any window as a key; every other key and chord goes on as
// before, and where the keys go to another window no shortcut acts.
#include <string>
#include <vector>

#include "tests/platform_windows/wm_fixture.h"

namespace tanrok::platform::testing {
namespace {

using host::EventType;

constexpr uint32_t kCtrl = host::kModControl;
constexpr uint32_t kShift = host::kModShift;
constexpr uint32_t kAlt = host::kModAlt;

const Shortcut kTable[] = {
    {'N', kCtrl, 7},
    {'H', 0, 8},
    {'H', kCtrl, 9},
    {VK_F1, 0, 10},
};

struct Key {
    EventType type;
    int key;
    uint32_t modifiers;
};

Key down(int key, uint32_t modifiers = 0) { return {EventType::KeyDown, key, modifiers}; }
Key up(int key, uint32_t modifiers = 0) { return {EventType::KeyUp, key, modifiers}; }

class ShortcutKeys : public WmTest {
protected:
    void SetUp() override {
        WmTest::SetUp();
        set_shortcuts(kTable);
    }

    void press(const std::vector<Key>& keys) {
        for (const Key& k : keys) {
            host::Event e;
            e.type = k.type;
            e.key = k.key;
            e.modifiers = k.modifiers;
            host_.push_event(e);
        }
    }

    // The key and command messages that reached the windows, as "NAME WPARAM" with
    // " child" for those of child.
    std::vector<std::string> keys_seen(HWND child = nullptr) const {
        std::vector<std::string> out;
        for (const Seen& s : log_storage_) {
            const char* name = s.message == WM_KEYDOWN      ? "down"
                               : s.message == WM_KEYUP      ? "up"
                               : s.message == WM_SYSKEYDOWN ? "sysdown"
                               : s.message == WM_SYSKEYUP   ? "sysup"
                               : s.message == WM_COMMAND    ? "command"
                                                            : nullptr;
            if (name == nullptr) continue;
            std::string line = std::string(name) + " " + std::to_string(s.wparam);
            if (s.message == WM_COMMAND && s.lparam != 0) line += " lparam";
            if (child != nullptr && s.window == child) line += " child";
            out.push_back(line);
        }
        return out;
    }
};

struct RouteCase {
    const char* label;
    std::vector<Key> keys;
    std::vector<std::string> seen;
};

class ShortcutRoutes : public ShortcutKeys, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(ShortcutRoutes, OnlyTheExactChordIsTaken) {
    const RouteCase& c = GetParam();
    make_window(WS_VISIBLE, 0, 0, 100, 100);
    pump();
    log_storage_.clear();
    press(c.keys);
    pump();
    EXPECT_EQ(keys_seen(), c.seen);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ShortcutRoutes,
    ::testing::Values(
        RouteCase{"ctrl_n_is_its_command",
                  {down(VK_CONTROL, kCtrl), down('N', kCtrl), up('N', kCtrl), up(VK_CONTROL)},
                  {"down 17", "command 7", "up 17"}},
        RouteCase{"a_repeat_is_another_command", {down('N', kCtrl), down('N', kCtrl), up('N', kCtrl)},
                  {"command 7", "command 7"}},
        RouteCase{"one_key_two_chords", {down('H'), up('H'), down('H', kCtrl), up('H', kCtrl)},
                  {"command 8", "command 9"}},
        RouteCase{"a_function_key", {down(VK_F1), up(VK_F1)}, {"command 10"}},
        RouteCase{"another_modifier_too", {down('N', kCtrl | kShift), up('N', kCtrl | kShift)}, {"down 78", "up 78"}},
        RouteCase{"no_modifier", {down('N'), up('N')}, {"down 78", "up 78"}},
        RouteCase{"alt_is_a_modifier_too", {down('H', kAlt), up('H', kAlt)}, {"sysdown 72", "sysup 72"}},
        RouteCase{"shift_is_a_modifier_too", {down(VK_F1, kShift), up(VK_F1, kShift)}, {"down 112", "up 112"}},
        // The release follows its press, whatever the modifiers are by then.
        RouteCase{"a_release_whose_press_went_on", {down('N', kCtrl | kShift), up('N', kCtrl)}, {"down 78", "up 78"}},
        RouteCase{"a_release_whose_press_was_taken", {down('H', kCtrl), up('H', kShift)}, {"command 9"}},
        RouteCase{"one_release_per_press", {down('N', kCtrl), up('N', kCtrl), up('N', kCtrl)}, {"command 7", "up 78"}},
        RouteCase{"a_key_no_shortcut_has", {down('Z', kCtrl), up('Z', kCtrl)}, {"down 90", "up 90"}}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return info.param.label; });

TEST_F(ShortcutKeys, NoneActsWhereTheKeysGoToAnotherWindow) {
    HWND main = make_window(WS_VISIBLE, 0, 0, 100, 100);
    HWND child = make_window(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main, 1);
    SetFocus(child);
    pump();
    log_storage_.clear();
    press({down('N', kCtrl), up('N', kCtrl), down(VK_F1), up(VK_F1)});
    pump();
    EXPECT_EQ(keys_seen(child), (std::vector<std::string>{"down 78 child", "up 78 child", "down 112 child",
                                                         "up 112 child"}));
}

TEST_F(ShortcutKeys, NoneActsWhileABoxsLoopRuns) {
    HWND main = make_window(WS_VISIBLE, 0, 0, 200, 200);
    // A box of no owner leaves the main window enabled, and the focus stays there.
    HWND box = make_window(WS_POPUP | WS_VISIBLE, 50, 50, 60, 40);
    SetFocus(main);
    pump();
    log_storage_.clear();
    press({down('N', kCtrl), up('N', kCtrl)});
    bool ended = false;
    host_.set_idle_handler([&ended](host::headless::HeadlessHost&, uint64_t) {
        ended = true;
        PostMessageW(nullptr, WM_NULL, 0, 0);
    });
    EXPECT_EQ(run_modal_loop(box, ended), ModalEnd::Ended);
    EXPECT_EQ(keys_seen(), (std::vector<std::string>{"down 78", "up 78"}));
    // Once the loop is over the same keys are the shortcut again.
    log_storage_.clear();
    press({down('N', kCtrl), up('N', kCtrl)});
    pump();
    EXPECT_EQ(keys_seen(), std::vector<std::string>{"command 7"});
}

// The release of a taken key is taken even when a window that its command made
// has the keys by then.
TEST_F(ShortcutKeys, TheReleaseNeverReachesTheWindowTheCommandFocused) {
    static HWND child = nullptr;
    HWND main = make_window(WS_VISIBLE, 0, 0, 100, 100);
    child = make_window(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main, 1);
    answer_ = [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message != WM_COMMAND) return 0x7EADBEEF;
        SetFocus(child);
        return 0;
    };
    pump();
    log_storage_.clear();
    press({down('N', kCtrl), up('N', kCtrl), down('H'), up('H')});
    pump();
    EXPECT_EQ(keys_seen(child), (std::vector<std::string>{"command 7", "down 72 child", "up 72 child"}));
}

TEST_F(ShortcutKeys, TheTableIsACopyAndAResetForgetsIt) {
    std::vector<Shortcut> table = {{'Q', kCtrl, 11}};
    set_shortcuts(table);
    table.assign(1, Shortcut{'Q', kCtrl, 12});
    make_window(WS_VISIBLE, 0, 0, 100, 100);
    pump();
    log_storage_.clear();
    press({down('Q', kCtrl), up('Q', kCtrl), down('N', kCtrl), up('N', kCtrl)});
    pump();
    EXPECT_EQ(keys_seen(), (std::vector<std::string>{"command 11", "down 78", "up 78"}));

    reset_platform();
    attach_host(&host_);
    log_storage_.clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = &record_proc;
    wc.lpszClassName = u"recorder";
    ASSERT_NE(RegisterClassW(&wc), 0);
    make_window(WS_VISIBLE, 0, 0, 100, 100);
    pump();
    log_storage_.clear();
    press({down('Q', kCtrl), up('Q', kCtrl)});
    pump();
    EXPECT_EQ(keys_seen(), (std::vector<std::string>{"down 81", "up 81"}));
}

}  // namespace
}  // namespace tanrok::platform::testing
