// The browser host's entry: the program in the page, on the host of web_host.cpp.
#pragma once

#include <span>

#include "platform/core/platform.h"

namespace tanrok::host::web {

// Reads the page's options from its URL, attaches the host, runs WinMain with the
// given resources and shortcuts, and shows the page's closing line when it returns.
int run_web(std::span<const unsigned char> resources, std::span<const platform::Shortcut> shortcuts);

}  // namespace tanrok::host::web
