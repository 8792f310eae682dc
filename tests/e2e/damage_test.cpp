// What the program's own paints put on the screen: every paint composes the whole
// client area and copies all of it to the window, yet a press presents only the
// tile it lit and a tick only the clock's digits. Each present is checked against
// a composition of the whole screen, so a change that was not presented shows up
// as a stale pixel.
#include "tests/support/program.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "platform/host/headless/headless_host.h"

namespace tanrok::e2e {
using namespace support;
namespace {

// Places of the screen, in the playfield's coordinates (its origin added at the
// run): a tile's whole image, side included, and the counters' digits.
struct Area {
    int left, top, right, bottom;
};

Area tile_image(int column, int row) {
    const int x = 34 * column + 46;
    const int y = 44 * row + 46;
    return {x, y, x + 40, y + 50};
}

constexpr Area kClockDigits{530, 460, 530 + 4 * 36, 460 + 39};
constexpr Area kTileCounterDigits{250, 460, 250 + 3 * 36, 460 + 39};

class Damage : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        extra_ = [this](const host::headless::ScriptStep& step, host::headless::ScriptLog& log, std::string& error) {
            host::headless::HeadlessHost* host = running_host_;
            if (host == nullptr) return host::headless::StepOutcome::Unknown;
            if (step.verb == "settle") {
                platform::present_if_changed();
                presents_ = host->present_count();
                return host::headless::StepOutcome::Done;
            }
            if (step.verb == "press-first") {
                first_tile(column_, row_);
                press(cell_centre(column_, row_));
                return host::headless::StepOutcome::Done;
            }
            if (step.verb == "presented") {
                // The presents since the last settle, the last one's rectangles in
                // the playfield's coordinates, and whether the host's frame is
                // what a whole composition gives.
                platform::present_if_changed();
                const POINT origin =
                    platform::client_to_screen(g_mainWindow, POINT{g_playOrigin.left, g_playOrigin.top});
                std::string line = "presented " + std::to_string(host->present_count() - presents_);
                last_.clear();
                for (int i = 0; i < host->changed_count(); ++i) {
                    const host::Rect& r = host->changed(i);
                    const Area a{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
                    last_.push_back(a);
                    line += " (" + std::to_string(a.left) + "," + std::to_string(a.top) + ")-(" +
                            std::to_string(a.right) + "," + std::to_string(a.bottom) + ")";
                }
                const std::vector<uint32_t> incremental = host->frame();
                platform::attach_host(host);  // everything counts as changed
                platform::present_if_changed();
                if (incremental != host->frame()) {
                    error = "the host shows stale pixels after " + line;
                    return host::headless::StepOutcome::Failed;
                }
                presents_ = host->present_count();
                log.line(line);
                rects_.push_back(last_);
                return host::headless::StepOutcome::Done;
            }
            return host::headless::StepOutcome::Unknown;
        };
    }

    // The first cell of the board that holds a tile, column by column.
    static void first_tile(int& column, int& row) {
        for (int c = 1; c <= 18; ++c) {
            for (int r = 1; r <= 8; ++r) {
                if (g_game->board[CellIndex(c, r)] != EMPTY_CELL) {
                    column = c;
                    row = r;
                    return;
                }
            }
        }
    }

    // There is at least one rectangle, and every pixel of each lies in one of the areas.
    static void expect_inside(const std::vector<Area>& rects, const std::vector<Area>& areas, const char* what) {
        EXPECT_FALSE(rects.empty()) << what;
        for (const Area& r : rects) {
            for (int y = r.top; y < r.bottom; ++y) {
                for (int x = r.left; x < r.right; ++x) {
                    const bool inside = std::any_of(areas.begin(), areas.end(), [&](const Area& a) {
                        return x >= a.left && y >= a.top && x < a.right && y < a.bottom;
                    });
                    if (!inside) {
                        ADD_FAILURE() << what << ": (" << r.left << "," << r.top << ")-(" << r.right << ","
                                      << r.bottom << ") reaches (" << x << "," << y << "), outside what changed";
                        return;
                    }
                }
            }
        }
    }

    int presents_ = 0;
    int column_ = 0;
    int row_ = 0;
    std::vector<Area> last_;
    std::vector<std::vector<Area>> rects_;
};

TEST_F(Damage, APressPresentsOnlyTheTileItLitAndATickOnlyTheClock) {
    // The clock ticks once a second: after "wait 1500" the game is half-way
    // between two ticks, and a press there is not joined by one.
    const RunResult r = run("wait 1500\nsettle\npress-first\npresented\nwait 1000\npresented\nclose\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::vector<std::string> lines = r.starting("presented ");
    ASSERT_EQ(lines.size(), 2u) << r.errors;
    ASSERT_EQ(rects_.size(), 2u);
    // One present for the press and one for the tick, neither of the whole screen.
    EXPECT_TRUE(lines[0].starts_with("presented 1 ")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("presented 1 ")) << lines[1];
    expect_inside(rects_[0], {tile_image(column_, row_)}, "the press");
    // The lit tile's face is its cell, drawn whole with a copy: its 34 x 44 pixels.
    const Area face{34 * column_ + 46, 44 * row_ + 46, 34 * column_ + 80, 44 * row_ + 90};
    int covered = 0;
    for (const Area& a : rects_[0]) {
        covered += std::max(0, std::min(a.right, face.right) - std::max(a.left, face.left)) *
                   std::max(0, std::min(a.bottom, face.bottom) - std::max(a.top, face.top));
    }
    EXPECT_EQ(covered, 34 * 44) << lines[0];
    expect_inside(rects_[1], {kClockDigits}, "the tick");
}

TEST_F(Damage, ARemovalPresentsTheTwoTilesTheirNeighboursAndTheCounters) {
    // A removal draws the two cells empty and lets the tiles left of and above
    // them show their sides; the tile counter goes down by two.
    const RunResult r = run("wait 1500\nsolve\nsettle\npair\npresented\nclose\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_EQ(rects_.size(), 1u) << r.errors;
    EXPECT_TRUE(r.starting("presented ").front().starts_with("presented 1 "));
    ASSERT_FALSE(removals_.empty());
    const Removal& removal = removals_.front();
    std::vector<Area> areas{kTileCounterDigits, kClockDigits};
    for (const auto& cell : {removal.first, removal.second}) {
        areas.push_back(tile_image(cell.column, cell.row));
        areas.push_back(tile_image(cell.column - 1, cell.row));
        areas.push_back(tile_image(cell.column, cell.row - 1));
        areas.push_back(tile_image(cell.column - 1, cell.row - 1));
    }
    expect_inside(rects_[0], areas, "the removal");
}

}  // namespace
}  // namespace tanrok::e2e
