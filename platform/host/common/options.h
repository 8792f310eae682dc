// The options the hosts' programs take, and the one parser of their command lines
// (and of the page's URL parameters): each program names the options it has, its
// usage text and how it words a refusal; the values mean the same everywhere.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/platform.h"

namespace tanrok::host {

// "WxH" with whole positive numbers (at most 16384 each).
bool parse_screen(std::string_view text, Size& size);

enum class OptionKind {
    Help,        // prints the usage on standard output and ends (status 0)
    Version,     // prints the version line and ends (status 0)
    Folder,      // a folder, not empty
    Screen,      // WxH (parse_screen)
    Scale,       // a whole number from 1 to 16
    ScaleOrFit,  // fit (kept as 0) or a whole number from 1 to 16
    Random,      // zero, count or list:V,V,... (platform::valid_random_option)
    Flag,        // --fullscreen: no value; given, it is on
};

struct OptionName {
    std::string_view name;  // "--data-dir", or "screen" for a URL parameter
    OptionKind kind;
};

// What the options hold; what a program was not given keeps its default here.
struct HostOptions {
    std::optional<std::filesystem::path> data_dir;
    Size screen{800, 600};
    int scale = 0;       // 0: fit (the program's own default)
    std::string random;  // empty: a differently seeded source each run
    bool fullscreen = false;
};

// The option of that name, or nullptr.
const OptionName* find_option(std::span<const OptionName> options, std::string_view name);

// Keeps value in options when it is of the kind's form (Help and Version take
// none and always do); false, with options unchanged, when it is not.
bool take_option_value(OptionKind kind, std::string_view value, HostOptions& options);

// The refusal of a value: "NAME needs WHAT", and with show_value ", not 'VALUE'"
// after it (never for a folder, whose only refused value is an empty one).
std::string refused_value(std::string_view name, OptionKind kind, std::string_view value, bool show_value);

// How a program's command line is read and answered.
struct CommandLineRules {
    std::string_view program{};  // the start of every refusal: "PROGRAM: MESSAGE"
    std::string_view usage{};    // after every refusal, and on --help
    std::string_view version{};  // the line --version prints
    std::span<const OptionName> options{};
    bool show_refused_value = false;       // refusals quote the value (refused_value)
    bool lone_dashes_are_argument = false;  // "--" is an argument, not an unknown option
    int most_arguments = -1;               // arguments that are no options; -1: any number
    std::string_view extra_argument{};     // the refusal of one more, before the argument
};

struct CommandLine {
    HostOptions options;
    std::vector<std::string_view> arguments;  // in order; they point into argv
};

// Reads argv[1..argc) into line. An argument starting with "--" is an option,
// "--NAME VALUE" or "--NAME=VALUE" (the next argument is the value whatever it
// looks like), a flag "--NAME" alone; an option given twice keeps its last value; anything else is an
// argument. The first of --help, --version or a refusal in the order given ends
// the reading. nullopt when the program is to run; otherwise the status to end
// with, the usage or version printed on standard output (0) or the refusal on
// standard error (2).
std::optional<int> parse_command_line(const CommandLineRules& rules, int argc, char** argv, CommandLine& line);

// "PROGRAM: MESSAGE" and the usage on standard error; 2.
int refuse(const CommandLineRules& rules, std::string_view message);

}  // namespace tanrok::host
