// What the platform core's parts share and nothing outside the core sees: the host
// that is attached, and the resets of the parts that reset_platform() runs in turn.
// What hosts, tools and tests use is in platform.h (and testing.h).
#pragma once

#include "platform/core/attached.h"
#include "platform/core/platform.h"

namespace tanrok::platform {

// Destroys every window still alive (each procedure gets its WM_DESTROY), then
// forgets every class, timer, message and the quit flag, as if the program had
// just started, and detaches the host.
void reset_window_manager();
// Stops any sound and forgets the audio device the mixer was handed to, so that
// the next sound attaches to the current host's device.
void reset_sound();

}  // namespace tanrok::platform
