// The command-line values both hosts' programs take in the same form.
#pragma once

#include <string_view>

#include "platform/core/platform.h"

namespace tanrok::host {

// "WxH" with whole positive numbers (at most 16384 each).
bool parse_screen(std::string_view text, Size& size);

}  // namespace tanrok::host
