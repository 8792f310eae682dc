// The record check under file failures: a read refused at any field of either of
// its reading passes, and an open, seek, write or close failing, while a better time
// is recorded through the real name dialog on the headless host. The file stays
// whole: the old one, or the one the record meant to write.
#include <gtest/gtest.h>

#include "globals/globals.h"
#include "platform/core/testing.h"
#include "platform/host/headless/headless_host.h"
#include "res/embedded_resources.h"
#include "scores/high_scores.h"
#include "tests/hardening/support.h"

namespace tanrok::hardening {
namespace {

using platform::FileCall;
using platform::FileFaults;
using tanrok::host::headless::HeadlessHost;

// The program's pieces a record needs: the module, a Game with a cleared time, and
// a host whose idle handler answers every box and dialog with OK.
class RecordFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::reset_platform();
        host_.set_idle_handler([](HeadlessHost& host, uint64_t deadline) {
            if (platform::open_boxes() == 0 || !platform::answer_box("ok")) {
                host.advance_to(std::min<uint64_t>(host.now_ms() + 10, deadline));
            }
        });
        platform::attach_host(&host_);
        platform::set_module_resources(tanrok::embedded_resources());
        g_instance = platform::module_instance();
        g_difficultySetting = IDM_OPTION_EASY;
        g_bgmSetting = IDM_OPTION_BGM_OFF;
        g_game = new Game(g_instance, nullptr, nullptr);
        g_game->elapsedSeconds = 20;
    }
    void TearDown() override {
        delete g_game;
        g_game = nullptr;
        platform::reset_platform();
    }
    HeadlessHost host_{tanrok::host::Size{800, 600}};
};

TEST_F(RecordFixture, EveryFileCallFailingInTurnLeavesTheOldFileOrTheRecordedOne) {
    const Bytes start = score_file(IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON, {{41, u"Aki"}, {57, u"Bo"}, {90, u"Cy"}});
    DataFolder data;
    data.put(start);
    int calls[5] = {};
    {
        BoxCounter boxes;
        RecordHighScore(nullptr);
        ASSERT_EQ(boxes.boxes, 2) << "the name dialog and the table";
    }
    const FileState recorded = data.state();
    ASSERT_NE(recorded, FileState{start}) << "a time of 20 s enters the easy table";
    // The calls one record makes, by kind.
    static int* counting = nullptr;
    counting = calls;
    data.put(start);
    FileFaults count;
    count.before_call = [](FileCall call, int) { ++counting[static_cast<int>(call)]; };
    platform::set_file_faults(count);
    RecordHighScore(nullptr);
    platform::clear_file_faults();
    // Both passes read the whole file, field by field: the header, six entries of
    // two fields and the two settings words.
    constexpr int kReadsOfAPass = 1 + 2 * 6 + 2;
    ASSERT_EQ(calls[static_cast<int>(FileCall::Read)], 2 * kReadsOfAPass);
    ASSERT_EQ(calls[static_cast<int>(FileCall::Seek)], 1);

    for (int kind = 0; kind < 5; ++kind) {
        for (int n = 1; n <= calls[kind]; ++n) {
            data.put(start);
            FileFaults faults;
            (kind == 0   ? faults.fail_open
             : kind == 1 ? faults.fail_read
             : kind == 2 ? faults.fail_write
             : kind == 3 ? faults.fail_close
                         : faults.fail_seek) = n;
            platform::set_file_faults(faults);
            BoxCounter boxes;
            RecordHighScore(nullptr);
            platform::clear_file_faults();
            const FileState now = data.state();
            const std::string what = "call " + std::to_string(n) + " of kind " + std::to_string(kind) + " fails";
            EXPECT_TRUE(now == FileState{start} || now == recorded) << what << ": file is " << describe(now);
            EXPECT_EQ(strays(data.folder()), std::vector<std::string>{}) << what;
            if (kind == 1 && n <= kReadsOfAPass) {
                // A refused read before the dialog: the entries in memory are not the
                // file's, so the record does nothing at all, as with a file it cannot open.
                EXPECT_EQ(now, FileState{start}) << what;
                EXPECT_EQ(boxes.boxes, 0) << what;
            } else if (kind == 1 || kind == 4) {
                // A refused read or seek after it: nothing is written, as when the file
                // cannot be opened again, and the table is still shown.
                EXPECT_EQ(now, FileState{start}) << what;
                EXPECT_EQ(boxes.boxes, 2) << what;
            }
        }
    }
}

}  // namespace
}  // namespace tanrok::hardening
