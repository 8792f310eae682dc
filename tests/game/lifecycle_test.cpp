// The life of a game after its deal: the clock's ticks up to their limit, the
// end-of-game test with its two endings, their cues, the box and the flags set
// before them, and the New command's fresh start.
#include "tests/game/game_fixture.h"

namespace tanrok::game_test {
namespace {

using LifecycleTest = GameTest;

// EventLog::on_box joins caption and text with " | ", so the line break here belongs to the box
// text and the whole string is one log entry.
const char* kGameOverBox = "box Tanrok for CE | Game Over.\n  Select [File]-[New] for new game.";

TEST_F(LifecycleTest, TicksCountUpAndStopAt9999) {
    struct Case {
        int32_t before;
        int32_t after;
        Repaint repaint;
    };
    // The limit is reached by a normal tick: 9998 becomes 9999 with a repaint, and only the tick
    // after that changes nothing and asks for none.
    const Case cases[] = {
        {0, 1, Repaint::Plain},
        {1, 2, Repaint::Plain},
        {9998, 9999, Repaint::Plain},
        {9999, 9999, Repaint::None},
    };
    for (const Case& c : cases) {
        game_->elapsedSeconds = c.before;
        // Serves any paint still pending, so the check after the tick sees only what the tick
        // asked for.
        take_repaint();
        game_->TimerTick(window_);
        EXPECT_EQ(game_->elapsedSeconds, c.after) << "from " << c.before;
        EXPECT_EQ(take_repaint(), c.repaint) << "from " << c.before;
    }
}

// Tiles left, none of them removable: face 6 walled in, face 7 alone.
const char* kDeadEnd =
    ". . . . . . . . . . . . . . . . . .\n"
    ". . 30 . . . . . . . . . . . . . . .\n"
    ". 31 6 32 . . . . . . 7 . . . . . . .\n"
    ". . 33 . . . . . . . . . . . . . . .\n"
    ". . . . . . . . . . . . . . . . . .\n"
    ". . . . . . . . . 6 . . . . . . . .\n"
    ". . . . . . . . . . . . . . . . . .\n"
    ". . . . . . . . . . . . . . . . . .\n";

// A live board: one removable pair.
const char* kLive =
    "4 4 . . . . . . . . . . . . . . . .\n"
    ". . . . . . . . . . . . . . . . . .\n"
    ". . . . . . . . . . . . . . . . . .\n"
    ". . . . . . . . . . . . . . . . . .\n"
    ". . . . . . . . . . . . . . . . . .\n"
    ". . . . . . . . . . . . . . . . . .\n"
    ". . . . . . . . . . . . . . . . . .\n"
    ". . . . . . . . . . . . . . . . . .\n";

// start() tests the first character for the terminator, so this string picks its branch that
// empties the board by hand instead of parsing text.
const char* kEmpty = "";

// Turns the music on over the base fixture's BGM_OFF, because the end cues sound only with that
// setting, and insists that both cues are loaded.
class EndTest : public LifecycleTest {
protected:
    void SetUp() override {
        LifecycleTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this return
        // game_ could still be null below.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_NE(game_->deadEndWave, nullptr) << "the dead-end cue is missing";
        ASSERT_NE(game_->clearWave, nullptr) << "the cleared-board cue is missing";
        game_->SetBgm(nullptr, IDM_OPTION_BGM_ON);
    }
    void start(const char* text) {
        if (*text == '\0') {
            std::fill(std::begin(game_->board), std::end(game_->board), EMPTY_CELL);
            game_->tilesLeft = 0;
            game_->selectionActive = 0;
            game_->hintShown = 0;
            game_->gameOver = 0;
        } else {
            set_board(text);
        }
        // Has to follow set_board, which zeroes undoCount; a nonzero history lets the tests see
        // whether the end-of-game test emptied it.
        game_->undoCount = 5;
        game_->elapsedSeconds = 42;
        SetTimer(window_, CLOCK_TIMER_ID, CLOCK_PERIOD_MS, nullptr);
        // Drops what earlier calls logged, such as SetBgm in SetUp, so each test compares only the
        // events after start().
        log_.take();
    }
    // KillTimer answers whether the clock was still running.
    bool clock_running() { return KillTimer(window_, CLOCK_TIMER_ID) != FALSE; }
};

TEST_F(EndTest, DeadEndIsAnnouncedOnceWithItsFlagsSetFirst) {
    start(kDeadEnd);
    g_clearCuePlayed = 1;
    // At the cue and at the box the game is already over, with its history gone,
    // and a paint served inside them (another end-of-game test) repeats nothing.
    log_.on_event = [](const std::string& line) {
        // rfind with position 0 is a prefix test. The handler is a plain function pointer and can
        // capture nothing, which is why it reaches the game through g_game.
        if (line.rfind("sound 110", 0) == 0 || line.rfind("box", 0) == 0) {
            EXPECT_EQ(g_game->gameOver, 1) << line;
            EXPECT_EQ(g_game->undoCount, 0) << line;
            // If gameOver were set only after the cue or box, this nested call would announce the
            // end again and the extra events would show in the log compared below.
            g_game->CheckGameEnd(nullptr);
        }
    };
    game_->CheckGameEnd(window_);
    log_.on_event = nullptr;
    EXPECT_EQ(log_.take(), (std::vector<std::string>{"sound stop", "sleep 500", "sound 110 4", kGameOverBox}));
    EXPECT_EQ(game_->gameOver, 1);
    EXPECT_EQ(game_->undoCount, 0);
    // The clock is stopped but not reset, so the final time stays.
    EXPECT_EQ(game_->elapsedSeconds, 42);
    EXPECT_EQ(g_clearCuePlayed, 0);
    EXPECT_FALSE(clock_running());

    // Later paints change nothing, and presses, hints and undos do nothing.
    const std::string before = board();
    game_->CheckGameEnd(window_);
    // Column 11, row 3 holds the lone face 7, a tile that a press would select if the game were
    // not over.
    press_cell(11, 3);
    game_->ShowHint(window_);
    game_->Undo(window_);
    EXPECT_EQ(log_.take(), std::vector<std::string>{});
    EXPECT_EQ(board(), before);
    EXPECT_EQ(game_->selectionActive, 0);
}

TEST_F(EndTest, ClearedBoardPlaysItsCueOnce) {
    start(kEmpty);
    game_->CheckGameEnd(window_);
    EXPECT_EQ(log_.take(), (std::vector<std::string>{"sound stop", "sleep 500", "sound 111 4"}));
    EXPECT_EQ(g_clearCuePlayed, 1);
    EXPECT_EQ(game_->undoCount, 0);
    // Unlike the dead end, a cleared board leaves gameOver at 0, so later calls run through again
    // and g_clearCuePlayed is what keeps the cue from repeating.
    EXPECT_EQ(game_->gameOver, 0);
    EXPECT_FALSE(clock_running());

    // Every later paint empties the history, stops the clock and the sound again.
    for (int paint = 0; paint < 3; ++paint) {
        // Gives each pass a history and a running timer to remove, since the pass before left
        // neither.
        game_->undoCount = 2;
        SetTimer(window_, CLOCK_TIMER_ID, CLOCK_PERIOD_MS, nullptr);
        game_->CheckGameEnd(window_);
        EXPECT_EQ(log_.take(), std::vector<std::string>{"sound stop"});
        EXPECT_EQ(game_->undoCount, 0);
        EXPECT_FALSE(clock_running());
        EXPECT_EQ(game_->gameOver, 0);
    }
}

TEST_F(EndTest, ALiveGameOnlyRearmsTheClearedCue) {
    start(kLive);
    g_clearCuePlayed = 1;
    game_->CheckGameEnd(window_);
    EXPECT_EQ(g_clearCuePlayed, 0);
    EXPECT_EQ(log_.take(), std::vector<std::string>{});
    EXPECT_EQ(game_->undoCount, 5);
    EXPECT_EQ(game_->gameOver, 0);
    EXPECT_TRUE(clock_running());

    // A game already over returns before anything, the cue flag included.
    start(kLive);
    // Set after start(), which puts gameOver back to 0. The cue flag then tells the two paths
    // apart: it drops to 0 in a live game and stays 1 here.
    game_->gameOver = 1;
    g_clearCuePlayed = 1;
    game_->CheckGameEnd(window_);
    EXPECT_EQ(g_clearCuePlayed, 1);
    EXPECT_EQ(game_->undoCount, 5);
    EXPECT_TRUE(clock_running());
}

// Each row runs both endings under one music setting; deadEnd and cleared are the complete logs
// expected from them.
struct SoundCase {
    const char* name;
    int32_t bgmSetting;
    bool deadEndLoaded;
    bool clearLoaded;
    std::vector<std::string> deadEnd;
    std::vector<std::string> cleared;
};

TEST_F(EndTest, MusicOffOrAMissingCueSkipsTheCueAndItsPause) {
    const SoundCase cases[] = {
        {"music on", IDM_OPTION_BGM_ON, true, true,
         {"sound stop", "sleep 500", "sound 110 4", kGameOverBox}, {"sound stop", "sleep 500", "sound 111 4"}},
        {"music off", IDM_OPTION_BGM_OFF, true, true, {"sound stop", kGameOverBox}, {"sound stop"}},
        {"dead-end cue missing", IDM_OPTION_BGM_ON, false, true,
         {"sound stop", kGameOverBox}, {"sound stop", "sleep 500", "sound 111 4"}},
        {"cleared cue missing", IDM_OPTION_BGM_ON, true, false,
         {"sound stop", "sleep 500", "sound 110 4", kGameOverBox}, {"sound stop"}},
    };
    // The loop overwrites both pointers, so the loaded ones are kept here for the rows that need
    // them back.
    const LPCVOID deadEnd = game_->deadEndWave;
    const LPCVOID clear = game_->clearWave;
    for (const SoundCase& c : cases) {
        game_->SetBgm(nullptr, c.bgmSetting);
        game_->deadEndWave = c.deadEndLoaded ? deadEnd : nullptr;
        game_->clearWave = c.clearLoaded ? clear : nullptr;

        start(kDeadEnd);
        game_->CheckGameEnd(window_);
        EXPECT_EQ(log_.take(), c.deadEnd) << c.name;
        EXPECT_EQ(game_->gameOver, 1) << c.name;

        start(kEmpty);
        // With the flag at 1 the cue would count as played and every row would log only the stop.
        g_clearCuePlayed = 0;
        game_->CheckGameEnd(window_);
        EXPECT_EQ(log_.take(), c.cleared) << c.name;
        // The flag is set even in the rows where no cue sounds.
        EXPECT_EQ(g_clearCuePlayed, 1) << c.name;
    }
}

TEST_F(LifecycleTest, NewGameMakesANewBackBufferDealsAndRepaintsWithErase) {
    set_board(kLive);
    game_->elapsedSeconds = 70;
    game_->timerRunning = 1;
    game_->gameOver = 1;
    g_clearCuePlayed = 1;
    take_repaint();
    game_->StartNewGame(window_);
    EXPECT_NE(g_backBuffer, nullptr);
    // The board before had two tiles, so 144, which is 18 columns of 8, can only come from a new
    // deal.
    EXPECT_EQ(game_->tilesLeft, 144);
    EXPECT_EQ(game_->elapsedSeconds, 0);
    EXPECT_EQ(game_->timerRunning, 0);
    EXPECT_EQ(game_->gameOver, 0);
    // A new game does not rearm the cue; the next CheckGameEnd on a live board does.
    EXPECT_EQ(g_clearCuePlayed, 1);
    EXPECT_EQ(take_repaint(), Repaint::Erase);
}

}  // namespace
}  // namespace tanrok::game_test
