// The end signals: SIGTERM, SIGINT and SIGHUP (a logout, a service manager, Ctrl+C)
// ask the program to end the way its close box does, so the settings are written.
// The handler only notes the signal and writes a byte to a pipe that the event
// wait watches; a second signal of the same kind ends the process at once.
#pragma once

#include <signal.h>

#include <iterator>

namespace tanrok::host::sdl {

// Installed for one run of the host, and put back as they were after it.
class EndSignals {
public:
    EndSignals();
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction previous_[std::size(kSignals)] {};
};

// An end signal arrived since the EndSignals were installed.
bool end_signal_arrived();

// The pipe's end to watch for reading (-1 when there is none), and the reading
// of what the signals wrote to it, so that the next wait waits again.
int end_signal_fd();
void drain_end_signals();

}  // namespace tanrok::host::sdl
