// The copy that an exclusive writer writes to and that replaces the file when its
// handle closes, so the file on disk is always either what it was or what the
// writer meant; or, where no copy may be made, the file itself written in place.
#pragma once

#include "platform/core/services/file_slot.h"

namespace tanrok::platform::files {

// Decides where the writes of an exclusive writer go: to a new copy, or to the
// file in place. False when they can go nowhere.
bool prepare_writes(FileSlot& f);
// Closes and removes the copy, if one was made.
void abandon_copy(FileSlot& f);
bool fsync_folder(int dir);

}  // namespace tanrok::platform::files
