// tanrok-board run as a program: each subcommand on boards read from standard
// input, and every kind of bad input answered with one line on standard error,
// nothing on standard output and exit status 2.

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/game/game_fixture.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace tanrok::game_test {
namespace {

// The outcome of one run of the tool. The status stays -1 unless the program exits normally, so a
// run that ends any other way matches neither of the expected codes, 0 and 2.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the tool as a child process with its three standard streams redirected to files. GoogleTest
// builds a new fixture for each test, so tests share no directory, but runs within one test
// overwrite the same three files.
class BoardToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool_ = TANROK_BOARD_TOOL;
        // A fatal failure in SetUp keeps the test body from running, so a missing program is
        // reported once here and not as a string of failed runs.
        ASSERT_TRUE(std::filesystem::exists(tool_)) << tool_;
    }

    // The tool with the words of args, input on its standard input.
    ToolRun run(const std::string& args, const std::string& input) {
        tanrok::support::Command command;
        command.argv = {tool_.string()};
        // Words are split at white space with no quoting, so an argument cannot contain a space.
        // Empty args leave only the program's own path, which is how the case without a subcommand
        // is made.
        std::istringstream words(args);
        for (std::string word; words >> word;) {
            command.argv.push_back(word);
        }
        command.in = dir_ / "in";
        command.out = dir_ / "out";
        command.err = dir_ / "err";
        // The input file has to be written before the run, even when input is empty, because the
        // child reads its standard input from it.
        tanrok::support::write_text(command.in, input);
        const tanrok::support::Exit exit = tanrok::support::run(command);
        ToolRun result;
        result.status = exit.exited ? exit.code : -1;
        result.out = tanrok::support::read_text(command.out);
        result.err = tanrok::support::read_text(command.err);
        return result;
    }

    std::filesystem::path tool_;
    // Must be declared before dir_: members are initialised in declaration order, and dir_ takes
    // its value from temp_.path().
    tanrok::support::TempDir temp_{"board"};
    const std::filesystem::path dir_ = temp_.path();
};

// A full normal board of faces, for queries about shapes; only emptiness matters.
std::string full_with_empties(const std::vector<Cell>& empties) {
    int32_t cells[BOARD_CELLS];
    std::string error;
    board_text::parse_board(board_text::content_lines(full_board(18)), 0, cells, error);
    for (const Cell& c : empties) {
        // Columns and rows count from 1 for play cells, with 0 being the border ring, so {3, 2}
        // empties the third entry of the second text line.
        cells[CellIndex(c.column, c.row)] = EMPTY_CELL;
    }
    return board_text::format_board(cells);
}

TEST_F(BoardToolTest, DealPrintsTheDealtBoard) {
    const ToolRun easy = run("deal --level easy --random count", "");
    EXPECT_EQ(easy.status, 0) << easy.err;
    EXPECT_EQ(easy.err, "");
    // The same board that the deal test expects from the counting source. Easy fills columns 1 to
    // 9 with faces 0 to 17, and the other nine columns print as dots.
    EXPECT_EQ(easy.out,
              "0 14 10 6 13 1 3 11 7 . . . . . . . . .\n"
              "9 17 16 15 14 13 3 17 15 . . . . . . . . .\n"
              "9 5 2 15 11 8 3 5 4 . . . . . . . . .\n"
              "8 4 0 14 10 6 11 0 3 . . . . . . . . .\n"
              "16 12 8 14 4 2 9 10 8 . . . . . . . . .\n"
              "13 12 11 10 9 17 16 15 5 . . . . . . . . .\n"
              "7 16 17 13 5 12 4 1 2 . . . . . . . . .\n"
              "1 7 1 2 6 0 7 12 6 . . . . . . . . .\n");

    // The normal level by default; the output reads back as a board.
    const ToolRun zero = run("deal --random zero", "");
    EXPECT_EQ(zero.status, 0) << zero.err;
    // With zeros every swap targets (1, 1), which therefore ends with the last fill code of the
    // level: 2 * (18 - 1) + 1 = 35. Easy would give 17, so this also shows which level is the
    // default.
    EXPECT_EQ(zero.out.substr(0, 3), "35 ");
    EXPECT_EQ(run("gravity", zero.out).out, zero.out) << "a full board does not fall";

    // Without --random, a fresh deal each time: every face four times.
    const ToolRun fresh = run("deal", "");
    EXPECT_EQ(fresh.status, 0) << fresh.err;
    int faces[TILE_KINDS] = {};
    int32_t cells[BOARD_CELLS];
    std::string error;
    ASSERT_TRUE(board_text::parse_board(board_text::content_lines(fresh.out), 0, cells, error)) << error;
    for (int32_t code : cells) {
        if (code != EMPTY_CELL) {
            // The index relies on a deal printing plain faces, with codes below TILE_KINDS and no
            // highlighted ones.
            faces[code] += 1;
        }
    }
    for (int f = 0; f < TILE_KINDS; ++f) {
        EXPECT_EQ(faces[f], 4) << "face " << f;
    }

    const ToolRun list = run("deal --level normal --random list:5,1,9", "");
    EXPECT_EQ(list.status, 0) << list.err;
    // Three listed values have to serve a normal deal, which draws 16 * 18 = 288. Eight lines
    // means that only the play rows are printed, not the ring.
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 8);
}

