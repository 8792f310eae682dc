// Input: SDL's events translated into the platform's (mouse, keys as virtual
// keys, text from input methods, the close request, the window's own resize and
// expose, and its own keys: F11 and Alt+Enter toggle fullscreen), and the wait for the next one, which blocks in a poll of the display's
// connection and of the end signals' pipe.
#pragma once

#include <cstdint>

#include "platform/core/platform.h"
#include "platform/host/common/window_keys.h"
#include "platform/host/sdl/window.h"

namespace tanrok::host::sdl {

class SdlInput {
public:
    explicit SdlInput(SdlWindow& window) : window_(window) {}

    // Text input (input methods included) on, once the window is open.
    void start();
    // The next event queued for the window that means something to the core,
    // translated (a ScreenLost one after a resize or an expose that replaced the
    // surface); false when none is queued, or when the display has gone away.
    bool poll(Event& event);
    // Waits up to wait_ms (UINT64_MAX: without limit) for the display to have
    // something to read or for an end signal; false when the wait itself failed.
    bool wait(uint64_t wait_ms);

private:
    bool translate(const SDL_Event& e, Event& event);

    SdlWindow& window_;
    WindowKeys keys_;    // F11 and Alt+Enter, the window's own
    Event queued_[2];    // what the keys let through for the core, in order
    int queued_count_ = 0;
    int queued_next_ = 0;
};

}  // namespace tanrok::host::sdl
