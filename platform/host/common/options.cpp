// The command-line values both hosts' programs take in the same form.
#include "platform/host/common/options.h"

#include <charconv>

namespace tanrok::host {

namespace {
// Refuses signs, blanks and trailing text by requiring from_chars to consume everything; five
// digits at most, so 16384 passes, 16385 fails and nothing overflows an int.
bool parse_positive(std::string_view text, int& value) {
    if (text.empty() || text.size() > 5) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value > 0 && value <= 16384;
}
}  // namespace

bool parse_screen(std::string_view text, Size& size) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    // Filled first so that "800x0" leaves the caller's size as it was.
    Size parsed;
    if (!parse_positive(text.substr(0, x), parsed.width) || !parse_positive(text.substr(x + 1), parsed.height))
        return false;
    size = parsed;
    return true;
}

}  // namespace tanrok::host
