// A program started as a child process with its standard streams on files, and
// waited for with a deadline past which it counts as hung and is killed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tanrok::support {

struct Command {
    std::vector<std::string> argv;  // the program's path first (without a slash: looked up on PATH)
    // The whole environment, NAME=VALUE each; none: the test's own.
    std::optional<std::vector<std::string>> environment;
    // The standard streams; an empty path is /dev/null. err equal to out shares
    // one file.
    std::filesystem::path in, out, err;
    std::filesystem::path dir;  // where it runs; empty: the test's own folder
    // Descriptors of the test given to the child under other numbers: (the test's, the child's).
    std::vector<std::pair<int, int>> descriptors;
    // Signals back to their defaults and none blocked, whatever the test set.
    bool default_signals = false;
    // Run in the child just before the program replaces it (to change user, set
    // a limit): only calls that are safe after fork in a threaded process.
    std::function<void()> in_child;
};

struct Exit {
    bool started = false;
    bool exited = false;  // by exit (code), or else by a signal
    int code = -1;
    int signal = 0;
    bool hung = false;  // still running at the deadline, and killed
    // As a shell reports it: the code, or 128 + the signal.
    int shell_status() const { return exited ? code : 128 + signal; }
};

inline constexpr std::chrono::seconds kGenerousDeadline{120};

// The child's id, or -1 when it could not be made.
pid_t start(const Command& command);
Exit wait_for_exit(pid_t pid, std::chrono::seconds deadline = kGenerousDeadline);
Exit run(const Command& command, std::chrono::seconds deadline = kGenerousDeadline);

// A file's whole text, empty when it cannot be read.
std::string read_text(const std::filesystem::path& file);
void write_text(const std::filesystem::path& file, const std::string& text);
// The text's lines, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

}  // namespace tanrok::support
