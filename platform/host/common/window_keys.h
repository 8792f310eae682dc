// The keys a desktop host keeps for its own window: F11 and Alt+Enter toggle
// fullscreen. They are taken out of the window system's key events before the
// core sees them, and so is the Alt of Alt+Enter: an Alt press is held back until
// the next event shows what it is for, so that the core, which selects the menu
// bar when Alt is released with no other key pressed while it was held, never sees
// a lone Alt where the player pressed a chord, and no box takes the Enter.
#pragma once

#include "platform/core/platform.h"

namespace tanrok::host {

class WindowKeys {
public:
    enum class Action { Nothing, ToggleFullscreen };

    // Takes one event from the window system. The events for the core, in order,
    // go to out (at most two: a held-back Alt press and the event itself); their
    // count is returned. `action` says what the host does itself.
    int take(const Event& in, Event (&out)[2], Action& action);

private:
    enum class Alt {
        Up,     // no Alt key is down
        Held,   // one is, and its press is held back
        Sent,   // one is, and the core has been told so
        Taken,  // one is, and its press went with a chord the host took
    };
    Alt alt_ = Alt::Up;
    Event alt_press_;  // the press held back
    bool swallow_return_up_ = false;
    bool swallow_f11_up_ = false;
};

}  // namespace tanrok::host
