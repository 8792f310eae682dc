// One game from its deal to its end, run by scripts: the first paint deals and
// starts the clock, ticks count up to 9999, a dead end is announced once and then
// nothing moves, a cleared board plays its cue once, the music and cues follow the
// music setting, and closing writes the settings after the sound has stopped.
#include "tests/support/program.h"

#include "game/game.h"
#include "platform/core/testing.h"

namespace tanrok::e2e {
using namespace support;
namespace {

// Each test builds a script, has run() play it through the whole program, and then reads the
// returned log: state lines give the game's fields at chosen moments, while sound, sleep, box and
// dialog lines show in what order things happened. Tests that need a certain level or music
// setting write a score file first, because the program takes its settings from it at start. Steps
// the harness lacks come in through extra_, and log_hook_ lends the live log to a file callback.
// Both must be set before run().
constexpr const char* kGameOverBox = "box Tanrok for CE | Game Over.\\n  Select [File]-[New] for new game.";
// Six unfilled slots. A finishing time has to be lower than 9999 to enter one, so a board cleared
// at 0 seconds opens the name dialog and one cleared at 9999 does not.
const std::vector<std::pair<int32_t, std::u16string>> kNewEntries(6, {9999, u"nobody"});

// The value of one field of a `state` line.
std::string field(const std::string& state, const std::string& name) {
    // The leading space keeps a name from matching the tail of a longer one. It also finds the
    // first field, which follows the word state and a space.
    const std::size_t at = state.find(" " + name + "=");
    if (at == std::string::npos) {
        return "?";
    }
    // Skips the space, the name and the equals sign. In "state tilesLeft=144 " the match is at 5,
    // so the value starts at 5 + 9 + 2 = 16 and ends before the space at 19. For the last field
    // find gives npos, and substr then stops at the end of the line.
    const std::size_t start = at + name.size() + 2;
    return state.substr(start, state.find(' ', start) - start);
}

class Lifecycle : public ProgramTest {};

// The waits add up to 1000 and then 3500 ms, and the clock shows 1 and then 3: a begun second does
// not count until it is full.
TEST_F(Lifecycle, FirstPaintDealsStartsTheMusicAndTheClock) {
    const RunResult r = run("state\nwait 1000\nstate\nwait 2500\nstate\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::vector<std::string> states = r.starting("state ");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(field(states[0], "tilesLeft"), "144");
    EXPECT_EQ(field(states[0], "difficulty"), "40012");
    EXPECT_EQ(field(states[0], "bgmSetting"), "40013");
    EXPECT_EQ(field(states[0], "elapsedSeconds"), "0");
    EXPECT_EQ(field(states[1], "elapsedSeconds"), "1");
    EXPECT_EQ(field(states[2], "elapsedSeconds"), "3");
    // The deal of the first paint restarts the music before the first step runs.
    const int first_state = r.find(states[0]);
    // The two lines before the music are read by index below, so it must stand at 2 or later. The
    // order checked is stop, a pause of 500, then the music.
    const int music = r.find("sound 109 13");
    ASSERT_GE(music, 2);
    EXPECT_LT(music, first_state);
    EXPECT_EQ(r.log[static_cast<std::size_t>(music - 1)], "sleep 500");
    EXPECT_EQ(r.log[static_cast<std::size_t>(music - 2)], "sound stop");
}

// One long run: the counter stops at 9999, and a board cleared then does not beat
// an unfilled slot (9999 as well), so it earns only the congratulation box.
TEST_F(Lifecycle, TicksStopAtTheLimitAndSuchATimeEntersNoSlot) {
    write_score_file(score_file(kScoreHeader, kNewEntries, IDM_OPTION_EASY, IDM_OPTION_BGM_OFF));
    // Taken before the run, so that the snapshot made while the congratulation box is open can be
    // compared byte for byte.
    const Bytes before = read_score_file();
    // 9998000 ms brings the clock to 9998, the next second to 9999, and five more leave it there.
    // The easy board has 72 tiles, so 36 pairs clear it.
    const RunResult r = run("wait 9998000\nstate\nwait 1000\nstate\nwait 5000\nstate\nsolve\n" + pairs(36) +
                            "snapshot cleared\nanswer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::vector<std::string> states = r.starting("state ");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(field(states[0], "elapsedSeconds"), "9998");
    EXPECT_EQ(field(states[1], "elapsedSeconds"), "9999");
    EXPECT_EQ(field(states[2], "elapsedSeconds"), "9999");
    EXPECT_EQ(r.count("box Congratulations | Congratulations!"), 1);
    EXPECT_EQ(r.count("dialog Dialog"), 0);
    EXPECT_EQ(snapshots_["cleared"], before);
}

// The first state is read while the box is still open; the later two must equal it as whole lines,
// so a change in any logged field fails the test, not just one in the clock.
TEST_F(Lifecycle, DeadEndIsAnnouncedOnceAndThenNothingMoves) {
    write_score_file(score_file(kScoreHeader, kNewEntries, IDM_OPTION_EASY, IDM_OPTION_BGM_ON));
    // 72 pairs are more than the 36 an easy board holds, so the script need not know how many
    // removals lead to the dead end. The closing repaint gives the program a chance to announce
    // the end again, which the count of 1 rules out.
    const RunResult r = run("wait 4000\nsolve dead-end\n" + pairs(72) +
                            "state\nanswer ok\nwait 3000\nstate\n" +
                            command_step(IDM_FILE_HINT) + command_step(IDM_FILE_UNDO) + "repaint\nstate\nclose\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.count(kGameOverBox), 1);
    const int box = r.find(kGameOverBox);
    ASSERT_GE(box, 3);
    EXPECT_EQ(r.log[static_cast<std::size_t>(box - 1)], "sound 110 4");
    EXPECT_EQ(r.log[static_cast<std::size_t>(box - 2)], "sleep 500");
    EXPECT_EQ(r.log[static_cast<std::size_t>(box - 3)], "sound stop");
    const std::vector<std::string> states = r.starting("state ");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(field(states[0], "gameOver"), "1");
    // Removals were made before the dead end, yet none can be taken back once the game is over.
    EXPECT_EQ(field(states[0], "undoCount"), "0");
    EXPECT_NE(field(states[0], "tilesLeft"), "0");
    EXPECT_EQ(field(states[0], "elapsedSeconds"), "4");
    // The clock is stopped; Hint and Undo change nothing.
    EXPECT_EQ(states[1], states[0]);
    EXPECT_EQ(states[2], states[0]);
}

TEST_F(Lifecycle, PressesAfterADeadEndDoNothing) {
    // The script cannot know which tiles a dead end leaves, so this step looks at the live board.
    // Cells count from 1, 18 columns by 8 rows, and the first one found occupied gets a single
    // press. Unknown passes other verbs on to the harness.
    extra_ = [](const host::headless::ScriptStep& step, host::headless::ScriptLog&, std::string&) {
        if (step.verb != "press-any-tile") {
            return host::headless::StepOutcome::Unknown;
        }
        for (int c = 1; c <= 18; ++c) {
            for (int r = 1; r <= 8; ++r) {
                if (g_game->board[CellIndex(c, r)] != EMPTY_CELL) {
                    press(cell_centre(c, r));
                    return host::headless::StepOutcome::Done;
                }
            }
        }
        return host::headless::StepOutcome::Done;
    };
    write_score_file(score_file(kScoreHeader, kNewEntries, IDM_OPTION_EASY, IDM_OPTION_BGM_ON));
    const RunResult r =
        run("solve dead-end\n" + pairs(72) + "answer ok\nstate\nboard\npress-any-tile\nstate\nboard\nclose\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::vector<std::string> states = r.starting("state ");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(field(states[1], "selectionActive"), "0");
    EXPECT_EQ(states[1], states[0]);
}

TEST_F(Lifecycle, ClearedBoardPlaysItsCueOnce) {
    write_score_file(score_file(kScoreHeader, kNewEntries, IDM_OPTION_EASY, IDM_OPTION_BGM_ON));
    // No time passes before the last pair, so 0 seconds beats 9999 and the name dialog opens. The
    // repaints fall while it is open and after it has been cancelled, and none of them may play
    // the cue again.
    const RunResult r = run("solve\n" + pairs(36) + "repaint\nwait 2000\nrepaint\nanswer cancel\nanswer ok\nrepaint\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.count("sound 111 4"), 1);
    EXPECT_EQ(r.count(kGameOverBox), 0);
    const int cue = r.find("sound 111 4");
    ASSERT_GE(cue, 2);
    EXPECT_EQ(r.log[static_cast<std::size_t>(cue - 1)], "sleep 500");
    EXPECT_EQ(r.log[static_cast<std::size_t>(cue - 2)], "sound stop");
    // The search starts at the cue, so cue + 1 means that nothing at all was logged between the
    // two.
    EXPECT_EQ(r.find("dialog Dialog", cue), cue + 1) << "the record check follows the cue";
}

TEST_F(Lifecycle, MusicOffSilencesMusicCuesAndPauses) {
    write_score_file(score_file(kScoreHeader, kNewEntries, IDM_OPTION_EASY, IDM_OPTION_BGM_OFF));
    const RunResult dead = run("solve dead-end\n" + pairs(36) + "answer ok\nclose\n");
    ASSERT_EQ(dead.status, 0) << dead.errors;
    EXPECT_EQ(dead.count(kGameOverBox), 1);
    // The second run starts from the file the first one wrote on closing, which still says easy
    // and music off. Its two answers close the name dialog and then the score table.
    const RunResult cleared = run("solve\n" + pairs(36) + "answer ok\nanswer ok\nclose\n");
    ASSERT_EQ(cleared.status, 0) << cleared.errors;
    for (const RunResult* r : {&dead, &cleared}) {
        for (const std::string& line : r->log) {
            EXPECT_FALSE(line.starts_with("sleep")) << line;
            // Stopping the sound is still allowed with the music off; starting music or a cue is
            // not.
            EXPECT_TRUE(!line.starts_with("sound ") || line == "sound stop") << line;
        }
    }
}

// The log, as far as the program has written it when the score file is opened.
std::FILE* g_log_out = nullptr;
// These two point at the variables of the stream's owner, not at copies, so a buffer that moves or
// grows as the log gets longer is still read correctly.
char** g_log_text = nullptr;
std::size_t* g_log_size = nullptr;
std::vector<std::string> g_last_line_at_open;

// Called before each file operation while watched; it keeps the newest log line at every open. The
// flush comes first because text and size are current only after it. The final newline is dropped,
// or the last line would come out empty. With one line in the log rfind gives npos, and npos + 1
// wraps to 0, which takes the whole text.
void note_open(platform::FileCall call, int) {
    if (call != platform::FileCall::Open || g_log_out == nullptr) {
        return;
    }
    std::fflush(g_log_out);
    std::string text(*g_log_text, *g_log_size);
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    g_last_line_at_open.push_back(text.substr(text.rfind('\n') + 1));
}

TEST_F(Lifecycle, ClosingWritesTheSettingsInForceAfterTheSoundStops) {
    extra_ = [](const host::headless::ScriptStep& step, host::headless::ScriptLog&, std::string&) {
        if (step.verb != "watch-files") {
            return host::headless::StepOutcome::Unknown;
        }
        // Installed by a step just before close, so the opens made while the program starts are
        // not recorded.
        platform::FileFaults faults;
        faults.before_call = note_open;
        platform::set_file_faults(faults);
        return host::headless::StepOutcome::Done;
    };
    g_last_line_at_open.clear();
    log_hook_ = [](std::FILE* out, char** text, std::size_t* size) {
        g_log_out = out;
        g_log_text = text;
        g_log_size = size;
    };
    const RunResult r = run(command_step(IDM_OPTION_EASY) + command_step(IDM_OPTION_BGM_OFF) + "watch-files\nclose\n");
    // The callback and the stream pointer belong to the finished run; both are dropped before this
    // test reads the file itself.
    platform::clear_file_faults();
    g_log_out = nullptr;
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_GE(r.log.size(), 2u);
    EXPECT_EQ(r.log[r.log.size() - 2], "sound stop");
    EXPECT_EQ(r.log.back(), "exit 0");
    // Without this check the loop below would pass on an empty list, having proved nothing.
    ASSERT_FALSE(g_last_line_at_open.empty());
    for (const std::string& line : g_last_line_at_open) {
        EXPECT_EQ(line, "sound stop") << "the file was opened before the sound stopped";
    }
    const Bytes file = read_score_file();
    ASSERT_EQ(file.size(), 154u);
    // The header takes 2 bytes and each of the six entries 24, a 4-byte time and a 20-byte name,
    // so the level is at 2 + 6 * 24 = 146, the music at 150, and the file ends at 154.
    EXPECT_EQ(get32(file, 146), IDM_OPTION_EASY);
    EXPECT_EQ(get32(file, 150), IDM_OPTION_BGM_OFF);
}

}  // namespace
}  // namespace tanrok::e2e
