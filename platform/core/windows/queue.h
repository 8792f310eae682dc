// The queue with its timers, as the window operations see it.
#pragma once

#include <windows.h>

namespace tanrok::platform::wm {

// Drops the window's timers (called as it is destroyed).
void forget_timers(HWND window);
// Clears every queue, timer, flag and the input state of the message loop.
void reset_message_loop();

}  // namespace tanrok::platform::wm
