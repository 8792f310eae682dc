/*
 * Writes the steps of a script, runs tanrok-script on them as a child process and picks values out
 * of its log. Presses come from replaying the deals and handing the last board to the solver, then
 * shifting its removals by the playfield origin, which is itself read from one short run and kept.
 * During a run two threads share the result: the caller's waits for the child to exit, while a
 * second one follows the snapshot pipes in order and stores the copies of the score file, and it
 * is joined before the result is returned.
 */
#include "tests/support/script.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <sstream>
#include <thread>

#include "platform/core/platform.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace tanrok::support {

namespace fs = std::filesystem;

std::string command_step(int id) { return "command " + std::to_string(id) + "\n"; }

const char* script_program() { return TANROK_SCRIPT_PROGRAM; }

Script& Script::step(const std::string& line) {
    text_ += line + "\n";
    return *this;
}

// Adds no line end, unlike step, so the text must bring its own, as command_step's does; otherwise
// the next step would run on in the same line.
Script& Script::append(const std::string& steps) {
    text_ += steps;
    return *this;
}

Script& Script::snapshot(const fs::path& folder, std::function<void()> then) {
    // The index keeps the pipes of several snapshots apart: the first uses snapshot0-here.pipe and
    // snapshot0-hold.pipe. The order of the two shots must match the order in which run_script
    // reads them.
    const std::string n = std::to_string(snapshots_.size());
    Snapshot s{folder / ("snapshot" + n + "-here.pipe"), folder / ("snapshot" + n + "-hold.pipe"), std::move(then)};
    shot(s.here).shot(s.hold);
    snapshots_.push_back(std::move(s));
    return *this;
}

std::vector<solve::Removal> Deals::clearing(bool gravity) const {
    EXPECT_FALSE(levels_.empty());
    EXPECT_TRUE(platform::set_random_option(source_));
    solve::Table table;
    // Every deal is replayed on the one table, not just the last, because earlier deals use up
    // random values that a later one depends on.
    for (int32_t level : levels_) {
        table.deal(level);
    }
    table.game->gravityOn = gravity ? 1 : 0;
    const solve::SolveResult result = solve::solve(*table.game);
    EXPECT_TRUE(result.solved) << "no clearing sequence for this deal";
    return result.removals;
}

std::string clear_steps(const std::vector<solve::Removal>& removals, Origin origin, long wait_ms) {
    if (removals.empty()) {
        return {};
    }
    // The last removal is held back so that the pause falls before it. With three removals and a
    // wait_ms of 1500 the steps are the clicks of two pairs, "wait 1500", then the clicks of the
    // third.
    std::vector<solve::Removal> head(removals.begin(), removals.end() - 1);
    std::string out = solve::click_steps(head, origin.x, origin.y);
    if (wait_ms > 0) {
        out += "wait " + std::to_string(wait_ms) + "\n";
    }
    out += solve::click_steps({removals.back()}, origin.x, origin.y);
    return out;
}

