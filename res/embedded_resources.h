// The program's own resource image (res/tanrok.rc compiled by windres), embedded
// at build time. The hosts hand it to the platform as the module's resources.
#pragma once

#include <cstddef>
#include <span>

namespace tanrok {
std::span<const unsigned char> embedded_resources();
}
