// tanrok-solve: deals the board the program deals under a fixed random source
// and prints presses that clear it, as tanrok-script `click X Y` steps. Deals
// that came before the one wanted (New, a level, gravity or music command) are
// named with --after, so the random source is at the same place as the program's.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/platform.h"
#include "tools/tanrok-solve/solver.h"

namespace {

// Replays a sequence of deals and prints the clicks that clear the last one. main reads all
// options first, then deals the --after boards and the wanted board on one Table, hands its game
// to the solver and formats the removals as script steps. Order matters throughout: the random
// source is chosen before the first deal, and the earlier deals come before the final one. The
// exit code tells a search without a result (1) from a wrong command line (2).
constexpr int kNotSolved = 1;
constexpr int kUsageError = 2;

const char kUsage[] =
    "usage: tanrok-solve [--level easy|normal] [--random zero|count|list:V,V,...]\n"
    "                    [--after easy|normal]... [--gravity on|off] [--origin X,Y]\n"
    "                    [--wait-before-last MS] [--limit POSITIONS]\n";

int fail(const std::string& message) {
    std::fprintf(stderr, "tanrok-solve: %s\n%s", message.c_str(), kUsage);
    return kUsageError;
}

bool parse_level(std::string_view text, int32_t& level) {
    if (text == "easy") {
        level = IDM_OPTION_EASY;
    } else if (text == "normal") {
        level = IDM_OPTION_NORMAL;
    } else {
        return false;
    }
    return true;
}

// On false, value may already hold an out-of-range number, so callers must not use it. For "-5"
// the digits start at index 1, v becomes 5 and value -5.
bool parse_int(std::string_view text, long long low, long long high, long long& value) {
    // Eighteen characters, sign included, stay below the long long limit of about 9.2e18, so the
    // sum cannot overflow.
    if (text.empty() || text.size() > 18) {
        return false;
    }
    std::size_t i = 0;
    const bool negative = text[0] == '-';
    if (negative) {
        i = 1;
    }
    // Refuses a lone "-", which would otherwise pass as 0.
    if (i == text.size()) {
        return false;
    }
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        v = v * 10 + (text[i] - '0');
    }
    value = negative ? -v : v;
    return value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv) {
    int32_t level = IDM_OPTION_NORMAL;
    std::vector<int32_t> before;
    bool gravity = false;
    long long ox = 0;
    long long oy = 26;
    long long waitBeforeLast = 0;
    long long limit = 5'000'000;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Each option takes a value, so this test can come before the name is looked at. An
        // unknown option in last place is therefore reported as lacking a value.
        if (i + 1 >= argc) {
            return fail("option '" + std::string(arg) + "' needs a value");
        }
        const std::string_view value = argv[++i];
        if (arg == "--level") {
            if (!parse_level(value, level)) {
                return fail("--level '" + std::string(value) + "': use easy or normal");
            }
        } else if (arg == "--after") {
            int32_t earlier = 0;
            if (!parse_level(value, earlier)) {
                return fail("--after '" + std::string(value) + "': use easy or normal");
            }
            // Kept in command-line order, which becomes the order of the deals. Where --level
            // stands among them makes no difference.
            before.push_back(earlier);
        } else if (arg == "--random") {
            if (!tanrok::platform::set_random_option(value)) {
                return fail("--random '" + std::string(value) + "': use zero, count or list:V,V,...");
            }
        } else if (arg == "--gravity") {
            if (value != "on" && value != "off") {
                return fail("--gravity '" + std::string(value) + "': use on or off");
            }
            gravity = value == "on";
        } else if (arg == "--origin") {
            const std::size_t comma = value.find(',');
            // Splits at the first comma: "0,26" gives ox 0 and oy 26, while "1,2,3" fails because
            // the second part still holds a comma. The bounds also make the later casts to int32_t
            // lossless.
            if (comma == std::string_view::npos || !parse_int(value.substr(0, comma), -4096, 4096, ox) ||
                !parse_int(value.substr(comma + 1), -4096, 4096, oy)) {
                return fail("--origin '" + std::string(value) + "': use X,Y");
            }
        } else if (arg == "--wait-before-last") {
            if (!parse_int(value, 0, 100'000'000, waitBeforeLast)) {
                return fail("--wait-before-last '" + std::string(value) + "': use milliseconds");
            }
        } else if (arg == "--limit") {
            if (!parse_int(value, 1, 1'000'000'000'000, limit)) {
                return fail("--limit '" + std::string(value) + "': use a positive number");
            }
        } else {
            return fail("unknown option '" + std::string(arg) + "'");
        }
    }

    tanrok::solve::Table table;
    // These boards are dealt only for the random values they use up; the deal after the loop
    // replaces them as the board to solve.
    for (int32_t earlier : before) {
        table.deal(earlier);
    }
    table.deal(level);
    // Set after the last deal and before the search, so it applies to the board that solve
    // receives.
    table.game->gravityOn = gravity ? 1 : 0;

    const tanrok::solve::SolveResult result = tanrok::solve::solve(*table.game, static_cast<uint64_t>(limit));
    if (!result.solved) {
        std::fprintf(stderr, "tanrok-solve: no clearing sequence found (%llu positions searched)\n",
                     static_cast<unsigned long long>(result.nodes));
        return kNotSolved;
    }
    // A copy, because result is const and the branch below takes the last removal off the list.
    std::vector<tanrok::solve::Removal> removals = result.removals;
    const auto x = static_cast<int32_t>(ox);
    const auto y = static_cast<int32_t>(oy);
    // Splits the output around the pause. With three removals, the clicks of the first two are
    // printed, then the wait step, then the clicks of the third. A wait of 0 or an empty list
    // prints no wait step.
    if (waitBeforeLast > 0 && !removals.empty()) {
        const tanrok::solve::Removal last = removals.back();
        removals.pop_back();
        std::fputs(tanrok::solve::click_steps(removals, x, y).c_str(), stdout);
        std::printf("wait %lld\n", waitBeforeLast);
        std::fputs(tanrok::solve::click_steps({last}, x, y).c_str(), stdout);
    } else {
        std::fputs(tanrok::solve::click_steps(removals, x, y).c_str(), stdout);
    }
    return 0;
}
