// What the game tests share: the real platform on the headless host (virtual
// time, no display, no sound device, message boxes answered at once), a
// window whose procedure records the repaints the game asks for, a log of the
// sounds, pauses and boxes, and boards written in tanrok-board's text form.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "platform/core/platform.h"
#include "platform/host/headless/headless_host.h"
#include "res/embedded_resources.h"
#include "tools/tanrok-board/board_text.h"

namespace tanrok::game_test {

// The headless host with virtual time: waiting moves the clock to the deadline,
// and a wait for input inside a message box presses its OK or Yes button.
inline void answer_boxes(host::headless::HeadlessHost& host, uint64_t deadline_ms) {
    if (platform::open_boxes() > 0) {
        if (platform::answer_box("ok") || platform::answer_box("yes")) {
            return;
        }
        ADD_FAILURE() << "a box is open that has no OK or Yes button";
    }
    host.advance_to(deadline_ms == UINT64_MAX ? host.now_ms() + 1000 : deadline_ms);
}

// Records what the program does, in the order it happens, like tanrok-script's log.
class EventLog final : public platform::Observer {
public:
    void on_sound(int resource_id, UINT flags) override {
        add("sound " + std::to_string(resource_id) + " " + std::to_string(flags));
    }
    void on_sound_stop() override { add("sound stop"); }
    void on_sleep(DWORD ms) override { add("sleep " + std::to_string(ms)); }
    void on_box(std::u16string_view caption, std::u16string_view text) override {
        add("box " + platform::utf16_to_utf8(caption) + " | " + platform::utf16_to_utf8(text));
    }
    void on_dialog(std::u16string_view caption) override { add("dialog " + platform::utf16_to_utf8(caption)); }

    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(lines_);
        return out;
    }
    // Runs at every event, before it is logged: lets a test look at the game's
    // state at the moment a cue or box starts.
    void (*on_event)(const std::string& line) = nullptr;

private:
    void add(std::string line) {
        if (on_event != nullptr) {
            on_event(line);
        }
        lines_.push_back(std::move(line));
    }
    std::vector<std::string> lines_;
};

struct Cell {
    int32_t column;
    int32_t row;
};

// A board's text form as format_board writes it.
inline std::string normalized(std::string_view text) {
    int32_t cells[BOARD_CELLS];
    std::string error;
    if (!board_text::parse_board(board_text::content_lines(text), 0, cells, error)) {
        ADD_FAILURE() << error;
        return {};
    }
    return board_text::format_board(cells);
}

// The code of one cell of a board's text form.
inline int32_t code_in(std::string_view text, Cell at) {
    int32_t cells[BOARD_CELLS];
    std::string error;
    if (!board_text::parse_board(board_text::content_lines(text), 0, cells, error)) {
        ADD_FAILURE() << error;
        return -1;
    }
    return cells[CellIndex(at.column, at.row)];
}

enum class Repaint { None, Plain, Erase };

inline void PrintTo(Repaint r, std::ostream* out) {
    *out << (r == Repaint::None ? "no repaint" : r == Repaint::Plain ? "a repaint" : "a repaint with erase");
}

// Paint messages seen by the test window since the last take_repaint().
struct PaintRecord {
    int paints = 0;
    int erases = 0;
};
inline PaintRecord g_paintRecord;

