// Dialog templates (the plain and the extended form) on arbitrary bytes. The
// parser refuses a damaged template; an accepted one is walked whole, so anything
// it kept that points outside the input shows under ASan.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/testing.h"

namespace ui = tanrok::platform::ui;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parsed = ui::parse_dialog_template(std::span<const uint8_t>(data, size));
    if (!parsed) {
        return 0;
    }
    std::size_t sum = parsed->title.size() + parsed->face.size() + parsed->menu.name.size();
    for (const ui::DialogItem& item : parsed->items) {
        sum += item.text.name.size() + item.window_class.name.size() + static_cast<std::size_t>(item.control_class());
        for (const char16_t c : item.text.name) sum += c;
    }
    volatile std::size_t sink = sum;
    (void)sink;
    return 0;
}
