// Menu templates (the standard and the extended form) on arbitrary bytes, then
// every item's label and mnemonic as the menu would show them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/core/testing.h"

namespace ui = tanrok::platform::ui;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parsed = ui::parse_menu_template(std::span<const uint8_t>(data, size));
    if (!parsed) {
        return 0;
    }
    if (parsed->popups.empty()) {
        std::abort();  // a menu bar without a pop-up is refused
    }
    std::size_t sum = 0;
    for (const ui::MenuPopup& popup : parsed->popups) {
        const ui::MenuLabel title = ui::menu_label(popup.title);
        if (title.mnemonic_index >= static_cast<int>(title.text.size())) {
            std::abort();
        }
        for (const ui::MenuItem& item : popup.items) {
            const ui::MenuLabel label = ui::menu_label(item.text);
            if (label.mnemonic_index >= static_cast<int>(label.text.size()) || label.mnemonic_index < -1) {
                std::abort();
            }
            sum += label.text.size() + ui::mnemonic_of(item.text);
            if (!item.separator && parsed->find_item(item.id) == nullptr) {
                std::abort();
            }
        }
    }
    volatile std::size_t sink = sum;
    (void)sink;
    return 0;
}
