// The page's URL parameters, read by the desktop programs' own option parser.
#include "platform/host/web/page_options.h"

#include "platform/host/common/options.h"

namespace tanrok::host::web {

namespace {
constexpr OptionName kParameters[] = {
    {"random", OptionKind::Random},
    {"screen", OptionKind::Screen},
    {"scale", OptionKind::ScaleOrFit},
};
}  // namespace

bool parse_page_options(std::span<const UrlParameter> parameters, PageOptions& options, std::string& error) {
    // Values gather in a copy that starts from the caller's options, so an option missing from the
    // URL keeps its default and a refusal leaves options untouched, even when earlier parameters
    // were accepted.
    HostOptions parsed;
    parsed.screen = options.screen;
    parsed.scale = options.scale;
    parsed.random = options.random;
    for (const auto& [name, value] : parameters) {
        const OptionName* known = find_option(kParameters, name);
        if (known == nullptr) continue;
        // The first refused value ends the parse, so error describes one parameter and later ones
        // are not looked at.
        if (!take_option_value(known->kind, value, parsed)) {
            error = refused_value(name, known->kind, value, true);
            return false;
        }
    }
    options.screen = parsed.screen;
    options.scale = parsed.scale;
    options.random = parsed.random;
    return true;
}

}  // namespace tanrok::host::web
