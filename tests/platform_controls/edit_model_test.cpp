// The edit control's model: typing over a selection, the caret keys with and
// without Shift, EM_SETSEL's special values, WM_GETTEXT's limit, presses that
// place the caret and the horizontal scroll of a text longer than its box; a
// surrogate pair as one character for all of them; and the measuring that a key
// costs (only what it types) against pen positions that stay right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/testing.h"

namespace tanrok::platform::ui {
namespace {

// Every unit 5 pixels wide, so positions are easy to state.
int five_each(std::u16string_view s) { return static_cast<int>(s.size()) * 5; }

const std::u16string kFace = u"\U0001F600";  // one character, two units
// Reads kFace, so it must stay below it: namespace-scope objects in one file are initialised in
// the order they are defined. U+1F600 is stored as 0xD83D then 0xDE00, which makes this the 0xD83D
// half and kLow the 0xDE00 half.
const char16_t kHigh = kFace[0];
const char16_t kLow = kFace[1];

// Looks at each unit with its direct neighbours: a high half needs a low one right after it, a low
// half needs a high one right before it. High, high, low gives true, because the first high is
// followed by another high. The checks on i keep both lookups inside the text, so a high half in
// last place or a low half in first place counts as unpaired. An empty text gives false.
bool holds_half_a_pair(const std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
        const bool low = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
        const bool next_low = i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        const bool prev_high = i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF;
        if ((high && !next_low) || (low && !prev_high)) return true;
    }
    return false;
}

enum class Op { Type, Backspace, Delete, Left, Right, Home, End, ShiftLeft, ShiftRight, ShiftHome, ShiftEnd, Select };

// One edit in a scripted sequence. Only Type reads text and only Select reads a and b. The
// defaults let a key be written as just {Op::End}, while a selection needs the empty braces in the
// text slot, as in {Op::Select, {}, 0, -1}.
struct Step {
    Op op;
    std::u16string text = {};
    long a = 0, b = 0;
};

// Turns a table entry into the matching model call. The Shift variants differ from the plain ones
// only in the second argument of move, which keeps the other end of the selection in place. A new
// Op needs its own case here, since without one the step would do nothing.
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

// A starting text, the steps to run on it and the state expected once all of them are done;
// nothing is checked between steps. The selection is given in ascending order whichever way it was
// made, and caret tells which end moves: selecting 4 to 1 expects 1, 4 and a caret at 1.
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
        // "ab😀c": the pair is units 2 and 3.
        {"backspace takes the whole pair", u"ab" + kFace + u"c", {{Op::End}, {Op::Backspace}, {Op::Backspace}}, u"ab",
         2, 2, 2},
        {"backspace right after typing the pair", u"", {{Op::Type, u"ab" + kFace}, {Op::Backspace}}, u"ab", 2, 2, 2},
        {"delete takes the whole pair", u"ab" + kFace + u"c", {{Op::Home}, {Op::Right}, {Op::Right}, {Op::Delete}},
         u"abc", 2, 2, 2},
        {"left steps over the pair", u"ab" + kFace + u"c", {{Op::End}, {Op::Left}, {Op::Left}}, u"ab" + kFace + u"c", 2,
         2, 2},
        {"right steps over the pair", u"ab" + kFace + u"c", {{Op::Home}, {Op::Right}, {Op::Right}, {Op::Right}},
         u"ab" + kFace + u"c", 4, 4, 4},
        {"typing after the pair", u"ab" + kFace + u"c", {{Op::End}, {Op::Left}, {Op::Type, u"X"}},
         u"ab" + kFace + u"Xc", 5, 5, 5},
        {"shift+left selects the pair whole", u"ab" + kFace + u"c", {{Op::End}, {Op::Left}, {Op::ShiftLeft}},
         u"ab" + kFace + u"c", 2, 4, 2},
        {"shift+right then typing replaces the pair", u"ab" + kFace + u"c",
         {{Op::Home}, {Op::Right}, {Op::Right}, {Op::ShiftRight}, {Op::Type, u"Z"}}, u"abZc", 3, 3, 3},
        {"a selection edge inside the pair widens", u"ab" + kFace + u"c", {{Op::Select, {}, 3, 5}}, u"ab" + kFace + u"c",
         2, 5, 5},
        {"a caret inside the pair goes before it", u"ab" + kFace + u"c", {{Op::Select, {}, 3, 3}, {Op::Type, u"X"}},
         u"abX" + kFace + u"c", 3, 3, 3},
        {"unpaired halves typed are dropped", u"", {{Op::Type, std::u16string(1, kHigh) + u"a" + kLow + kLow}}, u"a", 1,
         1, 1},
        {"a pair typed whole stays", u"", {{Op::Type, u"x" + kFace}}, u"x" + kFace, 3, 3, 3},
    };
    // Each case gets a fresh model, so no selection or caret carries over. The steps count from
    // the start of the text, where set_text leaves the caret: "typing in the middle" needs just
    // one Right to stand between a and d. The checks are EXPECT, so one failing case does not hide
    // the others, and the name says which it was.
    for (const Case& c : cases) {
        EditModel m;
        m.set_text(c.start);
        for (const Step& s : c.steps) apply(m, s);
        EXPECT_EQ(m.text(), c.text) << c.name;
        EXPECT_EQ(m.selection_start(), c.sel_start) << c.name;
        EXPECT_EQ(m.selection_end(), c.sel_end) << c.name;
        EXPECT_EQ(m.caret(), c.caret) << c.name;
    }
}

