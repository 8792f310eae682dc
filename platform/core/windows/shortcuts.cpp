// The program's shortcuts: the table it started with and the keys whose press one
// of them took, so that their releases are taken too.
#include "platform/core/windows/shortcuts.h"

#include <algorithm>
#include <array>

namespace tanrok::platform {
namespace {

constexpr uint32_t kChordModifiers = host::kModShift | host::kModControl | host::kModAlt;
constexpr int kKeyCodes = 256;  // virtual-key codes are one byte

struct Shortcuts {
    std::array<Shortcut, kMaxShortcuts> table{};
    std::size_t count = 0;
    std::array<bool, kKeyCodes> held{};  // pressed as a shortcut, not released yet
};

Shortcuts& shortcuts() {
    static Shortcuts s;
    return s;
}

bool key_code(int key) { return key > 0 && key < kKeyCodes; }

}  // namespace

void set_shortcuts(std::span<const Shortcut> table) {
    Shortcuts& s = shortcuts();
    s.count = std::min(table.size(), kMaxShortcuts);
    std::copy_n(table.begin(), s.count, s.table.begin());
    s.held.fill(false);
}

void reset_shortcuts() { set_shortcuts({}); }

bool take_shortcut_key(const host::Event& event, bool allowed, UINT& command) {
    command = 0;
    Shortcuts& s = shortcuts();
    if (!key_code(event.key)) return false;
    bool& held = s.held[static_cast<std::size_t>(event.key)];
    if (event.type == host::EventType::KeyUp) {
        const bool taken = held;
        held = false;
        return taken;
    }
    if (event.type != host::EventType::KeyDown || !allowed) return false;
    const uint32_t chord = event.modifiers & kChordModifiers;
    for (std::size_t i = 0; i < s.count; ++i) {
        const Shortcut& shortcut = s.table[i];
        if (shortcut.key == event.key && (shortcut.modifiers & kChordModifiers) == chord && shortcut.command != 0) {
            held = true;
            command = shortcut.command;
            return true;
        }
    }
    return false;
}

}  // namespace tanrok::platform
