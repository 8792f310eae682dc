// The board text of tanrok-board on arbitrary input, then the game's rules on
// whatever board it accepted: a board the text form can hold (any codes 0..71 in
// any number) goes through the connection rule, the move search, the hint and
// gravity, which must stay inside the board whatever it holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "game/game.h"
#include "tools/tanrok-board/board_text.h"

namespace bt = tanrok::board_text;

namespace {

Game* g_rules = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // No window, no resources and the music off: the rules alone.
    g_difficultySetting = IDM_OPTION_NORMAL;
    g_bgmSetting = IDM_OPTION_BGM_OFF;
    g_rules = new Game(nullptr, nullptr, nullptr);
    g_game = g_rules;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<bt::Line> lines = bt::content_lines(text);
    int32_t board[BOARD_CELLS];
    std::string error;
    const int last = static_cast<int>(lines.empty() ? 0 : lines.back().number);
    if (!bt::parse_board(lines, last, board, error)) {
        if (error.empty()) std::abort();  // a refusal names its reason
        return 0;
    }
    int tiles = 0;
    for (int32_t c = 0; c < BOARD_COLUMNS; ++c) {
        for (int32_t r = 0; r < BOARD_ROWS; ++r) {
            const int32_t code = board[CellIndex(c, r)];
            const bool ring = c == 0 || c == BOARD_COLUMNS - 1 || r == 0 || r == BOARD_ROWS - 1;
            if (code < 0 || code > EMPTY_CELL || (ring && code != EMPTY_CELL)) std::abort();
            tiles += code != EMPTY_CELL;
        }
    }
    // The text written back reads back as the same board.
    const std::string written = bt::format_board(board);
    int32_t again[BOARD_CELLS];
    if (!bt::parse_board(bt::content_lines(written), 8, again, error) ||
        std::memcmp(board, again, sizeof board) != 0) {
        std::abort();
    }

    Game& g = *g_rules;
    std::memcpy(g.board, board, sizeof board);
    g.tilesLeft = tiles;
    g.selectionActive = 0;
    g.hintShown = 0;
    g.gameOver = 0;
    g.undoCount = 0;
    g.gravityOn = 0;
    const uint8_t pick = size > 0 ? data[size - 1] : 0;
    g.difficulty = pick & 1 ? IDM_OPTION_EASY : IDM_OPTION_NORMAL;
    // Connection queries between cells anywhere on the board, the ring included.
    for (size_t i = 0; i + 4 <= size && i < 64; i += 4) {
        const int32_t c1 = data[i] % BOARD_COLUMNS, r1 = data[i + 1] % BOARD_ROWS;
        const int32_t c2 = data[i + 2] % BOARD_COLUMNS, r2 = data[i + 3] % BOARD_ROWS;
        const bool a = g.CanConnect(c1, r1, c2, r2);
        const bool b = g.CanConnect(c2, r2, c1, r1);
        if (a != b) std::abort();  // the rule does not depend on the order of the two
    }
    const bool any = g.HasAnyMove();
    g.ShowHint(nullptr);
    if (g.hintShown != 0 && !any) std::abort();  // a hint only where a move exists
    g.ShowHint(nullptr);
    g.ApplyGravity();
    int after = 0;
    for (int32_t i = 0; i < BOARD_CELLS; ++i) after += g.board[i] != EMPTY_CELL;
    if (after != tiles) std::abort();  // gravity moves tiles, never adds or drops one
    return 0;
}
