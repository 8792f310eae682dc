// The score file's folder shared with a hostile neighbour: each name the program
// uses there (the score file, the folder Windows itself, the copy a save makes, the
// lock) met as each kind of entry (the player's file, the player's link, a chain
// with another user's link in it, another user's link, a dangling link, a hard link
// to a file outside, a FIFO, a folder, a read-only entry, another user's entry).
// The real program runs as an unprivileged player, loads, changes both settings
// and ends. Every row says what must come of it: written as the device writes
// (through a new copy), written in place, or refused with everything untouched.
// Nothing outside the data folder changes but the target of the player's own
// link, nothing hangs, and once the stray entry is gone the next run saves again.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/hardening/support.h"

namespace tanrok::hardening {
namespace {

// The entries a row starts from, under a base folder: data/ (the player's data
// folder), data/Windows/, and outside/, a folder of the player's that lies outside
// the data folder.
struct Layout {
    fs::path base;
    fs::path data() const { return base / "data"; }
    fs::path windows() const { return data() / "Windows"; }
    fs::path outside() const { return base / "outside"; }
    fs::path scores() const { return windows() / "Tanrokv1.hsc"; }
    fs::path copy() const { return windows() / ".Tanrokv1.hsc.new"; }
    fs::path lock() const { return windows() / ".Tanrokv1.hsc.lock"; }
};

// The file the program finds: the easy level and the music on, two times, and
// bytes behind offset 153 that every save keeps.
Bytes start_file() {
    Bytes b = score_file(IDM_OPTION_EASY, IDM_OPTION_BGM_ON, {{41, u"Aki"}, {57, u"Bo"}});
    for (char c : std::string("tail kept")) b.push_back(static_cast<uint8_t>(c));
    return b;
}

// What a run makes of a file: the normal level and the music off, the rest kept.
Bytes saved(Bytes b) {
    put32(b, 146, static_cast<uint32_t>(IDM_OPTION_NORMAL));
    put32(b, 150, static_cast<uint32_t>(IDM_OPTION_BGM_OFF));
    return b;
}
const char kSteps[] = "state\ncommand 40012\ncommand 40014\nclose\n";

void make_folder(const fs::path& p, uid_t uid, gid_t gid, mode_t mode) {
    fs::create_directory(p);
    give(p, uid, gid);
    ::chmod(p.c_str(), mode);
}
void make_file(const fs::path& p, const Bytes& bytes, uid_t uid, gid_t gid, mode_t mode) {
    put_state(p, bytes);
    give(p, uid, gid);
    ::chmod(p.c_str(), mode);
}
void make_link(const fs::path& p, const std::string& target, uid_t uid, gid_t gid) {
    fs::create_symlink(target, p);
    give(p, uid, gid);
}
void make_fifo(const fs::path& p, uid_t uid, gid_t gid) {
    if (::mkfifo(p.c_str(), 0644) != 0) throw std::runtime_error("mkfifo " + p.string());
    give(p, uid, gid);
}
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A shared folder like /tmp: anyone may add entries, nobody may remove another's.
void shared_windows(const Layout& l) { make_folder(l.windows(), 0, 0, 01777); }
void players_scores(const Layout& l) { make_file(l.scores(), start_file(), kPlayer, kPlayerGroup, 0644); }
// A file of the player's outside the data folder that a planted entry points at.
void victim(const Layout& l) { make_file(l.outside() / "victim", text("the player's own file"), kPlayer, kPlayerGroup, 0644); }

enum class Outcome {
    Written,  // the scores file is replaced by a new copy: new inode, same owner and mode
    InPlace,  // the scores file is written where it is: same inode and owner
    Refused,  // nothing changes anywhere, and the program plays with the defaults
};

struct Row {
    const char* name;
    void (*make)(const Layout&);
    Outcome outcome;
    const char* scores_at;  // relative to the base: the file that gets the scores
    const char* stray;      // relative to the base: the entry of the row's kind
    bool stray_removed;     // the save removes it (the player's own, under the copy's name)
};
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

const char* const kScores = "data/Windows/Tanrokv1.hsc";
const char* const kCopy = "data/Windows/.Tanrokv1.hsc.new";
const char* const kLock = "data/Windows/.Tanrokv1.hsc.lock";

const Row kRows[] = {
    // ---- The score file's own name.
    {"scores_players_file", [](const Layout& l) { shared_windows(l); players_scores(l); }, Outcome::Written, kScores,
     kScores, false},
    {"scores_players_link",
     [](const Layout& l) {
         shared_windows(l);
         make_file(l.outside() / "target.hsc", start_file(), kPlayer, kPlayerGroup, 0644);
         make_link(l.scores(), "../../outside/target.hsc", kPlayer, kPlayerGroup);
     },
     Outcome::Written, "outside/target.hsc", kScores, false},
    {"scores_chain_with_anothers_link",
     [](const Layout& l) {
         shared_windows(l);
         make_file(l.outside() / "target.hsc", start_file(), kPlayer, kPlayerGroup, 0644);
         make_link(l.windows() / "hop", "../../outside/target.hsc", kOther, kOtherGroup);
         make_link(l.scores(), "hop", kPlayer, kPlayerGroup);
     },
     Outcome::Refused, nullptr, kScores, false},
    {"scores_anothers_link",
     [](const Layout& l) {
         shared_windows(l);
         make_file(l.outside() / "target.hsc", start_file(), kPlayer, kPlayerGroup, 0644);
         make_link(l.scores(), "../../outside/target.hsc", kOther, kOtherGroup);
     },
     Outcome::Refused, nullptr, kScores, false},
    {"scores_dangling_link",
     [](const Layout& l) {
         shared_windows(l);
         make_link(l.scores(), "../../outside/missing.hsc", kPlayer, kPlayerGroup);
     },
     Outcome::Refused, nullptr, kScores, false},
    {"scores_hard_link_to_a_file_outside",
     [](const Layout& l) {
         shared_windows(l);
         make_file(l.outside() / "hard.hsc", start_file(), kPlayer, kPlayerGroup, 0644);
         fs::create_hard_link(l.outside() / "hard.hsc", l.scores());
     },
     Outcome::Written, kScores, kScores, false},
    {"scores_fifo", [](const Layout& l) { shared_windows(l); make_fifo(l.scores(), kPlayer, kPlayerGroup); },
     Outcome::Refused, nullptr, kScores, false},
    {"scores_folder",
     [](const Layout& l) {
         shared_windows(l);
         make_folder(l.scores(), kPlayer, kPlayerGroup, 0755);
         make_file(l.scores() / "inside", text("kept"), kPlayer, kPlayerGroup, 0644);
     },
     Outcome::Refused, nullptr, kScores, false},
    {"scores_read_only_file",
     [](const Layout& l) { shared_windows(l); make_file(l.scores(), start_file(), kPlayer, kPlayerGroup, 0444); },
     Outcome::Refused, nullptr, kScores, false},
    {"scores_anothers_file",
     [](const Layout& l) { shared_windows(l); make_file(l.scores(), start_file(), kOther, kOtherGroup, 0644); },
     Outcome::Refused, nullptr, kScores, false},
    // Another user's file that the player may write keeps its owner: a copy would
    // take it from them.
    {"scores_anothers_file_the_player_may_write",
     [](const Layout& l) { shared_windows(l); make_file(l.scores(), start_file(), kOther, kOtherGroup, 0666); },
     Outcome::InPlace, kScores, kScores, false},

    // ---- The folder Windows itself.
    {"windows_players_file",
     [](const Layout& l) { make_file(l.windows(), text("not a folder"), kPlayer, kPlayerGroup, 0644); },
     Outcome::Refused, nullptr, "data/Windows", false},
    {"windows_players_link",
     [](const Layout& l) {
         make_folder(l.outside() / "dir", kPlayer, kPlayerGroup, 0755);
         make_file(l.outside() / "dir" / "Tanrokv1.hsc", start_file(), kPlayer, kPlayerGroup, 0644);
         make_link(l.windows(), "../outside/dir", kPlayer, kPlayerGroup);
     },
     Outcome::Written, "outside/dir/Tanrokv1.hsc", "data/Windows", false},
    {"windows_chain_with_anothers_link",
     [](const Layout& l) {
         make_folder(l.outside() / "dir", kPlayer, kPlayerGroup, 0755);
         make_file(l.outside() / "dir" / "Tanrokv1.hsc", start_file(), kPlayer, kPlayerGroup, 0644);
         make_link(l.outside() / "hop", "dir", kOther, kOtherGroup);
         make_link(l.windows(), "../outside/hop", kPlayer, kPlayerGroup);
     },
     Outcome::Refused, nullptr, "data/Windows", false},
    {"windows_anothers_link",
     [](const Layout& l) {
         make_folder(l.outside() / "dir", kPlayer, kPlayerGroup, 0755);
         make_file(l.outside() / "dir" / "Tanrokv1.hsc", start_file(), kPlayer, kPlayerGroup, 0644);
         make_link(l.windows(), "../outside/dir", kOther, kOtherGroup);
     },
     Outcome::Refused, nullptr, "data/Windows", false},
    {"windows_dangling_link",
     [](const Layout& l) { make_link(l.windows(), "../outside/missing", kPlayer, kPlayerGroup); }, Outcome::Refused,
     nullptr, "data/Windows", false},
    {"windows_hard_link_to_a_file_outside",
     [](const Layout& l) {
         make_file(l.outside() / "plain", text("a file, not a folder"), kPlayer, kPlayerGroup, 0644);
         fs::create_hard_link(l.outside() / "plain", l.windows());
     },
     Outcome::Refused, nullptr, "data/Windows", false},
    {"windows_fifo", [](const Layout& l) { make_fifo(l.windows(), kPlayer, kPlayerGroup); }, Outcome::Refused,
     nullptr, "data/Windows", false},
    {"windows_players_folder",
     [](const Layout& l) {
         make_folder(l.windows(), kPlayer, kPlayerGroup, 0755);
         players_scores(l);
     },
     Outcome::Written, kScores, "data/Windows", false},
    // A folder the player may not write: no copy can be made beside the file.
    {"windows_read_only_folder",
     [](const Layout& l) {
         make_folder(l.windows(), kPlayer, kPlayerGroup, 0755);
         players_scores(l);
         ::chmod(l.windows().c_str(), 0555);
     },
     Outcome::InPlace, kScores, "data/Windows", false},
    {"windows_read_only_file",
     [](const Layout& l) { make_file(l.windows(), text("not a folder"), kPlayer, kPlayerGroup, 0444); },
     Outcome::Refused, nullptr, "data/Windows", false},
    {"windows_anothers_file",
     [](const Layout& l) { make_file(l.windows(), text("not a folder"), kOther, kOtherGroup, 0644); },
     Outcome::Refused, nullptr, "data/Windows", false},
    {"windows_anothers_folder",
     [](const Layout& l) {
         make_folder(l.windows(), kOther, kOtherGroup, 0755);
         players_scores(l);
     },
     Outcome::InPlace, kScores, "data/Windows", false},

    // ---- The copy's name: whatever is there is never followed, opened or written.
    {"copy_players_file",
     [](const Layout& l) {
         shared_windows(l);
         players_scores(l);
         make_file(l.copy(), text("left by a killed save"), kPlayer, kPlayerGroup, 0600);
     },
     Outcome::Written, kScores, kCopy, true},
    {"copy_players_link",
     [](const Layout& l) {
         shared_windows(l);
         players_scores(l);
         victim(l);
         make_link(l.copy(), "../../outside/victim", kPlayer, kPlayerGroup);
     },
     Outcome::Written, kScores, kCopy, true},
    {"copy_chain_with_anothers_link",
     [](const Layout& l) {
         shared_windows(l);
         players_scores(l);
         victim(l);
         make_link(l.windows() / "hop", "../../outside/victim", kOther, kOtherGroup);
         make_link(l.copy(), "hop", kPlayer, kPlayerGroup);
     },
     Outcome::Written, kScores, kCopy, true},
    {"copy_anothers_link",
     [](const Layout& l) {
         shared_windows(l);
         players_scores(l);
         victim(l);
         make_link(l.copy(), "../../outside/victim", kOther, kOtherGroup);
     },
     Outcome::InPlace, kScores, kCopy, false},
    {"copy_dangling_link",
     [](const Layout& l) {
         shared_windows(l);
         players_scores(l);
         make_link(l.copy(), "../../outside/missing", kPlayer, kPlayerGroup);
     },
     Outcome::Written, kScores, kCopy, true},
    {"copy_hard_link_to_a_file_outside",
     [](const Layout& l) {
         shared_windows(l);
         players_scores(l);
         victim(l);
         fs::create_hard_link(l.outside() / "victim", l.copy());
     },
     Outcome::Written, kScores, kCopy, true},
    {"copy_fifo",
     [](const Layout& l) {
         shared_windows(l);
         players_scores(l);
         make_fifo(l.copy(), kPlayer, kPlayerGroup);
     },
     Outcome::Written, kScores, kCopy, true},
    {"copy_folder",
     [](const Layout& l) {
         shared_windows(l);
         players_scores(l);
         make_folder(l.copy(), kPlayer, kPlayerGroup, 0755);
         make_file(l.copy() / "inside", text("kept"), kPlayer, kPlayerGroup, 0644);
     },
     Outcome::InPlace, kScores, kCopy, false},
    {"copy_read_only_file",
     [](const Layout& l) {
         shared_windows(l);
         players_scores(l);
         make_file(l.copy(), text("read only"), kPlayer, kPlayerGroup, 0444);
     },
     Outcome::Written, kScores, kCopy, true},
    {"copy_anothers_file",
     [](const Layout& l) {
         shared_windows(l);
         players_scores(l);
         make_file(l.copy(), text("another user's"), kOther, kOtherGroup, 0644);
     },
     Outcome::InPlace, kScores, kCopy, false},

    // ---- The lock's name: only a regular file serves as the lock, and nothing
    // there ever stops a save.
    {"lock_players_file",
     [](const Layout& l) {
         shared_windows(l);
         players_scores(l);
         make_file(l.lock(), {}, kPlayer, kPlayerGroup, 0644);
     },
     Outcome::Written, kScores, kLock, false},
    {"lock_players_link",
     [](const Layout& l) {
         shared_windows(l);
         players_scores(l);
         victim(l);
         make_link(l.lock(), "../../outside/victim", kPlayer, kPlayerGroup);
     },
     Outcome::Written, kScores, kLock, false},
    {"lock_chain_with_anothers_link",
     [](const Layout& l) {
         shared_windows(l);
         players_scores(l);
         victim(l);
         make_link(l.windows() / "hop", "../../outside/victim", kOther, kOtherGroup);
         make_link(l.lock(), "hop", kPlayer, kPlayerGroup);
     },
     Outcome::Written, kScores, kLock, false},
    {"lock_anothers_link",
     [](const Layout& l) {
         shared_windows(l);
         players_scores(l);
         victim(l);
         make_link(l.lock(), "../../outside/victim", kOther, kOtherGroup);
     },
     Outcome::Written, kScores, kLock, false},
    {"lock_dangling_link",
     [](const Layout& l) {
         shared_windows(l);
         players_scores(l);
         make_link(l.lock(), "../../outside/missing", kPlayer, kPlayerGroup);
     },
     Outcome::Written, kScores, kLock, false},
    {"lock_hard_link_to_a_file_outside",
     [](const Layout& l) {
         shared_windows(l);
         players_scores(l);
         victim(l);
         fs::create_hard_link(l.outside() / "victim", l.lock());
     },
     Outcome::Written, kScores, kLock, false},
    {"lock_fifo",
     [](const Layout& l) {
         shared_windows(l);
         players_scores(l);
         make_fifo(l.lock(), kPlayer, kPlayerGroup);
     },
     Outcome::Written, kScores, kLock, false},
    {"lock_folder",
     [](const Layout& l) {
         shared_windows(l);
         players_scores(l);
         make_folder(l.lock(), kPlayer, kPlayerGroup, 0755);
     },
     Outcome::Written, kScores, kLock, false},
    {"lock_read_only_file",
     [](const Layout& l) {
         shared_windows(l);
         players_scores(l);
         make_file(l.lock(), {}, kPlayer, kPlayerGroup, 0444);
     },
     Outcome::Written, kScores, kLock, false},
    {"lock_anothers_file",
     [](const Layout& l) {
         shared_windows(l);
         players_scores(l);
         make_file(l.lock(), {}, kOther, kOtherGroup, 0644);
     },
     Outcome::Written, kScores, kLock, false},
};

// The level the program started with, from its first state line.
std::string level_at_start(const ProgramRun& run) {
    const std::size_t at = run.log.find("difficulty=");
    return at == std::string::npos ? "none" : run.log.substr(at + 11, 5);
}

// A lock file the run made where none was: it stays by design.
std::vector<std::string> new_locks(const std::vector<Node>& before, const std::vector<Node>& after) {
    std::vector<std::string> out;
    for (const Node& n : after) {
        const bool lock = fs::path(n.path).filename() == ".Tanrokv1.hsc.lock";
        const bool was_there = std::any_of(before.begin(), before.end(), [&](const Node& b) { return b.path == n.path; });
        if (lock && !was_there) out.push_back(n.path);
    }
    return out;
}

const Node* node_at(const std::vector<Node>& nodes, const std::string& path) {
    for (const Node& n : nodes) {
        if (n.path == path) return &n;
    }
    return nullptr;
}

class Entries : public ::testing::TestWithParam<Row> {};

TEST_P(Entries, EachKindOfEntryUnderEachNameHasItsOutcome) {
    if (!can_change_users()) GTEST_SKIP() << "giving entries to other users needs the superuser";
    const Row& row = GetParam();
    TempDir base_dir;
    TempDir scratch;
    const Layout l{base_dir.path()};
    ::chmod(l.base.c_str(), 0755);
    make_folder(l.data(), kPlayer, kPlayerGroup, 0755);
    make_folder(l.outside(), kPlayer, kPlayerGroup, 0755);
    row.make(l);

    const std::vector<Node> before = tree(l.base);
    const ProgramRun run = run_program(scratch.path(), {"--data-dir", l.data().string()}, kSteps);
    const std::vector<Node> after = tree(l.base);
    ASSERT_EQ(run.status, 0) << "the program must end normally, never hang or die\n" << run.log;
    const std::vector<std::string> locks = new_locks(before, after);

    if (row.outcome == Outcome::Refused) {
        EXPECT_EQ(without(after, locks), before) << "a refused entry, and everything else, stays as it was:"
                                                 << differences(before, without(after, locks));
        EXPECT_EQ(level_at_start(run), "40012") << "the game plays with the defaults\n" << run.log;
    } else {
        EXPECT_EQ(level_at_start(run), "40011") << "the file's own settings are loaded\n" << run.log;
        std::vector<std::string> changed = locks;
        changed.push_back(row.scores_at);
        if (row.stray_removed) changed.push_back(row.stray);
        EXPECT_EQ(without(after, changed), without(before, changed))
            << "only the file that gets the scores may change:"
            << differences(without(before, changed), without(after, changed));
        const Node* old_file = node_at(before, row.scores_at);
        const Node* new_file = node_at(after, row.scores_at);
        ASSERT_NE(old_file, nullptr);
        ASSERT_NE(new_file, nullptr) << row.scores_at << " is gone";
        const Bytes want = saved(start_file());
        EXPECT_EQ(new_file->content, std::string(want.begin(), want.end())) << "the settings are saved, the rest kept";
        EXPECT_EQ(new_file->mode, old_file->mode);
        EXPECT_EQ(new_file->uid, old_file->uid);
        EXPECT_EQ(new_file->gid, old_file->gid);
        if (row.outcome == Outcome::Written) {
            EXPECT_NE(new_file->inode, old_file->inode) << "written through a copy renamed over the file";
        } else {
            EXPECT_EQ(new_file->inode, old_file->inode) << "written in place";
        }
        if (row.stray_removed) {
            EXPECT_EQ(node_at(after, row.stray), nullptr) << "the player's own stray entry is removed";
        }
    }

    // Once the stray entry is gone, the next run saves as on a clean folder.
    std::error_code ignored;
    fs::remove_all(l.base / row.stray, ignored);
    struct stat st {};
    const bool file_left = ::lstat(l.scores().c_str(), &st) == 0 && S_ISREG(st.st_mode);
    const Bytes want = saved(file_left ? *read_state(l.scores()) : score_file(IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON));
    const ProgramRun again = run_program(scratch.path(), {"--data-dir", l.data().string()}, kSteps);
    ASSERT_EQ(again.status, 0) << again.log;
    EXPECT_EQ(read_state(l.scores()), FileState{want}) << "the save after the stray entry is gone";
    EXPECT_FALSE(fs::exists(fs::symlink_status(l.copy()))) << "no copy is left behind";
}

INSTANTIATE_TEST_SUITE_P(Rows, Entries, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tanrok::hardening
