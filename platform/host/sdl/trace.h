// The trace lines that the program's measurements read: "<what> <CLOCK_MONOTONIC
// ns>\n", each in one write(2) to the descriptor that $TANROK_TRACE_FD names.
#pragma once

namespace tanrok::host::sdl {

// Takes the descriptor from $TANROK_TRACE_FD; without one (or with anything but a
// number) no line is written.
void open_trace_from_environment();

// One line, when a descriptor was given. what is short ("present", "input").
void trace(const char* what);

}  // namespace tanrok::host::sdl