TEST(EditModel, SetTextPutsTheCaretAtTheStart) {
    EditModel m;
    // Moves the caret to 5 first, a place that does not exist in the four units of "name", so a
    // caret left over from the old text would show.
    m.insert(u"hello");
    m.set_text(u"name");
    EXPECT_EQ(m.text(), u"name");
    EXPECT_EQ(m.caret(), 0u);
    EXPECT_FALSE(m.has_selection());
}

// The limit counts the terminator too, while the returned count does not. A limit of 10 leaves
// nine units for text, and a limit of 1 leaves room for the terminator alone. For a lone pair,
// limit 2 has one free unit, too few for both halves, so nothing is copied; limit 3 takes it
// whole.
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
        // The cut never keeps half of a pair: the ninth unit starting one keeps eight.
        {u"abcdefgh" + kFace, 10, 8},
        {u"abcdefgh" + kFace + u"i", 10, 8},
        {u"abcdefg" + kFace, 10, 9},   // the pair ends at the ninth unit
        {u"abcdefghi" + kFace, 10, 9},
        {kFace, 2, 0},
        {kFace, 3, 2},
        // An unpaired half the program set is a character of its own and cut as one.
        {u"abcdefgh" + std::u16string(1, kHigh) + u"x", 10, 9},
    };
    for (const Case& c : cases) {
        EditModel m;
        m.set_text(c.text);
        char16_t buffer[16];
        // No case text contains this mark, so any unit written beyond the limit is noticed. The
        // buffer's 16 units exceed the largest limit, 10, which leaves marked units to look at in
        // every case.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(m.copy_text(buffer, c.limit), c.copied) << c.limit;
        for (std::size_t i = 0; i < c.copied; ++i) EXPECT_EQ(buffer[i], c.text[i]);
        // With limit 0 there is no room even for a terminator, so buffer[0] must keep its mark,
        // which the last loop checks by starting at 0.
        if (c.limit > 0) {
            EXPECT_EQ(buffer[c.copied], 0);
        }
        // Nothing past the terminator (or anything at all for limit 0) is touched.
        for (std::size_t i = c.limit; i < 16; ++i) EXPECT_EQ(buffer[i], u'#') << c.limit;
    }
}

// With units 5 wide the gaps lie at 0, 5, 10 and so on. A press at 12 is 2 from gap 2 and 3 from
// gap 3, so it goes to 2, while 14 goes to 3. Presses left of the text or beyond its end go to the
// first or last gap.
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
        EditModel m(five_each);
        // Typing leaves caret and anchor at 5. The extending press at 11 therefore expects the
        // caret at 2 with the anchor still at 5, while a plain press brings both to the same gap.
        m.insert(u"abcde");
        m.place_caret(c.x, c.extend);
        EXPECT_EQ(m.caret(), c.caret) << c.x;
        EXPECT_EQ(m.anchor(), c.anchor) << c.x;
    }
}

