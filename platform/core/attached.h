// The host the core runs on: set as the program starts (attach_host) and cleared by
// the reset between two program lives. Every part of the core reaches the host here.
#pragma once

#include "platform/core/host.h"

namespace tanrok::platform {

// The host attached now, or nullptr.
host::Host* attached_host();
void set_attached_host(host::Host* host);

// The current host; only while one is attached.
host::Host& current_host();
bool has_host();

}  // namespace tanrok::platform
