// The faults injected into the file calls (set_file_faults of files.h), as the
// file layer's parts consult them.
#pragma once

#include <cstddef>

#include "platform/core/services/files.h"

namespace tanrok::platform::files {

// Counts a call of that kind and says whether it is the one to fail.
bool injected_failure(FileCall call);
// How many of `wanted` bytes the simulated disk still takes; consumes them.
std::size_t disk_allows(std::size_t wanted);

}  // namespace tanrok::platform::files
