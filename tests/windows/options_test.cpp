// tanrok.exe's command line: the forms the Linux programs accept, the values each
// option keeps, the arguments passed on to the program, and the refusals with the
// Linux programs' messages.
#include "platform/win32/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tanrok::win32::Options;
using tanrok::win32::parse_options;

Options parsed(std::vector<std::wstring_view> args, std::string* error = nullptr) {
    Options options;
    std::string message;
    const bool ok = parse_options(args, options, message);
    if (error != nullptr) {
        *error = ok ? std::string("(accepted)") : message;
    } else {
        EXPECT_TRUE(ok) << message;
    }
    return options;
}

TEST(Options, AcceptedCommandLines) {
    struct Case {
        std::vector<std::wstring_view> args;
        Options::Action action;
        std::optional<std::wstring> data_dir;
        std::optional<std::string> random;
        std::wstring passed_on;
    };
    const Case cases[] = {
        {{}, Options::Action::Run, std::nullopt, std::nullopt, L""},
        {{L"--data-dir", L"D:\\scores"}, Options::Action::Run, L"D:\\scores", std::nullopt, L""},
        {{L"--data-dir=D:\\my scores"}, Options::Action::Run, L"D:\\my scores", std::nullopt, L""},
        {{L"--random", L"count", L"--data-dir", L"x"}, Options::Action::Run, L"x", "count", L""},
        {{L"--random=list:1,2"}, Options::Action::Run, std::nullopt, "list:1,2", L""},
        // The random source checks the value itself; an empty one is a value too.
        {{L"--random="}, Options::Action::Run, std::nullopt, "", L""},
        {{L"--random", L"z\u00e9ro"}, Options::Action::Run, std::nullopt, "z?ro", L""},
        // The last of an option given twice holds.
        {{L"--data-dir", L"a", L"--data-dir=b"}, Options::Action::Run, L"b", std::nullopt, L""},
        // Arguments that are no options go to the program, in order.
        {{L"one", L"--random", L"zero", L"-x", L"--", L"two"}, Options::Action::Run, std::nullopt, "zero",
         L"one -x -- two"},
        {{L"--help", L"--bogus"}, Options::Action::Help, std::nullopt, std::nullopt, L""},
        {{L"--random", L"zero", L"--version"}, Options::Action::Version, std::nullopt, "zero", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        const Options options = parsed(c.args);
        EXPECT_EQ(options.action, c.action);
        EXPECT_EQ(options.data_dir, c.data_dir);
        EXPECT_EQ(options.random, c.random);
        EXPECT_EQ(options.passed_on, c.passed_on);
    }
}

TEST(Options, RefusedCommandLinesSayWhy) {
    struct Case {
        std::vector<std::wstring_view> args;
        std::string error;
    };
    const Case cases[] = {
        {{L"--bogus"}, "unknown option --bogus"},
        {{L"--data-dir=x", L"--scale", L"2"}, "unknown option --scale"},
        {{L"--Data-Dir", L"x"}, "unknown option --Data-Dir"},
        {{L"--bogus=1"}, "unknown option --bogus"},
        {{L"--data-dir"}, "--data-dir needs a folder"},
        {{L"--data-dir="}, "--data-dir needs a folder"},
        {{L"--data-dir", L""}, "--data-dir needs a folder"},
        {{L"--random"}, "--random needs zero, count or list:V,V,... with 32-bit values, not ''"},
        {{L"--\u00fcber"}, "unknown option --?ber"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        std::string error;
        parsed(c.args, &error);
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
