// The trace lines (see trace.h).
#include "platform/host/sdl/trace.h"

#include <time.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace tanrok::host::sdl {

namespace {
// Writes timestamped lines to a descriptor taken from the environment. Until
// open_trace_from_environment stores one, the negative value here makes trace return at once.
int g_trace_fd = -1;
}  // namespace

void open_trace_from_environment() {
    if (const char* fd = std::getenv("TANROK_TRACE_FD"); fd != nullptr && *fd != '\0') {
        int value = -1;
        const std::string_view text(fd);
        // The whole text must be a number: "3x" is ignored. One too large for an int leaves value
        // at -1, so tracing stays off.
        if (std::from_chars(text.data(), text.data() + text.size(), value).ptr == text.data() + text.size())
            g_trace_fd = value;
    }
}

void trace(const char* what) {
    if (g_trace_fd < 0) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds are widened before multiplying: 5 s and 20 ns give 5000000020, beyond 32 bits.
    const uint64_t ns = static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
    char line[64];
    std::size_t length = std::strlen(what);
    std::memcpy(line, what, length);
    line[length++] = ' ';
    // The end given stops one byte early to leave room for the newline.
    const auto r = std::to_chars(line + length, line + sizeof(line) - 1, ns);
    length = static_cast<std::size_t>(r.ptr - line);
    line[length++] = '\n';
    const ssize_t written = write(g_trace_fd, line, length);
    (void)written;
}

}  // namespace tanrok::host::sdl