TEST_F(BoardToolTest, ConnectSaysWhichTestAccepts) {
    std::string input = "# (2, 2) and (7, 5) with the middle leg along column 4\n" +
                        full_with_empties({{3, 2}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {5, 5}, {6, 5}}) +
                        "\n"
                        "2 2 7 5\n"
                        "1 1 3 1\n"
                        "1 1 1 8\n"
                        "1 1 18 8\n"
                        "  0 0   19 9  \n"
                        "4 4 4 4\n";
    const ToolRun r = run("connect", input);
    EXPECT_EQ(r.status, 0) << r.err;
    // One answer per query, in order. The corners (0, 0) and (19, 9) join both ways round the
    // empty ring, and the tool then reports row. They also show that ring cells are legal in a
    // query and that extra spaces are accepted. A cell paired with itself gives none.
    EXPECT_EQ(r.out, "column\nrow\ncolumn\nnone\nrow\nnone\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(BoardToolTest, HintMovesAndGravity) {
    const std::string pair_in_one_column =
        ". . . . . . . . . . . . . . . . . .\n"
        ". . . 2 . . . . . . . . . . . . . .\n"
        ". . . . . . . . . . . . . . . . . .\n"
        ". . . . . . . . . . . . . . . . . .\n"
        ". . . . . . . . . . . . . . . . . .\n"
        ". . . 2 . . . . . . . . . . . . . .\n"
        ". . . . . . . . . . . . . . . . . .\n"
        ". . . . . . . . . . . . . . . . . .\n";
    // The answer is column, row, column, row, counted from 1: the two tiles stand in column 4, at
    // rows 2 and 6. Gravity below drops them to rows 7 and 8.
    EXPECT_EQ(run("hint", pair_in_one_column).out, "4 2 4 6\n");
    EXPECT_EQ(run("moves", pair_in_one_column).out, "yes\n");
    EXPECT_EQ(run("gravity", pair_in_one_column).out,
              ". . . . . . . . . . . . . . . . . .\n"
              ". . . . . . . . . . . . . . . . . .\n"
              ". . . . . . . . . . . . . . . . . .\n"
              ". . . . . . . . . . . . . . . . . .\n"
              ". . . . . . . . . . . . . . . . . .\n"
              ". . . . . . . . . . . . . . . . . .\n"
              ". . . 2 . . . . . . . . . . . . . .\n"
              ". . . 2 . . . . . . . . . . . . . .\n");

    // A highlighted code pairs only with the same code for the hint, but counts as
    // its face for the dead-end test.
    std::string highlighted = pair_in_one_column;
    // Only the first 2, the one in row 2, becomes 38, which is face 2 plus the highlight offset of
    // 36. The hint compares 38 with 2 and finds no pair.
    highlighted.replace(highlighted.find('2'), 1, "38");
    EXPECT_EQ(run("hint", highlighted).out, "none\n");
    EXPECT_EQ(run("moves", highlighted).out, "yes\n");

    std::string empty;
    for (int r = 0; r < 8; ++r) {
        empty += ". . . . . . . . . . . . . . . . . .\n";
    }
    EXPECT_EQ(run("hint", empty).out, "none\n");
    EXPECT_EQ(run("moves", empty).out, "no\n");
}

// One refused call: name labels a failure, while args and input are what the tool is given.
struct ErrorCase {
    const char* name;
    std::string args;
    std::string input;
    std::string names;  // what the error line must name
};

// Callers splice one bad row between two calls so that the total stays at 8, as in 2 + 1 + 5. The
// bad row is then the only thing wrong with the board.
std::string rows(int count, const char* row = ". . . . . . . . . . . . . . . . . .\n") {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += row;
    }
    return text;
}

TEST_F(BoardToolTest, BadInputIsOneLineOnStandardErrorAndStatus2) {
    const std::string board = rows(8);
    const ErrorCase cases[] = {
        {"no subcommand", "", "", "subcommand"},
        {"unknown subcommand", "shuffle", board, "'shuffle'"},
        {"unknown option", "deal --seed 4", "", "'--seed'"},
        {"option of another subcommand", "moves --level easy", board, "'--level'"},
        {"bad level", "deal --level hard", "", "'hard'"},
        {"level without a value", "deal --level", "", "'--level'"},
        {"bad random source", "deal --random dice", "", "'dice'"},
        {"too few rows", "moves", rows(7), "line 8"},
        {"too many rows", "gravity", rows(9), "line 9"},
        {"a short row", "hint", rows(2) + ". . . . . . . . . . . . . . . . .\n" + rows(5), "line 3"},
        {"a long row", "hint", rows(4) + ". . . . . . . . . . . . . . . . . . 1\n" + rows(3), "line 5"},
        {"code 72", "moves", rows(1) + "72 . . . . . . . . . . . . . . . . .\n" + rows(6), "line 2"},
        {"negative code", "moves", "-1 . . . . . . . . . . . . . . . . .\n" + rows(7), "line 1"},
        {"not a number", "moves", rows(7) + ". . x . . . . . . . . . . . . . . .\n", "line 8"},
        {"lines are counted with comments and blanks", "moves", "# a board\n\n" + rows(2) + "1 2\n" + rows(5),
         "line 5"},
        {"query column 20", "connect", board + "20 1 3 1\n", "line 9"},
        {"query row 10", "connect", board + "1 1 3 10\n", "line 9"},
        {"query of three numbers", "connect", board + "# queries\n1 1 3 1\n1 1 3\n", "line 11"},
        {"query with a sign", "connect", board + "1 1 +3 1\n", "line 9"},
    };
    for (const ErrorCase& c : cases) {
        const ToolRun r = run(c.args, c.input);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << c.name << ": " << r.err;
    }
}

}  // namespace
}  // namespace tanrok::game_test
