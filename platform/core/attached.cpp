/*
 * Keeps one host pointer for the whole process, never deleting it; setting nullptr detaches.
 */
#include "platform/core/attached.h"

namespace tanrok::platform {
namespace {

host::Host* g_host = nullptr;

}  // namespace

host::Host* attached_host() { return g_host; }
void set_attached_host(host::Host* host) { g_host = host; }
// Dereferences without a null test, so callers check has_host() first.
host::Host& current_host() { return *g_host; }
bool has_host() { return g_host != nullptr; }

}  // namespace tanrok::platform
