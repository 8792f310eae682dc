// Random: the substitute sources a script or a tool selects, refusal of malformed
// options, an even spread of the generated values, and a different sequence in
// each run (checked across two fresh processes).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/core/platform.h"

namespace tp = tanrok::platform;

namespace {

TEST(Random, SubstituteSourcesGiveTheirSequences) {
    struct Case {
        const char* option;
        std::vector<DWORD> expected;
    };
    const Case cases[] = {
        {"zero", {0, 0, 0, 0}},
        {"count", {0, 1, 2, 3, 4}},
        {"list:7", {7, 7, 7}},
        {"list:5,4294967295,0", {5, 4294967295u, 0, 5, 4294967295u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        ASSERT_TRUE(tp::set_random_option(c.option));
        std::vector<DWORD> got;
        for (std::size_t i = 0; i < c.expected.size(); ++i) got.push_back(Random());
        EXPECT_EQ(got, c.expected);
    }
}

TEST(Random, MalformedOptionsAreRefusedAndChangeNothing) {
    ASSERT_TRUE(tp::set_random_option("list:3,9"));
    for (const char* bad : {"", "Zero", "counting", "list:", "list:1,", "list:,1", "list:4294967296", "list:-1",
                            "list:1;2", "list:0x10", "list: 1", "random"}) {
        EXPECT_FALSE(tp::set_random_option(bad)) << bad;
    }
    EXPECT_EQ(Random(), 3u);
    EXPECT_EQ(Random(), 9u);
}

// Helper run in a child process: prints the first values of an unseeded run.
TEST(Random, PrintFirstValuesForTheParent) {
    if (std::getenv("TANROK_RANDOM_PRINT") == nullptr) {
        GTEST_SKIP() << "runs only as the child of DiffersFromRunToRun";
    }
    std::printf("values:%u,%u,%u\n", Random(), Random(), Random());
}

std::string first_values_of_a_fresh_run() {
    const std::string command = "TANROK_RANDOM_PRINT=1 /proc/" + std::to_string(::getpid()) +
                                "/exe --gtest_filter=Random.PrintFirstValuesForTheParent";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char line[256];
    while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) {
        if (std::string(line).rfind("values:", 0) == 0) out = line;
    }
    if (pipe != nullptr) ::pclose(pipe);
    return out;
}

TEST(Random, DiffersFromRunToRun) {
    const std::string a = first_values_of_a_fresh_run();
    const std::string b = first_values_of_a_fresh_run();
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
}

TEST(Random, GeneratedValuesAreSpreadEvenly) {
    // Restore the generator: only a fresh process starts without a substitute, so
    // run the check there.
    if (std::getenv("TANROK_RANDOM_PRINT") == nullptr) {
        const std::string command = "TANROK_RANDOM_PRINT=1 /proc/" + std::to_string(::getpid()) +
                                    "/exe --gtest_filter=Random.GeneratedValuesAreSpreadEvenly > /dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return;
    }
    // Chi-square over 64 buckets of the top, middle and bottom six bits, and the
    // share of set bits at every position.
    constexpr int kSamples = 64 * 4000;
    int top[64] = {}, middle[64] = {}, bottom[64] = {};
    int bits[32] = {};
    for (int i = 0; i < kSamples; ++i) {
        const DWORD v = Random();
        ++top[v >> 26];
        ++middle[(v >> 13) & 63];
        ++bottom[v & 63];
        for (int b = 0; b < 32; ++b) bits[b] += (v >> b) & 1;
    }
    auto chi_square = [](const int* buckets) {
        const double expected = kSamples / 64.0;
        double sum = 0;
        for (int i = 0; i < 64; ++i) sum += (buckets[i] - expected) * (buckets[i] - expected) / expected;
        return sum;
    };
    // 63 degrees of freedom: 120 is far beyond the 99.99th percentile.
    EXPECT_LT(chi_square(top), 120.0);
    EXPECT_LT(chi_square(middle), 120.0);
    EXPECT_LT(chi_square(bottom), 120.0);
    for (int b = 0; b < 32; ++b) {
        EXPECT_NEAR(bits[b], kSamples / 2, kSamples / 100) << "bit " << b;
    }
}

}  // namespace
