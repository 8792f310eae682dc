// tanrok-board: the game's own rules on the command line, for tests and for anyone
// who studies boards. It deals boards, answers connection queries, finds the hint
// and the dead end, and applies gravity, all through the one Game class.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "platform/core/platform.h"
#include "tools/tanrok-board/board_text.h"

namespace {

using tanrok::board_text::Line;

// Runs one subcommand per process: run checks the command, reads standard input where a board is
// needed, builds a Game and prints the answer. deal takes options and no input, while the others
// share the path read_input, load_board and then their own query. Helpers that return bool pass
// their message up through error, and fail turns it into one line and the exit code. Results go to
// standard output only once the whole input has been accepted.
constexpr int kUsageError = 2;

// Errors go to standard error as one line; standard output stays empty.
int fail(const std::string& message) {
    std::fprintf(stderr, "tanrok-board: %s\n", message.c_str());
    return kUsageError;
}

// The Game the tool plays on: no window, no command bar, no resources, and the
// music off, so a deal neither pauses nor plays.
std::unique_ptr<Game> make_game(int32_t difficulty) {
    // Both settings are in place before the constructor runs.
    g_difficultySetting = difficulty;
    g_bgmSetting = IDM_OPTION_BGM_OFF;
    auto game = std::make_unique<Game>(nullptr, nullptr, nullptr);
    // g_game only borrows the object; the returned unique_ptr owns it, so the caller must hold it
    // for as long as the game is used.
    g_game = game.get();
    return game;
}

struct Input {
    std::vector<Line> lines;
    int last_line_number = 0;
};

// The input is bounded, so that an endless or binary one ends the tool at once
// instead of filling the memory: a board with every query about its 20 x 10 cells
// takes about 200 KB.
constexpr std::size_t kMaxLineBytes = 4096;
constexpr std::size_t kMaxInputBytes = 1024 * 1024;

bool read_input(Input& input, std::string& error) {
    std::string text;
    std::size_t line_bytes = 0;
    int line = 1;
    // An int, because EOF has to stay distinct from the byte 0xFF.
    int c = 0;
    while ((c = getc_unlocked(stdin)) != EOF) {
        // Tested before the byte is stored, so an input of exactly 1048576 bytes passes and one
        // more byte fails.
        if (text.size() == kMaxInputBytes) {
            error = "the input is longer than " + std::to_string(kMaxInputBytes) + " bytes";
            return false;
        }
        text.push_back(static_cast<char>(c));
        if (c == '\n') {
            line_bytes = 0;
            ++line;
        } else if (++line_bytes > kMaxLineBytes) {
            error = "line " + std::to_string(line) + ": longer than " + std::to_string(kMaxLineBytes) + " bytes";
            return false;
        }
    }
    // getc_unlocked returns EOF both at the end of input and on a read error; without this test a
    // broken read would pass as a short board.
    if (std::ferror(stdin)) {
        error = std::string("cannot read standard input: ") + std::strerror(errno);
        return false;
    }
    input.lines = tanrok::board_text::content_lines(text);
    input.last_line_number = line - (text.empty() || text.back() == '\n' ? 1 : 0);
    return true;
}

int deal(const std::vector<std::string_view>& args) {
    int32_t difficulty = IDM_OPTION_NORMAL;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--level" || arg == "--random") {
            if (i + 1 >= args.size()) {
                return fail("option '" + std::string(arg) + "' needs a value");
            }
            // Steps over the value, so the loop does not take it for an option. A repeated --level
            // overrides the earlier one.
            const std::string_view value = args[++i];
            if (arg == "--level") {
                if (value == "easy") {
                    difficulty = IDM_OPTION_EASY;
                } else if (value == "normal") {
                    difficulty = IDM_OPTION_NORMAL;
                } else {
                    return fail("--level '" + std::string(value) + "': use easy or normal");
                }
            } else if (!tanrok::platform::set_random_option(value)) {
                return fail("--random '" + std::string(value) + "': use zero, count or list:V,V,...");
            }
        } else {
            return fail("unknown option '" + std::string(arg) + "'");
        }
    }
    auto game = make_game(difficulty);
    game->NewDeal();
    std::fputs(tanrok::board_text::format_board(game->board).c_str(), stdout);
    return 0;
}

