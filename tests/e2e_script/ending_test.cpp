// End to end: the program told to end (the `end` step, which is what a signal or a
// display that went away does on the desktop) wherever it stands. Every open or
// later box answers at once with what carries nothing out (No to a question, OK
// to a notice), the name dialog ends as Cancel does, an open menu closes, and the
// main window is closed: the run ends with 0 and the settings chosen in it are in
// the file.
#include "tests/e2e_script/e2e_fixture.h"

namespace tanrok::e2e {
namespace {

using namespace std::string_view_literals;

struct EndingCase {
    const char* name;
    int command;         // a menu command given before `end`, after the level and music are chosen (0: none)
    const char* steps;   // steps after it
    int32_t music;       // the music command given first (a deal with music on plays the cue)
    const char* box;     // the box open when the program is told to end, or nullptr
};
void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

const EndingCase kEndings[] = {
    {"in_the_main_loop", 0, "", MUSIC_OFF, nullptr},
    {"quit_question_open", IDM_FILE_QUIT, "", MUSIC_OFF, "box [File]-[Quit] | Really Quit ?"},
    // A Yes here would deal a new board, which plays the music's start again.
    {"new_question_open", IDM_FILE_NEW, "", MUSIC_ON, "box [File]-[New] | New Game ?"},
    {"about_box_open", IDM_HELP_ABOUT, "", MUSIC_OFF,
     "box About Tanrok for CE | Tanrok for CE ver 0.20\\n  (SVGA edition)\\n  Rebuilt in C++20 to play on the desktop"},
    {"high_score_box_open", IDM_FILE_HIGHSCORE, "", MUSIC_OFF, "box High Score | "},
    {"menu_open", 0, "key Alt\nkey Down\n", MUSIC_OFF, nullptr},
};

class Ending : public testing::TestWithParam<EndingCase> {};

TEST_P(Ending, EndsWithZeroAndKeepsTheSettingsChosen) {
    const EndingCase& c = GetParam();
    DataDir data;
    Script script;
    script.command(EASY).command(c.music);
    if (c.command != 0) {
        script.command(c.command);
    }
    script.append(c.steps).step("end");
    // Steps after `end` are never taken: the program is gone by then.
    script.command(NORMAL).command(MUSIC_ON == c.music ? MUSIC_OFF : MUSIC_ON);
    const ScriptRun run = run_script(data, "count", script);
    ASSERT_EQ(run.status, 0) << run.dump();
    EXPECT_EQ(run.errors, "");
    ASSERT_FALSE(run.log.empty());
    EXPECT_EQ(run.log.back(), "exit 0") << run.dump();
    if (c.box != nullptr) {
        std::size_t at = std::string::npos;
        for (std::size_t i = 0; i < run.log.size(); ++i)
            if (run.log[i].starts_with(c.box)) at = i;
        ASSERT_NE(at, std::string::npos) << run.dump();
        // After the box only the way out: the sound stopped, the exit.
        EXPECT_EQ(std::vector<std::string>(run.log.begin() + static_cast<long>(at) + 1, run.log.end()),
                  (std::vector<std::string>{"sound stop", "exit 0"}))
            << run.dump();
    }
    const auto written = data.read_score();
    ASSERT_TRUE(written.has_value());
    ScoreImage expected;
    expected.level = EASY;
    expected.music = c.music;
    EXPECT_EQ(hex(*written), hex(expected.bytes()));
}

INSTANTIATE_TEST_SUITE_P(Cases, Ending, testing::ValuesIn(kEndings),
                         [](const testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

// Two records in one run: the first named Mei, the second ended while the name
// Zed is typed but not confirmed. The second entry gets the name confirmed last,
// as Cancel gives it, the High Score box that follows answers at once, and the
// settings of the run are written after it.
TEST(EndingInTheNameDialog, KeepsTheLastConfirmedNameAndTheSettings) {
    DataDir data;
    ScoreImage before;
    before.level = EASY;
    before.music = MUSIC_OFF;
    data.write_score(before);

    Deals deals("count");
    deals.dealt(EASY);
    Script script;
    script.append(clear_steps(deals.clearing(false), program_origin(), 40'000));
    script.type("Mei").answer("ok").answer("ok");
    script.command(IDM_FILE_NEW).answer("yes");
    deals.dealt(EASY);
    script.append(clear_steps(deals.clearing(false), program_origin(), 50'000));
    script.type("Zed").step("end");
    const ScriptRun run = run_script(data, deals.source(), script);
    ASSERT_EQ(run.status, 0) << run.dump();
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.starting("dialog ").size(), 2u) << run.dump();

    // Names are copied with their terminator over the field they land in: "Mei"
    // over "nobody" leaves "dy" behind.
    ScoreImage expected = before;
    expected.entries[0] = field(40, u"Mei\0dy"sv);
    expected.entries[1] = field(50, u"Mei\0dy"sv);
    const auto tables = run.starting("box High Score");
    ASSERT_EQ(tables.size(), 2u) << run.dump();
    EXPECT_EQ(tables[1], table_box({" Easy 1:   40 : Mei", " Easy 2:   50 : Mei", " Easy 3: 9999 : nobody",
                                    " Normal 1: 9999 : nobody", " Normal 2: 9999 : nobody",
                                    " Normal 3: 9999 : nobody"}));
    EXPECT_EQ(run.log.back(), "exit 0");
    const auto written = data.read_score();
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(hex(*written), hex(expected.bytes()));
}

}  // namespace
}  // namespace tanrok::e2e