TEST(EditModel, ScrollKeepsTheCaretInsideTheBox) {
    EditModel m(five_each);
    const int width = 31;  // room for six units and the caret column
    for (int i = 0; i < 12; ++i) {
        m.insert(u"x");
        m.keep_caret_visible(width);
        // Works out the caret's place in the box from the text itself and not through x_at, so the
        // check does not rest on the model's own kept positions. A valid result runs from 0 to 30,
        // as the caret needs a pixel column of its own within the 31.
        const int64_t caret_x = five_each(std::u16string_view(m.text()).substr(0, m.caret())) - m.scroll();
        EXPECT_GE(caret_x, 0) << i;
        EXPECT_LT(caret_x, width) << i;
    }
    EXPECT_GT(m.scroll(), 0);
    m.move(EditModel::Move::Home, false);
    m.keep_caret_visible(width);
    EXPECT_EQ(m.scroll(), 0);
    m.move(EditModel::Move::End, false);
    m.keep_caret_visible(width);
    // Twelve units put the end at 60, and the caret there must land in the box's last column, 30,
    // so the scroll is 30. That is also why the press at 0 below finds gap 6: 0 + 30 is 6 times 5.
    EXPECT_EQ(m.scroll(), 60 - (width - 1));
    // A press in a scrolled box counts from the scrolled origin.
    m.place_caret(0, false);
    EXPECT_EQ(m.caret(), 6u);
    // Shortening the text until it fits brings the start back.
    m.set_selection(0, -1);
    m.insert(u"ab");
    m.keep_caret_visible(width);
    EXPECT_EQ(m.scroll(), 0);
}

// Widths that differ by character: 'i' 3, a pair 12, anything else 7.
int varied(std::u16string_view s) {
    // Takes any two units for a pair, so the function is only right when handed one character at a
    // time, which is how gaps_of calls it. An unpaired half is one unit and gets 7, like a plain
    // letter.
    if (s.size() == 2) return 12;
    return s == u"i" ? 3 : 7;
}

// The gaps between whole characters and their pen positions, by measuring every
// character from the start.
std::vector<std::pair<std::size_t, int64_t>> gaps_of(const std::u16string& text) {
    // Starts with the gap before the first character, so even an empty text has one gap and back()
    // can be used on the result. For an "i" followed by a pair the list is (0, 0), (1, 3), (3,
    // 15): unit 2 is missing because it lies inside the pair, and the last x is the width of the
    // whole text.
    std::vector<std::pair<std::size_t, int64_t>> gaps{{0, 0}};
    int64_t x = 0;
    for (std::size_t i = 0; i < text.size();) {
        const bool pair = i + 1 < text.size() && text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 &&
                          text[i + 1] <= 0xDFFF;
        const std::size_t n = pair ? 2 : 1;
        x += varied(std::u16string_view(text).substr(i, n));
        i += n;
        gaps.emplace_back(i, x);
    }
    return gaps;
}

TEST(EditModel, KeptPositionsMatchTheTextAfterEveryEdit) {
    // A fixed walk of edits in the middle and at the ends, over pairs and
    // unpaired halves alike.
    EditModel m(varied);
    // set_text keeps unpaired halves, whereas insert drops them, so this is how they get into the
    // walk.
    m.set_text(u"li" + kFace + u"st" + std::u16string(1, kLow) + u"x" + std::u16string(1, kHigh));
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        // A linear congruential step that relies on unsigned arithmetic wrapping at 32 bits. The
        // result is taken from the upper 16 bits because the low bits of such a generator repeat
        // after very short periods. next(n) gives 0 to n - 1.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const std::u16string pieces[] = {u"a", u"i", kFace, u"wi" + kFace, u"\u592a"};
    for (int step = 0; step < 2000; ++step) {
        switch (next(8)) {
            case 0: m.insert(pieces[next(5)]); break;
            case 1: m.backspace(); break;
            case 2: m.delete_forward(); break;
            case 3: m.move(EditModel::Move::Left, next(2) == 1); break;
            case 4: m.move(EditModel::Move::Right, next(2) == 1); break;
            // The ends come in either order and may lie past the text or inside a pair, so
            // clamping and widening get exercised too.
            case 5: m.set_selection(static_cast<long>(next(40)), static_cast<long>(next(40))); break;
            // Presses from -10 to 289, which takes in places left of the text.
            case 6: m.place_caret(static_cast<int>(next(300)) - 10, next(2) == 1); break;
            case 7: m.move(next(2) ? EditModel::Move::Home : EditModel::Move::End, false); break;
        }
        const auto gaps = gaps_of(m.text());
        // Compares every kept position with one measured afresh. ASSERT ends the test at the first
        // mismatch, since later steps would build on a model that is already wrong.
        for (const auto& [at, x] : gaps) ASSERT_EQ(m.x_at(at), x) << "step " << step << " gap " << at;
        auto is_gap = [&gaps](std::size_t i) {
            return std::any_of(gaps.begin(), gaps.end(), [i](const auto& g) { return g.first == i; });
        };
        ASSERT_TRUE(is_gap(m.caret())) << "step " << step;
        ASSERT_TRUE(is_gap(m.anchor())) << "step " << step;
        ASSERT_EQ(m.text_width(), gaps.back().second) << "step " << step;
    }
}

