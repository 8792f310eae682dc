// The program's shortcuts (platform.h's Shortcut), kept as the program started
// with them and matched against the keys as the loop routes them: a key down that
// matches one, while the keys may carry one out, becomes the menu item's command,
// and the release of that key goes no further either. Fixed tables: setting and
// matching never allocate.
#pragma once

#include <cstddef>
#include <span>

#include "platform/core/platform.h"

namespace tanrok::platform {

inline constexpr std::size_t kMaxShortcuts = 32;

// Keeps a copy of the first kMaxShortcuts of table and forgets the keys held.
void set_shortcuts(std::span<const Shortcut> table);
// No shortcuts, and no key held.
void reset_shortcuts();

// Whether a shortcut takes a key event. allowed: the keys go to the main window
// and no box, dialog or menu is open. True when the event goes no further; then
// command is the item's id for a key down that matched, 0 for a release of a key
// whose down was taken. Other events are never taken.
bool take_shortcut_key(const host::Event& event, bool allowed, UINT& command);

}  // namespace tanrok::platform
