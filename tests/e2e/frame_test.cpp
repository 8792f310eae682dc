// The composed screen after real paints, with a fixed random source: every tile's
// face where its cell lies, the counters, the background from the client corner,
// and the playfield centred on screens of 800 x 600 and 1024 x 768.
#include "tests/support/program.h"

#include "platform/core/testing.h"

namespace tanrok::e2e {
using namespace support;
namespace {

// Runs the program from scripts and checks, pixel by pixel, that the composed screen agrees with
// the tile and panel bitmaps and with the state of the running game. The checks are script steps
// installed in extra_, because the game and windows they read belong to the run; they leave lines
// in the log, which the tests compare once run has returned.
constexpr uint32_t kTeal = 0x008080;

// Compares the screen with the sheets: the face of every tile and the digits of
// both counters. Logs "frame ok TILES" or the first difference.
host::headless::StepOutcome check_frame(const host::headless::ScriptStep& step, host::headless::ScriptLog& log,
                                        std::string&) {
    if (step.verb != "check-frame") {
        return host::headless::StepOutcome::Unknown;
    }
    platform::present_if_changed();
    const platform::Surface& screen = platform::screen_image();
    const platform::Surface* tiles = platform::bitmap_surface(g_tileBitmap);
    const platform::Surface* panel = platform::bitmap_surface(g_panelBitmap);
    // The playfield's origin is in client coordinates, the screen image counts from the screen's
    // corner; the positions below need the converted point.
    const POINT origin = platform::client_to_screen(g_mainWindow, POINT{g_playOrigin.left, g_playOrigin.top});
    const auto same = [&](int x, int y, int w, int h, const platform::Surface* sheet, int sx, int sy) {
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                if (screen.row(y + j)[x + i] != sheet->row(sy + j)[sx + i]) {
                    return false;
                }
            }
        }
        return true;
    };
    int count = 0;
    for (int c = 1; c <= 18; ++c) {
        for (int r = 1; r <= 8; ++r) {
            const int32_t code = g_game->board[CellIndex(c, r)];
            if (code == EMPTY_CELL) {
                continue;
            }
            // The sheet holds nine tiles to a row, 40 x 50 apart: code 11 lies at x = 11 % 9 * 40
            // = 80, y = 11 / 9 * 50 = 50. Only the 34 x 44 face is compared, since a tile's side
            // reaches into cells where other tiles may be drawn.
            if (!same(origin.x + 46 + 34 * c, origin.y + 46 + 44 * r, 34, 44, tiles, code % 9 * 40, code / 9 * 50)) {
                // A difference still ends the step as Done, so the script runs on to its close;
                // the test then fails on the missing "frame ok" line.
                log.line("frame differs at cell " + std::to_string(c) + "," + std::to_string(r));
                return host::headless::StepOutcome::Done;
            }
            ++count;
        }
    }
    const int n = g_game->tilesLeft;
    const int s = g_game->elapsedSeconds;
    // With 134 tiles and 75 seconds this is 1, 3, 4 and 0, 0, 7, 5. The leading digits are not
    // reduced, so tiles must stay below 1000 and seconds below 10000.
    const int digits[7] = {n / 100, n / 10 % 10, n % 10, s / 1000, s / 100 % 10, s / 10 % 10, s % 10};
    for (int i = 0; i < 7; ++i) {
        const int x = origin.x + (i < 3 ? 250 + 36 * i : 530 + 36 * (i - 3));
        // Digits on the panel sheet are 38 pixels apart and begin one pixel in, so a 3 starts at x
        // = 115.
        if (!same(x, origin.y + 460, 36, 39, panel, 38 * digits[i] + 1, 1)) {
            log.line("frame differs at digit " + std::to_string(i));
            return host::headless::StepOutcome::Done;
        }
    }
    log.line("frame ok " + std::to_string(count));
    return host::headless::StepOutcome::Done;
}

class Frame : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        extra_ = [](const host::headless::ScriptStep& step, host::headless::ScriptLog& log, std::string& error) {
            if (step.verb == "bar-height") {
                log.line("bar " + std::to_string(CommandBar_Height(g_commandBar)));
                return host::headless::StepOutcome::Done;
            }
            if (step.verb == "pixel") {
                int x = 0;
                int y = 0;
                if (std::sscanf(std::string(step.rest).c_str(), "%d %d", &x, &y) != 2) {
                    error = "pixel X Y";
                    return host::headless::StepOutcome::Failed;
                }
                platform::present_if_changed();
                log.line("pixel " + std::to_string(platform::screen_image().row(y)[x]));
                return host::headless::StepOutcome::Done;
            }
            return check_frame(step, log, error);
        };
    }
};

// The expected origin is half of what the screen has beyond 800 x 600: (1024 - 800) / 2 = 112 and
// (768 - 600) / 2 = 84.
struct ScreenCase {
    const char* label;
    int width;
    int height;
    int originX;
    int originDown;  // below the bar
};

class Layout : public Frame, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(Layout, PlayfieldCentredAndEveryTileWhereItsCellIs) {
    const ScreenCase& c = GetParam();
    RunOptions options;
    options.random = "list:7,1,3,12,9,4";
    options.screen = {c.width, c.height};
    const RunResult r = run("bar-height\nstate\ncheck-frame\nwait 5000\ncheck-frame\n"
                            "solve\npair\npair\npair\npair\npair\ncheck-frame\n"
                            // Background under the bar's right end cannot be seen; left of the playfield it can.
                            "pixel 2 " + std::to_string(c.height - 3) + "\nclose\n",
                            options);
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::vector<std::string> bar = r.starting("bar ");
    ASSERT_EQ(bar.size(), 1u);
    const int height = std::stoi(bar[0].substr(4));
    EXPECT_GT(height, 0);
    const std::vector<std::string> states = r.starting("state ");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_TRUE(states[0].ends_with(" origin=" + std::to_string(c.originX) + "," + std::to_string(height + c.originDown)))
        << states[0];
    const std::vector<std::string> frames = r.starting("frame ");
    ASSERT_EQ(frames.size(), 3u);
    // All 18 x 8 = 144 cells are filled at the start; five pairs take ten tiles away, which leaves
    // 134.
    EXPECT_EQ(frames[0], "frame ok 144");
    EXPECT_EQ(frames[1], "frame ok 144");
    EXPECT_EQ(frames[2], "frame ok 134");
    // The step logs the pixel in decimal, so 0x008080 appears as 32896.
    EXPECT_EQ(r.count("pixel " + std::to_string(kTeal)), 1);
}

INSTANTIATE_TEST_SUITE_P(Frame, Layout,
                         ::testing::Values(ScreenCase{"svga", 800, 600, 0, 0}, ScreenCase{"xga", 1024, 768, 112, 84}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.label; });

// "frame ok 0" needs both an empty board and seven matching digits. The settings are loaded at
// start, so the score file that selects the easy level is written before the run.
TEST_F(Frame, ClearedBoardShowsCountersOnly) {
    write_score_file(score_file(kScoreHeader, std::vector<std::pair<int32_t, std::u16string>>(6, {9999, u"nobody"}),
                                IDM_OPTION_EASY, IDM_OPTION_BGM_OFF));
    const RunResult r = run("wait 9000\nsolve\n" + pairs(36) + "answer ok\nanswer ok\ncheck-frame\nclose\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.count("frame ok 0"), 1);
}

}  // namespace
}  // namespace tanrok::e2e