// Unlike the walk above, this one starts without unpaired halves and tries to type them singly. A
// high half followed by a low one in a later step must not build up a pair either, as each is
// dropped when typed.
TEST(EditModel, EditsOfACleanTextNeverLeaveHalfAPair) {
    EditModel m(varied);
    m.set_text(u"ab" + kFace + u"c" + kFace + kFace);
    uint32_t seed = 7;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int step = 0; step < 2000; ++step) {
        switch (next(7)) {
            case 0: m.insert(next(2) ? kFace : std::u16string(1, next(2) ? kHigh : kLow)); break;
            case 1: m.backspace(); break;
            case 2: m.delete_forward(); break;
            case 3: m.move(EditModel::Move::Left, next(2) == 1); break;
            case 4: m.move(EditModel::Move::Right, next(2) == 1); break;
            case 5: m.set_selection(static_cast<long>(next(20)), static_cast<long>(next(20))); break;
            case 6: m.insert(u"q"); break;
        }
        ASSERT_FALSE(holds_half_a_pair(m.text())) << "step " << step;
        char16_t name[10];
        const std::size_t n = m.copy_text(name, 10);
        // Builds the string from the returned count, so the terminator is not part of it. At most
        // nine units come back, and the cut may fall on a pair in a longer text.
        ASSERT_FALSE(holds_half_a_pair(std::u16string(name, n))) << "step " << step;
    }
}

TEST(EditModel, PressesGoToTheNearestGapBetweenWholeCharacters) {
    EditModel m(varied);
    m.set_text(u"wi" + kFace + u"i" + kFace + kFace + u"xi");
    const auto gaps = gaps_of(m.text());
    // Starts left of the text and ends right of it, so both outer gaps are covered along with
    // every pixel between them.
    for (int x = -6; x <= gaps.back().second + 6; ++x) {
        // The nearest gap, the earlier one on a tie.
        std::size_t want = 0;
        int64_t best = INT64_MAX;
        for (const auto& [at, gx] : gaps) {
            const int64_t d = gx > x ? gx - x : x - gx;
            // The strict comparison keeps the earlier gap on a tie, as the gaps come in ascending
            // order. The first pair spans 10 to 22, so a press at 16 is 6 from both sides and goes
            // to the gap before it, unit 2.
            if (d < best) {
                best = d;
                want = at;
            }
        }
        m.place_caret(x, false);
        EXPECT_EQ(m.caret(), want) << "x " << x;
    }
}

