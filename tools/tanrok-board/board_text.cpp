// Reading and writing the text form of a board (see board_text.h).
#include "tools/tanrok-board/board_text.h"

#include <algorithm>
#include <iterator>

namespace tanrok::board_text {

namespace {

// Turns board text into cell codes and back. Input goes through content_lines, which keeps the
// meaningful lines with their numbers, then parse_board, which cuts each row with tokens and reads
// its cells with parse_number. format_board is the reverse and writes only the play area, so the
// ring around it never appears in the text. Nothing is stored between calls. The carriage return
// counts as blank, so lines ending in CR LF give the same tokens as lines ending in LF.
bool is_blank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r'; }

}  // namespace

// The views point into the caller's characters, so the text behind line must outlive the result.
std::vector<std::string_view> tokens(std::string_view line) {
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && !is_blank(line[i])) {
            ++i;
        }
        // Trailing blanks bring the scan here with i equal to start; the test keeps an empty token
        // out of the result.
        if (i > start) {
            result.push_back(line.substr(start, i - start));
        }
    }
    return result;
}

std::vector<Line> content_lines(std::string_view text) {
    std::vector<Line> result;
    int number = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(pos, end - pos);
        ++number;
        // For a last line without '\n' this moves pos past the size and ends the loop; a final
        // '\n' does not produce an extra empty line.
        pos = end + 1;
        // The token test comes first because front() needs a non-empty line. Only a '#' in the
        // first column marks a comment; an indented one is content.
        if (tokens(line).empty() || line.front() == '#') {
            continue;
        }
        result.push_back(Line{number, std::string(line)});
    }
    return result;
}

bool parse_number(std::string_view token, int32_t low, int32_t high, int32_t& value) {
    // Nine digits reach at most 999999999, which fits in int32_t, so the loop below cannot
    // overflow. Leading zeros count towards the nine.
    if (token.empty() || token.size() > 9) {
        return false;
    }
    int32_t result = 0;
    for (char ch : token) {
        if (ch < '0' || ch > '9') {
            return false;
        }
        result = result * 10 + (ch - '0');
    }
    if (result < low || result > high) {
        return false;
    }
    value = result;
    return true;
}

bool parse_board(const std::vector<Line>& lines, int last_line_number, int32_t (&board)[BOARD_CELLS],
                 std::string& error) {
    // Cells outside the rows read below, the ring included, keep this value. It also means a
    // failed parse has already overwritten the caller's board.
    std::fill(std::begin(board), std::end(board), EMPTY_CELL);
    if (lines.size() < static_cast<std::size_t>(PLAY_ROWS)) {
        error = "line " + std::to_string(last_line_number + 1) + ": end of input after " +
                std::to_string(lines.size()) + " of " + std::to_string(PLAY_ROWS) + " board rows";
        return false;
    }
    for (int32_t row = 1; row <= PLAY_ROWS; ++row) {
        const Line& line = lines[static_cast<std::size_t>(row - 1)];
        const std::vector<std::string_view> cells = tokens(line.text);
        if (cells.size() != static_cast<std::size_t>(NORMAL_COLUMNS)) {
            error = "line " + std::to_string(line.number) + ": " + std::to_string(cells.size()) +
                    " tokens, a board row has " + std::to_string(NORMAL_COLUMNS);
            return false;
        }
        for (int32_t column = 1; column <= NORMAL_COLUMNS; ++column) {
            const std::string_view token = cells[static_cast<std::size_t>(column - 1)];
            int32_t code = EMPTY_CELL;
            // A "." skips the parser and leaves code at EMPTY_CELL. The upper bound stops one
            // short of it, so the empty value cannot be entered as a number.
            if (token != "." && !parse_number(token, 0, EMPTY_CELL - 1, code)) {
                error = "line " + std::to_string(line.number) + ": column " + std::to_string(column) +
                        ": '" + std::string(token) + "' is neither a code 0..71 nor '.'";
                return false;
            }
            board[CellIndex(column, row)] = code;
        }
    }
    return true;
}

std::string format_board(const int32_t (&board)[BOARD_CELLS]) {
    std::string out;
    for (int32_t row = 1; row <= PLAY_ROWS; ++row) {
        for (int32_t column = 1; column <= NORMAL_COLUMNS; ++column) {
            if (column > 1) {
                out += ' ';
            }
            const int32_t code = board[CellIndex(column, row)];
            out += code == EMPTY_CELL ? std::string(".") : std::to_string(code);
        }
        out += '\n';
    }
    return out;
}

}  // namespace tanrok::board_text
