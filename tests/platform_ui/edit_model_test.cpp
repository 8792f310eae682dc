// The edit control's model: typing over a selection, the caret keys with and
// without Shift, EM_SETSEL's special values, WM_GETTEXT's limit, presses that
// place the caret and the horizontal scroll of a text longer than its box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ui_edit_model.h"

namespace tanrok::platform::ui {
namespace {

// Every unit 5 pixels wide, so positions are easy to state.
int five_each(std::u16string_view s) { return static_cast<int>(s.size()) * 5; }

enum class Op { Type, Backspace, Delete, Left, Right, Home, End, ShiftLeft, ShiftRight, ShiftHome, ShiftEnd, Select };

// The defaults let a key be written as {Op::End} alone. Select has to pass {} for the text to
// reach a and b, as in {Op::Select, {}, 0, -1}.
struct Step {
    Op op;
    std::u16string text = {};
    long a = 0, b = 0;
};

void apply(EditModel& m, const Step& s) {
    switch (s.op) {
        case Op::Type: m.insert(s.text); break;
        case Op::Backspace: m.backspace(); break;
        case Op::Delete: m.delete_forward(); break;
        case Op::Left: m.move(EditModel::Move::Left, false); break;
        case Op::Right: m.move(EditModel::Move::Right, false); break;
        case Op::Home: m.move(EditModel::Move::Home, false); break;
        case Op::End: m.move(EditModel::Move::End, false); break;
        case Op::ShiftLeft: m.move(EditModel::Move::Left, true); break;
        case Op::ShiftRight: m.move(EditModel::Move::Right, true); break;
        case Op::ShiftHome: m.move(EditModel::Move::Home, true); break;
        case Op::ShiftEnd: m.move(EditModel::Move::End, true); break;
        case Op::Select: m.set_selection(s.a, s.b); break;
    }
}

// sel_start and sel_end are in ascending order whichever way the selection was made, so caret is
// what tells the direction: selecting 4 to 1 in "abcdef" gives 1, 4 and a caret at 1.
struct Case {
    const char* name;
    std::u16string start;
    std::vector<Step> steps;
    std::u16string text;
    std::size_t sel_start, sel_end, caret;
};

TEST(EditModel, EditingSequences) {
    const Case cases[] = {
        {"typing appends", u"", {{Op::Type, u"ab"}, {Op::Type, u"c"}}, u"abc", 3, 3, 3},
        {"control units are dropped", u"", {{Op::Type, u"a\r\t\x1b\x7f" u"b"}}, u"ab", 2, 2, 2},
        {"select all then type replaces", u"Taro", {{Op::Select, {}, 0, -1}, {Op::Type, u"Jiro"}}, u"Jiro", 4, 4, 4},
        {"select all marks the whole text", u"Taro", {{Op::Select, {}, 0, -1}}, u"Taro", 0, 4, 4},
        {"reversed selection", u"abcdef", {{Op::Select, {}, 4, 1}}, u"abcdef", 1, 4, 1},
        {"selection past the end clamps", u"abc", {{Op::Select, {}, 1, 99}, {Op::Type, u"X"}}, u"aX", 2, 2, 2},
        {"start -1 drops the selection", u"abc", {{Op::Select, {}, 0, -1}, {Op::Select, {}, -1, 0}}, u"abc", 3, 3, 3},
        {"backspace at the caret", u"abc", {{Op::End}, {Op::Backspace}}, u"ab", 2, 2, 2},
        {"backspace at the start does nothing", u"abc", {{Op::Home}, {Op::Backspace}}, u"abc", 0, 0, 0},
        {"backspace removes the selection", u"abcdef", {{Op::Select, {}, 1, 4}, {Op::Backspace}}, u"aef", 1, 1, 1},
        {"delete ahead of the caret", u"abc", {{Op::Home}, {Op::Delete}}, u"bc", 0, 0, 0},
        {"delete at the end does nothing", u"abc", {{Op::End}, {Op::Delete}}, u"abc", 3, 3, 3},
        {"delete removes the selection", u"abcdef", {{Op::Select, {}, 2, 5}, {Op::Delete}}, u"abf", 2, 2, 2},
        {"left and right stop at the ends", u"ab", {{Op::Left}, {Op::Right}, {Op::Right}, {Op::Right}}, u"ab", 2, 2, 2},
        {"left collapses a selection to its start", u"abcdef", {{Op::Select, {}, 1, 4}, {Op::Left}}, u"abcdef", 1, 1, 1},
        {"right collapses a selection to its end", u"abcdef", {{Op::Select, {}, 4, 1}, {Op::Right}}, u"abcdef", 4, 4, 4},
        {"shift+left grows from the caret", u"abcd", {{Op::End}, {Op::ShiftLeft}, {Op::ShiftLeft}}, u"abcd", 2, 4, 2},
        {"shift+right then shift+left shrinks", u"abcd", {{Op::Right}, {Op::ShiftRight}, {Op::ShiftRight}, {Op::ShiftLeft}},
         u"abcd", 1, 2, 2},
        {"shift+home selects to the start", u"abcd", {{Op::Right}, {Op::Right}, {Op::ShiftHome}}, u"abcd", 0, 2, 0},
        {"shift+end selects to the end", u"abcd", {{Op::Right}, {Op::ShiftEnd}, {Op::Type, u"Z"}}, u"aZ", 2, 2, 2},
        {"home and end without shift drop the selection", u"abcd", {{Op::Select, {}, 0, -1}, {Op::Home}}, u"abcd", 0, 0, 0},
        {"typing in the middle", u"ad", {{Op::Right}, {Op::Type, u"bc"}}, u"abcd", 3, 3, 3},
        {"IME text is inserted whole", u"", {{Op::Type, u"\u592a\u90ce"}}, u"\u592a\u90ce", 2, 2, 2},
    };
    for (const Case& c : cases) {
        EditModel m;
        // The caret starts at 0 after set_text(), so cases that need it at the end begin with End,
        // and one Right in "ad" puts it between the letters, where typing "bc" makes "abcd" with
        // the caret at 3.
        m.set_text(c.start);
        for (const Step& s : c.steps) apply(m, s);
        EXPECT_EQ(m.text(), c.text) << c.name;
        EXPECT_EQ(m.selection_start(), c.sel_start) << c.name;
        EXPECT_EQ(m.selection_end(), c.sel_end) << c.name;
        EXPECT_EQ(m.caret(), c.caret) << c.name;
    }
}

// Typing "hello" first leaves the caret at 5, beyond the four units of "name", so a caret or an
// anchor kept from the old text would show up here.
TEST(EditModel, SetTextPutsTheCaretAtTheStart) {
    EditModel m;
    m.insert(u"hello");
    m.set_text(u"name");
    EXPECT_EQ(m.text(), u"name");
    EXPECT_EQ(m.caret(), 0u);
    EXPECT_FALSE(m.has_selection());
}

// The limit counts the terminator: with 10, nine units are copied and the zero goes to index 9;
// with 1 there is room for the zero alone; with 0 nothing may be written, not even that.
TEST(EditModel, CopyTextKeepsLimitMinusOneUnits) {
    struct Case {
        std::u16string text;
        std::size_t limit;
        std::size_t copied;
    } cases[] = {
        {u"ABCDEFGHIJKL", 10, 9},  // twelve typed, nine kept
        {u"ABCDEFGHI", 10, 9},
        {u"ABC", 10, 3},
        {u"", 10, 0},
        {u"ABC", 1, 0},
        {u"ABC", 0, 0},
    };
    for (const Case& c : cases) {
        EditModel m;
        m.insert(c.text);
        char16_t buffer[16];
        // The largest limit is 10, so at least six units of the buffer stay as guards, and a write
        // past the limit changes a '#'.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(m.copy_text(buffer, c.limit), c.copied) << c.limit;
        for (std::size_t i = 0; i < c.copied; ++i) EXPECT_EQ(buffer[i], c.text[i]);
        if (c.limit > 0) {
            EXPECT_EQ(buffer[c.copied], 0);
        }
        // Nothing past the terminator (or anything at all for limit 0) is touched.
        for (std::size_t i = c.limit; i < 16; ++i) EXPECT_EQ(buffer[i], u'#') << c.limit;
    }
}

// Gaps lie at 0, 5, 10, 15, 20 and 25, and a press goes to the nearest: 2 to gap 0, 3 to gap 1, 12
// to gap 2 and 14 to gap 3. Positions off either end of the text clamp to gap 0 or 5.
TEST(EditModel, PressPlacesTheCaretAtTheNearestGap) {
    struct Case {
        int x;
        bool extend;
        std::size_t caret, anchor;
    } cases[] = {
        {-7, false, 0, 0}, {2, false, 0, 0}, {3, false, 1, 1}, {12, false, 2, 2},
        {14, false, 3, 3}, {200, false, 5, 5}, {11, true, 2, 5},
    };
    for (const Case& c : cases) {
        EditModel m;
        // Leaves caret and anchor at 5. A plain press moves both; an extending one moves the caret
        // alone, so x = 11 gives caret 2 with the anchor still at 5.
        m.insert(u"abcde");
        m.place_caret(c.x, c.extend, five_each);
        EXPECT_EQ(m.caret(), c.caret) << c.x;
        EXPECT_EQ(m.anchor(), c.anchor) << c.x;
    }
}

TEST(EditModel, ScrollKeepsTheCaretInsideTheBox) {
    EditModel m;
    const int width = 31;  // room for six units and the caret column
    for (int i = 0; i < 12; ++i) {
        m.insert(u"x");
        m.keep_caret_visible(width, five_each);
        // The caret's column within the box: its pixel position in the text less what is scrolled
        // off on the left. It must stay below the width, not reach it, because the caret itself
        // takes a column.
        int caret_x = five_each(std::u16string_view(m.text()).substr(0, m.caret())) - m.scroll();
        EXPECT_GE(caret_x, 0) << i;
        EXPECT_LT(caret_x, width) << i;
    }
    EXPECT_GT(m.scroll(), 0);
    m.move(EditModel::Move::Home, false);
    m.keep_caret_visible(width, five_each);
    EXPECT_EQ(m.scroll(), 0);
    m.move(EditModel::Move::End, false);
    m.keep_caret_visible(width, five_each);
    // The caret after twelve units is at 60 and has to land in the last column, 30, which makes
    // the scroll 30.
    EXPECT_EQ(m.scroll(), 60 - (width - 1));
    // A press in a scrolled box counts from the scrolled origin.
    m.place_caret(0, false, five_each);
    // Column 0 of the box is pixel 30 of the text, and 30 / 5 is gap 6.
    EXPECT_EQ(m.caret(), 6u);
    // Shortening the text until it fits brings the start back.
    m.set_selection(0, -1);
    m.insert(u"ab");
    m.keep_caret_visible(width, five_each);
    // Two units take 10 pixels and fit. A scroll of 10 would already show the caret, but with the
    // text hidden to its left, so the scroll has to go all the way back to 0.
    EXPECT_EQ(m.scroll(), 0);
}

}  // namespace
}  // namespace tanrok::platform::ui
