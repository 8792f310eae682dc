// The command line of tanrok.exe: the data folder and the random source, in the
// forms the Linux programs take them ("--name VALUE" or "--name=VALUE"). Plain
// C++ on wide strings, so that it is tested on the build machine as well.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tanrok::win32 {

struct Options {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    std::optional<std::wstring> data_dir;  // the default data folder when absent
    std::optional<std::string> random;     // as given; the random source checks it
    std::wstring passed_on;                // the other arguments, blank-separated: the program's command line
};

inline constexpr const char* kUsage =
    "usage: tanrok [--data-dir DIR] [--random zero|count|list:V,V,...] [--help] [--version] [ARGS...]\n"
    "  --data-dir DIR  keep the score file under DIR (default %TANROK_DATA_DIR%, else %APPDATA%\\Tanrok)\n"
    "  --random ...    substitute the random source: always 0, 0, 1, 2, ..., or the listed values in turn\n";

// The arguments after the program's name. False with the reason in error for an
// unknown option or a missing value; --help and --version end the parse at once.
bool parse_options(std::span<const std::wstring_view> args, Options& options, std::string& error);

}  // namespace tanrok::win32
