// The steps that tanrok-script adds to the headless runner's own: `board` prints
// the play area of g_game's board in tanrok-board's text form, `state` one line of
// the game's counters and flags. The end-to-end tests use the same handler.
#pragma once

#include <string>

#include "platform/host/headless/script_runner.h"

namespace tanrok::script {

host::headless::StepOutcome program_step(const host::headless::ScriptStep& step, host::headless::ScriptLog& log,
                                          std::string& error);

// The `state` line, e.g. "tilesLeft=144 elapsedSeconds=0 ... origin=0,26";
// "state none" while no Game exists.
std::string state_line();

}  // namespace tanrok::script
