// The program's keyboard shortcuts on the desktop and the page: keys that players
// of tile-matching games on Linux know, each carrying out one command of the menu
// (res/tanrok.rc) as choosing its item does. The program's main hands them to the
// platform as it starts the program.
#pragma once

#include <span>

#include "platform/core/platform.h"
#include "res/resource.h"

namespace tanrok {

inline constexpr platform::Shortcut kMenuShortcuts[] = {
    {'N', host::kModControl, IDM_FILE_NEW},
    {'Z', host::kModControl, IDM_FILE_UNDO},
    {'H', 0, IDM_FILE_HINT},
    {'H', host::kModControl, IDM_FILE_HIGHSCORE},
    {'Q', host::kModControl, IDM_FILE_QUIT},
    {VK_F1, 0, IDM_HELP_ABOUT},
};

inline std::span<const platform::Shortcut> menu_shortcuts() { return kMenuShortcuts; }

}  // namespace tanrok
