// Every menu command taken from the menu itself, by presses on the bar and its
// pop-ups and by the keyboard, with the check marks, the questions of New and Quit
// answered both ways, and the settings that Quit leaves in the file.
#include "tests/support/program.h"

namespace tanrok::e2e {
using namespace support;
namespace {

// Drives the menus by presses and by keys and checks what each choice did in the marks, state, box
// and sound lines of the log. The Options cases share one test body and differ in their steps and
// expected values; the other tests are single scripts. No test here writes a score file
// beforehand, so the runs begin on the normal level with the music on. field() picks one value out
// of a state line, or "?" if the name is not there. Where a run ends by Quit or the close box, the
// score file is read afterwards for the saved settings.
std::string field(const std::string& state, const std::string& name) {
    const std::size_t at = state.find(" " + name + "=");
    if (at == std::string::npos) {
        return "?";
    }
    const std::size_t start = at + name.size() + 2;
    return state.substr(start, state.find(' ', start) - start);
}

class Menu : public ProgramTest {};

// One choice from the Options menu and the whole state expected after it. Choosing the setting
// already in force must neither deal nor restart the music.
struct OptionCase {
    const char* label;
    const char* steps;        // presses or keys that choose the item
    const char* marks;        // the marks afterwards
    const char* tilesLeft;    // after the deal the choice made
    const char* gravityOn;
    // Tells the two outcomes apart by the clock: three seconds pass before the choice, so a new
    // deal shows 0 and an untouched game still shows 3.
    bool deals;
    // The first deal counts 1 and each later deal with the music on adds 1, so gravity switched
    // twice gives 3. Turning the music off deals as well but starts none, which leaves 1.
    int musicStarts;  // the start's and those of the deals the choice made
};

class Options : public Menu, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(Options, ChosenFromTheMenuMarkAndDeal) {
    const OptionCase& c = GetParam();
    const RunResult r = run(std::string("wait 3000\nmarks\n") + c.steps + "marks\nstate\nclose\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::vector<std::string> marks = r.starting("marks ");
    ASSERT_EQ(marks.size(), 2u);
    // Pins the starting marks, so that a case expecting no change is measured against a known
    // state.
    EXPECT_EQ(marks[0], "marks gravity=0 easy=0 normal=1 on=1 off=0");
    EXPECT_EQ(marks[1], std::string("marks ") + c.marks);
    const std::vector<std::string> states = r.starting("state ");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(field(states[0], "tilesLeft"), c.tilesLeft);
    EXPECT_EQ(field(states[0], "gravityOn"), c.gravityOn);
    EXPECT_EQ(field(states[0], "elapsedSeconds"), c.deals ? "0" : "3");
    EXPECT_EQ(r.count("sound 109 13"), c.musicStarts);
}

// menu-title 1 is the Options title, and menu-item counts places in its pop-up: 0 is gravity, 2
// easy, 3 normal and 6 music off. By keys, the first o opens the menu and a second o chooses music
// on inside it, so the same letter means different things in the two places.
INSTANTIATE_TEST_SUITE_P(
    Menu, Options,
    ::testing::Values(
        OptionCase{"gravity_by_presses", "menu-title 1\nmenu-item 0\n", "gravity=1 easy=0 normal=1 on=1 off=0", "144",
                   "1", true, 2},
        OptionCase{"gravity_twice_by_keys", "key Alt\nkey o\nkey g\nkey F10\nkey Right\nkey Down\nkey g\n",
                   "gravity=0 easy=0 normal=1 on=1 off=0", "144", "0", true, 3},
        OptionCase{"easy_by_presses", "menu-title 1\nmenu-item 2\n", "gravity=0 easy=1 normal=0 on=1 off=0", "72", "0",
                   true, 2},
        OptionCase{"easy_by_keys", "key Alt\nkey o\nkey e\n", "gravity=0 easy=1 normal=0 on=1 off=0", "72", "0",
                   true, 2},
        OptionCase{"normal_again_changes_nothing", "menu-title 1\nmenu-item 3\n",
                   "gravity=0 easy=0 normal=1 on=1 off=0", "144", "0", false, 1},
        OptionCase{"music_off_by_presses", "menu-title 1\nmenu-item 6\n", "gravity=0 easy=0 normal=1 on=0 off=1", "144",
                   "0", true, 1},
        OptionCase{"music_on_again_changes_nothing", "key Alt\nkey o\nkey o\n",
                   "gravity=0 easy=0 normal=1 on=1 off=0", "144", "0", false, 1}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return info.param.label; });

TEST_F(Menu, ChoosingALevelRepaintsTheBoard) {
    // Column 12 is empty on the easy level: its cells show the background again.
    extra_ = [this](const host::headless::ScriptStep& step, host::headless::ScriptLog& log, std::string&) {
        if (step.verb != "probe") {
            return host::headless::StepOutcome::Unknown;
        }
        // The screen image is brought up to date first; otherwise the probe could read the picture
        // from before the last painting.
        platform::present_if_changed();
        const platform::Surface& screen = platform::screen_image();
        // cell_centre gives a point in the main window's client area, while the image is indexed
        // by screen position, row first.
        const POINT p = platform::client_to_screen(g_mainWindow, cell_centre(12, 4));
        log.line("probe " + std::to_string(screen.row(p.y)[p.x]));
        return host::headless::StepOutcome::Done;
    };
    const RunResult r = run("probe\nmenu-title 1\nmenu-item 2\nprobe\nclose\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::vector<std::string> probes = r.starting("probe ");
    ASSERT_EQ(probes.size(), 2u);
    // 32896 is 0x008080, the teal of the background. The first probe has to differ from it, or the
    // second would not show that a tile was painted over.
    EXPECT_NE(probes[0], "probe 32896") << "a tile lies there on the normal board";
    EXPECT_EQ(probes[1], "probe 32896") << "teal background on the easy board";
}

TEST_F(Menu, FileCommandsByPressesAndKeys) {
    // One game carries through the whole script, so the order matters: the removal needs the board
    // that New answered No has kept, Undo needs that removal, and the clock read near the end
    // counts from the deal of New answered Yes. On the last F10 path Right moves to Options, the
    // first Down opens it on gravity, and the second goes to easy. Quit answered Yes ends the run,
    // so no close step follows.
    const RunResult r = run(
        "wait 2000\n"
        "menu-title 0\nmenu-item 0\nanswer no\nstate\n"          // New, No
        "solve\npair\nstate\n"                                    // one removal
        "key Alt\nkey f\nkey u\nstate\n"                         // Undo by keys
        "menu-title 0\nmenu-item 3\nstate\n"                      // Hint by presses
        "key Alt\nkey f\nkey s\nanswer ok\n"                     // High Score by keys
        "menu-title 2\nmenu-item 0\nanswer ok\n"                  // About by presses
        "key Alt\nkey f\nkey n\nanswer yes\nstate\n"             // New, Yes
        "menu-title 0\nmenu-item 7\nanswer no\nwait 1000\nstate\n"  // Quit, No: the clock goes on
        "key F10\nkey Right\nkey Down\nkey Down\nkey Enter\n"  // Easy, then Quit, Yes
        "key Alt\nkey f\nkey q\nanswer yes\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.count("box [File]-[New] | New Game ?"), 2);
    EXPECT_EQ(r.count("box [File]-[Quit] | Really Quit ?"), 2);
    EXPECT_EQ(r.starting("box High Score | ").size(), 1u);
    const std::vector<std::string> about = r.starting("box About Tanrok for CE | ");
    ASSERT_EQ(about.size(), 1u);
    EXPECT_TRUE(about[0].starts_with("box About Tanrok for CE | Tanrok for CE ver 0.20\\n  (SVGA edition)\\n"))
        << about[0];
    const std::vector<std::string> states = r.starting("state ");
    // The states stand in script order: after New with No, the removal, Undo, Hint, New with Yes,
    // and Quit with No.
    ASSERT_EQ(states.size(), 6u);
    EXPECT_EQ(field(states[0], "elapsedSeconds"), "2") << "New answered No deals nothing";
    EXPECT_EQ(field(states[1], "tilesLeft"), "142");
    EXPECT_EQ(field(states[1], "undoCount"), "1");
    EXPECT_EQ(field(states[2], "tilesLeft"), "144");
    EXPECT_EQ(field(states[2], "undoCount"), "0");
    EXPECT_EQ(field(states[3], "hintShown"), "1");
    EXPECT_EQ(field(states[4], "elapsedSeconds"), "0") << "New answered Yes deals";
    // The deal set the clock to 0 and one second was waited after Quit was refused, so the
    // question did not stop the clock.
    EXPECT_EQ(field(states[5], "elapsedSeconds"), "1");
    EXPECT_EQ(r.log.back(), "exit 0");
    EXPECT_EQ(r.log[r.log.size() - 2], "sound stop");
    const Bytes file = read_score_file();
    EXPECT_EQ(get32(file, 146), IDM_OPTION_EASY) << "Quit writes the settings in force";
    EXPECT_EQ(get32(file, 150), IDM_OPTION_BGM_ON);
}

TEST_F(Menu, CloseBoxEndsTheProgramAndWritesTheSettings) {
    extra_ = [](const host::headless::ScriptStep& step, host::headless::ScriptLog&, std::string&) {
        if (step.verb != "press-close-box") {
            return host::headless::StepOutcome::Unknown;
        }
        RECT bar;
        GetClientRect(g_commandBar, &bar);
        // The client area starts at 0,0, so right and bottom are the bar's width and height. The
        // point lies 13 pixels in from the right edge at half height, and so follows the bar if
        // its width changes.
        press_in(g_commandBar, POINT{bar.right - 13, bar.bottom / 2});
        return host::headless::StepOutcome::Done;
    };
    // The step after the press never runs when the press ended the program.
    const RunResult r = run(command_step(IDM_OPTION_BGM_OFF) + "press-close-box\nstate\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    // The script has no close step, so a state line here would mean that the press missed the box
    // and the program went on.
    EXPECT_TRUE(r.starting("state ").empty());
    EXPECT_EQ(r.log.back(), "exit 0");
    // The music was turned off by a command during the run, so finding it in the file shows that
    // this way out saves the settings too.
    EXPECT_EQ(get32(read_score_file(), 150), IDM_OPTION_BGM_OFF);
}

}  // namespace
}  // namespace tanrok::e2e
