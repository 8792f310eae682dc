// The program's own script steps (see script_steps.h). They run on the UI thread
// between two messages, so the Game they read is never half-way through an
// operation.
#include "tools/tanrok-script/script_steps.h"

#include <string_view>

#include "game/game.h"
#include "tools/tanrok-board/board_text.h"

namespace tanrok::script {

using host::headless::StepOutcome;

// Adds two read-only steps to a script run: one logs the play area row by row, the other a single
// line of counters and flags. program_step picks the step by its verb and reads the current Game
// through g_game. Having no Game is a normal result, logged as "none", not a failure.
std::string state_line() {
    if (g_game == nullptr) {
        return "state none";
    }
    const Game& game = *g_game;
    return "state tilesLeft=" + std::to_string(game.tilesLeft) +
           " elapsedSeconds=" + std::to_string(game.elapsedSeconds) +
           " undoCount=" + std::to_string(game.undoCount) + " gameOver=" + std::to_string(game.gameOver) +
           " selectionActive=" + std::to_string(game.selectionActive) +
           " hintShown=" + std::to_string(game.hintShown) + " gravityOn=" + std::to_string(game.gravityOn) +
           " difficulty=" + std::to_string(game.difficulty) + " bgmSetting=" + std::to_string(game.bgmSetting) +
           " origin=" + std::to_string(g_playOrigin.left) + "," + std::to_string(g_playOrigin.top);
}

StepOutcome program_step(const host::headless::ScriptStep& step, host::headless::ScriptLog& log,
                         std::string& error) {
    if (step.verb != "board" && step.verb != "state") {
        // Returned before the argument check and with error untouched, so other verbs are neither
        // judged nor reported here.
        return StepOutcome::Unknown;
    }
    if (!step.rest.empty()) {
        error = std::string(step.verb) + " takes no arguments";
        return StepOutcome::Failed;
    }
    if (step.verb == "state") {
        log.line(state_line());
        return StepOutcome::Done;
    }
    if (g_game == nullptr) {
        log.line("board none");
        return StepOutcome::Done;
    }
    const std::string text = board_text::format_board(g_game->board);
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        log.line(rest.substr(0, end));
        // format_board ends each row with '\n', so rest runs empty after the last row. The npos
        // case needs its own branch: end + 1 would wrap to 0 and the loop would repeat the same
        // text forever.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return StepOutcome::Done;
}

}  // namespace tanrok::script
