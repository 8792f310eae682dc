// The SDL2 host: the device screen in a desktop window, fitted to it (or at a
// fixed whole factor) between black bars, fullscreen on F11 or Alt+Enter, with
// mouse, keys, text input (input methods included), audio and the window's title
// and icon; idle, it blocks in a poll of the display's
// connection and of the pipe its end signals write to.
#pragma once

#include <span>

#include "platform/core/platform.h"

namespace tanrok::host::sdl {

// The tanrok program's whole main:
//   tanrok [--data-dir DIR] [--screen WxH] [--scale N] [--random zero|count|list:V,...]
//          [--help] [--version] [ARGS...]
// ARGS go to WinMain as its command line. A bad option prints one line and the
// usage on standard error and gives 2; no display or window is one line and 1
// (window.h says which displays are tried); otherwise the result is WinMain's. While
// it runs, SIGTERM, SIGINT and SIGHUP end the program through its close path.
// resources are the module's (the program's .res image), shortcuts the program's.
int run_sdl(int argc, char** argv, platform::WinMainFn win_main, std::span<const unsigned char> resources,
            std::span<const platform::Shortcut> shortcuts);

}  // namespace tanrok::host::sdl