// Reads the board into the game; error names the offending input line.
bool load_board(Game& game, const Input& input, std::string& error) {
    if (!tanrok::board_text::parse_board(input.lines, input.last_line_number, game.board, error)) {
        return false;
    }
    // parse_board fills only the cells, so the tile count and the flags that go with a board are
    // set here to match it.
    int32_t tiles = 0;
    for (int32_t code : game.board) {
        tiles += code == EMPTY_CELL ? 0 : 1;
    }
    game.tilesLeft = tiles;
    game.selectionActive = 0;
    game.hintShown = 0;
    game.gameOver = 0;
    return true;
}

bool only_board(const Input& input, std::string& error) {
    // Index PLAY_ROWS is the ninth content line, the first one after the board. Skipped blank and
    // '#' lines do not count towards the limit.
    if (input.lines.size() > static_cast<std::size_t>(PLAY_ROWS)) {
        error = "line " + std::to_string(input.lines[PLAY_ROWS].number) + ": more than 8 board rows";
        return false;
    }
    return true;
}

int connect(Game& game, const Input& input) {
    // Answers are collected and printed at the end, so a bad query late in the input leaves
    // standard output empty.
    std::string out;
    for (std::size_t i = PLAY_ROWS; i < input.lines.size(); ++i) {
        const Line& line = input.lines[i];
        const auto words = tanrok::board_text::tokens(line.text);
        int32_t v[4] = {};
        // The limits include the ring (columns 0 and 19, rows 0 and 9), which a query may name
        // although board rows cover only columns 1..18 and rows 1..8.
        const int32_t high[4] = {BOARD_COLUMNS - 1, BOARD_ROWS - 1, BOARD_COLUMNS - 1, BOARD_ROWS - 1};
        if (words.size() != 4) {
            return fail("line " + std::to_string(line.number) + ": a query is C1 R1 C2 R2, found " +
                        std::to_string(words.size()) + " tokens");
        }
        for (int k = 0; k < 4; ++k) {
            if (!tanrok::board_text::parse_number(words[static_cast<std::size_t>(k)], 0, high[k], v[k])) {
                return fail("line " + std::to_string(line.number) + ": '" +
                            std::string(words[static_cast<std::size_t>(k)]) +
                            "' is not a cell on the board (columns 0..19, rows 0..9)");
            }
        }
        // The row test goes first, so a pair that connects both ways is answered "row".
        if (game.ConnectViaRow(v[0], v[1], v[2], v[3])) {
            out += "row\n";
        } else if (game.ConnectViaColumn(v[0], v[1], v[2], v[3])) {
            out += "column\n";
        } else {
            out += "none\n";
        }
    }
    std::fputs(out.c_str(), stdout);
    return 0;
}

int hint(Game& game) {
    game.ShowHint(nullptr);
    // load_board cleared this flag, so a non-zero value here comes from the ShowHint call above,
    // which leaves the pair in the hint fields.
    if (game.hintShown == 0) {
        std::puts("none");
    } else {
        std::printf("%d %d %d %d\n", static_cast<int>(game.hintColumn1), static_cast<int>(game.hintRow1),
                    static_cast<int>(game.hintColumn2), static_cast<int>(game.hintRow2));
    }
    return 0;
}

int run(const std::vector<std::string_view>& args) {
    if (args.empty()) {
        return fail("missing subcommand: deal, connect, hint, moves or gravity");
    }
    const std::string_view command = args[0];
    const std::vector<std::string_view> rest(args.begin() + 1, args.end());
    if (command == "deal") {
        return deal(rest);
    }
    // The command and its options are checked before standard input is read, so a mistyped command
    // fails at once instead of waiting for input.
    if (command != "connect" && command != "hint" && command != "moves" && command != "gravity") {
        return fail("unknown subcommand '" + std::string(command) + "'");
    }
    if (!rest.empty()) {
        return fail("unknown option '" + std::string(rest[0]) + "'");
    }

    Input input;
    std::string error;
    if (!read_input(input, error)) {
        return fail(error);
    }
    auto game = make_game(IDM_OPTION_NORMAL);
    if (!load_board(*game, input, error)) {
        return fail(error);
    }
    // Has to come before only_board, because the queries are the content lines after the eighth.
    if (command == "connect") {
        return connect(*game, input);
    }
    if (!only_board(input, error)) {
        return fail(error);
    }
    if (command == "hint") {
        return hint(*game);
    }
    if (command == "moves") {
        std::puts(game->HasAnyMove() ? "yes" : "no");
        return 0;
    }
    // Only "gravity" is left at this point; a new subcommand needs its own branch above and a
    // place in the name check.
    game->ApplyGravity();
    std::fputs(tanrok::board_text::format_board(game->board).c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return run(args);
}
