// The SDL2 host: the device screen in a desktop window, scaled by whole factors
// and letterboxed, with mouse, keys, text input (input methods included), audio
// and the window's title and icon; idle, it blocks in SDL's event wait.
#pragma once

#include "platform/host/common/entry.h"

namespace tanrok::host::sdl {

// The tanrok program's whole main:
//   tanrok [--data-dir DIR] [--screen WxH] [--scale N] [--random zero|count|list:V,...]
//          [--help] [--version] [ARGS...]
// ARGS go to WinMain as its command line. A bad option prints one line and the
// usage on standard error and gives 2; otherwise the result is WinMain's.
int run_sdl(int argc, char** argv, WinMainFn win_main);

}  // namespace tanrok::host::sdl
