// Reads dialog templates. Both forms start on a DWORD boundary: a header, then the
// menu, class and title (each a string or 0xFFFF and an ordinal), the font when
// DS_SETFONT is set, then the items, each DWORD-aligned, with their own class,
// text and a counted block of creation data that is skipped.
#include "platform/core/controls/ui_dialog_template.h"

#include "platform/core/controls/ui_template_reader.h"

namespace tanrok::platform::ui {
namespace {

// Turns template bytes into a DialogTemplate in one forward pass, giving up with nullopt when the
// bytes run out. A single TemplateReader is handed from the header to read_name and read_items, so
// the order and width of the reads are the format itself, and values nobody keeps must still be
// read. The reads run on without a test each; the code relies on ok() staying false after a failed
// one and looks at it before results are kept or returned. control_class works later, on a
// finished item.
constexpr uint32_t kSetFont = 0x40;
constexpr uint16_t kOrdinalMark = 0xFFFF;

NameOrOrdinal read_name(TemplateReader& r) {
    NameOrOrdinal n;
    uint16_t first = r.word();
    if (!r.ok() || first == 0) return n;
    if (first == kOrdinalMark) {
        n.ordinal = r.word();
        return n;
    }
    // The first unit was consumed to tell the cases apart, so it goes back in front of what
    // string() reads up to the terminator.
    n.name.push_back(static_cast<char16_t>(first));
    n.name += r.string();
    return n;
}

bool read_items(TemplateReader& r, std::size_t count, bool extended, std::vector<DialogItem>& items) {
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        r.align(4);
        DialogItem item;
        if (extended) {
            r.dword();  // help id
            item.ex_style = r.dword();
            item.style = r.dword();
        } else {
            item.style = r.dword();
            item.ex_style = r.dword();
        }
        item.x = r.short_value();
        item.y = r.short_value();
        item.cx = r.short_value();
        item.cy = r.short_value();
        // The id is 32 bits wide in the extended form and 16 in the plain one; a wrong width would
        // shift every later field.
        item.id = extended ? static_cast<int32_t>(r.dword()) : static_cast<int32_t>(r.short_value());
        item.window_class = read_name(r);
        item.text = read_name(r);
        uint16_t extra = r.word();
        r.skip(extra);
        if (!r.ok()) return false;
        items.push_back(std::move(item));
    }
    return true;
}

}  // namespace

ControlClass DialogItem::control_class() const {
    switch (window_class.ordinal) {
        case 0x0080: return ControlClass::Button;
        case 0x0081: return ControlClass::Edit;
        case 0x0082: return ControlClass::Static;
        default: break;
    }
    // Folds only a-z of the template's name, so the wanted name must be given in capitals:
    // "Button" matches u"BUTTON".
    auto is = [&](std::u16string_view want) {
        if (window_class.name.size() != want.size()) return false;
        for (std::size_t i = 0; i < want.size(); ++i) {
            char16_t c = window_class.name[i];
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
            if (c != want[i]) return false;
        }
        return true;
    };
    if (is(u"BUTTON")) return ControlClass::Button;
    if (is(u"EDIT")) return ControlClass::Edit;
    if (is(u"STATIC")) return ControlClass::Static;
    return ControlClass::Other;
}

std::optional<DialogTemplate> parse_dialog_template(std::span<const uint8_t> bytes) {
    TemplateReader r(bytes);
    DialogTemplate t;
    uint16_t first = r.word();
    uint16_t second = r.word();
    if (!r.ok()) return std::nullopt;
    std::size_t count = 0;
    t.extended = first == 1 && second == kOrdinalMark;
    if (t.extended) {
        r.dword();  // help id
        t.ex_style = r.dword();
        t.style = r.dword();
    } else {
        // In the plain form these two words are the style, low half first: 0x00C8 and 0x80C8 give
        // 0x80C800C8.
        t.style = static_cast<uint32_t>(first) | (static_cast<uint32_t>(second) << 16);
        t.ex_style = r.dword();
    }
    count = r.word();
    t.x = r.short_value();
    t.y = r.short_value();
    t.cx = r.short_value();
    t.cy = r.short_value();
    t.menu = read_name(r);
    t.window_class = read_name(r);
    t.title = r.string();
    if (t.style & kSetFont) {  // DS_SHELLFONT includes DS_SETFONT
        t.has_font = true;
        t.point_size = r.word();
        if (t.extended) {
            t.weight = r.word();
            t.italic = r.byte() != 0;
            r.byte();  // character set
        }
        t.face = r.string();
    }
    if (!r.ok()) return std::nullopt;
    // The smallest item is a plain one: 18 bytes of fixed fields and one word each for class, text
    // and data count. Checking first bounds the reserve in read_items, so a count of 100 needs
    // 2400 bytes left.
    if (count * 24 > r.remaining()) return std::nullopt;  // every item takes at least 24 bytes
    if (!read_items(r, count, t.extended, t.items)) return std::nullopt;
    return t;
}

}  // namespace tanrok::platform::ui
