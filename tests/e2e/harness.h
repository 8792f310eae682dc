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

#include <fstream>

#include "game/game.h"
#include "globals/globals.h"
#include "platform/core/platform.h"
#include "platform/host/headless/script_runner.h"
#include "tools/tanrok-solve/solver.h"

namespace tanrok::testing {

using Bytes = std::vector<uint8_t>;
using solve::Removal;

struct RunResult {
    int status = -1;
    std::vector<std::string> log;
    std::string errors;
    // Lines of the log that start with prefix, in order.
    std::vector<std::string> starting_with(std::string_view prefix) const;
    int count(std::string_view line) const;
    // The index of the first line equal to line at or after from, or -1.
    int find(std::string_view line, int from = 0) const;
};

struct RunOptions {
    std::string random = "count";
    host::Size screen{800, 600};
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    RunResult run(const std::string& script, const RunOptions& options = {});

    std::filesystem::path score_path() const { return dir_ / "Windows" / "Tanrokv1.hsc"; }
    Bytes read_score_file() const;
    void write_score_file(const Bytes& bytes) const;

    std::filesystem::path dir_;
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

inline constexpr uint16_t kScoreHeader = 0xF025;

// Script text that presses the next n pairs of the last `solve`.
std::string pairs(int n);

// The client point in the middle of cell (c, r), from the playfield origin.
POINT cell_centre(int column, int row);
// A real press and release of the left button at a client point of the main window.
void press(POINT client);

// A score file in its layout: header, six entries, the two settings words.
Bytes score_file(uint16_t header, const std::vector<std::pair<int32_t, std::u16string>>& entries, int32_t level,
                 int32_t music);
int32_t get32(const Bytes& bytes, std::size_t offset);
std::u16string name_at(const Bytes& bytes, int entry);

}  // namespace tanrok::testing
