// The menu model of the platform UI and its reader for menu templates (the
// standard and the extended form the resource compiler writes). A command bar
// holds one Menu: its pop-ups, their items, and the check marks set at run time.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tanrok::platform::ui {

struct MenuItem {
    std::u16string text;  // as written, '&' marking the mnemonic
    uint32_t id = 0;
    bool separator = false;
    bool checked = false;
    bool grayed = false;
};

struct MenuPopup {
    std::u16string title;
    std::vector<MenuItem> items;
};

struct Menu {
    std::vector<MenuPopup> popups;

    MenuItem* find_item(uint32_t id);
};

// Parses a whole menu template; nullopt for a damaged one (truncated, nested
// deeper than a menu bar with pop-ups, or no pop-up at all).
std::optional<Menu> parse_menu_template(std::span<const uint8_t> bytes);

// The text as shown: "&&" gives '&', a single '&' is dropped. mnemonic_index is
// the position in the shown text of the underlined letter, or -1.
struct MenuLabel {
    std::u16string text;
    int mnemonic_index = -1;
};
MenuLabel menu_label(std::u16string_view text);

// The mnemonic letter of a text in lower case, or 0 when it has none.
char16_t mnemonic_of(std::u16string_view text);
// Lower case for the ASCII letters that mnemonics use; other units unchanged.
char16_t fold_case(char16_t c);

}  // namespace tanrok::platform::ui
