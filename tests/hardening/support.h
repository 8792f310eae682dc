// Helpers of the hardening tests: a fresh data folder per test, the score file's
// states as bytes, an observer that counts message boxes and dialogs, the run of
// one score operation with the file layer's faults installed, and the real program
// run as an unprivileged player, with every entry of its folders recorded before
// and after.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/core/testing.h"
#include "res/resource.h"
#include "scores/score_file.h"
#include "tests/support/score_file.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace tanrok::hardening {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
// A file's state: its bytes, or nullopt when there is no file.
using FileState = std::optional<Bytes>;

using support::TempDir;

inline FileState read_state(const fs::path& file) { return support::read_file(file); }

// Puts a state on disk the way another program would: written beside, renamed over.
inline void put_state(const fs::path& file, const FileState& state) {
    std::error_code ignored;
    if (!state) {
        fs::remove(file, ignored);
        return;
    }
    const fs::path temp = file.string() + ".test-tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(state->data()), static_cast<std::streamsize>(state->size()));
    }
    fs::rename(temp, file);
}

using support::put32;

// A whole score file. names[i] empty gives "nobody"; times 0 gives 9999.
inline Bytes score_file(int32_t level, int32_t music, std::vector<std::pair<int32_t, std::u16string>> entries = {}) {
    return support::score_file(support::kScoreHeader, support::with_nobody(std::move(entries)), level, music);
}

inline std::string describe(const FileState& s) {
    if (!s) return "no file";
    std::string out = std::to_string(s->size()) + " bytes:";
    for (std::size_t i = 0; i < s->size(); ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", (*s)[i]);
        out += hex;
    }
    return out;
}

// Files in the folder other than the score file and its share lock, which stays
// by design; a leftover copy would be one of these.
inline std::vector<std::string> strays(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name != "Tanrokv1.hsc" && name != ".Tanrokv1.hsc.lock") out.push_back(name);
    }
    return out;
}

// Counts what the program shows; the score operations must show nothing when a
// file fails them.
class BoxCounter : public platform::Observer {
public:
    BoxCounter() { platform::set_observer(this); }
    ~BoxCounter() override { platform::set_observer(nullptr); }
    void on_sound(int, UINT) override {}
    void on_sound_stop() override {}
    void on_sleep(DWORD) override {}
    void on_box(std::u16string_view, std::u16string_view) override { ++boxes; }
    void on_dialog(std::u16string_view) override { ++boxes; }
    int boxes = 0;
};

enum class Op { Load, Save };

inline const char* op_name(Op op) { return op == Op::Load ? "LoadScoreFile" : "SaveScoreFile"; }

// The settings in force when a save runs: different from every file of the tests.
inline constexpr int32_t kSaveLevel = IDM_OPTION_EASY;
inline constexpr int32_t kSaveMusic = IDM_OPTION_BGM_OFF;

inline void run_op(Op op) {
    if (op == Op::Load) {
        g_difficultySetting = 0;
        g_bgmSetting = 0;
        LoadScoreFile();
    } else {
        g_difficultySetting = kSaveLevel;
        g_bgmSetting = kSaveMusic;
        SaveScoreFile();
    }
}

inline bool settings_valid() {
    return (g_difficultySetting == IDM_OPTION_EASY || g_difficultySetting == IDM_OPTION_NORMAL) &&
           (g_bgmSetting == IDM_OPTION_BGM_ON || g_bgmSetting == IDM_OPTION_BGM_OFF);
}

// A data folder of the test's own, with the score file at a known host path.
class DataFolder {
public:
    DataFolder() {
        platform::set_data_dir(dir_.path());
        platform::clear_file_faults();
    }
    ~DataFolder() { platform::clear_file_faults(); }
    const fs::path& root() const { return dir_.path(); }
    fs::path folder() const { return dir_.path() / "Windows"; }
    fs::path file() const { return folder() / "Tanrokv1.hsc"; }
    void put(const FileState& s) const { put_state(file(), s); }
    FileState state() const { return read_state(file()); }

    // What the operation leaves when nothing fails, from that state: run in a
    // folder of its own so this one is not touched.
    FileState intended(Op op, const FileState& from) const {
        DataFolder other;
        other.put(from);
        run_op(op);
        FileState result = other.state();
        platform::set_data_dir(dir_.path());
        return result;
    }

private:
    TempDir dir_;
};

// ---- Owners and modes that mean what they say -------------------------------

// Two unprivileged users: the player, and another user of a shared folder. They
// need no entry in the password database.
inline constexpr uid_t kPlayer = 4001;
inline constexpr gid_t kPlayerGroup = 4001;
inline constexpr uid_t kOther = 4002;
inline constexpr gid_t kOtherGroup = 4002;

// Only the superuser can give entries to other users and become the player.
inline bool can_change_users() { return ::geteuid() == 0; }

// Becomes that user for good, in a child process; ends it when that fails.
inline void become(uid_t uid, gid_t gid) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(99);
}

