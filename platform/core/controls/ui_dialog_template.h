// The dialog template model of the platform UI and its reader for the two forms
// the resource compiler writes: the plain DLGTEMPLATE with its items and the
// extended DLGTEMPLATEEX. Coordinates stay in dialog units here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tanrok::platform::ui {

// A name in a template: either a 16-bit ordinal (0xFFFF then the number) or a string.
struct NameOrOrdinal {
    uint16_t ordinal = 0;  // 0 when the name is a string (or absent)
    std::u16string name;
    bool empty() const { return ordinal == 0 && name.empty(); }
};

// The predefined control classes by their template ordinals.
enum class ControlClass : uint8_t { Button, Edit, Static, Other };

struct DialogItem {
    uint32_t style = 0;
    uint32_t ex_style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    int32_t id = 0;  // a plain template's 16-bit id sign-extended, so -1 stays -1
    NameOrOrdinal window_class;
    NameOrOrdinal text;
    ControlClass control_class() const;
};

struct DialogTemplate {
    bool extended = false;
    uint32_t style = 0;
    uint32_t ex_style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    NameOrOrdinal menu;
    NameOrOrdinal window_class;
    std::u16string title;
    // Set with DS_SETFONT.
    bool has_font = false;
    uint16_t point_size = 0;
    uint16_t weight = 0;
    bool italic = false;
    std::u16string face;
    std::vector<DialogItem> items;
};

// nullopt for a damaged template: truncated anywhere, or an item count that the
// bytes do not hold.
std::optional<DialogTemplate> parse_dialog_template(std::span<const uint8_t> bytes);

}  // namespace tanrok::platform::ui
