// A small fixture for the window manager's tests: a headless host with a virtual
// clock, one recording window class, and a loop driver that fetches and
// dispatches until the program would wait past a given time.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/core/testing.h"
#include "platform/host/headless/headless_host.h"

namespace tanrok::platform::testing {

struct Seen {
    HWND window;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    uint64_t time;
};

class WmTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A top-level window of the recording class (visible unless told otherwise).
    HWND make_window(DWORD style = WS_VISIBLE, int x = 0, int y = 0, int width = CW_USEDEFAULT,
                     int height = CW_USEDEFAULT, HWND parent = nullptr, int id = 0);
    // Fetches and dispatches until the loop waits with nothing to do at or after
    // until_ms; the clock advances to each deadline on the way.
    void run_until(uint64_t until_ms);
    // Fetches and dispatches everything there is now, without moving the clock.
    void pump() { run_until(host_.now_ms()); }
    // Fetches without dispatching until the loop would wait; returns the messages.
    std::vector<MSG> drain();
    std::vector<Seen> seen_of(UINT message) const;
    int count_of(HWND window, UINT message) const;
    host::Event mouse(host::EventType type, int x, int y) const;

    host::headless::HeadlessHost host_{host::Size{320, 240}};
    static std::vector<Seen>* log_;
    static LRESULT (*answer_)(HWND, UINT, WPARAM, LPARAM);
    std::vector<Seen> log_storage_;

    static LRESULT CALLBACK record_proc(HWND, UINT, WPARAM, LPARAM);
};

}  // namespace tanrok::platform::testing
