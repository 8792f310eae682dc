/*
 * Forks a child, puts its streams and descriptors in place, replaces it with the program, and
 * polls for its end until a deadline. Starting and waiting are separate so that a caller can work
 * with the child while it runs; run joins the two. A failure in the child before the program takes
 * over shows up only as exit code 127, while a failed fork gives -1, which the wait turns into an
 * Exit that is not started.
 */
#include "tests/support/subprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

extern char** environ;

namespace tanrok::support {

namespace {

// Opens path (or /dev/null) as descriptor fd in the child.
bool put_stream(int fd, const std::filesystem::path& path, int flags) {
    const char* name = path.empty() ? "/dev/null" : path.c_str();
    const int opened = ::open(name, flags | O_CLOEXEC, 0644);
    if (opened < 0 || ::dup2(opened, fd) < 0) {
        return false;
    }
    if (opened != fd) {
        ::close(opened);
    }
    return true;
}

}  // namespace

pid_t start(const Command& command) {
    if (command.argv.empty()) {
        return -1;
    }
    // Everything the child needs is made before the fork.
    std::vector<std::string> args = command.argv;
    // These pointers refer to the strings in args, which must neither change nor go away before
    // the exec; the same holds for envp and env.
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> env = command.environment.value_or(std::vector<std::string>{});
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    // An environment that is given but empty starts the program with no variables at all; only an
    // absent one passes on the test's.
    char* const* const environment = command.environment ? envp.data() : environ;
    // Opening one file twice would give two write positions, and output and errors would overwrite
    // each other; a duplicate shares one position.
    const bool shared = !command.err.empty() && command.err == command.out;

    const pid_t pid = ::fork();
    if (pid != 0) {
        return pid;
    }
    const int write = O_WRONLY | O_CREAT | O_TRUNC;
    if (!put_stream(0, command.in, O_RDONLY) || !put_stream(1, command.out, write) ||
        (shared ? ::dup2(1, 2) < 0 : !put_stream(2, command.err, write))) {
        ::_exit(127);
    }
    // Pairs apply in order, after the streams: {5, 6} then {6, 7} leaves 7 on the file of 5, and a
    // target of 1 replaces the output file.
    for (const auto& [from, to] : command.descriptors) {
        // dup2 onto itself would keep the close-on-exec flag.
        if (from == to ? ::fcntl(to, F_SETFD, 0) < 0 : ::dup2(from, to) < 0) {
            ::_exit(127);
        }
    }
    // Ignored signals and the blocked mask outlast an exec, so they have to be reset here.
    if (command.default_signals) {
        for (int sig = 1; sig < NSIG; ++sig) {
            ::signal(sig, SIG_DFL);
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
    }
    // Comes after the streams are opened, so their relative paths start at the test's folder,
    // while a relative program path with a slash starts at dir.
    if (!command.dir.empty() && ::chdir(command.dir.c_str()) != 0) {
        ::_exit(127);
    }
    if (command.in_child) {
        command.in_child();
    }
    if (command.argv[0].find('/') == std::string::npos) {
        ::execvpe(argv[0], argv.data(), environment);
    } else {
        ::execve(argv[0], argv.data(), environment);
    }
    ::_exit(127);
}

Exit wait_for_exit(pid_t pid, std::chrono::seconds deadline) {
    Exit exit;
    // waitpid takes 0 and negative ids as groups of children, so a failed start must not reach it.
    if (pid <= 0) {
        return exit;
    }
    exit.started = true;
    int status = 0;
    const auto give_up = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid) {
            break;
        }
        if (got < 0 && errno != EINTR) {
            exit.started = false;
            return exit;
        }
        if (std::chrono::steady_clock::now() > give_up) {
            // The second waitpid blocks until the killed child is reaped. Its status normally
            // gives exited false, code -1 and signal SIGKILL.
            exit.hung = true;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    exit.exited = WIFEXITED(status);
    exit.code = exit.exited ? WEXITSTATUS(status) : -1;
    exit.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return exit;
}

Exit run(const Command& command, std::chrono::seconds deadline) { return wait_for_exit(start(command), deadline); }

std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_text(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // "a\n\nb" gives "a", "" and "b"; a line end at the very end adds no empty line.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace tanrok::support