inline LRESULT CALLBACK RecordingWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            g_paintRecord.erases += 1;
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(window, &ps);
            EndPaint(window, &ps);
            g_paintRecord.paints += 1;
            return 0;
        }
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The platform with its host and resources, one window, and the globals reset.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::reset_platform();
        host_.set_idle_handler(answer_boxes);
        platform::attach_host(&host_);
        platform::set_module_resources(embedded_resources());
        platform::set_observer(&log_);
        WNDCLASSW wc{};
        wc.lpfnWndProc = RecordingWndProc;
        wc.hInstance = platform::module_instance();
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = TEXT("TanrokGameTest");
        RegisterClassW(&wc);
        window_ = CreateWindowExW(0, TEXT("TanrokGameTest"), TEXT("Tanrok game test"), WS_VISIBLE, 0, 0, 800,
                                  600, nullptr, nullptr, platform::module_instance(), nullptr);
        ASSERT_NE(window_, nullptr);
        take_repaint();
        g_game = nullptr;
        g_panelBitmap = nullptr;
        g_tileBitmap = nullptr;
        g_backBuffer = nullptr;
        g_playOrigin = RECT{0, 0, 0, 0};
        g_difficultySetting = IDM_OPTION_NORMAL;
        g_bgmSetting = IDM_OPTION_BGM_OFF;
        g_clearCuePlayed = 0;
        ASSERT_TRUE(platform::set_random_option("count"));
    }

    void TearDown() override {
        platform::set_observer(nullptr);
        if (window_ != nullptr) {
            DestroyWindow(window_);
        }
        platform::reset_platform();
    }

    // Serves a pending paint at once, as UpdateWindow does, and says whether the
    // game had asked for one and whether with erase.
    Repaint take_repaint() {
        g_paintRecord = {};
        UpdateWindow(window_);
        const PaintRecord seen = g_paintRecord;
        g_paintRecord = {};
        if (seen.paints == 0) {
            return Repaint::None;
        }
        return seen.erases > 0 ? Repaint::Erase : Repaint::Plain;
    }

    host::headless::HeadlessHost host_;
    EventLog log_;
    HWND window_ = nullptr;
};

// A Game on the platform, with the music off and the normal level unless a test
// says otherwise; g_game points to it.
class GameTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        make_game();
    }

    void TearDown() override {
        game_.reset();
        g_game = nullptr;
        PlatformTest::TearDown();
    }

    void make_game() {
        game_.reset();
        g_backBuffer = nullptr;
        game_ = std::make_unique<Game>(platform::module_instance(), window_, nullptr);
        g_game = game_.get();
        log_.take();
    }

    // Lays out a board from its text form, counts its tiles and clears the
    // selection, the hint and the end of game.
    void set_board(std::string_view text) {
        const auto lines = board_text::content_lines(text);
        std::string error;
        ASSERT_TRUE(board_text::parse_board(lines, 0, game_->board, error)) << error;
        game_->tilesLeft = count_tiles();
        game_->selectionActive = 0;
        game_->hintShown = 0;
        game_->gameOver = 0;
        game_->undoCount = 0;
    }

    std::string board() const { return board_text::format_board(game_->board); }

    // Undo slot k (1..72) in the board's text form.
    std::string snapshot_text(int32_t slot) const {
        int32_t cells[BOARD_CELLS];
        std::copy(std::begin(game_->undoSlots[slot - 1]), std::end(game_->undoSlots[slot - 1]), cells);
        return board_text::format_board(cells);
    }

    int32_t count_tiles() const {
        return static_cast<int32_t>(std::count_if(std::begin(game_->board), std::end(game_->board),
                                                  [](int32_t code) { return code != EMPTY_CELL; }));
    }

    int32_t& cell(int32_t column, int32_t row) { return game_->board[CellIndex(column, row)]; }

    // A press at the middle of cell (column, row).
    void press_cell(int32_t column, int32_t row) {
        game_->OnClick(window_, g_playOrigin.left + 80 + CELL_PITCH_X * (column - 1) + 17,
                       g_playOrigin.top + 90 + CELL_PITCH_Y * (row - 1) + 22);
    }

    std::unique_ptr<Game> game_;
};

// Full boards of the normal and easy level, every play cell holding a tile: each
// column's cells hold faces chosen so that equal faces are never neighbours.
inline std::string full_board(int32_t columns) {
    std::string text;
    for (int32_t row = 1; row <= PLAY_ROWS; ++row) {
        for (int32_t column = 1; column <= NORMAL_COLUMNS; ++column) {
            text += column > 1 ? " " : "";
            text += column <= columns ? std::to_string((column * 8 + row) % TILE_KINDS) : std::string(".");
        }
        text += '\n';
    }
    return text;
}

}  // namespace tanrok::game_test
