// The shared start-up of both hosts.
#include "platform/host/common/entry.h"

#include <charconv>

#include "platform/core/internal.h"
#include "res/embedded_resources.h"

namespace tanrok::host {

namespace {
// Five characters are enough for 16384 and cannot overflow an int. The end check refuses trailing
// text such as "12a", and a failed call may still have written value.
bool parse_positive(std::string_view text, int& value) {
    if (text.empty() || text.size() > 5) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value > 0 && value <= 16384;
}
}  // namespace

// Splits at the first x, so "640x480x2" fails on its second part, "480x2". Parsing into a local
// leaves size untouched on failure.
bool parse_screen(std::string_view text, Size& size) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    Size parsed;
    if (!parse_positive(text.substr(0, x), parsed.width) || !parse_positive(text.substr(x + 1), parsed.height))
        return false;
    size = parsed;
    return true;
}

bool valid_random_option(std::string_view text) {
    if (text == "zero" || text == "count") return true;
    if (!text.starts_with("list:")) return false;
    std::string_view rest = text.substr(5);
    if (rest.empty()) return false;
    while (true) {
        const std::size_t comma = rest.find(',');
        // Without a comma the count is npos, which takes all that remains as the last item.
        const std::string_view item = rest.substr(0, comma);
        uint32_t value = 0;
        const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
        // A trailing comma, as in "list:1,", leaves an empty item for the next round, refused
        // here; 4294967296 fails as out of range.
        if (item.empty() || ec != std::errc() || end != item.data() + item.size()) return false;
        if (comma == std::string_view::npos) return true;
        rest = rest.substr(comma + 1);
    }
}

int start_program(const StartOptions& options, WinMainFn win_main) {
    platform::set_module_resources(embedded_resources());
    platform::set_data_dir(options.data_dir ? *options.data_dir : platform::default_data_dir());
    if (!options.random.empty()) platform::set_random_option(options.random);
    // WinMain takes a mutable string, so it gets a copy that lives until it returns.
    std::u16string command_line = options.command_line;
    return win_main(platform::module_instance(), nullptr, command_line.data(), SW_SHOW);
}

}  // namespace tanrok::host
