// Scripts for tanrok-script and its runs as a child process: the steps one a line,
// the presses that clear a dealt board (found by the solver), the score file kept
// at chosen moments of a run, and the log split into lines.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/run_log.h"
#include "tests/support/score_file.h"
#include "tools/tanrok-solve/solver.h"

namespace tanrok::support {

// The step that sends the main window a menu command, with its line end.
std::string command_step(int id);

// The tanrok-script program of this build.
const char* script_program();

// One step a line, in tanrok-script's words.
class Script {
public:
    Script& step(const std::string& line);
    Script& click(int x, int y) { return step("click " + std::to_string(x) + " " + std::to_string(y)); }
    Script& key(const std::string& name) { return step("key " + name); }
    Script& type(const std::string& text) { return step("type " + text); }
    Script& wait(long ms) { return step("wait " + std::to_string(ms)); }
    Script& command(int id) { return step("command " + std::to_string(id)); }
    Script& answer(const std::string& button) { return step("answer " + button); }
    Script& shot(const std::filesystem::path& file) { return step("shot " + file.string()); }
    Script& board() { return step("board"); }
    Script& state() { return step("state"); }
    Script& close() { return step("close"); }
    Script& append(const std::string& steps);
    // A moment at which the run keeps a copy of the score file (every exit
    // rewrites the settings words; this shows what was written before). Two shots
    // into named pipes: the first tells the test that the program got here, the
    // second holds the program, before it can write anything more, until the test
    // has copied the file. While the program is held, the test may also act on
    // its files (then).
    Script& snapshot(const std::filesystem::path& folder, std::function<void()> then = {});

    struct Snapshot {
        std::filesystem::path here;
        std::filesystem::path hold;
        std::function<void()> then;
    };
    const std::string& text() const { return text_; }
    const std::vector<Snapshot>& snapshots() const { return snapshots_; }

private:
    std::string text_;
    std::vector<Snapshot> snapshots_;
};

// The random source of a run and the deals the program has made with it, in
// order, so that the presses for the board now on the screen can be found.
class Deals {
public:
    explicit Deals(std::string source) : source_(std::move(source)) {}

    const std::string& source() const { return source_; }
    void dealt(int32_t level) { levels_.push_back(level); }
    // The removals that clear the last board dealt, played with gravity or not.
    std::vector<solve::Removal> clearing(bool gravity) const;

private:
    std::string source_;
    std::vector<int32_t> levels_;
};

struct Origin {
    int x = 0;
    int y = 0;
};

// Steps that clear the board: all the pairs, then a pause of wait_ms, then the
// last pair, so the clock shows wait_ms / 1000 seconds when the board is empty.
std::string clear_steps(const std::vector<solve::Removal>& removals, Origin origin, long wait_ms);

struct ScriptRun : RunLog {
    std::vector<std::optional<Bytes>> snapshots;  // the score file at each snapshot step
};

// Runs the script with the data folder and the random source (none when empty);
// the script, its log and its errors are kept in the folder. Extra options go
// before the script's path.
ScriptRun run_script(const std::filesystem::path& data, const std::string& random, const Script& script,
                     const std::vector<std::string>& options = {});

// How the log writes a box: `box CAPTION | TEXT`, a line break of the text as
// \n and a backslash doubled.
std::string box_line(std::string_view caption, std::string_view text);
// The value of key=value in a `state` line.
std::optional<std::string> state_value(const std::string& line, const std::string& key);
// The value of key in the nth `state` line of the log (from 0); "?" when the
// line lacks the key.
std::string state_of(const ScriptRun& run, const std::string& key, std::size_t nth = 0);
// The playfield origin the program reports, found once per test program.
Origin program_origin();

}  // namespace tanrok::support
