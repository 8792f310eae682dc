// The process killed in the middle of writing the score file: a child is killed at
// every file call of a save and of the first start's creation, and again at many
// random moments while it saves over and over. Whatever moment the kill hits, the
// file is a whole one (the old or a new), and the next start and save work.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include "tests/hardening/support.h"

namespace tanrok::hardening {
namespace {

using platform::FileCall;
using platform::FileFaults;

int g_kill_at = 0;
int g_calls = 0;
void kill_at_call(FileCall, int) {
    if (++g_calls == g_kill_at) ::raise(SIGKILL);
}

struct KillCase {
    const char* name;
    Op op;
    FileState start;
};

TEST(ScoreFileKilled, KilledBeforeEveryFileCallLeavesAWholeFile) {
    const Bytes played = score_file(IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON, {{41, u"Aki"}, {57, u"Bo"}});
    Bytes tail = played;
    tail.insert(tail.end(), {9, 8, 7, 6});
    const KillCase cases[] = {
        {"save of a played file", Op::Save, played},
        {"save of a longer file", Op::Save, tail},
        {"save of a short file", Op::Save, Bytes(played.begin(), played.begin() + 100)},
        {"first start creating the file", Op::Load, std::nullopt},
    };
    for (const KillCase& c : cases) {
        DataFolder data;
        const FileState intended = data.intended(c.op, c.start);
        bool killed_somewhere = false;
        for (int at = 1;; ++at) {
            data.put(c.start);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0) << "fork: " << std::strerror(errno);
            if (child == 0) {
                g_kill_at = at;
                g_calls = 0;
                FileFaults faults;
                faults.before_call = kill_at_call;
                platform::set_file_faults(faults);
                run_op(c.op);
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            const std::string what = std::string(c.name) + ", killed before call " + std::to_string(at);
            const FileState now = data.state();
            EXPECT_TRUE(now == c.start || now == intended) << what << ": file is " << describe(now);
            if (!killed) {
                // Past the last call: the operation ran to its end.
                EXPECT_TRUE(WIFEXITED(status)) << what;
                EXPECT_EQ(now, intended) << what;
                break;
            }
            killed_somewhere = true;
            // The next start after the kill reads the file, and a save still works
            // over whatever copy the killed process left.
            run_op(Op::Load);
            EXPECT_TRUE(settings_valid()) << what;
            data.put(c.start);
            run_op(c.op);
            EXPECT_EQ(data.state(), intended) << what << ": the operation after a kill";
            EXPECT_EQ(strays(data.folder()), std::vector<std::string>{}) << what;
        }
        EXPECT_TRUE(killed_somewhere) << c.name;
    }
}

TEST(ScoreFileKilled, KilledAtRandomMomentsOfRepeatedSavesLeavesAWholeFile) {
    // The child saves two different settings in turn as fast as it can; the
    // parent kills it after a random delay, so kills fall at moments no call
    // boundary marks (inside a write, between the sync and the rename). The figure
    // printed says how many runs left a new file rather than the old one.
    const Bytes start = score_file(IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON, {{41, u"Aki"}, {57, u"Bo"}, {3, u"Cy"}});
    DataFolder data;
    FileState saved[2];
    {
        DataFolder other;
        other.put(start);
        g_difficultySetting = IDM_OPTION_EASY;
        g_bgmSetting = IDM_OPTION_BGM_OFF;
        SaveScoreFile();
        saved[0] = other.state();
        g_difficultySetting = IDM_OPTION_NORMAL;
        g_bgmSetting = IDM_OPTION_BGM_OFF;
        SaveScoreFile();
        saved[1] = other.state();
    }
    platform::set_data_dir(data.root());
    ASSERT_NE(saved[0], saved[1]);

    std::mt19937 random(20261218);
    int changed = 0;
    constexpr int kRuns = 150;
    for (int run = 0; run < kRuns; ++run) {
        data.put(start);
        int saves[2];
        ASSERT_EQ(::pipe(saves), 0);
        // A fork refused (a loaded machine's process limit) ends the test here: the
        // kill below would take the pid -1 for every process it may signal.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << "fork: " << std::strerror(errno);
        if (child == 0) {
            ::close(saves[0]);
            for (int i = 0;; ++i) {
                g_difficultySetting = i % 2 == 0 ? IDM_OPTION_EASY : IDM_OPTION_NORMAL;
                g_bgmSetting = IDM_OPTION_BGM_OFF;
                SaveScoreFile();
                (void)!::write(saves[1], "s", 1);  // one whole save done
            }
        }
        ::close(saves[1]);
        // Half the runs kill from the start, inside the first save or before it;
        // the others once a save has ended, inside the ones that follow. A third
        // of all delays are in the first tens of microseconds.
        const bool after_a_save = run % 2 == 1;
        if (after_a_save) {
            char s;
            ASSERT_EQ(::read(saves[0], &s, 1), 1);
        }
        const long delay_us = run % 3 == 0 ? std::uniform_int_distribution<long>(0, 60)(random)
                                           : std::uniform_int_distribution<long>(0, 4000)(random);
        timespec pause{0, delay_us * 1000};
        ::nanosleep(&pause, nullptr);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(saves[0]);
        const FileState now = data.state();
        EXPECT_TRUE(now == FileState{start} || now == saved[0] || now == saved[1])
            << "run " << run << " after " << delay_us << " us: file is " << describe(now);
        if (after_a_save) {
            EXPECT_NE(now, FileState{start}) << "run " << run << ": a whole save had ended before the kill";
        }
        if (now != FileState{start}) ++changed;
        run_op(Op::Load);
        EXPECT_TRUE(settings_valid());
    }
    std::printf("[ figures ] %d of %d kills left a newly saved file, the others the old one\n", changed, kRuns);
    data.put(start);
    run_op(Op::Save);
    EXPECT_EQ(data.state(), saved[0]);
    EXPECT_EQ(strays(data.folder()), std::vector<std::string>{});
}

}  // namespace
}  // namespace tanrok::hardening
