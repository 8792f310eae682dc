// What a run of the program leaves to look at: its exit status, its log one line
// an entry, and what it wrote to its errors.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tanrok::support {

struct RunLog {
    int status = -1;  // the exit status, or -1 when it did not exit normally
    std::vector<std::string> log;
    std::string errors;

    // Lines of the log that start with prefix, in order.
    std::vector<std::string> starting(std::string_view prefix) const;
    // How many lines equal line.
    int count(std::string_view line) const;
    // The index of the first line equal to line at or after from, or -1.
    int find(std::string_view line, int from = 0) const;
    // The log and the errors, for a failure message.
    std::string dump() const;
};

}  // namespace tanrok::support
