// The desktop's shortcuts for the menu's commands: each one does exactly what its
// menu item does, questions included, and none of them acts while a box, the name
// dialog, a pop-up menu or a selected title of the bar has the keys, nor does a
// chord that is no shortcut.
#include <cctype>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/program.h"

namespace tanrok::e2e {
using namespace support;
namespace {

class Shortcuts : public ProgramTest {
protected:
    // A run on an empty data folder, as the first run of the test had.
    RunResult run_fresh(const std::string& script, const RunOptions& options = {}) {
        std::filesystem::remove_all(dir_ / "Windows");
        return run(script, options);
    }

    // The script's run, which is expected to log just what the program without
    // shortcuts logs.
    RunResult run_as_without_shortcuts(const std::string& script) {
        const RunResult with = run(script);
        EXPECT_EQ(with.status, 0) << with.errors;
        RunOptions none;
        none.shortcuts = false;
        const RunResult without = run_fresh(script, none);
        EXPECT_EQ(without.status, 0) << without.errors;
        EXPECT_EQ(with.log, without.log);
        return with;
    }
};

// ---- Each shortcut is its menu item ---------------------------------------------------

struct ItemCase {
    const char* label;
    const char* before;    // the game up to the key
    const char* shortcut;  // the shortcut, and the answer to its question if any
    const char* by_menu;   // the same command chosen in the menu by keyboard
    const char* after;
    std::vector<std::string> shows;  // starts of lines of the log, each once, in this order
};

// The lines of the log that start with prefix: their indices.
std::vector<int> lines_starting(const RunResult& r, const std::string& prefix) {
    std::vector<int> at;
    for (std::size_t i = 0; i < r.log.size(); ++i)
        if (r.log[i].starts_with(prefix)) at.push_back(static_cast<int>(i));
    return at;
}

class ShortcutItems : public Shortcuts, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ShortcutItems, DoWhatTheMenuDoes) {
    const ItemCase& c = GetParam();
    const RunResult by_key = run(std::string(c.before) + c.shortcut + c.after);
    ASSERT_EQ(by_key.status, 0) << by_key.errors;
    int last = -1;
    for (const std::string& prefix : c.shows) {
        const std::vector<int> at = lines_starting(by_key, prefix);
        ASSERT_EQ(at.size(), 1u) << prefix;
        EXPECT_GT(at[0], last) << prefix;
        last = at[0];
    }
    // The whole log, boxes, sounds and states alike, is the menu's.
    const RunResult by_menu = run_fresh(std::string(c.before) + c.by_menu + c.after);
    ASSERT_EQ(by_menu.status, 0) << by_menu.errors;
    EXPECT_EQ(by_key.log, by_menu.log);
}

// The state line up to the fields that a case looks at.
const char* const kDealt = "state tilesLeft=144 elapsedSeconds=0 undoCount=0 gameOver=0 selectionActive=0 hintShown=0 ";
const char* const kOneRemoved =
    "state tilesLeft=142 elapsedSeconds=0 undoCount=1 gameOver=0 selectionActive=0 hintShown=0 ";

INSTANTIATE_TEST_SUITE_P(
    Shortcuts, ShortcutItems,
    ::testing::Values(
        ItemCase{"ctrl_n_asks_and_yes_deals", "solve\npair\n", "key Ctrl+n\nanswer yes\n",
                 "key Alt\nkey f\nkey n\nanswer yes\n", "state\n", {"box [File]-[New] | New Game ?", kDealt}},
        ItemCase{"ctrl_n_asks_and_no_keeps_the_game", "solve\npair\n", "key Ctrl+n\nanswer no\n",
                 "key Alt\nkey f\nkey n\nanswer no\n", "state\n", {"box [File]-[New] | New Game ?", kOneRemoved}},
        ItemCase{"ctrl_z_puts_the_pair_back", "solve\npair\n", "key Ctrl+z\n", "key Alt\nkey f\nkey u\n", "state\n",
                 {kDealt}},
        ItemCase{"h_shows_the_hint", "", "key h\n", "key Alt\nkey f\nkey h\n", "state\n",
                 {"state tilesLeft=144 elapsedSeconds=0 undoCount=0 gameOver=0 selectionActive=0 hintShown=1 "}},
        ItemCase{"ctrl_h_shows_the_table", "", "key Ctrl+h\nanswer ok\n", "key Alt\nkey f\nkey s\nanswer ok\n",
                 "state\n", {"box High Score |  Easy 1: 9999 : nobody\\n", kDealt}},
        ItemCase{"f1_shows_about", "", "key F1\nanswer ok\n", "key Alt\nkey h\nkey a\nanswer ok\n", "state\n",
                 {"box About Tanrok for CE | Tanrok for CE ver 0.20\\n", kDealt}},
        ItemCase{"ctrl_q_asks_and_no_plays_on", "", "key Ctrl+q\nanswer no\n", "key Alt\nkey f\nkey q\nanswer no\n",
                 "state\n", {"box [File]-[Quit] | Really Quit ?", kDealt}},
        ItemCase{"ctrl_q_asks_and_yes_ends", "", "key Ctrl+q\nanswer yes\n", "key Alt\nkey f\nkey q\nanswer yes\n",
                 "", {"box [File]-[Quit] | Really Quit ?", "exit 0"}}),
    [](const ::testing::TestParamInfo<ItemCase>& info) { return info.param.label; });

// ---- Where the keys are not the game's -------------------------------------------------

struct Place {
    std::string label;
    std::string open;   // the game with a removal to undo, then what takes the keys
    std::string close;  // gives the keys back to the game
};

const std::vector<Place>& places() {
    static const std::vector<Place> all = {
        {"about_box", "solve\npair\ncommand 40004\n", "answer ok\n"},
        {"question", "solve\npair\ncommand 40005\n", "answer no\n"},
        // An easy board cleared in a record time: the name dialog, then the table.
        {"name_dialog", "command 40011\nwait 57000\nsolve\n" + pairs(36), "answer ok\nanswer ok\n"},
        {"pop_up_by_press", "solve\npair\nmenu-title 1\n", "key Escape\nkey Escape\n"},
        {"pop_up_by_keys", "solve\npair\nkey Alt\nkey o\n", "key Escape\nkey Escape\n"},
        {"title_selected", "solve\npair\nkey F10\nkey Right\n", "key Escape\nkey Escape\n"},
    };
    return all;
}

const std::string kNoMenu = "menu title=-1 open=0 item=-1";

// A key step's name as a test's name: "Ctrl+n" is Ctrl_n.
std::string key_name(std::string key) {
    for (char& c : key)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return key;
}

const char* const kShortcutKeys[] = {"Ctrl+n", "Ctrl+z", "h", "Ctrl+h", "Ctrl+q", "F1"};

class ShortcutsElsewhere
    : public Shortcuts,
      public ::testing::WithParamInterface<std::tuple<std::size_t, const char*>> {};

// There the key does what it did before the program had shortcuts: the run's log,
// with what the bar and the topmost box show after the key, is the same without
// them.
TEST_P(ShortcutsElsewhere, LeaveTheKeyToWhatHasIt) {
    const Place& place = places()[std::get<0>(GetParam())];
    const std::string script = place.open + "key " + std::get<1>(GetParam()) + "\nmenu\ntopmost\n" + place.close +
                               "menu\ntopmost\nstate\nclose\n";
    const RunResult with = run_as_without_shortcuts(script);
    // The place held the keys after the key, and gave them back.
    const std::vector<std::string> menus = with.starting("menu ");
    const std::vector<std::string> boxes = with.starting("topmost ");
    ASSERT_EQ(menus.size(), 2u);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(menus[0] != kNoMenu || boxes[0] != "topmost none") << menus[0] << " " << boxes[0];
    EXPECT_EQ(menus[1], kNoMenu);
    EXPECT_EQ(boxes[1], "topmost none");
}

INSTANTIATE_TEST_SUITE_P(Shortcuts, ShortcutsElsewhere,
                         ::testing::Combine(::testing::Range<std::size_t>(0, places().size()),
                                            ::testing::ValuesIn(kShortcutKeys)),
                         [](const ::testing::TestParamInfo<std::tuple<std::size_t, const char*>>& info) {
                             return places()[std::get<0>(info.param)].label + "_" + key_name(std::get<1>(info.param));
                         });

// ---- Chords that are no shortcut --------------------------------------------------------

class NoShortcut : public Shortcuts, public ::testing::WithParamInterface<const char*> {};

// A shortcut's key with other modifiers, or with none, is no shortcut: the run is
// the program's without shortcuts, and the removal stays.
TEST_P(NoShortcut, LeavesTheKeyToTheGame) {
    const std::string script = std::string("solve\npair\nkey ") + GetParam() + "\nmenu\ntopmost\nstate\nclose\n";
    const RunResult with = run_as_without_shortcuts(script);
    const std::vector<std::string> states = with.starting("state ");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_TRUE(states[0].starts_with(kOneRemoved)) << states[0];
}

INSTANTIATE_TEST_SUITE_P(Shortcuts, NoShortcut,
                         ::testing::Values("Shift+h", "Alt+h", "Ctrl+Shift+n", "Ctrl+Alt+z", "Shift+F1", "n", "z", "q",
                                           "Alt+F1"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return key_name(info.param); });

}  // namespace
}  // namespace tanrok::e2e
