// The window's own keys (see window_keys.h).
#include "platform/host/common/window_keys.h"

namespace tanrok::host {

namespace {
constexpr int kF11 = VK_F10 + 1;
}  // namespace

int WindowKeys::take(const Event& in, Event (&out)[2], Action& action) {
    action = Action::Nothing;
    int count = 0;
    const bool key_down = in.type == EventType::KeyDown, key_up = in.type == EventType::KeyUp;
    if (key_down && in.key == VK_MENU) {
        if (alt_ == Alt::Up) {  // a new press, held back
            alt_ = Alt::Held;
            alt_press_ = in;
            return 0;
        }
        if (alt_ == Alt::Sent) out[count++] = in;  // a repeat the core may see
        return count;
    }
    if (key_up && in.key == VK_MENU) {
        // The release of a press the core saw goes on; a press still held back was
        // a lone Alt, which the core gets whole; the Alt of a chord the host took
        // is forgotten, and so is a release without a press.
        if (alt_ == Alt::Held) out[count++] = alt_press_;
        if (alt_ == Alt::Held || alt_ == Alt::Sent) out[count++] = in;
        alt_ = Alt::Up;
        return count;
    }
    const bool alt = alt_ != Alt::Up || (in.modifiers & kModAlt) != 0;
    if (key_down && (in.key == kF11 || (in.key == VK_RETURN && alt))) {
        action = Action::ToggleFullscreen;
        (in.key == kF11 ? swallow_f11_up_ : swallow_return_up_) = true;
        if (alt_ == Alt::Held) alt_ = Alt::Taken;
        return 0;
    }
    if (key_up && ((in.key == VK_RETURN && swallow_return_up_) || (in.key == kF11 && swallow_f11_up_))) {
        (in.key == kF11 ? swallow_f11_up_ : swallow_return_up_) = false;
        return 0;
    }
    // A key pressed without Alt while one seemed down: its release was lost (the
    // window lost the focus while it was held).
    if (key_down && alt_ != Alt::Up && (in.modifiers & kModAlt) == 0) alt_ = Alt::Up;
    if (alt_ == Alt::Held && (key_down || in.type == EventType::MouseDown || in.type == EventType::Text)) {
        // Another press while Alt is held makes a chord of it for the core too: it
        // sees the Alt first, then the press, as they came. Moves and releases go
        // on alone, as they tell the core nothing about the Alt.
        out[count++] = alt_press_;
        alt_ = Alt::Sent;
    }
    out[count++] = in;
    return count;
}

}  // namespace tanrok::host
