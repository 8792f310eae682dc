// The options the hosts' programs take, and the one parser of their command lines.
#include "platform/host/common/options.h"

#include <charconv>
#include <cstdio>

namespace tanrok::host {

namespace {
// The whole text must be the number: from_chars skips no spaces and takes no plus sign, and the
// end check turns away "800px". Five characters are enough for 16384, so "00800" passes as 800
// while "000800" is refused for its length. A refusal may still have written value, as "20000"
// does, so callers pass a scratch variable.
bool parse_positive(std::string_view text, int& value) {
    if (text.empty() || text.size() > 5) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value > 0 && value <= 16384;
}

// Parses into a local, so value keeps its old content on refusal; take_option_value relies on this
// when it passes the option's own field.
bool parse_scale(std::string_view text, int& value) {
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < 1 || n > 16) return false;
    value = n;
    return true;
}

// These words describe the forms take_option_value accepts, so a changed limit there has to be
// changed here too.
std::string_view what_it_needs(OptionKind kind) {
    switch (kind) {
    case OptionKind::Folder: return "a folder";
    case OptionKind::Screen: return "WxH, two whole numbers above 0 such as 800x600";
    case OptionKind::Scale: return "a whole number from 1 to 16";
    case OptionKind::ScaleOrFit: return "fit or a whole number from 1 to 16";
    case OptionKind::Random: return "zero, count or list:V,V,... with 32-bit values";
    case OptionKind::Flag: return "no value";
    case OptionKind::Help:
    case OptionKind::Version: break;
    }
    return "no value";
}
}  // namespace

bool parse_screen(std::string_view text, Size& size) {
    // The first lower-case x splits the text. In "800x600x2" the second part is "600x2", where the
    // number stops before the end, so the whole is refused.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    // Both halves go into a temporary, so a good width followed by a bad height leaves size
    // untouched.
    Size parsed;
    if (!parse_positive(text.substr(0, x), parsed.width) || !parse_positive(text.substr(x + 1), parsed.height))
        return false;
    size = parsed;
    return true;
}

// Exact, case-sensitive match; the result points into the caller's table and lives no longer than
// that.
const OptionName* find_option(std::span<const OptionName> options, std::string_view name) {
    for (const OptionName& option : options)
        if (option.name == name) return &option;
    return nullptr;
}

bool take_option_value(OptionKind kind, std::string_view value, HostOptions& options) {
    switch (kind) {
    case OptionKind::Help:
    case OptionKind::Version: return true;
    case OptionKind::Folder:
        if (value.empty()) return false;
        options.data_dir = std::filesystem::path(std::string(value));
        return true;
    case OptionKind::Screen: return parse_screen(value, options.screen);
    case OptionKind::ScaleOrFit:
        if (value == "fit") {
            // Zero is free to mean fit because parse_scale refuses anything below 1.
            options.scale = 0;
            return true;
        }
        return parse_scale(value, options.scale);
    case OptionKind::Scale: return parse_scale(value, options.scale);
    case OptionKind::Random:
        if (!platform::valid_random_option(value)) return false;
        options.random = std::string(value);
        return true;
    case OptionKind::Flag:
        if (!value.empty()) return false;
        // The kind alone decides the field: every option listed as Flag turns on fullscreen,
        // whatever its name.
        options.fullscreen = true;
        return true;
    }
    return false;
}

std::string refused_value(std::string_view name, OptionKind kind, std::string_view value, bool show_value) {
    std::string message = std::string(name) + " needs " + std::string(what_it_needs(kind));
    if (show_value && kind != OptionKind::Folder) message += ", not '" + std::string(value) + "'";
    return message;
}

int refuse(const CommandLineRules& rules, std::string_view message) {
    // The views carry a length and need no terminating zero, hence the explicit precisions. No
    // newline is added after the usage, so that text brings its own.
    std::fprintf(stderr, "%.*s: %.*s\n%.*s", static_cast<int>(rules.program.size()), rules.program.data(),
                 static_cast<int>(message.size()), message.data(), static_cast<int>(rules.usage.size()),
                 rules.usage.data());
    return 2;
}

std::optional<int> parse_command_line(const CommandLineRules& rules, int argc, char** argv, CommandLine& line) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A single dash, as in "-x", makes an ordinary argument. Where "--" counts as an argument
        // it does not end the options: a later "--NAME" is still read as one.
        const bool option = arg.starts_with("--") && !(rules.lone_dashes_are_argument && arg.size() == 2);
        if (!option) {
            // The check comes before the push, so a limit of 0 refuses the first argument.
            if (rules.most_arguments >= 0 && line.arguments.size() >= static_cast<std::size_t>(rules.most_arguments))
                return refuse(rules, std::string(rules.extra_argument) + std::string(arg));
            line.arguments.push_back(arg);
            continue;
        }
        const std::size_t equals = arg.find('=');
        // Without an equals sign the position is npos, and substr then yields the whole argument.
        const std::string_view name = arg.substr(0, equals);
        const OptionName* known = find_option(rules.options, name);
        if (known == nullptr) return refuse(rules, "unknown option " + std::string(name));
        if (known->kind == OptionKind::Help) {
            std::fwrite(rules.usage.data(), 1, rules.usage.size(), stdout);
            return 0;
        }
        if (known->kind == OptionKind::Version) {
            std::printf("%.*s\n", static_cast<int>(rules.version.size()), rules.version.data());
            return 0;
        }
        if (known->kind == OptionKind::Flag) {
            // Tested on the sign and not on the value, so "--NAME=" is refused too, although
            // take_option_value would accept its empty value.
            if (equals != std::string_view::npos)
                return refuse(rules, std::string(name) + " takes no value, not '" +
                                         std::string(arg.substr(equals + 1)) + "'");
            take_option_value(known->kind, {}, line.options);
            continue;
        }
        std::string_view value;
        // Tells a missing value at the end of the line from an empty one such as "--NAME=", which
        // take_option_value judges by kind.
        bool given = true;
        if (equals != std::string_view::npos) value = arg.substr(equals + 1);
        else if (i + 1 < argc) value = argv[++i];
        else given = false;
        if (!given || !take_option_value(known->kind, value, line.options))
            return refuse(rules, refused_value(name, known->kind, value, rules.show_refused_value));
    }
    return std::nullopt;
}

}  // namespace tanrok::host