// The measuring function counts its own calls, so the test sees how often the model measures
// rather than how long it takes. Setting the text costs one call per character; after that,
// deletes, moves, presses and scrolling must manage with the widths already known.
TEST(EditModel, AKeyOrAPressMeasuresOnlyWhatItTypes) {
    int calls = 0;
    EditModel m([&calls](std::u16string_view run) {
        ++calls;
        return five_each(run);
    });
    m.set_text(std::u16string(1000, u'a'));
    EXPECT_EQ(calls, 1000);
    struct Case {
        const char* name;
        std::function<void(EditModel&)> act;
        int measured;
    } cases[] = {
        {"typing at the end", [](EditModel& e) { e.move(EditModel::Move::End, false), e.insert(u"b"); }, 1},
        {"typing in the middle", [](EditModel& e) { e.set_selection(500, 500), e.insert(u"c"); }, 1},
        {"typing a pair", [](EditModel& e) { e.insert(kFace); }, 1},
        {"backspace", [](EditModel& e) { e.backspace(); }, 0},
        {"delete", [](EditModel& e) { e.move(EditModel::Move::Home, false), e.delete_forward(); }, 0},
        {"a selection replaced", [](EditModel& e) { e.set_selection(10, 900), e.insert(u"d"); }, 1},
        {"moves", [](EditModel& e) { e.move(EditModel::Move::End, true), e.move(EditModel::Move::Left, false); }, 0},
        {"a press", [](EditModel& e) { e.place_caret(40, false); }, 0},
        {"the scroll", [](EditModel& e) { e.move(EditModel::Move::End, false), e.keep_caret_visible(31); }, 0},
    };
    // The cases share one model and run in order, each on the text the previous one left: the
    // backspace removes the pair typed just before it. Resetting calls keeps the cost of set_text
    // and of earlier cases out of the count. The typed pair expects 1, not 2, because it is
    // measured as a single character.
    for (const Case& c : cases) {
        calls = 0;
        c.act(m);
        EXPECT_EQ(calls, c.measured) << c.name;
    }
}

// Removing the x brings a high and a low half together, and they become one character. Its width
// is not the sum of the old ones, 7 + 7 = 14, but 12, so this delete has to measure again, unlike
// those in the test above.
TEST(EditModel, DeletingBetweenTwoHalvesMeasuresTheNewPair) {
    EditModel m(varied);
    m.set_text(std::u16string(1, kHigh) + u"x" + kLow);
    EXPECT_EQ(m.text_width(), 7 + 7 + 7);
    m.set_selection(1, 1);
    m.delete_forward();
    EXPECT_EQ(m.text(), kFace);
    EXPECT_EQ(m.text_width(), 12);  // one character now
    EXPECT_EQ(m.caret(), 0u);       // the gap it stood in is inside the pair
    m.move(EditModel::Move::Right, false);
    EXPECT_EQ(m.caret(), 2u);
}

// The expected range is half open, from first up to but not including last, and takes in one
// character beyond those the box's edges touch. At the start, the right edge at 31 falls in unit
// 6, yet last is 8. At the end, the scroll is 5000 - 30 = 4970, exactly gap 994, yet first is 993.
TEST(EditModel, OnlyTheCharactersInTheBoxAreShown) {
    struct Case {
        const char* name;
        std::u16string text;
        EditModel::Move where;
        int width;
        std::size_t first, last;
    } cases[] = {
        // 5 pixels a unit: a box of 31 shows six characters and part of a seventh.
        {"at the start", std::u16string(1000, u'a'), EditModel::Move::Home, 31, 0, 8},
        {"at the end", std::u16string(1000, u'a'), EditModel::Move::End, 31, 993, 1000},
        {"a short text", u"abc", EditModel::Move::End, 31, 0, 3},
        {"an empty text", u"", EditModel::Move::End, 31, 0, 0},
        // A pair at either edge is shown whole (a pair is 10 pixels here): the
        // left edge at 34 falls inside the third pair, units 5 and 6.
        {"pairs at the edges", std::u16string(u"a") + kFace + kFace + kFace + kFace + kFace, EditModel::Move::End, 22,
         3, 11},
    };
    for (const Case& c : cases) {
        EditModel m(five_each);
        m.set_text(c.text);
        m.move(c.where, false);
        // Has to come before visible, because the expected ranges count from the scroll this call
        // leaves. For the pairs it is 55 - 21 = 34.
        m.keep_caret_visible(c.width);
        const auto [first, last] = m.visible(c.width);
        EXPECT_EQ(first, c.first) << c.name;
        EXPECT_EQ(last, c.last) << c.name;
        // Whatever is shown lies within a character of the box's edges.
        if (first < last) {
            EXPECT_LE(m.x_at(first), m.scroll()) << c.name;
            // The smaller of the two limits is used because a short text ends before the box does:
            // "abc" is 15 wide in a box of 31, and nothing can be shown beyond 15.
            EXPECT_GE(m.x_at(last), std::min(m.text_width(), m.scroll() + c.width)) << c.name;
        }
    }
}

}  // namespace
}  // namespace tanrok::platform::ui