ScriptRun run_script(const fs::path& data, const std::string& random, const Script& script,
                     const std::vector<std::string>& options) {
    const fs::path scriptFile = data / "steps.script";
    const fs::path outFile = data / "log.txt";
    const fs::path errFile = data / "errors.txt";
    const fs::path scoreFile = data / "Windows" / "Tanrokv1.hsc";
    std::vector<int> here;  // read ends, open before the program starts so it never waits there
    for (const Script::Snapshot& snapshot : script.snapshots()) {
        for (const fs::path& pipe : {snapshot.here, snapshot.hold}) {
            std::error_code ignored;
            // A pipe left by an earlier run in this folder would make mkfifo fail.
            fs::remove(pipe, ignored);
            if (mkfifo(pipe.c_str(), 0600) != 0) {
                ADD_FAILURE() << "cannot make the pipe " << pipe;
            }
        }
        // Without O_NONBLOCK this open would wait for a writer, and the program is not running
        // yet. A failed open is stored too, so that here[i] stays in step with snapshot i.
        here.push_back(::open(snapshot.here.c_str(), O_RDONLY | O_NONBLOCK));
    }
    write_text(scriptFile, script.text());
    Command command;
    command.argv = {script_program(), "--data-dir", data.string()};
    if (!random.empty()) {
        command.argv.push_back("--random");
        command.argv.push_back(random);
    }
    command.argv.insert(command.argv.end(), options.begin(), options.end());
    command.argv.push_back(scriptFile.string());
    command.out = outFile;
    command.err = errFile;

    ScriptRun run;
    const pid_t pid = start(command);
    if (pid < 0) {
        run.errors = "cannot start " + command.argv[0];
        return run;
    }

    // The snapshots are taken in order by a thread that waits at each pipe for the
    // program; once the program has ended, pipes it never reached are let go.
    std::atomic<bool> ended{false};
    // Sized before the thread starts, so the thread only fills existing elements. A snapshot the
    // program never reaches stays nullopt.
    run.snapshots.resize(script.snapshots().size());
    std::thread taker([&] {
        char sink[4096];
        for (std::size_t i = 0; i < script.snapshots().size(); ++i) {
            // The program has got here once the shot's bytes arrive and end.
            bool arrived = false;
            while (!ended) {
                // The 50 ms limit lets the loop notice that the program has ended. poll ignores a
                // descriptor of -1, so a pipe that could not be opened just times out until then.
                pollfd p{here[i], POLLIN, 0};
                if (::poll(&p, 1, 50) > 0) {
                    arrived = true;
                    break;
                }
            }
            if (!arrived) {
                return;
            }
            for (;;) {
                const ssize_t n = ::read(here[i], sink, sizeof sink);
                if (n == 0) {
                    break;  // the program closed its end
                }
                // The descriptor does not block, so a read fails while the writer is open but has
                // sent nothing; polling again avoids a busy loop.
                if (n < 0) {
                    pollfd p{here[i], POLLIN, 0};
                    ::poll(&p, 1, 50);
                }
            }
            // Now it waits to open the second pipe, and has written nothing since.
            run.snapshots[i] = read_file(scoreFile);
            // Runs on this thread, not the test's own, and after the copy, so what it does to the
            // score file does not show in this snapshot.
            if (script.snapshots()[i].then) {
                script.snapshots()[i].then();
            }
            // This blocking open meets the program's own open of the pipe and so lets it go on;
            // reading to the end lets it finish writing the shot.
            const int fd = ::open(script.snapshots()[i].hold.c_str(), O_RDONLY);
            while (fd >= 0 && ::read(fd, sink, sizeof sink) > 0) {
            }
            if (fd >= 0) {
                ::close(fd);
            }
        }
    });
    const Exit exit = wait_for_exit(pid);
    // Set before the hold pipes are opened below, so a taker released there finds it true at its
    // next pipe and stops.
    ended = true;
    for (const Script::Snapshot& snapshot : script.snapshots()) {
        // A write open that does not block fails at once when nobody reads. If the taker is
        // waiting in its open, this supplies the writer it waits for, and the close then ends its
        // read.
        const int fd = ::open(snapshot.hold.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // The taker uses the descriptors in here and writes to run.snapshots, so it must finish before
    // either is touched.
    taker.join();
    for (int fd : here) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    EXPECT_FALSE(exit.hung) << "tanrok-script did not end";
    // A program ended by a signal, including one killed at the deadline, gives -1.
    run.status = exit.exited ? exit.code : -1;
    run.log = lines_of(read_text(outFile));
    run.errors = read_text(errFile);
    return run;
}

std::string box_line(std::string_view caption, std::string_view text) {
    std::string out = "box " + std::string(caption) + " | ";
    for (char ch : text) {
        if (ch == '\n') {
            out += "\\n";
        } else if (ch == '\\') {
            out += "\\\\";
        } else {
            out += ch;
        }
    }
    return out;
}

std::optional<std::string> state_value(const std::string& line, const std::string& key) {
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        // The "=" is part of the comparison, so the key "x" does not match "xy=1". For
        // "origin=8,40" and the key "origin", the value starts at index 7 and is "8,40"; it cannot
        // hold spaces, since words are split on them.
        if (word.compare(0, key.size() + 1, key + "=") == 0) {
            return word.substr(key.size() + 1);
        }
    }
    return std::nullopt;
}

std::string state_of(const ScriptRun& run, const std::string& key, std::size_t nth) {
    std::size_t seen = 0;
    for (const std::string& line : run.log) {
        if (line.compare(0, 6, "state ") != 0) {
            continue;
        }
        // Only state lines are counted. For nth 1, the first one compares 0 and raises seen to 1,
        // and the second one matches.
        if (seen++ == nth) {
            return state_value(line, key).value_or("?");
        }
    }
    return "no state line " + std::to_string(nth);
}

Origin program_origin() {
    // Filled by the first call, which runs the program; later calls return the same value without
    // a run, even if the check below failed.
    static std::optional<Origin> origin;
    if (!origin) {
        TempDir data("e2e");
        const ScriptRun run = run_script(data.path(), "zero", Script().state().close());
        Origin found;
        for (const std::string& line : run.starting("state")) {
            if (const auto value = state_value(line, "origin")) {
                std::sscanf(value->c_str(), "%d,%d", &found.x, &found.y);
            }
        }
        EXPECT_GT(found.y, 0) << "no origin=X,Y in the state line\n" << run.dump();
        origin = found;
    }
    return *origin;
}

}  // namespace tanrok::support