// Gives an entry (a link itself, not what it names) to a user.
inline void give(const fs::path& entry, uid_t uid, gid_t gid) {
    if (::lchown(entry.c_str(), uid, gid) != 0) throw std::runtime_error("lchown " + entry.string());
}

// One entry of a folder tree as lstat sees it, with a regular file's bytes and a
// link's target. The link count is left out: replacing one name of a hard-linked
// file changes it for the other name without changing that file.
struct Node {
    std::string path;  // relative to the tree's root
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    ino_t inode = 0;
    std::string content;  // a regular file's bytes, a link's target
    bool operator==(const Node&) const = default;
};

inline std::string describe(const Node& n) {
    char mode[16];
    std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(n.mode));
    return n.path + " mode " + mode + " owner " + std::to_string(n.uid) + ":" + std::to_string(n.gid) + " inode " +
           std::to_string(n.inode) + " " + std::to_string(n.content.size()) + " bytes";
}

inline void PrintTo(const Node& n, std::ostream* out) { *out << describe(n); }

// Every entry under root, never following a link and never opening anything but
// a regular file.
inline std::vector<Node> tree(const fs::path& root) {
    std::vector<Node> nodes;
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0) continue;
        Node n;
        n.path = it->path().lexically_relative(root).string();
        n.mode = st.st_mode;
        n.uid = st.st_uid;
        n.gid = st.st_gid;
        n.inode = st.st_ino;
        if (S_ISREG(st.st_mode)) {
            const FileState bytes = read_state(it->path());
            if (bytes) n.content.assign(bytes->begin(), bytes->end());
        } else if (S_ISLNK(st.st_mode)) {
            n.content = fs::read_symlink(it->path(), ignored).string();
        }
        nodes.push_back(std::move(n));
    }
    std::sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) { return a.path < b.path; });
    return nodes;
}

// The tree without the entries at those paths.
inline std::vector<Node> without(std::vector<Node> nodes, const std::vector<std::string>& paths) {
    std::erase_if(nodes, [&](const Node& n) { return std::find(paths.begin(), paths.end(), n.path) != paths.end(); });
    return nodes;
}

// What differs between two trees, one line an entry, for a failure message.
inline std::string differences(const std::vector<Node>& before, const std::vector<Node>& after) {
    std::string out;
    for (const Node& n : before) {
        if (std::find(after.begin(), after.end(), n) == after.end()) out += "\n  before: " + describe(n);
    }
    for (const Node& n : after) {
        if (std::find(before.begin(), before.end(), n) == before.end()) out += "\n  after:  " + describe(n);
    }
    return out;
}

// ---- The real program --------------------------------------------------------

#ifdef TANROK_SCRIPT_PROGRAM
struct ProgramRun {
    int status = -1;  // the exit status, or minus the signal that ended it
    std::string log;  // what it printed, errors included
};

// How the program is started: as which user, under which file-size limit, in which
// folder, without which environment variables.
struct ProgramStart {
    bool as_player = true;
    std::optional<rlim_t> file_size_limit;
    fs::path folder;
    std::vector<std::string> unset;
};

// Runs tanrok-script with the options and the steps (one a line) and waits for its
// end. The signals are left as the program sets them (the test's own ignored ones
// are reset first); a program that hangs is ended after a generous two minutes and
// shows as killed.
inline ProgramRun run_program(const fs::path& scratch, const std::vector<std::string>& options,
                              const std::string& steps, const ProgramStart& start = {}) {
    const fs::path script = scratch / "steps.txt";
    const fs::path log = scratch / "log.txt";
    put_state(script, Bytes(steps.begin(), steps.end()));
    support::Command command;
    command.argv = {TANROK_SCRIPT_PROGRAM};
    command.argv.insert(command.argv.end(), options.begin(), options.end());
    command.argv.push_back("-");
    command.in = script;
    command.out = log;
    command.err = log;
    command.dir = start.folder;
    command.default_signals = true;
    if (!start.unset.empty()) {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (std::find(start.unset.begin(), start.unset.end(), name) == start.unset.end()) env.push_back(entry);
        }
        command.environment = std::move(env);
    }
    const bool as_player = start.as_player;
    const std::optional<rlim_t> limit = start.file_size_limit;
    command.in_child = [as_player, limit] {
        if (as_player) become(kPlayer, kPlayerGroup);
        if (limit) {
            const rlimit l{*limit, *limit};
            if (::setrlimit(RLIMIT_FSIZE, &l) != 0) ::_exit(95);
        }
    };
    const support::Exit exit = support::run(command);
    ProgramRun run;
    run.status = exit.exited ? exit.code : exit.signal != 0 ? -exit.signal : -1;
    const FileState printed = read_state(log);
    if (printed) run.log.assign(printed->begin(), printed->end());
    return run;
}
#endif

}  // namespace tanrok::hardening
