// Random: 32-bit values from a small, fast generator seeded anew each run, or from
// a source that tests and tools substitute ("zero", "count", "list:V,V,...") so a
// scripted run deals the same board every time.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "platform/core/platform.h"

namespace {

// Random draws from the source held in g_source, which is the generator until set_random_option
// selects another; no option selects the generator again. valid_random_option accepts the same
// strings through the same parse_list but changes no state. The counter, list position and
// generator state are globals, so all callers draw from one sequence.
enum class Source { Generator, Zero, Count, List };

Source g_source = Source::Generator;
uint32_t g_count = 0;
std::vector<uint32_t> g_list;
std::size_t g_list_next = 0;
uint64_t g_state[2] = {};
bool g_seeded = false;

// Advances x in place as well as returning a mixed value, so successive calls on one seed give
// different words.
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void seed() {
    uint64_t x = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 (static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) << 1) ^
                 (static_cast<uint64_t>(::getpid()) << 32);
    try {
        std::random_device device;
        // If the device throws, the assignment never happens and x keeps its clock and process id
        // mix.
        x ^= (static_cast<uint64_t>(device()) << 32) | device();
    } catch (...) {
        // No entropy device: the clocks and the process id still differ per run.
    }
    g_state[0] = splitmix(x);
    g_state[1] = splitmix(x);
    // With both words zero, every later step would yield zero again, so one bit is forced on.
    if (g_state[0] == 0 && g_state[1] == 0) {
        g_state[1] = 1;
    }
    g_seeded = true;
}

// xoroshiro128+: its upper 32 bits are uniformly distributed.
uint32_t next_generated() {
    if (!g_seeded) {
        seed();
    }
    const uint64_t s0 = g_state[0];
    uint64_t s1 = g_state[1];
    // The sum uses the state before this step; the lines below only prepare the next call.
    const uint64_t result = s0 + s1;
    s1 ^= s0;
    g_state[0] = ((s0 << 24) | (s0 >> 40)) ^ s1 ^ (s1 << 16);
    g_state[1] = (s1 << 37) | (s1 >> 27);
    return static_cast<uint32_t>(result >> 32);
}

// The values of "V,V,...", into values when it is given.
bool parse_list(std::string_view text, std::vector<uint32_t>* values) {
    if (values != nullptr) {
        values->clear();
    }
    std::size_t i = 0;
    while (true) {
        uint64_t value = 0;
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + static_cast<uint64_t>(text[i] - '0');
            // Checked after each digit, so value stays far below 64-bit overflow: 4294967295
            // passes, 4294967296 is refused.
            if (value > 0xFFFFFFFFull) {
                return false;
            }
            ++i;
        }
        // Each value needs a digit, which refuses an empty list, "1,,2" and a trailing comma as in
        // "1,".
        if (i == start) {
            return false;
        }
        if (values != nullptr) {
            values->push_back(static_cast<uint32_t>(value));
        }
        if (i == text.size()) {
            return true;
        }
        if (text[i] != ',') {
            return false;
        }
        ++i;
    }
}

}  // namespace

namespace tanrok::platform {

bool valid_random_option(std::string_view option) {
    constexpr std::string_view kList = "list:";
    return option == "zero" || option == "count" ||
           (option.substr(0, kList.size()) == kList && parse_list(option.substr(kList.size()), nullptr));
}

bool set_random_option(std::string_view option) {
    if (option == "zero") {
        g_source = Source::Zero;
        return true;
    }
    if (option == "count") {
        g_source = Source::Count;
        g_count = 0;
        return true;
    }
    constexpr std::string_view kList = "list:";
    if (option.substr(0, kList.size()) == kList) {
        // Parsed into a local, so a malformed list leaves the current source and its position
        // untouched.
        std::vector<uint32_t> values;
        if (!parse_list(option.substr(kList.size()), &values)) {
            return false;
        }
        g_list = std::move(values);
        g_list_next = 0;
        g_source = Source::List;
        return true;
    }
    return false;
}

}  // namespace tanrok::platform

DWORD WINAPI Random(void) {
    switch (g_source) {
        case Source::Zero:
            return 0;
        case Source::Count:
            // Counts 0, 1, 2 and so on from the option being set, wrapping to 0 after 0xFFFFFFFF.
            return g_count++;
        case Source::List: {
            const uint32_t value = g_list[g_list_next];
            // Repeats from the start when used up: "list:5,7" gives 5, 7, 5. The modulus is never
            // zero, because parse_list succeeds only with at least one value.
            g_list_next = (g_list_next + 1) % g_list.size();
            return value;
        }
        case Source::Generator:
            break;
    }
    return next_generated();
}
