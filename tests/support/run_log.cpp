/*
 * Searches a finished run's log: starting matches by prefix, while count and find need the whole
 * line to be equal.
 */
#include "tests/support/run_log.h"

#include <algorithm>

namespace tanrok::support {

std::vector<std::string> RunLog::starting(std::string_view prefix) const {
    std::vector<std::string> lines;
    for (const std::string& l : log) {
        if (l.starts_with(prefix)) {
            lines.push_back(l);
        }
    }
    return lines;
}

int RunLog::count(std::string_view line) const {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

int RunLog::find(std::string_view line, int from) const {
    // A negative from starts at the first line; one past the end gives -1.
    for (int i = std::max(from, 0); i < static_cast<int>(log.size()); ++i) {
        if (log[static_cast<std::size_t>(i)] == line) {
            return i;
        }
    }
    return -1;
}

std::string RunLog::dump() const {
    std::string out = "log:\n";
    for (const std::string& line : log) {
        // Cuts each line to 400 bytes so that one long line cannot swamp the message.
        out += "  " + line.substr(0, 400) + "\n";
    }
    return out + "errors:\n" + errors;
}

}  // namespace tanrok::support
