// What both hosts do around the program's WinMain: the options they share, the
// start-up of the platform (module resources, data folder, random source) and
// the call itself.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/host.h"

namespace tanrok::host {

using WinMainFn = int (*)(HINSTANCE instance, HINSTANCE previous, LPWSTR command_line, int show);

struct StartOptions {
    std::optional<std::filesystem::path> data_dir;  // default_data_dir() when absent
    std::string random;                             // empty: Random seeded differently each run
    std::u16string command_line;                    // what WinMain receives (the program ignores it)
};

// "WxH" with whole positive numbers (at most 16384 each).
bool parse_screen(std::string_view text, Size& size);
// "zero", "count" or "list:V,V,..." of unsigned 32-bit values.
bool valid_random_option(std::string_view text);

// Hands the module its resources, sets the data folder and the random source, and
// calls WinMain with no previous instance. The host must be attached.
int start_program(const StartOptions& options, WinMainFn win_main);

}  // namespace tanrok::host
