// The player's move: where a press lands at every bound of the playfield, the
// selection and removal table with the repaint each case asks for, the hint marks
// a press clears, and gravity in single columns and in a removal.
#include "tests/game/game_fixture.h"

namespace tanrok::game_test {
namespace {

using MoveTest = GameTest;

struct PressCase {
    int32_t dx;  // from the playfield origin
    int32_t dy;
    int32_t column;  // 0: the press is ignored
    int32_t row;
};

TEST_F(MoveTest, PressMappingAtEveryBound) {
    const PressCase cases[] = {
        {80, 90, 1, 1},      {79, 90, 0, 0},      {80, 89, 0, 0},      {113, 90, 1, 1},
        {114, 90, 2, 1},     {80, 133, 1, 1},     {80, 134, 1, 2},     {691, 441, 18, 8},
        {692, 441, 19, 8},   {725, 90, 19, 1},    {726, 90, 0, 0},     {760, 90, 0, 0},
        {761, 90, 0, 0},     {80, 485, 1, 9},     {80, 486, 0, 0},     {80, 530, 0, 0},
        {80, 531, 0, 0},     {725, 485, 19, 9},   {400, 300, 10, 5},   {-1000, 300, 0, 0},
    };
    // Origins of an 800 x 600 screen below a bar, of a larger screen, and of a
    // smaller one, where presses at negative client coordinates reach the board.
    const POINT origins[] = {{0, 26}, {112, 110}, {-80, -34}};
    for (const POINT origin : origins) {
        g_playOrigin = RECT{origin.x, origin.y, 0, 0};
        for (const PressCase& c : cases) {
            set_board(full_board(18));
            const std::string before = board();
            game_->OnClick(window_, origin.x + c.dx, origin.y + c.dy);
            const std::string where = "origin " + std::to_string(origin.x) + "," + std::to_string(origin.y) +
                                      " press +" + std::to_string(c.dx) + ",+" + std::to_string(c.dy);
            const bool tile = c.column >= 1 && c.column <= 18 && c.row >= 1 && c.row <= 8;
            if (tile) {
                EXPECT_EQ(game_->selectionActive, 1) << where;
                EXPECT_EQ(game_->selectedColumn, c.column) << where;
                EXPECT_EQ(game_->selectedRow, c.row) << where;
                EXPECT_GE(cell(c.column, c.row), HIGHLIGHT_OFFSET) << where;
                EXPECT_EQ(take_repaint(), Repaint::Plain) << where;
            } else {
                // Ignored, or a border cell with nothing selected: no change, no repaint.
                EXPECT_EQ(game_->selectionActive, 0) << where;
                EXPECT_EQ(board(), before) << where;
                EXPECT_EQ(take_repaint(), Repaint::None) << where;
            }

            // With a tile selected, a press on a border cell deselects it, and an
            // ignored press leaves the selection alone.
            if (!tile) {
                press_cell(5, 5);
                take_repaint();
                game_->OnClick(window_, origin.x + c.dx, origin.y + c.dy);
                if (c.column != 0) {
                    EXPECT_EQ(game_->selectionActive, 0) << where << " (selected)";
                    EXPECT_EQ(board(), before) << where << " (selected)";
                    EXPECT_EQ(take_repaint(), Repaint::Plain) << where << " (selected)";
                } else {
                    EXPECT_EQ(game_->selectionActive, 1) << where << " (selected)";
                    EXPECT_EQ(take_repaint(), Repaint::None) << where << " (selected)";
                }
            }
        }
    }
}

// Codes: three tiles of face 5 in row 1 (two of them joined through row 0, one
// walled in), a face 6, and an empty play cell.
const char* kSelectionBoard =
    "5 5 7 7 . . . . . . . . . . . . . .\n"
    "8 9 8 9 . . . . . . . . . . . . . .\n"
    "6 1 2 3 . . . . . . . . . . . . . .\n"
    "1 2 3 4 . . . . . . . . . . . . . .\n"
    "10 11 10 11 . . . . . . . . . . . . . .\n"
    "12 14 5 14 . . . . . . . . . . . . . .\n"
    "13 12 13 15 . . . . . . . . . . . . . .\n"
    "16 17 16 15 . . . . . . . . . . . . . .\n";

struct SelectionCase {
    const char* name;
    std::vector<Cell> presses;  // the last one is the press under test
    bool selected;               // a tile is selected afterwards
    Cell selectedCell;
    int32_t tilesLeft;
    int32_t undoCount;
    Repaint repaint;  // of the last press
};

TEST_F(MoveTest, SelectionTable) {
    const SelectionCase cases[] = {
        {"nothing selected, press a tile", {{3, 4}}, true, {3, 4}, 32, 0, Repaint::Plain},
        {"nothing selected, press an empty cell", {{5, 4}}, false, {0, 0}, 32, 0, Repaint::None},
        {"the selected tile again", {{3, 4}, {3, 4}}, false, {0, 0}, 32, 0, Repaint::Plain},
        {"another face", {{1, 1}, {1, 3}}, false, {0, 0}, 32, 0, Repaint::Plain},
        {"then the other face again", {{1, 1}, {1, 3}, {1, 3}}, true, {1, 3}, 32, 0, Repaint::Plain},
        {"an empty cell", {{1, 1}, {6, 6}}, false, {0, 0}, 32, 0, Repaint::Plain},
        {"same face, connected", {{1, 1}, {2, 1}}, false, {0, 0}, 30, 1, Repaint::Plain},
        {"same face, not connected", {{1, 1}, {3, 6}}, false, {0, 0}, 32, 0, Repaint::Plain},
        {"outside the playfield", {{1, 1}, {0, 0}}, true, {1, 1}, 32, 0, Repaint::None},
    };
    for (const SelectionCase& c : cases) {
        set_board(kSelectionBoard);
        const std::string before = board();
        for (std::size_t i = 0; i < c.presses.size(); ++i) {
            if (i + 1 == c.presses.size()) {
                take_repaint();
            }
            const Cell p = c.presses[i];
            if (p.column == 0) {
                game_->OnClick(window_, g_playOrigin.left + 10, g_playOrigin.top + 10);
            } else {
                press_cell(p.column, p.row);
            }
        }
        EXPECT_EQ(take_repaint(), c.repaint) << c.name;
        EXPECT_EQ(game_->selectionActive, c.selected ? 1 : 0) << c.name;
        EXPECT_EQ(game_->tilesLeft, c.tilesLeft) << c.name;
        EXPECT_EQ(game_->undoCount, c.undoCount) << c.name;
        int highlighted = 0;
        for (int32_t code : game_->board) {
            highlighted += code >= HIGHLIGHT_OFFSET && code < EMPTY_CELL ? 1 : 0;
        }
        EXPECT_EQ(highlighted, c.selected ? 1 : 0) << c.name;
        if (c.selected) {
            EXPECT_EQ(game_->selectedColumn, c.selectedCell.column) << c.name;
            EXPECT_EQ(game_->selectedRow, c.selectedCell.row) << c.name;
            EXPECT_EQ(cell(c.selectedCell.column, c.selectedCell.row) - HIGHLIGHT_OFFSET,
                      code_in(before, c.selectedCell))
                << c.name;
        }
        if (c.undoCount == 1) {
            // Both tiles gone; the snapshot is the board before the press, plain.
            EXPECT_EQ(cell(1, 1), EMPTY_CELL) << c.name;
            EXPECT_EQ(cell(2, 1), EMPTY_CELL) << c.name;
            EXPECT_EQ(snapshot_text(1), before) << c.name;
        } else if (!c.selected) {
            EXPECT_EQ(board(), before) << c.name;
        }
    }
}

TEST_F(MoveTest, APressClearsTheHintMarksFirst) {
    set_board(kSelectionBoard);
    game_->ShowHint(window_);
    ASSERT_EQ(game_->hintShown, 1);
    const Cell first{game_->hintColumn1, game_->hintRow1};
    take_repaint();

    // Outside the playfield: the marks leave the board, but no repaint is asked.
    game_->OnClick(window_, -5, -5);
    EXPECT_EQ(game_->hintShown, 0);
    EXPECT_EQ(board(), normalized(kSelectionBoard));
    EXPECT_EQ(take_repaint(), Repaint::None);

    // On a hinted tile: the marks go and that tile becomes the selection.
    game_->ShowHint(window_);
    ASSERT_EQ(game_->hintShown, 1);
    press_cell(first.column, first.row);
    EXPECT_EQ(game_->hintShown, 0);
    EXPECT_EQ(game_->selectionActive, 1);
    EXPECT_EQ(game_->selectedColumn, first.column);
    EXPECT_EQ(game_->selectedRow, first.row);
    int highlighted = 0;
    for (int32_t code : game_->board) {
        highlighted += code >= HIGHLIGHT_OFFSET && code < EMPTY_CELL ? 1 : 0;
    }
    EXPECT_EQ(highlighted, 1);
}

TEST_F(MoveTest, NothingHappensAfterTheDeadEnd) {
    set_board(kSelectionBoard);
    game_->ShowHint(window_);
    game_->gameOver = 1;
    take_repaint();
    const std::string before = board();
    for (const Cell p : {Cell{1, 1}, Cell{2, 1}, Cell{5, 5}}) {
        press_cell(p.column, p.row);
        EXPECT_EQ(board(), before);
        EXPECT_EQ(game_->selectionActive, 0);
        EXPECT_EQ(game_->hintShown, 1);
        EXPECT_EQ(take_repaint(), Repaint::None);
    }
}

struct GravityCase {
    std::vector<int32_t> before;  // rows 1..8, EMPTY_CELL for an empty cell
    std::vector<int32_t> after;
};

constexpr int32_t E = EMPTY_CELL;

TEST_F(MoveTest, GravityColumns) {
    const GravityCase cases[] = {
        {{E, 5, E, 7, E, E, 9, E}, {E, E, E, E, E, 5, 7, 9}},
        {{1, 2, 3, E, 4, E, 5, 6}, {E, E, 1, 2, 3, 4, 5, 6}},
        {{1, 2, 3, 4, 5, 6, 7, E}, {E, 1, 2, 3, 4, 5, 6, 7}},
        {{E, 1, E, 2, E, 3, E, 4}, {E, E, E, E, 1, 2, 3, 4}},
        {{1, E, E, E, E, E, E, E}, {E, E, E, E, E, E, E, 1}},
        {{E, E, E, E, E, E, E, 8}, {E, E, E, E, E, E, E, 8}},
        {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {{E, E, E, E, E, E, E, E}, {E, E, E, E, E, E, E, E}},
        {{40, E, 3, E, E, 71, E, E}, {E, E, E, E, E, 40, 3, 71}},
    };
    // Every one of the 18 columns, on either level; rows 0 and 9 stay as they are.
    for (const GravityCase& c : cases) {
        for (int32_t column = 1; column <= 18; ++column) {
            set_board(full_board(18));
            for (int32_t r = 1; r <= 8; ++r) {
                cell(column, r) = c.before[static_cast<std::size_t>(r - 1)];
            }
            std::string expected_other = board();
            game_->ApplyGravity();
            for (int32_t r = 1; r <= 8; ++r) {
                EXPECT_EQ(cell(column, r), c.after[static_cast<std::size_t>(r - 1)])
                    << "column " << column << " row " << r;
            }
            EXPECT_EQ(cell(column, 0), EMPTY_CELL);
            EXPECT_EQ(cell(column, 9), EMPTY_CELL);
            for (int32_t r = 1; r <= 8; ++r) {
                cell(column, r) = c.before[static_cast<std::size_t>(r - 1)];
            }
            EXPECT_EQ(board(), expected_other) << "other columns moved, column " << column;
        }
    }
}

std::string two_columns(const char* rows[8]) {
    std::string text;
    for (int r = 0; r < 8; ++r) {
        text += rows[r];
        text += " . . . . . . . . . . . . . . . .\n";
    }
    return text;
}

TEST_F(MoveTest, ARemovalWithGravityLetsTheColumnsFall) {
    const char* start[8] = {"20 1", "21 .", "22 2", "3 4", "3 5", "23 6", "24 7", "25 8"};
    const char* fallen[8] = {". .", ". 1", "20 2", "21 4", "22 5", "23 6", "24 7", "25 8"};
    const char* stay[8] = {"20 1", "21 .", "22 2", ". 4", ". 5", "23 6", "24 7", "25 8"};
    for (const BYTE gravity : {BYTE{0}, BYTE{1}}) {
        set_board(two_columns(start));
        game_->gravityOn = gravity;
        press_cell(1, 4);
        press_cell(1, 5);
        EXPECT_EQ(game_->tilesLeft, 13);
        EXPECT_EQ(board(), normalized(two_columns(gravity == 1 ? fallen : stay))) << "gravity " << int{gravity};
        // The history holds the board from before the fall, pair included.
        EXPECT_EQ(snapshot_text(1), normalized(two_columns(start)));
    }
}

}  // namespace
}  // namespace tanrok::game_test
