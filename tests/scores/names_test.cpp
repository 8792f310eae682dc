// Names and the table text: a name is copied up to its terminator and no further,
// a damaged name without one gives its first 9 units, and the table lays out six
// lines with right-aligned times.
#include <gtest/gtest.h>

#include <string>

#include "scores/high_scores.h"
#include "scores/score_file.h"

namespace {

ScoreEntry entry(int32_t seconds, std::u16string_view name) {
    ScoreEntry e = {};
    e.seconds = seconds;
    for (std::size_t i = 0; i < name.size() && i < SCORE_NAME_UNITS; ++i) {
        e.name[i] = name[i];
    }
    return e;
}

struct CopyCase {
    const char* label;
    std::u16string source;  // up to 10 units, no terminator when 10
    std::u16string copied;
};

class CopyName : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyName, StopsAtTheTerminatorOrAfterNineUnits) {
    const ScoreEntry source = entry(0, GetParam().source);
    WCHAR dest[SCORE_NAME_UNITS];
    for (WCHAR& unit : dest) {
        unit = u'#';
    }
    scores::copy_name(dest, source.name);
    const std::u16string copied = GetParam().copied;
    EXPECT_EQ(std::u16string(dest), copied);
    // Units behind the copied terminator keep what the field held.
    for (std::size_t i = copied.size() + 1; i < SCORE_NAME_UNITS; ++i) {
        EXPECT_EQ(dest[i], u'#') << "unit " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Names, CopyName,
                         ::testing::Values(CopyCase{"empty", u"", u""}, CopyCase{"nobody", u"nobody", u"nobody"},
                                           CopyCase{"nine_units", u"123456789", u"123456789"},
                                           CopyCase{"unterminated", u"ABCDEFGHIJ", u"ABCDEFGHI"},
                                           CopyCase{"japanese", u"\u7530\u4e2d", u"\u7530\u4e2d"}),
                         [](const ::testing::TestParamInfo<CopyCase>& info) { return info.param.label; });

TEST(Table, SixLinesWithRightAlignedTimes) {
    const ScoreEntry entries[SCORE_ENTRIES] = {entry(57, u"Aiko"),   entry(9999, u"nobody"), entry(12345, u""),
                                               entry(7, u"ABCDEFGHIJ"), entry(-5, u"x"),     entry(0, u"nobody")};
    WCHAR text[TABLE_TEXT_UNITS];
    scores::format_table(text, entries);
    EXPECT_EQ(std::u16string(text),
              u" Easy 1:   57 : Aiko\n Easy 2: 9999 : nobody\n Easy 3: 12345 : \n"
              u" Normal 1:    7 : ABCDEFGHI\n Normal 2:   -5 : x\n Normal 3:    0 : nobody\n");
}

TEST(Table, NewEntriesShowNobody) {
    ScoreEntry entries[SCORE_ENTRIES];
    for (ScoreEntry& e : entries) {
        scores::set_unfilled(e);
    }
    WCHAR text[TABLE_TEXT_UNITS];
    scores::format_table(text, entries);
    EXPECT_EQ(std::u16string(text),
              u" Easy 1: 9999 : nobody\n Easy 2: 9999 : nobody\n Easy 3: 9999 : nobody\n"
              u" Normal 1: 9999 : nobody\n Normal 2: 9999 : nobody\n Normal 3: 9999 : nobody\n");
}

}  // namespace
