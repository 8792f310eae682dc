// The script runner behind tanrok-script: runs the program's WinMain on the
// headless host and takes one step of a script each time the program waits for
// input, in the main loop or in a box or dialog; logs what the program does.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/platform.h"

namespace tanrok::host::headless {

class HeadlessHost;

// The longest script line, in bytes (its end not counted): longer ones end the run
// with status 2. Room for any step, a `type` of all the text one step can carry
// included.
inline constexpr std::size_t kMaxScriptLine = 65536;
// The most virtual time one `wait` may let pass, in milliseconds: 10 000 s, more
// than the game's clock counts (9999 s). A longer wait fails its step (status 3).
inline constexpr long long kMaxWait = 10'000'000;

struct ScriptOptions {
    std::span<const unsigned char> resources;  // the module's .res image
    std::span<const platform::Shortcut> shortcuts;  // the program's
    std::optional<std::filesystem::path> data_dir;
    std::string random;             // "zero", "count", "list:..." or empty
    Size screen{800, 600};
    std::string script = "-";       // a file, or "-" for standard input
    std::FILE* in = stdin;          // read when script is "-"
    std::FILE* out = stdout;        // the log
    std::FILE* err = stderr;        // "script line N: WHAT"
    // Where the run's host is named while the program runs (nullptr before and
    // after), for steps that look at what it was shown.
    HeadlessHost** running_host = nullptr;
};

// One step as read from the script.
struct ScriptStep {
    int line = 0;
    std::string_view verb;  // the first word
    std::string_view rest;  // the rest of the line after one blank
};

// Writes lines of the log in event order. line() does not allocate.
class ScriptLog {
public:
    explicit ScriptLog(std::FILE* out) : out_(out) {}
    void line(std::string_view utf8);
    // "box CAPTION | TEXT" and "dialog CAPTION", with \n, \\ and \xHH escapes.
    void box(std::u16string_view caption, std::u16string_view text);
    void dialog(std::u16string_view caption);
    void sound(int resource_id, unsigned flags);
    void sound_stop();
    void sleep(unsigned ms);
    void exit(int code);

private:
    void put(char c);
    void put(std::string_view text);
    void put_number(long long value);
    void put_escaped(std::u16string_view text);
    void end_line();

    std::FILE* out_;
    char buffer_[1024];
    std::size_t length_ = 0;
};

enum class StepOutcome {
    Unknown,  // not a step of this handler
    Done,
    Failed,   // error holds what went wrong
};

// Steps the runner does not know itself (`board`, `state`), offered to the program.
using ExtraStepHandler = std::function<StepOutcome(const ScriptStep& step, ScriptLog& log, std::string& error)>;

// Runs the script, reading it one line per step; the result is WinMain's exit
// code, or 3 when a step failed or the script ran out with a box or dialog open,
// or 2 when the script cannot be read (a folder, a file that cannot be opened or
// read, a line longer than kMaxScriptLine), with one line on err.
int run_script(const ScriptOptions& options, platform::WinMainFn win_main, const ExtraStepHandler& extra = {});

// tanrok-script's whole main: parses
//   [--data-dir DIR] [--random zero|count|list:V,V,...] [--screen WxH] SCRIPT
// (exit status 2 with one line and the usage on standard error when they are bad)
// and runs the script on the program of win_main with its resources and shortcuts.
int script_main(int argc, char** argv, platform::WinMainFn win_main, std::span<const unsigned char> resources,
                std::span<const platform::Shortcut> shortcuts, const ExtraStepHandler& extra = {});

}  // namespace tanrok::host::headless
