// Thousands of presses, undos and hints on both levels, with and without gravity,
// checking after every step the invariants that hold between operations: an empty
// ring, tilesLeft matching the board, faces in twos and fours, highlights only
// where the selection or the hint says, and plain snapshots.
#include <random>

#include "tests/game/game_fixture.h"

namespace tanrok::game_test {
namespace {

// Plays long random games against the real game object and recounts its state from the board after
// each step. The fixture's check is read-only and returns the first broken rule as text, so
// comparing it with an empty string makes a failure print the rule itself. The test draws one
// action per step from a seeded generator, applies it, runs the check, and deals afresh when the
// board is cleared or stuck. Counters gathered on the way show at the end that removals, undos and
// hints really took place.
class RandomPlayTest : public GameTest {
protected:
    // Empty when the invariants hold, else what is wrong.
    std::string broken_invariant() const {
        const Game& g = *game_;
        const int32_t columns = g.difficulty == IDM_OPTION_EASY ? 9 : 18;
        int32_t tiles = 0;
        int faces[TILE_KINDS] = {};
        int highlighted = 0;
        for (int32_t c = 0; c < BOARD_COLUMNS; ++c) {
            for (int32_t r = 0; r < BOARD_ROWS; ++r) {
                const int32_t code = g.board[CellIndex(c, r)];
                const bool play = c >= 1 && c <= columns && r >= 1 && r <= PLAY_ROWS;
                if (code == EMPTY_CELL) {
                    continue;
                }
                if (!play) {
                    return "a tile outside the level's play cells at " + std::to_string(c) + "," + std::to_string(r);
                }
                // This must come before the face count below: a negative code would give a
                // negative remainder and index outside faces.
                if (code < 0 || code > EMPTY_CELL) {
                    return "code " + std::to_string(code);
                }
                tiles += 1;
                faces[code % HIGHLIGHT_OFFSET] += 1;
                if (code >= HIGHLIGHT_OFFSET) {
                    highlighted += 1;
                    const bool selected = g.selectionActive == 1 && c == g.selectedColumn && r == g.selectedRow;
                    const bool hinted = g.hintShown == 1 && ((c == g.hintColumn1 && r == g.hintRow1) ||
                                                            (c == g.hintColumn2 && r == g.hintRow2));
                    if (!selected && !hinted) {
                        return "a stray highlight at " + std::to_string(c) + "," + std::to_string(r);
                    }
                }
            }
        }
        if (tiles != g.tilesLeft) {
            return "tilesLeft " + std::to_string(g.tilesLeft) + " on a board of " + std::to_string(tiles);
        }
        // The limit is a full deal: 8 * 9 = 72 tiles on the easy level, 8 * 18 = 144 on the normal
        // one.
        if (tiles % 2 != 0 || tiles > 8 * columns) {
            return "tile count " + std::to_string(tiles);
        }
        for (int f = 0; f < TILE_KINDS; ++f) {
            if (faces[f] != 0 && faces[f] != 2 && faces[f] != 4) {
                return "face " + std::to_string(f) + " occurs " + std::to_string(faces[f]) + " times";
            }
        }
        if (g.selectionActive == 1 && g.hintShown == 1) {
            return "a selection and a hint at once";
        }
        // The loop above showed that no cell is highlighted without cause; this count shows that
        // none is missing. With both marks at once already ruled out, the expected number is 0, 1
        // or 2.
        const int expected_highlights = (g.selectionActive == 1 ? 1 : 0) + (g.hintShown == 1 ? 2 : 0);
        if (highlighted != expected_highlights) {
            return std::to_string(highlighted) + " highlighted cells";
        }
        if (g.undoCount < 0 || g.undoCount > UNDO_DEPTH) {
            return "undoCount " + std::to_string(g.undoCount);
        }
        // Only the first undoCount slots are history. A highlighted code in one would come back on
        // undo as a highlight with no selection or hint behind it.
        for (int32_t slot = 0; slot < g.undoCount; ++slot) {
            for (int32_t code : g.undoSlots[slot]) {
                if (code != EMPTY_CELL && (code < 0 || code >= HIGHLIGHT_OFFSET)) {
                    return "snapshot " + std::to_string(slot + 1) + " holds code " + std::to_string(code);
                }
            }
        }
        return {};
    }
};

TEST_F(RandomPlayTest, InvariantsHoldAfterEveryStep) {
    // The same generator feeds the value list and the choice of actions, so an added or dropped
    // draw changes everything after it.
    std::mt19937 random(3);
    int removals = 0;
    int undos = 0;
    int hints = 0;
    for (const int32_t level : {IDM_OPTION_EASY, IDM_OPTION_NORMAL}) {
        for (const BYTE gravity : {BYTE{0}, BYTE{1}}) {
            // A fixed list of values behind Random keeps every run the same.
            std::string source = "list:";
            for (int i = 0; i < 997; ++i) {
                source += (i ? "," : "") + std::to_string(random());
            }
            ASSERT_TRUE(platform::set_random_option(source));
            game_->SetDifficulty(nullptr, level);
            game_->gravityOn = gravity;
            game_->NewDeal();
            const int32_t columns = level == IDM_OPTION_EASY ? 9 : 18;
            for (int step = 0; step < 4000; ++step) {
                // Of 100 values, 6 undo, 6 ask for a hint, 43 play a hinted pair and 45 press at
                // random.
                const int action = std::uniform_int_distribution<int>(0, 99)(random);
                std::string what;
                const int32_t before = game_->tilesLeft;
                if (action < 6) {
                    what = "undo";
                    game_->Undo(window_);
                    // An undo counts only when tiles came back, so one on an empty history adds
                    // nothing.
                    undos += game_->tilesLeft > before ? 1 : 0;
                } else if (action < 12) {
                    what = "hint";
                    game_->ShowHint(window_);
                    hints += game_->hintShown;
                } else if (action < 55) {
                    // Take a removable pair, as the hint shows it: the way most
                    // removals happen here.
                    what = "hinted pair";
                    game_->ShowHint(window_);
                    if (game_->hintShown == 1) {
                        press_cell(game_->hintColumn1, game_->hintRow1);
                        // The hint's second cell is read after the first press, so this relies on
                        // that press leaving those fields alone.
                        press_cell(game_->hintColumn2, game_->hintRow2);
                    }
                } else {
                    // Anywhere on the playfield and a little around it.
                    const int32_t x = std::uniform_int_distribution<int32_t>(-40, 800)(random);
                    const int32_t y = std::uniform_int_distribution<int32_t>(-40, 600)(random);
                    what = "press " + std::to_string(x) + "," + std::to_string(y);
                    game_->OnClick(window_, x, y);
                }
                removals += game_->tilesLeft < before ? 1 : 0;
                const std::string broken = broken_invariant();
                ASSERT_EQ(broken, "") << "level " << level << " gravity " << int{gravity} << " step " << step
                                      << " after " << what << "\n"
                                      << board();
                // A stuck board is replaced only on steps divisible by 3, so play also goes on
                // past a dead end: stuck after step 4, it stays through step 5 and goes after step
                // 6 unless an undo has opened a move.
                if (game_->tilesLeft == 0 || (!game_->HasAnyMove() && step % 3 == 0)) {
                    game_->NewDeal();
                }
                ASSERT_LE(game_->tilesLeft, 8 * columns);
            }
        }
    }
    // The walk did reach what it was meant to test.
    EXPECT_GT(removals, 1000);
    // Undo is drawn on about 6 percent of 16,000 steps, some 960 times, which leaves ample room
    // for those that find no history.
    EXPECT_GT(undos, 100);
    EXPECT_GT(hints, 100);
}

}  // namespace
}  // namespace tanrok::game_test
