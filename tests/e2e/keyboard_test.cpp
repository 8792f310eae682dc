// The whole program by keyboard alone: the menu bar (a title selected by Alt or
// F10, moved over, opened and left; Alt chords and letters that are no one's
// mnemonic doing nothing), the name field over a text with a character beyond
// the basic plane, the name that reaches the score file, and the answers of
// both kinds of box.
#include "tests/support/program.h"

#include "platform/core/platform.h"

namespace tanrok::e2e {
using namespace support;
namespace {

const std::string kFace = "\xF0\x9F\x98\x80";  // one character, two UTF-16 units
const std::u16string kFace16 = u"\U0001F600";

class Keyboard : public ProgramTest {};

// ---- The menu bar -------------------------------------------------------------------

struct MenuCase {
    const char* label;
    const char* steps;
    std::vector<std::string> menus;  // the `menu` lines, in order
    std::size_t aboutBoxes;          // the boxes that opened, all of them About's
    const char* hintShown;           // in the `state` at the end
    const char* tilesLeft;
};

class MenuKeys : public Keyboard, public ::testing::WithParamInterface<MenuCase> {};

// The About box's third line is the implementer's: boxes are matched by their start.
const std::string kAbout = "box About Tanrok for CE | Tanrok for CE ver 0.20\\n  (SVGA edition)\\n";

TEST_P(MenuKeys, ReachWhatTheyName) {
    const MenuCase& c = GetParam();
    const RunResult r = run(std::string(c.steps) + "state\nclose\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.starting("menu "), c.menus);
    const std::vector<std::string> boxes = r.starting("box ");
    EXPECT_EQ(boxes.size(), c.aboutBoxes);
    for (const std::string& b : boxes) EXPECT_TRUE(b.starts_with(kAbout)) << b;
    const std::vector<std::string> states = r.starting("state ");
    ASSERT_FALSE(states.empty());
    EXPECT_NE(states.back().find(std::string(" hintShown=") + c.hintShown + " "), std::string::npos) << states.back();
    EXPECT_NE(states.back().find(std::string("state tilesLeft=") + c.tilesLeft + " "), std::string::npos)
        << states.back();
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, MenuKeys,
    ::testing::Values(
        // Alt selects File; H is Help's letter, not File's Hint.
        MenuCase{"alt_then_h_opens_help", "key Alt\nmenu\nkey h\nmenu\nkey Escape\nkey Escape\n",
                 {"menu title=0 open=0 item=-1", "menu title=2 open=1 item=0"}, 0, "0", "144"},
        MenuCase{"alt_h_enter_is_about", "key Alt\nkey h\nkey Enter\nanswer ok\nmenu\n",
                 {"menu title=-1 open=0 item=-1"}, 1, "0", "144"},
        MenuCase{"f10_right_right_enter", "key F10\nkey Right\nmenu\nkey Right\nkey Enter\nmenu\nkey Enter\nanswer ok\n",
                 {"menu title=1 open=0 item=-1", "menu title=2 open=1 item=0"}, 1, "0", "144"},
        MenuCase{"escape_chains_back_to_the_game",
                 "key F10\nkey Down\nmenu\nkey Escape\nmenu\nkey Escape\nmenu\nsolve\npair\nkey Alt\nkey f\nkey h\n",
                 {"menu title=0 open=1 item=0", "menu title=0 open=0 item=-1", "menu title=-1 open=0 item=-1"}, 0,
                 "1", "142"},
        MenuCase{"alt_enter_opens_no_menu", "key Alt+Enter\nmenu\nkey Enter\nmenu\n",
                 {"menu title=-1 open=0 item=-1", "menu title=-1 open=0 item=-1"}, 0, "0", "144"},
        MenuCase{"alt_h_chord_opens_no_menu", "key Alt+h\nmenu\n", {"menu title=-1 open=0 item=-1"}, 0, "0", "144"},
        // Letters that are no mnemonic where they are typed.
        MenuCase{"an_items_letter_on_a_selected_title", "key Alt\nkey n\nmenu\nkey Escape\n",
                 {"menu title=0 open=0 item=-1"}, 0, "0", "144"},
        MenuCase{"a_letter_no_item_has", "key Alt\nkey f\nkey z\nmenu\nkey Escape\nkey Escape\n",
                 {"menu title=0 open=1 item=0"}, 0, "0", "144"},
        MenuCase{"a_titles_letter_in_an_open_pop_up", "key Alt\nkey o\nkey h\nmenu\nkey Escape\nkey Escape\n",
                 {"menu title=1 open=1 item=0"}, 0, "0", "144"},
        // The letters that are: File's Hint and Undo after a removal.
        MenuCase{"alt_f_h_is_hint", "key Alt\nkey f\nkey h\nmenu\n", {"menu title=-1 open=0 item=-1"}, 0, "1",
                 "144"},
        MenuCase{"alt_f_u_is_undo", "solve\npair\nkey Alt\nkey f\nkey u\n", {}, 0, "0", "144"}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return info.param.label; });

// ---- The name field -----------------------------------------------------------------

std::string clear_easy(int seconds) { return "wait " + std::to_string(seconds * 1000) + "\nsolve\n" + pairs(36); }

struct NameCase {
    const char* label;
    std::string steps;  // in the name dialog, before OK
    std::u16string stored;
};

class NameField : public Keyboard, public ::testing::WithParamInterface<NameCase> {};

// A record on a new file: the name as the field left it goes into Easy 1 whole,
// never with half of a pair, and the table shows it.
TEST_P(NameField, EditsWholeCharacters) {
    const NameCase& c = GetParam();
    const RunResult r = run(command_step(IDM_OPTION_EASY) + clear_easy(57) + c.steps + "answer ok\nsnapshot record\nanswer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_EQ(r.count("dialog Dialog"), 1);
    const Bytes& file = snapshots_["record"];
    ASSERT_EQ(file.size(), 154u);
    EXPECT_EQ(name_at(file, 0), c.stored);
    const std::vector<std::string> tables = r.starting("box High Score | ");
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_TRUE(tables[0].starts_with("box High Score |  Easy 1:   57 : " + platform::utf16_to_utf8(c.stored) + "\\n"))
        << tables[0];
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, NameField,
    ::testing::Values(
        NameCase{"backspace_after_the_pair", "type ab" + kFace + "\nkey Backspace\n", u"ab"},
        NameCase{"backspace_twice_from_the_end", "type ab" + kFace + "c\nkey Backspace\nkey Backspace\n", u"ab"},
        NameCase{"left_then_backspace", "type ab" + kFace + "c\nkey Left\nkey Backspace\n", u"abc"},
        NameCase{"left_left_then_delete", "type ab" + kFace + "c\nkey Left\nkey Left\nkey Delete\n", u"abc"},
        NameCase{"left_left_then_typing", "type ab" + kFace + "c\nkey Left\nkey Left\ntype X\n",
                 u"abX" + kFace16 + u"c"},
        NameCase{"right_over_the_pair", "type ab" + kFace + "c\nkey Home\nkey Right\nkey Right\nkey Right\ntype X\n",
                 u"ab" + kFace16 + u"Xc"},
        NameCase{"right_then_delete", "type ab" + kFace + "c\nkey Home\nkey Right\nkey Right\nkey Delete\n", u"abc"},
        NameCase{"the_pair_typed_as_a_key", "type ab\nkey " + kFace + "\nkey Left\nkey Delete\n", u"ab"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.label; });

struct CutCase {
    const char* label;
    std::string typed;
    std::u16string stored;
};

class NameCut : public Keyboard, public ::testing::WithParamInterface<CutCase> {};

// The name is read with room for nine units: a pair that the ninth unit would
// split stays out whole. The field's 20 bytes hold the name, its terminator and
// the zero units of a new file behind it.
TEST_P(NameCut, KeepsNoHalfOfAPair) {
    const CutCase& c = GetParam();
    const RunResult r = run(command_step(IDM_OPTION_EASY) + clear_easy(57) + "type " + c.typed + "\nanswer ok\nsnapshot record\n" +
                            "answer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    const Bytes& file = snapshots_["record"];
    ASSERT_EQ(file.size(), 154u);
    Bytes want(20, 0);
    for (std::size_t i = 0; i < c.stored.size(); ++i) {
        want[2 * i] = static_cast<uint8_t>(c.stored[i] & 0xFF);
        want[2 * i + 1] = static_cast<uint8_t>(c.stored[i] >> 8);
    }
    EXPECT_EQ(Bytes(file.begin() + 6, file.begin() + 26), want);
}

INSTANTIATE_TEST_SUITE_P(Keyboard, NameCut,
                         ::testing::Values(CutCase{"pair_at_the_ninth_unit", "abcdefgh" + kFace, u"abcdefgh"},
                                           CutCase{"pair_ending_at_the_ninth", "abcdefg" + kFace, u"abcdefg" + kFace16},
                                           CutCase{"pair_after_the_ninth", "abcdefghi" + kFace, u"abcdefghi"},
                                           CutCase{"pairs_only", kFace + kFace + kFace + kFace + kFace,
                                                   kFace16 + kFace16 + kFace16 + kFace16}),
                         [](const ::testing::TestParamInfo<CutCase>& info) { return info.param.label; });

// ---- The boxes --------------------------------------------------------------------

struct BoxCase {
    const char* label;
    const char* keys;          // in the box
    std::vector<std::string> topmost;  // the `topmost` lines
    const char* tilesLeft;     // after New's question: 142 kept, 144 dealt anew
};

class NewGameByKeys : public Keyboard, public ::testing::WithParamInterface<BoxCase> {};

// "New Game ?" after one removal: No keeps the game, Yes deals a new one.
TEST_P(NewGameByKeys, AnswersTheQuestion) {
    const BoxCase& c = GetParam();
    const RunResult r = run("solve\npair\n" + command_step(IDM_FILE_NEW) + "topmost\n" + c.keys + "topmost\nstate\nclose\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.count("box [File]-[New] | New Game ?"), 1);
    std::vector<std::string> want = {"topmost [File]-[New] focus=6"};
    want.insert(want.end(), c.topmost.begin(), c.topmost.end());
    want.push_back("topmost none");
    EXPECT_EQ(r.starting("topmost "), want);
    const std::vector<std::string> states = r.starting("state ");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_TRUE(states[0].starts_with(std::string("state tilesLeft=") + c.tilesLeft + " ")) << states[0];
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, NewGameByKeys,
    ::testing::Values(BoxCase{"y", "key y\n", {}, "144"}, BoxCase{"n", "key n\n", {}, "142"},
                      BoxCase{"capital_n", "key N\n", {}, "142"},
                      BoxCase{"right_then_enter", "key Right\ntopmost\nkey Enter\n", {"topmost [File]-[New] focus=7"},
                              "142"},
                      BoxCase{"left_then_enter", "key Left\ntopmost\nkey Enter\n", {"topmost [File]-[New] focus=7"},
                              "142"},
                      BoxCase{"right_right_then_enter", "key Right\nkey Right\ntopmost\nkey Enter\n",
                              {"topmost [File]-[New] focus=6"}, "144"},
                      BoxCase{"right_then_space", "key Right\nkey Space\n", {}, "142"},
                      BoxCase{"tab_then_enter", "key Tab\nkey Enter\n", {}, "142"},
                      BoxCase{"escape_does_nothing_then_n", "key Escape\ntopmost\nkey n\n",
                              {"topmost [File]-[New] focus=6"}, "142"},
                      BoxCase{"a_letter_of_neither_then_y", "key q\ntopmost\nkey y\n", {"topmost [File]-[New] focus=6"},
                              "144"}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.label; });

class OkBoxByKeys : public Keyboard, public ::testing::WithParamInterface<BoxCase> {};

// The About box: Y and N are no answers there; Enter, Space and Escape are OK,
// with the focus moved or not.
TEST_P(OkBoxByKeys, EndsOnlyAsOk) {
    const BoxCase& c = GetParam();
    const RunResult r = run(command_step(IDM_HELP_ABOUT) + "topmost\n" + c.keys + "topmost\nstate\nclose\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<std::string> want = {"topmost About Tanrok for CE focus=1"};
    want.insert(want.end(), c.topmost.begin(), c.topmost.end());
    want.push_back("topmost none");
    EXPECT_EQ(r.starting("topmost "), want);
    EXPECT_EQ(r.starting("box ").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, OkBoxByKeys,
    ::testing::Values(BoxCase{"y_and_n_then_enter", "key y\nkey n\ntopmost\nkey Enter\n",
                              {"topmost About Tanrok for CE focus=1"}, ""},
                      BoxCase{"right_then_enter", "key Right\ntopmost\nkey Enter\n",
                              {"topmost About Tanrok for CE focus=1"}, ""},
                      BoxCase{"left_then_enter", "key Left\nkey Enter\n", {}, ""},
                      BoxCase{"space", "key Space\n", {}, ""}, BoxCase{"escape", "key Escape\n", {}, ""}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.label; });

}  // namespace
}  // namespace tanrok::e2e
