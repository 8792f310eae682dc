// The end signals (see end_signals.h).
#include "platform/host/sdl/end_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace tanrok::host::sdl {

namespace {

// Turns the end signals into something an event wait can sleep on. The handler records the signal
// in a flag and writes a byte to a non-blocking pipe, whose read end the wait polls and then
// drains. Draining leaves the flag set; constructing another EndSignals clears it.
volatile sig_atomic_t g_end_signal = 0;
int g_end_pipe[2] = {-1, -1};

void on_end_signal(int signal_number) {
    // write() may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    g_end_signal = signal_number;
    if (g_end_pipe[1] >= 0) {
        const char byte = 1;
        const ssize_t written = write(g_end_pipe[1], &byte, 1);
        (void)written;  // a full pipe has woken the wait already
    }
    errno = saved;
}

}  // namespace

EndSignals::EndSignals() {
    g_end_signal = 0;
    if (pipe2(g_end_pipe, O_NONBLOCK | O_CLOEXEC) != 0) g_end_pipe[0] = g_end_pipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = on_end_signal;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals) sigaddset(&action.sa_mask, sig);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

EndSignals::~EndSignals() {
    // The handlers go back first, so that none writes to a descriptor already closed below.
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
    for (int& fd : g_end_pipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

bool end_signal_arrived() { return g_end_signal != 0; }

int end_signal_fd() { return g_end_pipe[0]; }

void drain_end_signals() {
    char bytes[64];
    while (g_end_pipe[0] >= 0 && read(g_end_pipe[0], bytes, sizeof(bytes)) > 0) {
    }
}

}  // namespace tanrok::host::sdl
