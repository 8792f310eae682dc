// The text form of a board that tanrok-board reads and writes, and that the game
// tests use to set up boards: 8 lines for rows 1..8, each of 18 blank-separated
// tokens for columns 1..18, a token being a cell code 0..71 or "." for an empty
// cell. Blank lines and lines starting with '#' are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"

namespace tanrok::board_text {

// One input line with its 1-based number in the input.
struct Line {
    int number = 0;
    std::string text;
};

// Splits text into lines, dropping blank and '#' lines; numbers count every line.
std::vector<Line> content_lines(std::string_view text);

// Reads the 8 rows of lines[0..7] into board (ring and all other cells empty).
// On failure returns false with error naming the offending input line;
// last_line_number names the end of input when rows are missing.
bool parse_board(const std::vector<Line>& lines, int last_line_number, int32_t (&board)[BOARD_CELLS],
                 std::string& error);

// Splits a line into blank-separated tokens (blanks are spaces, tabs, CR).
std::vector<std::string_view> tokens(std::string_view line);

// Parses a decimal number in [low, high] with nothing else in the token.
bool parse_number(std::string_view token, int32_t low, int32_t high, int32_t& value);

// The 8 rows of the board's play area, one blank between tokens, '\n' after each.
std::string format_board(const int32_t (&board)[BOARD_CELLS]);

}  // namespace tanrok::board_text
