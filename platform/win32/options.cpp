// The command line of tanrok.exe (see options.h).
#include "platform/win32/options.h"

namespace tanrok::win32 {

namespace {

// Option values and names are ASCII; anything else becomes '?', which no value takes.
std::string narrow(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        out += c > 0 && c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

}  // namespace

bool parse_options(std::span<const std::wstring_view> args, Options& options, std::string& error) {
    options = Options{};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::wstring_view arg = args[i];
        // A bare "--" and single-dash arguments such as "-x" are not options and are passed on.
        const bool option = arg.size() > 2 && arg.starts_with(L"--");
        if (!option) {
            if (!options.passed_on.empty()) options.passed_on += L' ';
            options.passed_on += arg;
            continue;
        }
        std::wstring_view name = arg;
        std::optional<std::wstring_view> value;
        // Splits at the first '=' only, so a folder name may itself contain one.
        if (const std::size_t equals = arg.find(L'='); equals != std::wstring_view::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        // A value after '=' wins, even an empty one. Otherwise the next argument is taken, even if
        // it starts with "--", and advancing i keeps the loop from reading it again.
        auto take_value = [&] {
            if (!value && i + 1 < args.size()) value = args[++i];
            return value.has_value();
        };
        // Later arguments go unread, but an error in an earlier one has already ended the parse.
        if (name == L"--help") {
            options.action = Options::Action::Help;
            return true;
        }
        if (name == L"--version") {
            options.action = Options::Action::Version;
            return true;
        }
        if (name == L"--data-dir") {
            if (!take_value() || value->empty()) {
                error = "--data-dir needs a folder";
                return false;
            }
            // Copied, because value only views the caller's argument; when the option is repeated,
            // the last one stands.
            options.data_dir = std::wstring(*value);
        } else if (name == L"--random") {
            // Unlike the folder, an empty value passes here: "--random=" stores an empty string
            // for the random source to judge.
            if (!take_value()) {
                error = "--random needs zero, count or list:V,V,... with 32-bit values, not ''";
                return false;
            }
            options.random = narrow(*value);
        } else {
            error = "unknown option " + narrow(name);
            return false;
        }
    }
    return true;
}

}  // namespace tanrok::win32
