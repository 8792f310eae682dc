// The shell under two conditions that only a replaced allocator can set up: the
// Game cannot be allocated (every handler that needs it does nothing, the window
// still works and closes with exit code 0), and the steady state of a running game
// (a paint, a press, a tick, a removal) allocates nothing on the heap.
#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/support/program.h"

// The replaced allocation and deallocation functions below are malloc and free on
// both sides; once inlined into the test bodies GCC pairs them wrongly.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<bool> g_refuse_game{false};
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* allocate(std::size_t size) {
    if (g_counting) {
        ++g_allocations;
    }
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* p = allocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = allocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_refuse_game && size == sizeof(Game)) {
        return nullptr;
    }
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace tanrok::app_test {
using namespace support;
namespace {

class Shell : public ProgramTest {};

TEST_F(Shell, WithoutAGameEveryHandlerThatNeedsItDoesNothing) {
    g_refuse_game = true;
    const RunResult r = run("state\nclick 300 300\nwait 3000\n" + command_step(IDM_FILE_NEW) + command_step(IDM_FILE_UNDO) +
                            command_step(IDM_FILE_HINT) + command_step(IDM_OPTION_GRAVITY) +
                            command_step(IDM_OPTION_EASY) + command_step(IDM_OPTION_BGM_OFF) +
                            command_step(IDM_HELP_ABOUT) + command_step(IDM_FILE_HIGHSCORE) + "answer ok\nstate\n");
    g_refuse_game = false;
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.count("state none"), 2);
    // Only the table, which needs no Game, shows a box.
    const std::vector<std::string> boxes = r.starting("box ");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].starts_with("box High Score | ")) << boxes[0];
    EXPECT_EQ(r.log.back(), "exit 0");
    // The settings loaded at start are still written at exit.
    EXPECT_EQ(get32(read_score_file(), 146), IDM_OPTION_NORMAL);
}

TEST_F(Shell, QuitWorksWithoutAGame) {
    g_refuse_game = true;
    const RunResult r = run(command_step(IDM_FILE_QUIT) + "answer yes\n");
    g_refuse_game = false;
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.count("box [File]-[Quit] | Really Quit ?"), 1);
    EXPECT_EQ(r.log.back(), "exit 0");
}

struct SteadyCase {
    const char* label;
    const char* what;  // the message sent: paint, press, tick or removal
};

class SteadyState : public Shell, public ::testing::WithParamInterface<SteadyCase> {};

TEST_P(SteadyState, AllocatesNothing) {
    extra_ = [](const host::headless::ScriptStep& step, host::headless::ScriptLog& log, std::string&) {
        if (step.verb != "count") {
            return host::headless::StepOutcome::Unknown;
        }
        // The first tile of the board and its partner, for the press and the removal.
        int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
        for (int c = 1; c <= 18 && c1 == 0; ++c) {
            for (int r = 1; r <= 8 && c1 == 0; ++r) {
                if (g_game->board[CellIndex(c, r)] != EMPTY_CELL) {
                    c1 = c;
                    r1 = r;
                }
            }
        }
        for (int c = 1; c <= 18 && c2 == 0; ++c) {
            for (int r = 1; r <= 8 && c2 == 0; ++r) {
                if ((c != c1 || r != r1) && g_game->board[CellIndex(c, r)] == g_game->board[CellIndex(c1, r1)] &&
                    g_game->CanConnect(c1, r1, c, r)) {
                    c2 = c;
                    r2 = r;
                }
            }
        }
        const auto at = [](int c, int r) {
            const POINT p = cell_centre(c, r);
            return MAKELPARAM(p.x, p.y);
        };
        const std::string what(step.rest);
        g_allocations = 0;
        g_counting = true;
        if (what == "paint") {
            InvalidateRect(g_mainWindow, nullptr, FALSE);
        } else if (what == "press") {
            SendMessageW(g_mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, at(c1, r1));
        } else if (what == "tick") {
            SendMessageW(g_mainWindow, WM_TIMER, CLOCK_TIMER_ID, 0);
        } else if (what == "removal") {
            SendMessageW(g_mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, at(c1, r1));
            SendMessageW(g_mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, at(c2, r2));
        }
        UpdateWindow(g_mainWindow);
        g_counting = false;
        log.line("allocations " + std::to_string(g_allocations.load()));
        return host::headless::StepOutcome::Done;
    };
    // Warm up: a few paints, ticks and presses first, so every pool has been touched.
    const std::string what = GetParam().what;
    const RunResult r = run("wait 2000\nsolve\npair\nwait 1000\ncount " + what + "\ncount " + what + "\nclose\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.count("allocations 0"), 2) << ::testing::PrintToString(r.starting("allocations"));
}

INSTANTIATE_TEST_SUITE_P(Shell, SteadyState,
                         ::testing::Values(SteadyCase{"paint", "paint"}, SteadyCase{"press", "press"},
                                           SteadyCase{"tick", "tick"}, SteadyCase{"removal", "removal"}),
                         [](const ::testing::TestParamInfo<SteadyCase>& info) { return info.param.label; });

}  // namespace
}  // namespace tanrok::app_test
