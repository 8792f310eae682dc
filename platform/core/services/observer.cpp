// The one observer of what the program does (sounds, sleeps, boxes, dialogs),
// installed by the headless script runner to write its log.
#include "platform/core/platform.h"

namespace tanrok::platform {
namespace {
Observer* g_observer = nullptr;
}

void set_observer(Observer* o) { g_observer = o; }
Observer* observer() { return g_observer; }

}  // namespace tanrok::platform
