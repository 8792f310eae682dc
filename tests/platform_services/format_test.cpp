// wsprintfW: the conversions the program and the platform use, the documented
// bound of 1024 bytes of output, and %s arguments read no further than their
// terminator (a string ending at an unreadable page proves it).
#include <windows.h>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace {

// Formats into a local buffer and returns the result, checking on the way that the returned count
// equals the length up to the terminator. The 600 units exceed the 512 that wsprintfW may write,
// so a long result still fits.
std::u16string format(const std::u16string& fmt, auto... args) {
    WCHAR buffer[600];
    const int n = wsprintfW(buffer, fmt.c_str(), args...);
    EXPECT_EQ(n, static_cast<int>(std::u16string(buffer).size()));
    return buffer;
}

TEST(Wsprintf, FormatsTheDocumentedConversions) {
    struct Case {
        std::u16string got, expected;
    };
    // The results are computed while this table is built. The h sizes keep the low 16 bits: 70000
    // - 65536 = 4464, and -1 becomes 65535. The I64 values do not fit in 32 bits, so an argument
    // read at the wrong size shows up here. In %04d the sign counts towards the width, giving
    // -007.
    const Case cases[] = {
        {format(u"%d", 0), u"0"},
        {format(u"%d", -42), u"-42"},
        {format(u"%d", INT_MIN), u"-2147483648"},
        {format(u"%i", INT_MAX), u"2147483647"},
        {format(u"%4d", 7), u"   7"},
        {format(u"%4d", 9999), u"9999"},
        {format(u"%4d", 123456), u"123456"},  // a width never truncates
        {format(u"%-4d|", 7), u"7   |"},
        {format(u"%04d", -7), u"-007"},
        {format(u"%.3d", 5), u"005"},
        {format(u"%u", 4294967295u), u"4294967295"},
        {format(u"%x %X", 0xBEEFu, 0xBEEFu), u"beef BEEF"},
        {format(u"%#x %#X %#x", 255u, 255u, 0u), u"0xff 0XFF 0"},
        {format(u"%hd", 70000), u"4464"},
        {format(u"%hu", -1), u"65535"},
        {format(u"%ld", -5), u"-5"},
        {format(u"%I64d", int64_t{-9000000000}), u"-9000000000"},
        {format(u"%I64u", uint64_t{18446744073709551615u}), u"18446744073709551615"},
        {format(u"%s", u"nobody"), u"nobody"},
        {format(u"[%8s]", u"abc"), u"[     abc]"},
        {format(u"[%-8s]", u"abc"), u"[abc     ]"},
        {format(u"[%.2s]", u"abc"), u"[ab]"},
        {format(u"%S|%hs|%ls", "narrow", "short", u"wide"), u"narrow|short|wide"},
        {format(u"%s", static_cast<const WCHAR*>(nullptr)), u"(null)"},
        {format(u"%c%C%lc", u'\u00e9', 'x', u'y'), u"\u00e9xy"},
        {format(u"a%hcb", 0), u"ab"},  // a zero character with a size is skipped
        {format(u"100%%"), u"100%"},
        {format(u"%y"), u"y"},
        {format(u"end%"), u"end%"},
        {format(u"%4d:%s", 12, u"\u540d\u524d"), u"  12:\u540d\u524d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST(Wsprintf, NeverWritesMoreThan1024Bytes) {
    // 700 units are more than the limit lets through, whether they come from the argument or from
    // the format itself.
    const std::u16string long_text(700, u'n');
    struct Case {
        const char* what;
        std::u16string fmt;
        const WCHAR* arg;
    };
    const Case cases[] = {
        {"a long argument", u"%s", long_text.c_str()},
        {"a long format", long_text, nullptr},
        {"a wide field", u"%900s", u"x"},
        {"a long argument after text", u"score: %s", long_text.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Twice the permitted 512 units, so an overrun lands in the # filling, where the loop
        // below finds it, and not beyond the array.
        WCHAR buffer[1024];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        const int n = wsprintfW(buffer, c.fmt.c_str(), c.arg);
        // 1024 bytes are 512 two-byte units: 511 characters and the terminator, which the count
        // leaves out. Text before the argument uses up the same allowance.
        EXPECT_EQ(n, 511);
        EXPECT_EQ(buffer[511], u'\0');
        for (int i = 512; i < 1024; ++i) {
            ASSERT_EQ(buffer[i], u'#') << "unit " << i << " written";
        }
    }
}

TEST(Wsprintf, AStringArgumentIsReadOnlyUpToItsTerminator) {
    const long page = ::sysconf(_SC_PAGESIZE);
    void* mem = ::mmap(nullptr, static_cast<std::size_t>(2 * page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                       -1, 0);
    ASSERT_NE(mem, MAP_FAILED);
    auto* base = static_cast<char*>(mem);
    ASSERT_EQ(::mprotect(base + page, static_cast<std::size_t>(page), PROT_NONE), 0);
    // "nobody" and its terminator end exactly where the unreadable page begins.
    const std::u16string name = u"nobody";
    // Seven units, six letters and the terminator, so the string starts 14 bytes before the page
    // boundary.
    auto* at = reinterpret_cast<WCHAR*>(base + page) - (name.size() + 1);
    std::copy(name.begin(), name.end(), at);
    at[name.size()] = 0;
    WCHAR buffer[20];
    EXPECT_EQ(wsprintfW(buffer, u"%s", at), 6);
    EXPECT_EQ(std::u16string(buffer), name);
    // Starting three letters in leaves ody, so the precision equals the remaining length; reading
    // beyond the terminator would fault here too.
    EXPECT_EQ(wsprintfW(buffer, u"%.3s", at + 3), 3);
    EXPECT_EQ(std::u16string(buffer), u"ody");
    ::munmap(mem, static_cast<std::size_t>(2 * page));
}

}  // namespace
