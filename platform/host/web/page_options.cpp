// The page's URL parameters, checked by the desktop options' own rules.
#include "platform/host/web/page_options.h"

#include <charconv>

#include "platform/host/common/options.h"

namespace tanrok::host::web {

// Validates the page's parameters one by one and hands over the result only when all of them pass.
// The work is done on a copy of options, so parameters that are absent keep the caller's values,
// and a failure changes error alone.
bool parse_page_options(std::span<const UrlParameter> parameters, PageOptions& options, std::string& error) {
    PageOptions parsed = options;
    for (const auto& [name, value] : parameters) {
        if (name == "random") {
            if (!platform::valid_random_option(value)) {
                error = "random needs zero, count or list:V,V,... with 32-bit values, not '" + std::string(value) + "'";
                return false;
            }
            parsed.random = std::string(value);
        } else if (name == "screen") {
            if (!parse_screen(value, parsed.screen)) {
                error = "screen needs WxH, two whole numbers above 0 such as 800x600, not '" + std::string(value) + "'";
                return false;
            }
        } else if (name == "scale") {
            int n = 0;
            // Parsing stops at the first character that is no digit, so "2x" gives 2 with end
            // short of the value's end and is refused below. The word fit fails to parse too,
            // which is why it is tested before ec.
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (value == "fit") {
                parsed.scale = 0;
            } else if (value.empty() || ec != std::errc() || end != value.data() + value.size() || n < 1 || n > 16) {
                error = "scale needs fit or a whole number from 1 to 16, not '" + std::string(value) + "'";
                return false;
            } else {
                parsed.scale = n;
            }
        }
    }
    options = parsed;
    return true;
}

}  // namespace tanrok::host::web
