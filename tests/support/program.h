// Runs the whole program in this process on the headless host, driven by a script,
// with the program's own steps and a few of the tests' own: `solve` finds removals
// that clear the live board (or, `solve dead-end`, that leave it stuck), `pair`
// presses the next of them with real presses, `snapshot NAME` keeps the score
// file's bytes, `marks` logs the menu's check marks, `menu` what the bar shows
// selected and open, `topmost` the topmost box and its focused control, `frame
// NAME` keeps the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <commctrl.h>

#include "game/game.h"
#include "globals/globals.h"
#include "platform/core/platform.h"
#include "platform/host/headless/script_runner.h"
#include "tests/support/input.h"
#include "tests/support/run_log.h"
#include "tests/support/score_file.h"
#include "tests/support/script.h"
#include "tests/support/temp_dir.h"
#include "tools/tanrok-solve/solver.h"

namespace tanrok::support {

using solve::Removal;

using RunResult = RunLog;

struct RunOptions {
    std::string random = "count";
    host::Size screen{800, 600};
    bool shortcuts = true;  // the program's; false: the program with none
};

class ProgramTest : public ::testing::Test {
protected:
    RunResult run(const std::string& script, const RunOptions& options = {});

    std::filesystem::path score_path() const { return dir_ / "Windows" / "Tanrokv1.hsc"; }
    Bytes read_score_file() const;
    void write_score_file(const Bytes& bytes) const;

    TempDir temp_{"e2e"};
    const std::filesystem::path dir_ = temp_.path();
    std::map<std::string, Bytes> snapshots_;
    std::map<std::string, platform::Surface> frames_;
    std::vector<Removal> removals_;
    std::size_t next_removal_ = 0;
    // Steps a test adds for itself; tried before the harness's own.
    host::headless::ExtraStepHandler extra_;
    // The run's headless host while the program runs, nullptr otherwise.
    host::headless::HeadlessHost* running_host_ = nullptr;
    // Told where the log is kept while a run goes on (the stream and its buffer).
    std::function<void(std::FILE*, char**, std::size_t*)> log_hook_;
};

// Script text that presses the next n pairs of the last `solve`.
std::string pairs(int n);

}  // namespace tanrok::support
