// The one UTF-8/UTF-16 conversion: every plane, the ends of the ranges, and what
// each caller's policy makes of a surrogate without its partner (the file layer
// refuses the name, what is shown or logged gets U+FFFD); malformed UTF-8 refused
// with what came before it kept; and a code point that does not fit a fixed buffer
// written not at all.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/platform.h"

namespace tp = tanrok::platform;

namespace {

struct ToUtf8Case {
    const char* what;
    std::u16string in;
    std::string replaced;     // with LoneSurrogate::Replace
    bool refused;             // with LoneSurrogate::Refuse
    std::string before_fault; // what Refuse appended before it refused
};

const ToUtf8Case kToUtf8[] = {
    {"nothing", u"", "", false, ""},
    {"ASCII", u"abc", "abc", false, ""},
    {"a zero unit inside", std::u16string(u"a\0b", 3), std::string("a\0b", 3), false, ""},
    {"two bytes", u"\u00E9", "\xC3\xA9", false, ""},
    {"three bytes", u"\u540D\u524D", "\xE5\x90\x8D\xE5\x89\x8D", false, ""},
    {"the last of the basic plane", u"\uFFFF", "\xEF\xBF\xBF", false, ""},
    {"a pair", u"a\U0001F600b", "a\xF0\x9F\x98\x80" "b", false, ""},
    {"the last code point", u"\U0010FFFF", "\xF4\x8F\xBF\xBF", false, ""},
    {"a lone high surrogate inside", {u'a', 0xD800, u'b'}, "a\xEF\xBF\xBD" "b", true, "a"},
    {"a lone low surrogate", {u'a', 0xDC00, u'b'}, "a\xEF\xBF\xBD" "b", true, "a"},
    {"a high surrogate at the end", {u'x', u'y', 0xDBFF}, "xy\xEF\xBF\xBD", true, "xy"},
    {"a pair the wrong way round", {0xDC00, 0xD800}, "\xEF\xBF\xBD\xEF\xBF\xBD", true, ""},
    {"a high surrogate before a pair", {u'q', 0xD800, 0xD83D, 0xDE00}, "q\xEF\xBF\xBD\xF0\x9F\x98\x80", true, "q"},
};

TEST(Utf, Utf16ToUtf8KeepsEachCallersPolicyForALoneSurrogate) {
    for (const ToUtf8Case& c : kToUtf8) {
        // Appended after what the string held already.
        std::string replaced = "<";
        EXPECT_TRUE(tp::append_utf8(replaced, c.in, tp::LoneSurrogate::Replace)) << c.what;
        EXPECT_EQ(replaced, "<" + c.replaced) << c.what;
        EXPECT_EQ(tp::utf16_to_utf8(c.in), c.replaced) << c.what;

        std::string refused = "<";
        EXPECT_EQ(tp::append_utf8(refused, c.in, tp::LoneSurrogate::Refuse), !c.refused) << c.what;
        EXPECT_EQ(refused, "<" + (c.refused ? c.before_fault : c.replaced)) << c.what;

        // The code points one by one give the same text.
        std::string walked;
        tp::for_each_code_point(c.in, [&walked](char32_t cp) {
            char bytes[4];
            walked.append(bytes, tp::put_utf8(cp, bytes, 0, sizeof(bytes)));
        });
        EXPECT_EQ(walked, c.replaced) << c.what;
    }
}

struct ToUtf16Case {
    const char* what;
    std::string in;
    bool ok;
    std::u16string out;  // all of it, or what came before the fault
};

const ToUtf16Case kToUtf16[] = {
    {"nothing", "", true, u""},
    {"ASCII", "abc", true, u"abc"},
    {"a zero byte inside", std::string("a\0b", 3), true, std::u16string(u"a\0b", 3)},
    {"two bytes", "\xC3\xA9", true, u"\u00E9"},
    {"three bytes", "\xE5\x90\x8D", true, u"\u540D"},
    {"a byte-order mark", "\xEF\xBB\xBF", true, u"\uFEFF"},
    {"the last of the basic plane", "\xEF\xBF\xBF", true, u"\uFFFF"},
    {"four bytes become a pair", "a\xF0\x9F\x98\x80", true, {u'a', 0xD83D, 0xDE00}},
    {"the last code point", "\xF4\x8F\xBF\xBF", true, {0xDBFF, 0xDFFF}},
    {"past the last code point", "a\xF4\x90\x80\x80", false, u"a"},
    {"an overlong two-byte form", "a\xC0\xAF", false, u"a"},
    {"an overlong three-byte form", "\xE0\x80\xAF", false, u""},
    {"an overlong four-byte form", "\xF0\x80\x80\xAF", false, u""},
    {"an encoded high surrogate", "ab\xED\xA0\x80", false, u"ab"},
    {"an encoded low surrogate", "\xED\xB0\x80", false, u""},
    {"a five-byte lead", "\xF8\x88\x80\x80\x80", false, u""},
    {"a continuation byte alone", "a\x80" "b", false, u"a"},
    {"a sequence cut short at the end", "a\xE5\x90", false, u"a"},
    {"a sequence cut short by another character", "\xE5\x41\x8D", false, u""},
    {"the bytes never in UTF-8", "\xFE\xFF", false, u""},
};

TEST(Utf, Utf8ToUtf16RefusesMalformedTextAndKeepsWhatCameBefore) {
    for (const ToUtf16Case& c : kToUtf16) {
        std::u16string out = u"stale";
        EXPECT_EQ(tp::utf8_to_utf16(c.in, out), c.ok) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
        if (c.ok) {
            EXPECT_EQ(tp::utf16_to_utf8(out), c.in) << c.what << ": back again";
        }
    }
}

struct PutCase {
    const char* what;
    char32_t cp;
    std::size_t len;
    std::size_t capacity;
    std::size_t new_len;
    std::string written;  // the bytes from len on
};

const PutCase kPuts[] = {
    {"one byte into the last place", U'z', 3, 4, 4, "z"},
    {"one byte into a full buffer", U'z', 4, 4, 4, ""},
    {"two bytes with one place left", U'\u00E9', 3, 4, 3, ""},
    {"two bytes exactly", U'\u00E9', 2, 4, 4, "\xC3\xA9"},
    {"three bytes with two places left", U'\u540D', 2, 4, 2, ""},
    {"four bytes with three places left", U'\U0001F600', 0, 3, 0, ""},
    {"four bytes exactly", U'\U0001F600', 0, 4, 4, "\xF0\x9F\x98\x80"},
};

TEST(Utf, PutUtf8WritesNothingOfACodePointThatDoesNotFit) {
    for (const PutCase& c : kPuts) {
        char buffer[8];
        std::memset(buffer, '#', sizeof(buffer));
        EXPECT_EQ(tp::put_utf8(c.cp, buffer, c.len, c.capacity), c.new_len) << c.what;
        EXPECT_EQ(std::string(buffer + c.len, c.written.size()), c.written) << c.what;
        // Nothing past what was written, before the end of the buffer or after it.
        for (std::size_t i = c.len + c.written.size(); i < sizeof(buffer); ++i) {
            EXPECT_EQ(buffer[i], '#') << c.what << " at " << i;
        }
        for (std::size_t i = 0; i < c.len; ++i) {
            EXPECT_EQ(buffer[i], '#') << c.what << " at " << i;
        }
    }
}

}  // namespace
