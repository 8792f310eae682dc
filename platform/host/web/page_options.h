// The browser host's options: the page's URL parameters (?random=count&screen=WxH&
// scale=2), which mean what the desktop program's --random, --screen and --scale
// mean and are checked the same way. Plain C++, so the tests run it natively.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/platform.h"

namespace tanrok::host::web {

struct PageOptions {
    Size screen{800, 600};
    int scale = 0;       // device pixels per screen pixel are scale × the device pixel ratio; 0: fit the page
    std::string random;  // empty: Random seeded differently each load
};

using UrlParameter = std::pair<std::string_view, std::string_view>;

// The parameters as the page's URL has them, already decoded, in order; a later one
// of the same name wins, and names the program does not know are left to the page.
// False with a one-line message when a value is not of its option's form.
bool parse_page_options(std::span<const UrlParameter> parameters, PageOptions& options, std::string& error);

}  // namespace tanrok::host::web
