// Reads menu templates into the UI's menu model. The standard form is a header of
// two zero words and items flagged MF_POPUP and MF_END; the extended form (version
// 1) has DWORD-aligned items with a type, a state, an id and a resource-info word.
#include "platform/core/controls/ui_menu_template.h"

#include "platform/core/controls/ui_template_reader.h"

namespace tanrok::platform::ui {
namespace {

// parse_menu_template picks a reader by the version word and hands it a TemplateReader whose
// failure sticks: a read past the end yields zero and clears ok(), so several reads can share one
// check. Both readers collect pop-ups and items in template order until an end flag; without one
// they run off the bytes and fail. Texts are stored raw, and menu_label and mnemonic_of interpret
// the '&' marks.
constexpr uint16_t kFlagGrayed = 0x0001;
constexpr uint16_t kFlagChecked = 0x0008;
constexpr uint16_t kFlagPopup = 0x0010;
constexpr uint16_t kFlagSeparator = 0x0800;
constexpr uint16_t kFlagEnd = 0x0080;

constexpr uint32_t kExTypeSeparator = 0x0800;
constexpr uint32_t kExStateGrayed = 0x0003;
constexpr uint32_t kExStateChecked = 0x0008;
constexpr uint16_t kExInfoPopup = 0x0001;
constexpr uint16_t kExInfoEnd = 0x0080;

// Items of one pop-up; a pop-up inside it would be a cascade, which this menu
// bar does not show, so it fails the template.
bool read_standard_items(TemplateReader& r, std::vector<MenuItem>& items) {
    for (;;) {
        uint16_t flags = r.word();
        if (!r.ok() || (flags & kFlagPopup)) return false;
        MenuItem item;
        item.id = r.word();
        item.text = r.string();
        if (!r.ok()) return false;
        item.grayed = flags & kFlagGrayed;
        item.checked = flags & kFlagChecked;
        // An item with id 0 and no text counts as a separator even without the flag, so find_item
        // passes over it.
        item.separator = (flags & kFlagSeparator) || (item.id == 0 && item.text.empty());
        items.push_back(std::move(item));
        if (flags & kFlagEnd) return true;
    }
}

std::optional<Menu> read_standard(TemplateReader& r) {
    Menu menu;
    for (;;) {
        uint16_t flags = r.word();
        if (!r.ok() || !(flags & kFlagPopup)) return std::nullopt;
        MenuPopup popup;
        // A pop-up has no id word in this form: its title directly follows the flags.
        popup.title = r.string();
        if (!r.ok() || !read_standard_items(r, popup.items)) return std::nullopt;
        menu.popups.push_back(std::move(popup));
        if (flags & kFlagEnd) return menu;
    }
}

struct ExItem {
    MenuItem item;
    uint16_t info = 0;
};

bool read_ex_item(TemplateReader& r, ExItem& out) {
    // Texts vary in length, so each item is aligned anew: one at offset 8 with the text "New"
    // takes 12 + 2 + 8 bytes, ends at 30, and the next starts at 32.
    r.align(4);
    uint32_t type = r.dword();
    uint32_t state = r.dword();
    out.item.id = r.dword();
    out.info = r.word();
    out.item.text = r.string();
    if (!r.ok()) return false;
    out.item.separator = (type & kExTypeSeparator) != 0;
    out.item.grayed = (state & kExStateGrayed) != 0;
    out.item.checked = (state & kExStateChecked) != 0;
    if (out.info & kExInfoPopup) {
        // The help id is unused but must be consumed, or the first sub-item would be read from the
        // wrong place.
        r.align(4);
        r.dword();  // help id
    }
    return r.ok();
}

std::optional<Menu> read_extended(TemplateReader& r) {
    Menu menu;
    for (;;) {
        ExItem top;
        if (!read_ex_item(r, top) || !(top.info & kExInfoPopup)) return std::nullopt;
        MenuPopup popup;
        popup.title = std::move(top.item.text);
        for (;;) {
            ExItem sub;
            if (!read_ex_item(r, sub) || (sub.info & kExInfoPopup)) return std::nullopt;
            popup.items.push_back(std::move(sub.item));
            if (sub.info & kExInfoEnd) break;
        }
        menu.popups.push_back(std::move(popup));
        // This is the pop-up's own end flag, read before its items; theirs ended only the inner
        // loop.
        if (top.info & kExInfoEnd) return menu;
    }
}

}  // namespace

// The first match in menu order wins. The pointer goes into the items vector, so changing that
// vector's size can invalidate it.
MenuItem* Menu::find_item(uint32_t id) {
    for (auto& popup : popups)
        for (auto& item : popup.items)
            if (!item.separator && item.id == id) return &item;
    return nullptr;
}

std::optional<Menu> parse_menu_template(std::span<const uint8_t> bytes) {
    TemplateReader r(bytes);
    uint16_t version = r.word();
    uint16_t offset = r.word();
    if (!r.ok()) return std::nullopt;
    if (version == 0) {
        // The offset counts from behind the two header words; one past the end fails the reader,
        // which read_standard notices at its first check.
        r.skip(offset);
        return read_standard(r);
    }
    if (version == 1) {
        r.skip(offset);
        return read_extended(r);
    }
    return std::nullopt;
}

MenuLabel menu_label(std::u16string_view text) {
    MenuLabel label;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "Save && E&xit" becomes "Save & Exit" with mnemonic_index 8. Only the first single '&'
        // sets the index, and one at the very end stays as text.
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != u'&' && label.mnemonic_index < 0)
                label.mnemonic_index = static_cast<int>(label.text.size());
        }
        label.text.push_back(text[i]);
    }
    return label;
}

char16_t fold_case(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

char16_t mnemonic_of(std::u16string_view text) {
    MenuLabel label = menu_label(text);
    return label.mnemonic_index < 0 ? 0 : fold_case(label.text[static_cast<std::size_t>(label.mnemonic_index)]);
}

}  // namespace tanrok::platform::ui
