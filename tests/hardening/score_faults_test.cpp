// The score file under failure: every open, read, write, seek and close of every
// score operation failing in turn, a disk that fills at every byte, the file removed or
// replaced between any two calls, a read-only folder, a real file-size limit and a
// second instance holding the file. The file on disk must always be either what
// it was or what the operation meant to write, never a mix, with no copy left over
// and nothing shown to the player.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>

#include "tests/hardening/support.h"

namespace tanrok::hardening {
namespace {

using platform::FileCall;
using platform::FileFaults;

struct Start {
    const char* name;
    FileState file;
};

// The states a score file is met in, each where a fault could do harm.
std::vector<Start> starts() {
    Bytes played = score_file(IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON,
                              {{41, u"Aki"}, {57, u"123456789"}, {9999, u"nobody"}, {120, u"\u6e80\u70b9"},
                               {300, u"Bo"}, {301, u"Cy"}});
    Bytes tail = played;
    for (uint8_t b : {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x03}) tail.push_back(b);
    Bytes unterminated = score_file(IDM_OPTION_EASY, IDM_OPTION_BGM_OFF, {{5, u"abcdefghij"}, {6, u"klmnopqrst"}});
    Bytes bad = score_file(IDM_OPTION_BGM_ON, IDM_OPTION_NORMAL);
    return {
        {"no file", std::nullopt},
        {"new file", score_file(IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON)},
        {"played", played},
        {"longer than 154 bytes", tail},
        {"names without terminator", unterminated},
        {"bad settings", bad},
        {"146 bytes", Bytes(played.begin(), played.begin() + 146)},
        {"37 bytes", Bytes(played.begin(), played.begin() + 37)},
        {"empty", Bytes{}},
    };
}

// Counts the file calls of one operation by kind, and in all.
struct CallCount {
    std::array<int, 5> by_kind{};
    int total = 0;
};
CallCount g_count;
void count_call(FileCall call, int) {
    ++g_count.by_kind[static_cast<int>(call)];
    ++g_count.total;
}

CallCount count_calls(const DataFolder& data, Op op, const FileState& start) {
    data.put(start);
    g_count = {};
    FileFaults faults;
    faults.before_call = count_call;
    platform::set_file_faults(faults);
    run_op(op);
    platform::clear_file_faults();
    return g_count;
}

// The checks every faulted run ends with: the file is one of the allowed whole
// states, no copy is left behind, nothing was shown, the settings are valid, and
// the next start reads back what the file holds.
void expect_whole(const DataFolder& data, Op op, const std::vector<FileState>& allowed, const BoxCounter& boxes,
                  const std::string& what) {
    SCOPED_TRACE(what);
    const FileState now = data.state();
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), now), allowed.end()) << "file is " << describe(now);
    EXPECT_EQ(strays(data.folder()), std::vector<std::string>{});
    EXPECT_EQ(boxes.boxes, 0);
    if (op == Op::Load) {
        EXPECT_TRUE(settings_valid()) << g_difficultySetting << " " << g_bgmSetting;
    }
    // The next run starts normally from whatever is there.
    run_op(Op::Load);
    EXPECT_TRUE(settings_valid());
    if (now && now->size() >= 154) {
        const int32_t level = static_cast<int32_t>((*now)[146] | (*now)[147] << 8 | (*now)[148] << 16 |
                                                   static_cast<uint32_t>((*now)[149]) << 24);
        EXPECT_EQ(g_difficultySetting, level == IDM_OPTION_EASY ? IDM_OPTION_EASY : IDM_OPTION_NORMAL);
    }
}

class ScoreFaults : public ::testing::TestWithParam<Op> {};

struct Failing {
    Op op;
    FileCall call;
};

std::string failing_name(const Failing& f) {
    static constexpr const char* kCalls[] = {"Open", "Read", "Write", "Close", "Seek"};
    return std::string(f.op == Op::Load ? "Load" : "Save") + kCalls[static_cast<int>(f.call)];
}

