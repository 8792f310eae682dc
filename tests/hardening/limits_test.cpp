// The real program under the limits of its host: a file-size limit (with the
// signal that comes with it left as the program sets it), a score file of 1 GiB
// that is nearly all hole, both together, and a folder that forces writes in place.
// The program always ends normally, the file is whole (as it was, or saved), and
// the disk space it takes never grows. And without $HOME the data folder is never
// the current one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/hardening/support.h"

namespace tanrok::hardening {
namespace {

constexpr off_t kHuge = off_t{1} << 30;
const char kSteps[] = "command 40011\ncommand 40014\nclose\n";

Bytes start_file() { return score_file(IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON, {{41, u"Aki"}, {57, u"Bo"}}); }
Bytes saved_file() {
    Bytes b = start_file();
    put32(b, 146, static_cast<uint32_t>(IDM_OPTION_EASY));
    put32(b, 150, static_cast<uint32_t>(IDM_OPTION_BGM_OFF));
    return b;
}

// What of a file can be compared without reading a gigabyte: its size, the disk
// space it takes, and its first bytes (the score file and some hole behind it).
struct Shape {
    off_t size = 0;
    blkcnt_t blocks = 0;
    Bytes head;
};

Shape shape_of(const fs::path& file) {
    Shape s;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return s;
    s.size = st.st_size;
    s.blocks = st.st_blocks;
    s.head.resize(4096);
    const ssize_t n = ::pread(fd, s.head.data(), s.head.size(), 0);
    s.head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    ::close(fd);
    return s;
}

Bytes head_of(const Bytes& file, off_t size) {
    Bytes head = file;
    head.resize(static_cast<std::size_t>(std::min<off_t>(size, 4096)), 0);
    return head;
}

struct LimitCase {
    const char* name;
    std::optional<rlim_t> limit;  // RLIMIT_FSIZE of the program
    bool sparse;                  // the file is 1 GiB: the score bytes, then a hole
    bool read_only_folder;        // no copy can be made: writes go in place
    bool saves;                   // the save gets through
};
void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

const LimitCase kLimits[] = {
    {"limit_0", rlim_t{0}, false, false, false},
    {"limit_100_below_the_file", rlim_t{100}, false, false, false},
    {"limit_0_in_place", rlim_t{0}, false, true, false},
    {"sparse", std::nullopt, true, false, true},
    {"sparse_in_place", std::nullopt, true, true, true},
    {"sparse_limit_0", rlim_t{0}, true, false, false},
    {"sparse_limit_one_block", rlim_t{4096}, true, false, false},
    {"sparse_limit_0_in_place", rlim_t{0}, true, true, false},
};

class Limits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(Limits, TheProgramEndsNormallyAndTheFileIsWholeAndNeverTakesMoreSpace) {
    if (!can_change_users()) GTEST_SKIP() << "becoming the player needs the superuser";
    const LimitCase& c = GetParam();
    TempDir base;
    TempDir scratch;
    ::chmod(base.path().c_str(), 0755);
    const fs::path windows = base.path() / "Windows";
    const fs::path file = windows / "Tanrokv1.hsc";
    fs::create_directory(windows);
    put_state(file, start_file());
    if (c.sparse) fs::resize_file(file, static_cast<std::uintmax_t>(kHuge));
    for (const fs::path& p : {base.path(), windows, file}) give(p, kPlayer, kPlayerGroup);
    if (c.read_only_folder) ::chmod(windows.c_str(), 0555);
    const Shape before = shape_of(file);
    ASSERT_EQ(before.size, c.sparse ? kHuge : off_t{154});
    if (c.sparse) {
        ASSERT_LT(before.blocks, 1024) << "the file system keeps no holes";
    }

    ProgramStart start;
    start.file_size_limit = c.limit;
    const ProgramRun run = run_program(scratch.path(), {"--data-dir", base.path().string()}, kSteps, start);
    EXPECT_EQ(run.status, 0) << "a size limit makes a save fail, never the program\n" << run.log;

    const Shape after = shape_of(file);
    EXPECT_EQ(after.size, before.size);
    EXPECT_EQ(after.head, head_of(c.saves ? saved_file() : start_file(), before.size))
        << (c.saves ? "the settings saved, the rest kept" : "the file as it was");
    EXPECT_LE(after.blocks, before.blocks) << "holes stay holes";
    ::chmod(windows.c_str(), 0755);
    EXPECT_EQ(strays(windows), std::vector<std::string>{}) << "no copy is left behind";
}

INSTANTIATE_TEST_SUITE_P(Cases, Limits, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return std::string(info.param.name); });

// Without $HOME, and without a data folder of its own, the program takes the home
// folder from the password database. The player here has no entry there: the
// game plays with the defaults and writes nothing, least of all into the current
// folder.
TEST(NoHome, TheCurrentFolderIsNeverTheDataFolder) {
    if (!can_change_users()) GTEST_SKIP() << "becoming the player needs the superuser";
    TempDir here;
    TempDir scratch;
    ::chmod(here.path().c_str(), 0755);
    give(here.path(), kPlayer, kPlayerGroup);
    ProgramStart start;
    start.folder = here.path();
    start.unset = {"HOME", "TANROK_DATA_DIR", "XDG_DATA_HOME"};
    const ProgramRun run = run_program(scratch.path(), {}, "state\ncommand 40011\nclose\n", start);
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.log.find("difficulty=40012"), std::string::npos) << run.log;
    EXPECT_TRUE(fs::is_empty(here.path())) << "the program wrote into the current folder";
}

}  // namespace
}  // namespace tanrok::hardening
