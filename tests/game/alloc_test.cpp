// The game's operations on the real headless platform allocate nothing: a deal
// with the music on (the stop, the pause and the looped start for real), presses
// that select and remove with gravity, an undo, a hint and the dead-end test. A
// counting global operator new watches them.
#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/game/game_fixture.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* counted(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return counted(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return counted(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace tanrok::game_test {
namespace {

using AllocationTest = GameTest;

// Runs what on the game with the counter armed and the test's own log detached
// (the log keeps strings); returns the number of allocations.
template <typename What>
long allocations_in(What what) {
    platform::Observer* watching = platform::observer();
    platform::set_observer(nullptr);
    g_allocations = 0;
    g_counting = true;
    what();
    g_counting = false;
    platform::set_observer(watching);
    return g_allocations.load();
}

TEST_F(AllocationTest, DealPressRemovalUndoHintAndDeadEndTestAllocateNothing) {
    ASSERT_NE(game_->bgmWave, nullptr);
    game_->SetBgm(nullptr, IDM_OPTION_BGM_ON);
    game_->gravityOn = 1;

    // The board of a removal with gravity: (1, 4) and (1, 5) hold a pair with
    // tiles above them that fall.
    const char* board_text =
        "20 1 . . . . . . . . . . . . . . . .\n"
        "21 . . . . . . . . . . . . . . . . .\n"
        "22 2 . . . . . . . . . . . . . . . .\n"
        "3 4 . . . . . . . . . . . . . . . .\n"
        "3 5 . . . . . . . . . . . . . . . .\n"
        "23 6 . . . . . . . . . . . . . . . .\n"
        "24 7 . . . . . . . . . . . . . . . .\n"
        "25 8 . . . . . . . . . . . . . . . .\n";

    // Once through everything first, so that whatever the platform sets up on
    // first use (the mixer, the message queue) is there before counting.
    auto play = [&] {
        game_->NewDeal();
        game_->HasAnyMove();
        game_->ShowHint(window_);
        press_cell(game_->hintColumn1, game_->hintRow1);
        press_cell(game_->hintColumn2, game_->hintRow2);
        game_->Undo(window_);
    };
    play();
    take_repaint();
    set_board(board_text);
    log_.take();

    EXPECT_EQ(allocations_in([&] { game_->NewDeal(); }), 0) << "deal";
    EXPECT_EQ(allocations_in([&] { (void)game_->HasAnyMove(); }), 0) << "dead-end test";
    EXPECT_EQ(allocations_in([&] { game_->ShowHint(window_); }), 0) << "hint";
    EXPECT_EQ(game_->hintShown, 1);

    set_board(board_text);
    EXPECT_EQ(allocations_in([&] { press_cell(1, 4); }), 0) << "select";
    EXPECT_EQ(allocations_in([&] { press_cell(1, 5); }), 0) << "removal with gravity";
    EXPECT_EQ(cell(1, 3), 20) << "the column fell";
    EXPECT_EQ(allocations_in([&] { game_->Undo(window_); }), 0) << "undo";
    EXPECT_EQ(board(), normalized(board_text));

    // Many rounds: nothing grows over time either.
    EXPECT_EQ(allocations_in([&] {
                  for (int round = 0; round < 50; ++round) {
                      play();
                  }
              }),
              0)
        << "fifty rounds";
    // The platform did play the music: the deal really ran through the sound.
    set_board(board_text);
    game_->NewDeal();
    EXPECT_EQ(log_.take(), (std::vector<std::string>{"sound stop", "sleep 500", "sound 109 13"}));
}

}  // namespace
}  // namespace tanrok::game_test