class EveryCallFailing : public ::testing::TestWithParam<Failing> {};

TEST_P(EveryCallFailing, LeavesTheOldFileOrTheNewOne) {
    const Op op = GetParam().op;
    const FileCall call = GetParam().call;
    const int kind = static_cast<int>(call);
    for (const Start& start : starts()) {
        DataFolder data;
        BoxCounter boxes;
        const FileState intended = data.intended(op, start.file);
        const CallCount calls = count_calls(data, op, start.file);
        if (op == Op::Save && start.file) {
            // A save of an existing file opens it once, reads, goes back to the
            // start and writes: every kind is there to fail.
            ASSERT_EQ(calls.by_kind[static_cast<int>(FileCall::Open)], 1) << start.name;
            ASSERT_EQ(calls.by_kind[static_cast<int>(FileCall::Seek)], 1) << start.name;
            ASSERT_GT(calls.by_kind[static_cast<int>(FileCall::Write)], 0) << start.name;
        }
        // One past the last call as well: a fault that never fires changes nothing.
        for (int n = 1; n <= calls.by_kind[static_cast<std::size_t>(kind)] + 1; ++n) {
            data.put(start.file);
            FileFaults faults;
            (call == FileCall::Open    ? faults.fail_open
             : call == FileCall::Read  ? faults.fail_read
             : call == FileCall::Write ? faults.fail_write
             : call == FileCall::Seek  ? faults.fail_seek
                                       : faults.fail_close) = n;
            platform::set_file_faults(faults);
            run_op(op);
            platform::clear_file_faults();
            expect_whole(data, op, {start.file, intended}, boxes,
                         std::string(op_name(op)) + ", " + start.name + ", call " + std::to_string(n) + " of kind " +
                             std::to_string(kind) + " fails");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, EveryCallFailing,
    ::testing::Values(Failing{Op::Load, FileCall::Open}, Failing{Op::Load, FileCall::Read},
                      Failing{Op::Load, FileCall::Write}, Failing{Op::Load, FileCall::Close},
                      Failing{Op::Save, FileCall::Open}, Failing{Op::Save, FileCall::Read},
                      Failing{Op::Save, FileCall::Write}, Failing{Op::Save, FileCall::Close},
                      Failing{Op::Save, FileCall::Seek}),
    [](const auto& info) { return failing_name(info.param); });

TEST_P(ScoreFaults, DiskFillingAtEveryByteLeavesTheOldFileOrTheNewOne) {
    const Op op = GetParam();
    for (const Start& start : starts()) {
        DataFolder data;
        BoxCounter boxes;
        const FileState intended = data.intended(op, start.file);
        const std::size_t needed = std::max<std::size_t>(intended ? intended->size() : 0, 154) + 2;
        for (std::size_t space = 0; space <= needed; ++space) {
            data.put(start.file);
            FileFaults faults;
            faults.disk_space = static_cast<int64_t>(space);
            platform::set_file_faults(faults);
            run_op(op);
            platform::clear_file_faults();
            const std::string what =
                std::string(op_name(op)) + ", " + start.name + ", " + std::to_string(space) + " bytes free";
            if (intended && space < intended->size()) {
                EXPECT_EQ(data.state(), start.file) << what << ": the new file cannot have fitted";
            }
            expect_whole(data, op, {start.file, intended}, boxes, what);
        }
    }
}

// Removes or replaces the file just before the Nth file call of the operation.
struct Meddling {
    int at = 0;
    int seen = 0;
    FileState replacement;
    fs::path file;
};
Meddling g_meddling;
void meddle(FileCall, int) {
    if (++g_meddling.seen == g_meddling.at) put_state(g_meddling.file, g_meddling.replacement);
}

TEST_P(ScoreFaults, FileRemovedOrReplacedBetweenAnyTwoCallsLeavesAWholeFile) {
    const Op op = GetParam();
    const Bytes other = score_file(IDM_OPTION_EASY, IDM_OPTION_BGM_ON, {{11, u"Other"}, {12, u"Instance"}});
    for (const Start& start : starts()) {
        for (const FileState& replacement : {FileState{}, FileState{other}}) {
            DataFolder data;
            BoxCounter boxes;
            // Whatever the operation read before or after the change, what it leaves
            // must be one of these whole files. A save reads and writes through one
            // handle, so it writes back what it read from one file, never the
            // entries of one over the tail of another.
            const std::vector<FileState> allowed = {start.file, data.intended(op, start.file), replacement,
                                                    data.intended(op, replacement)};
            const CallCount calls = count_calls(data, op, start.file);
            for (int at = 1; at <= calls.total; ++at) {
                data.put(start.file);
                g_meddling = {at, 0, replacement, data.file()};
                FileFaults faults;
                faults.before_call = meddle;
                platform::set_file_faults(faults);
                run_op(op);
                platform::clear_file_faults();
                expect_whole(data, op, allowed, boxes,
                             std::string(op_name(op)) + ", " + start.name + (replacement ? ", replaced" : ", removed") +
                                 " before call " + std::to_string(at));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, ScoreFaults, ::testing::Values(Op::Load, Op::Save),
                         [](const auto& info) { return std::string(info.param == Op::Load ? "Load" : "Save"); });

// Runs body in a child process and returns its exit status (-signal when killed).
int in_child(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return -1;
    }
    if (pid == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST(ScoreFileHeld, ASecondInstanceHoldingTheFileNeitherWipesNorWritesIt) {
    for (const Start& start : starts()) {
        if (!start.file) continue;
        DataFolder data;
        BoxCounter boxes;
        data.put(start.file);
        int ready[2], release[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(release), 0);
        const pid_t holder = ::fork();
        ASSERT_GE(holder, 0) << "fork: " << std::strerror(errno);
        if (holder == 0) {
            // The other instance: the same device call the score operations make.
            HANDLE h = CreateFileW(SCORE_FILE_PATH, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
            const char ok = h != INVALID_HANDLE_VALUE ? 'y' : 'n';
            (void)!::write(ready[1], &ok, 1);
            char go;
            (void)!::read(release[0], &go, 1);
            CloseHandle(h);
            ::_exit(0);
        }
        // Only the holder writes here, so a holder that died shows as the end of the pipe.
        ::close(ready[1]);
        char ok = 0;
        ASSERT_EQ(::read(ready[0], &ok, 1), 1);
        ASSERT_EQ(ok, 'y') << start.name << ": the other instance could not open the file";

        run_op(Op::Load);
        EXPECT_EQ(g_difficultySetting, IDM_OPTION_NORMAL) << start.name;
        EXPECT_EQ(g_bgmSetting, IDM_OPTION_BGM_ON) << start.name;
        EXPECT_EQ(data.state(), start.file) << start.name << ": the load touched a file it could not open";
        run_op(Op::Save);
        EXPECT_EQ(data.state(), start.file) << start.name << ": the save wrote a file held by another instance";
        EXPECT_EQ(boxes.boxes, 0);

        (void)!::write(release[1], "x", 1);
        int status = 0;
        ::waitpid(holder, &status, 0);
        for (int fd : {ready[0], release[0], release[1]}) ::close(fd);
        EXPECT_EQ(strays(data.folder()), std::vector<std::string>{}) << start.name;
        // Released, the file is the program's again.
        run_op(Op::Save);
        EXPECT_EQ(data.state(), data.intended(Op::Save, start.file)) << start.name;
    }
}

// A folder the player may not write holds no copy beside the file: a file the
// player may write is then written in place, from offset 0, with the same bytes a
// copy would have got; a read-only file is refused, so the game plays with the
// defaults and nothing is written. Run as an unprivileged player, so that the
// modes mean what they say.
TEST(ScoreFileReadOnly, AReadOnlyFolderWritesAWritableFileInPlaceAndRefusesAReadOnlyOne) {
    if (!can_change_users()) GTEST_SKIP() << "becoming the player needs the superuser";
    for (const Start& start : starts()) {
        for (const mode_t mode : {mode_t{0644}, mode_t{0444}}) {
            const std::string what = std::string(start.name) + (mode == 0644 ? ", writable file" : ", read-only file");
            DataFolder data;
            const FileState intended = data.intended(Op::Save, start.file);
            data.put(start.file);
            ::chmod(data.root().c_str(), 0755);
            give(data.folder(), kPlayer, kPlayerGroup);
            if (start.file) {
                give(data.file(), kPlayer, kPlayerGroup);
                ::chmod(data.file().c_str(), mode);
            }
            ::chmod(data.folder().c_str(), 0555);
            struct stat before {};
            ::stat(data.file().c_str(), &before);
            const bool writable = start.file && mode == 0644;
            const int status = in_child([&] {
                become(kPlayer, kPlayerGroup);
                BoxCounter boxes;
                run_op(Op::Load);
                if (!settings_valid()) return 1;
                // A writable file gives its settings; a refused one the defaults.
                const bool easy = start.file && start.file->size() >= 154 && (*start.file)[146] == 0x4B;
                if ((g_difficultySetting == IDM_OPTION_EASY) != (writable && easy)) return 2;
                run_op(Op::Save);
                return boxes.boxes == 0 ? 0 : 3;
            });
            EXPECT_EQ(status, 0) << what;
            ::chmod(data.folder().c_str(), 0755);
            EXPECT_EQ(data.state(), writable ? intended : start.file) << what;
            EXPECT_EQ(strays(data.folder()), std::vector<std::string>{}) << what;
            struct stat after {};
            ::stat(data.file().c_str(), &after);
            EXPECT_EQ(after.st_ino, before.st_ino) << what << ": the same file, written where it is";
        }
    }
}

TEST(ScoreFileReadOnly, AFolderThatCannotBeMadeGivesTheDefaults) {
    TempDir dir;
    const fs::path blocker = dir.path() / "plain-file";
    put_state(blocker, Bytes{1, 2, 3});
    platform::set_data_dir(blocker / "data");  // a folder below a file: never made
    BoxCounter boxes;
    run_op(Op::Load);
    EXPECT_EQ(g_difficultySetting, IDM_OPTION_NORMAL);
    EXPECT_EQ(g_bgmSetting, IDM_OPTION_BGM_ON);
    run_op(Op::Save);
    EXPECT_EQ(boxes.boxes, 0);
    EXPECT_EQ(read_state(blocker), (FileState{Bytes{1, 2, 3}}));
}

TEST(ScoreFileSizeLimit, AFileSizeLimitOfTheKernelLeavesTheOldFile) {
    // The kernel refuses writes past RLIMIT_FSIZE with EFBIG: a real short write,
    // not one the file layer simulates. The signal the kernel sends with it is left
    // at its default, which ends a process: the file layer must ignore it itself.
    for (const Start& start : starts()) {
        for (rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{2}, rlim_t{25}, rlim_t{146}, rlim_t{153}}) {
            DataFolder data;
            data.put(start.file);
            const int status = in_child([&] {
                ::signal(SIGXFSZ, SIG_DFL);
                rlimit r{limit, limit};
                if (::setrlimit(RLIMIT_FSIZE, &r) != 0) return 98;
                BoxCounter boxes;
                run_op(Op::Load);
                if (!settings_valid()) return 1;
                run_op(Op::Save);
                return boxes.boxes == 0 ? 0 : 3;
            });
            const std::string what = std::string(start.name) + ", limit " + std::to_string(limit);
            EXPECT_EQ(status, 0) << what;
            EXPECT_EQ(data.state(), start.file) << what << ": no whole file fits, so the old one must stay";
            EXPECT_EQ(strays(data.folder()), std::vector<std::string>{}) << what;
        }
    }
}

}  // namespace
}  // namespace tanrok::hardening
