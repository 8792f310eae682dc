// The menu and dialog template readers on the bytes the resource compiler writes:
// the menu bar and the name dialog in both forms, labels and mnemonics, and every
// truncation of a template refused without reading past its end.
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/core/testing.h"
#include "res/resource.h"
#include "tests/platform_controls/res_file.h"

namespace tanrok::platform::ui {
namespace {

using testing::test_resource;

// Feeds the menu and dialog template readers with compiled resources and with small byte arrays
// written by hand. Tables of expected items and controls are compared in order with what the
// readers return, and the parameterised tests apply one table to both the older and the extended
// form of a template. The other tests cover input that must be refused, such as cut, altered or
// unsupported templates, and the label helpers that find mnemonics. The ordinals here are those
// Windows gives to menu and dialog resources.
constexpr uint16_t kMenuType = 4;
constexpr uint16_t kDialogType = 5;

struct ExpectedItem {
    // Index of the pop-up on the bar, from 0 for File to 2 for Help.
    int popup;
    // Null for a separator, whose text and id are then not compared.
    const char16_t* text;
    uint32_t id;  // 0: a separator
};

// Items of one pop-up must stand in menu order, because the test walks each pop-up with its own
// counter.
const ExpectedItem kMenuBar[] = {
    {0, u"&New", IDM_FILE_NEW},           {0, u"&Undo", IDM_FILE_UNDO},       {0, nullptr, 0},
    {0, u"&Hint", IDM_FILE_HINT},         {0, nullptr, 0},                    {0, u"High &Score", IDM_FILE_HIGHSCORE},
    {0, nullptr, 0},                      {0, u"&Quit", IDM_FILE_QUIT},       {1, u"&Gravity", IDM_OPTION_GRAVITY},
    {1, nullptr, 0},                      {1, u"&Easy", IDM_OPTION_EASY},     {1, u"&Normal", IDM_OPTION_NORMAL},
    {1, nullptr, 0},                      {1, u"BGM &ON", IDM_OPTION_BGM_ON}, {1, u"BGM O&FF", IDM_OPTION_BGM_OFF},
    {2, u"&About", IDM_HELP_ABOUT},
};

// The parameter is the ordinal name of the menu resource to read.
class MenuForms : public ::testing::TestWithParam<uint16_t> {};

TEST_P(MenuForms, ReadsThePopupsAndItemsInOrder) {
    auto bytes = test_resource(kMenuType, GetParam());
    // test_resource returns an empty vector when the resource is not found, so this separates a
    // missing resource from a reader that fails.
    ASSERT_FALSE(bytes.empty());
    auto menu = parse_menu_template(bytes);
    ASSERT_TRUE(menu.has_value());
    ASSERT_EQ(menu->popups.size(), 3u);
    EXPECT_EQ(menu->popups[0].title, u"&File");
    EXPECT_EQ(menu->popups[1].title, u"&Option");
    EXPECT_EQ(menu->popups[2].title, u"&Help");

    // The next item to compare in each pop-up. The table is one flat list, so every row moves on
    // only the counter of its own pop-up.
    std::size_t next[3] = {0, 0, 0};
    for (const ExpectedItem& want : kMenuBar) {
        auto& items = menu->popups[static_cast<std::size_t>(want.popup)].items;
        std::size_t& i = next[want.popup];
        // Stops before indexing past the end if the reader returned too few items.
        ASSERT_LT(i, items.size());
        // The counter moves on here, so the item number in the message below counts from 1.
        const MenuItem& got = items[i++];
        EXPECT_EQ(got.separator, want.text == nullptr) << "item " << i << " of pop-up " << want.popup;
        if (want.text) {
            EXPECT_EQ(got.text, want.text);
            EXPECT_EQ(got.id, want.id);
        }
        EXPECT_FALSE(got.checked);
        EXPECT_FALSE(got.grayed);
    }
    // The loop above notices missing items; this notices extra ones, since each counter must have
    // reached the end of its pop-up: 8, 7 and 1 items.
    for (int p = 0; p < 3; ++p) EXPECT_EQ(next[p], menu->popups[static_cast<std::size_t>(p)].items.size());
}

// Both resources must give the same bar, whichever form the template is stored in.
INSTANTIATE_TEST_SUITE_P(StandardAndExtended, MenuForms, ::testing::Values(uint16_t{IDR_MAINMENU}, uint16_t{202}));

// Looks up one id that exists and some that do not. The id 0 matters because separators carry it,
// and a plain comparison of ids would return a separator.
TEST(MenuTemplate, FindItemSkipsSeparatorsAndMissingIds) {
    auto menu = parse_menu_template(test_resource(kMenuType, IDR_MAINMENU));
    ASSERT_TRUE(menu.has_value());
    ASSERT_NE(menu->find_item(IDM_OPTION_EASY), nullptr);
    EXPECT_EQ(menu->find_item(IDM_OPTION_EASY)->text, u"&Easy");
    EXPECT_EQ(menu->find_item(0), nullptr);  // separators carry id 0
    EXPECT_EQ(menu->find_item(40007), nullptr);
    EXPECT_EQ(menu->find_item(40010), nullptr);
}

TEST(MenuTemplate, FlagsOfHandWrittenItems) {
    // Header, then one pop-up (MF_POPUP | MF_END) holding a checked, grayed last item.
    const uint8_t bytes[] = {0, 0, 0, 0, 0x90, 0, 'A', 0, 0, 0, 0x89, 0, 0x34, 0x12, 'x', 0, 0, 0};
    auto menu = parse_menu_template(bytes);
    ASSERT_TRUE(menu.has_value());
    ASSERT_EQ(menu->popups.size(), 1u);
    ASSERT_EQ(menu->popups[0].items.size(), 1u);
    const MenuItem& item = menu->popups[0].items[0];
    // The id is stored low byte first: 0x34, 0x12 reads as 0x1234.
    EXPECT_EQ(item.id, 0x1234u);
    // The flag byte 0x89 is MF_END (0x80), MF_CHECKED (0x08) and MF_GRAYED (0x01) together, so the
    // end mark must not hide the other two.
    EXPECT_TRUE(item.checked);
    EXPECT_TRUE(item.grayed);
    EXPECT_FALSE(item.separator);
}

TEST(MenuTemplate, RefusesEveryTruncationAndBadVersions) {
    for (uint16_t name : {uint16_t{IDR_MAINMENU}, uint16_t{202}}) {
        auto bytes = test_resource(kMenuType, name);
        ASSERT_FALSE(bytes.empty());
        // Covers every length from empty up to one byte short of the whole; the whole template is
        // accepted in MenuForms.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            // An exact copy, so a read past n is a read past the allocation.
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
            EXPECT_FALSE(parse_menu_template(cut).has_value()) << "menu " << name << " cut to " << n;
        }
    }
    // A complete pop-up with one item, where the leading version word is 2, so the refusal does
    // not come from missing bytes.
    const uint8_t version2[] = {2, 0, 0, 0, 0x90, 0, 'A', 0, 0, 0, 0x80, 0, 1, 0, 'x', 0, 0, 0};
    EXPECT_FALSE(parse_menu_template(version2).has_value());
    // A pop-up inside a pop-up (a cascade) is not shown by the menu bar.
    const uint8_t cascade[] = {0, 0, 0, 0, 0x90, 0, 'A', 0, 0, 0, 0x90, 0, 'B', 0, 0, 0};
    EXPECT_FALSE(parse_menu_template(cascade).has_value());
    // An item where the bar expects a pop-up.
    const uint8_t no_popup[] = {0, 0, 0, 0, 0x80, 0, 1, 0, 'x', 0, 0, 0};
    EXPECT_FALSE(parse_menu_template(no_popup).has_value());
}

// Checks the text shown, the place of the underlined letter and the key that picks it. In Salt &&
// &Pepper the doubled ampersand becomes one plain character, so P stands at index 7 of the shown
// text, not at its place in the marked text.
TEST(MenuLabel, AmpersandsAndMnemonics) {
    struct Case {
        const char16_t* marked;
        const char16_t* shown;
        // Index into the shown text, or -1 when no letter is marked.
        int index;
        // Already folded to lower case, or 0 when there is none; a digit stays as it is.
        char16_t mnemonic;
    } cases[] = {
        {u"&File", u"File", 0, u'f'},         {u"High &Score", u"High Score", 5, u's'},
        {u"BGM O&FF", u"BGM OFF", 5, u'f'},   {u"Salt && &Pepper", u"Salt & Pepper", 7, u'p'},
        {u"No mark", u"No mark", -1, 0},      {u"Trailing&", u"Trailing&", -1, 0},
        {u"&&Only", u"&Only", -1, 0},         {u"&1st", u"1st", 0, u'1'},
    };
    for (const Case& c : cases) {
        MenuLabel label = menu_label(c.marked);
        EXPECT_EQ(label.text, c.shown);
        EXPECT_EQ(label.mnemonic_index, c.index) << static_cast<int>(c.marked[0]);
        EXPECT_EQ(mnemonic_of(c.marked), c.mnemonic);
    }
    EXPECT_EQ(fold_case(u'Q'), u'q');
    EXPECT_EQ(fold_case(u'q'), u'q');
    // The bracket comes directly after Z in the character set, so this catches a letter range that
    // is one too wide.
    EXPECT_EQ(fold_case(u'['), u'[');
}

struct ExpectedControl {
    // Signed, because the static text carries the id -1.
    int32_t id;
    ControlClass control_class;
    const char16_t* text;
    int16_t x, y, cx, cy;
    uint32_t style;
};

// Listed in template order, which the test compares index by index: OK comes first and the edit
// field last.
const ExpectedControl kNameDialog[] = {
    {IDOK, ControlClass::Button, u"OK", 60, 7, 27, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {IDCANCEL, ControlClass::Button, u"Cancel", 60, 24, 27, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
    {-1, ControlClass::Static, u"Your Name ?", 7, 7, 40, 12, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT},
    {IDC_NAME_EDIT, ControlClass::Edit, u"", 7, 19, 50, 13,
     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
};

// The parameter is the ordinal name of the dialog resource to read.
class DialogForms : public ::testing::TestWithParam<uint16_t> {};

TEST_P(DialogForms, ReadsTheNameDialog) {
    auto bytes = test_resource(kDialogType, GetParam());
    ASSERT_FALSE(bytes.empty());
    auto t = parse_dialog_template(bytes);
    ASSERT_TRUE(t.has_value());
    // Only IDD_NAME is in the plain form; the other parameter, 205, must be recognised as
    // extended.
    EXPECT_EQ(t->extended, GetParam() != IDD_NAME);
    EXPECT_EQ(t->style, 0x80C808C0u);
    EXPECT_EQ(t->ex_style, 0u);
    EXPECT_EQ(t->cx, 94);
    EXPECT_EQ(t->cy, 45);
    EXPECT_TRUE(t->menu.empty());
    EXPECT_TRUE(t->window_class.empty());
    EXPECT_EQ(t->title, u"Dialog");
    EXPECT_TRUE(t->has_font);
    EXPECT_EQ(t->point_size, 9);
    EXPECT_EQ(t->face, u"MS P Gothic");
    // Both lists are walked with one index below, so their lengths have to agree first.
    ASSERT_EQ(t->items.size(), std::size(kNameDialog));
    for (std::size_t i = 0; i < t->items.size(); ++i) {
        const DialogItem& got = t->items[i];
        const ExpectedControl& want = kNameDialog[i];
        EXPECT_EQ(got.id, want.id) << i;
        // Asks the item for its class instead of comparing the stored bytes, so the check holds
        // for both forms.
        EXPECT_EQ(got.control_class(), want.control_class) << i;
        EXPECT_EQ(got.text.name, want.text) << i;
        EXPECT_EQ(got.x, want.x) << i;
        EXPECT_EQ(got.y, want.y) << i;
        EXPECT_EQ(got.cx, want.cx) << i;
        EXPECT_EQ(got.cy, want.cy) << i;
        EXPECT_EQ(got.style, want.style) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(PlainAndExtended, DialogForms, ::testing::Values(uint16_t{IDD_NAME}, uint16_t{205}));

// Reads a dialog whose controls name their classes in text and which sets no font. The reader must
// map the names to the same ControlClass values and still find the items, although the font fields
// are absent before them.
TEST(DialogTemplate, ClassesByNameAndNoFont) {
    auto t = parse_dialog_template(test_resource(kDialogType, 206));
    ASSERT_TRUE(t.has_value());
    EXPECT_FALSE(t->has_font);
    EXPECT_EQ(t->x, 10);
    EXPECT_EQ(t->y, 20);
    EXPECT_EQ(t->title, u"Named classes");
    ASSERT_EQ(t->items.size(), 3u);
    EXPECT_EQ(t->items[0].control_class(), ControlClass::Button);
    EXPECT_EQ(t->items[1].control_class(), ControlClass::Edit);
    EXPECT_EQ(t->items[2].control_class(), ControlClass::Static);
    EXPECT_EQ(t->items[0].id, 300);
    EXPECT_EQ(t->items[2].text.name, u"Label");
}

// Cuts each of the three dialogs at every length short of the whole. Refusals are counted by their
// absence, so a failure gives one message with the number of cuts accepted rather than one for
// each length.
TEST(DialogTemplate, RefusesEveryTruncation) {
    for (uint16_t name : {uint16_t{IDD_NAME}, uint16_t{205}, uint16_t{206}}) {
        auto bytes = test_resource(kDialogType, name);
        ASSERT_FALSE(bytes.empty());
        std::size_t accepted = 0;
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            // Sized to exactly n bytes, so a memory checker can notice a read beyond the cut.
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
            if (parse_dialog_template(cut).has_value()) ++accepted;
        }
        EXPECT_EQ(accepted, 0u) << "dialog " << name;
    }
}

// Raises only the item count of a valid template. The reader has to give up when the bytes run out
// instead of trusting the count.
TEST(DialogTemplate, RefusesAnItemCountTheBytesCannotHold) {
    auto bytes = test_resource(kDialogType, IDD_NAME);
    // Makes sure that the two bytes changed below exist.
    ASSERT_GT(bytes.size(), 10u);
    bytes[8] = 0xFF;  // cdit of the plain header
    // With the low byte 0xFF first, the count becomes 0x7FFF, or 32767 items, where the real
    // dialog has four.
    bytes[9] = 0x7F;
    EXPECT_FALSE(parse_dialog_template(bytes).has_value());
}

}  // namespace
}  // namespace tanrok::platform::ui
