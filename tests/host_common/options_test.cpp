// The command lines of tanrok and tanrok-script, run as the built programs: each
// argument list with its exit status, its whole standard output and standard error,
// and where the score file went. The refusals print one line and the usage; the
// accepted forms reach the program (tanrok up to opening a display, which the test
// takes away from it; tanrok-script through a short script on standard input).
// Without a display tanrok says so in one line and ends with 1, unless SDL's video
// driver was chosen in the environment: then the line carries SDL's own reason.
//
// In the arguments, the outputs and the script, @DIR stands for a folder made for
// the case; the programs run inside it, with $TANROK_DATA_DIR set to @DIR/default.
// The case's script is on standard input and in @DIR/steps. No case has a display,
// SDL settings or $XDG_RUNTIME_DIR of the test's environment; a case may add its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

// POSIX leaves this declaration to the program. It points to an array of NAME=value strings that
// ends with a null pointer, and child_environment walks it to that end.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// ---- Running a program ------------------------------------------------------------

struct Outcome {
    // Stays -1 when the program could not be started. No case expects that value, so such a run
    // also fails the status comparison in check.
    int status = -1;  // the exit status; 128 + N after signal N
    // The complete text, line ends included, since check compares it for equality and not for a
    // part of it.
    std::string out;
    std::string err;
};

using tanrok::support::read_text;
using tanrok::support::write_text;

// Works on its own copy of the text and replaces each occurrence from left to right. `from` must
// not be empty: an empty string is found at every position, so with a non-empty `to` the loop
// would keep inserting and not end.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that itself contains `from` is
    // not replaced again. With "@DIR/a:@DIR" and "/t/x", the first match at 0 gives "/t/x/a:@DIR",
    // the search goes on from 4, finds 7, and ends with "/t/x/a:/t/x".
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The environment of the test without what would give the program a display, a
// data folder or a trace of its own, plus `extra`.
std::vector<std::string> child_environment(const std::vector<std::string>& extra) {
    // Prefixes of whole entries. Those ending in = drop exactly one variable, while SDL_ has none
    // and so drops every variable whose name begins that way, SDL_VIDEODRIVER among them. The
    // match is at the start of the entry, so DISPLAY= does not cover WAYLAND_DISPLAY=, which needs
    // its own place in the list.
    static constexpr const char* kDropped[] = {"DISPLAY=",         "WAYLAND_DISPLAY=", "WAYLAND_SOCKET=",
                                               "XDG_RUNTIME_DIR=", "XDG_DATA_HOME=",   "TANROK_DATA_DIR=",
                                               "TANROK_TRACE_FD=", "SDL_"};
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        // Only a view of the environment's own memory. An entry that is kept is copied into a
        // string of its own by emplace_back below.
        const std::string_view entry = *e;
        bool dropped = false;
        for (const char* prefix : kDropped) dropped = dropped || entry.starts_with(prefix);
        if (!dropped) env.emplace_back(entry);
    }
    // Added after the filter and not passed through it. This is how a case can still hand the
    // program a DISPLAY or SDL_VIDEODRIVER of its choosing although the test's own values were
    // dropped.
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// Runs `program` with `args` in `dir`, `input` on its standard input. A program
// that has not ended after two minutes hangs: it is killed and the test fails.
Outcome run(const std::string& program, const std::vector<std::string>& args, const std::string& input,
            const fs::path& dir, const std::vector<std::string>& env) {
    // These lie in the folder the program also runs in. The leading dots keep them apart from the
    // names check puts there: steps, given and default.
    const fs::path in = dir / ".stdin", out = dir / ".stdout", err = dir / ".stderr";
    // Must be written before the start. As a file it also gives the program an end of input after
    // the last step, where an inherited terminal would leave it waiting.
    write_text(in, input);
    tanrok::support::Command command;
    // By convention the first entry is the program's own name, so the case's arguments start at
    // index 1.
    command.argv = {program};
    command.argv.insert(command.argv.end(), args.begin(), args.end());
    command.environment = env;
    command.in = in;
    command.out = out;
    command.err = err;
    command.dir = dir;
    Outcome outcome;
    const tanrok::support::Exit exit = tanrok::support::run(command);
    // Nothing ran, so there may be no output files to read. The failure recorded here is not
    // fatal: the caller goes on with status -1 and empty texts and reports those mismatches as
    // well.
    if (!exit.started) {
        ADD_FAILURE() << "cannot start " << program;
        return outcome;
    }
    // An ASSERT would not compile here, because it returns without a value from a function that
    // has one. Going on is also useful: what a hung program printed before it was killed is still
    // read and compared.
    EXPECT_FALSE(exit.hung) << program << " did not end";
    // Folds a normal end and an end by signal into one number, so a crash shows up as a status
    // above 128 and cannot be mistaken for the 0, 1 or 2 that the cases expect.
    outcome.status = exit.shell_status();
    outcome.out = read_text(out);
    outcome.err = read_text(err);
    // Removed only after both outputs have been read into the outcome, so the folder goes back to
    // check without the files of this run.
    fs::remove(in);
    fs::remove(out);
    fs::remove(err);
    return outcome;
}

// ---- What the programs print --------------------------------------------------------

const std::string kTanrokUsage =
    "usage: tanrok [--data-dir DIR] [--screen WxH] [--scale fit|N] [--fullscreen]\n"
    "              [--random zero|count|list:V,V,...] [--help] [--version] [ARGS...]\n"
    "  --data-dir DIR  keep the score file under DIR (default $TANROK_DATA_DIR,\n"
    "                  $XDG_DATA_HOME/tanrok or ~/.local/share/tanrok)\n"
    "  --screen WxH    the device screen in pixels (default 800x600)\n"
    "  --scale fit|N   fit the screen to the window at any size (the default), or show each\n"
    "                  screen pixel as N x N desktop pixels\n"
    "  --fullscreen    start fullscreen (F11 or Alt+Enter toggles it)\n"
    "  --random ...    substitute the random source: always 0, 0, 1, 2, ..., or the listed values in turn\n"
    "keys: Ctrl+N new game, Ctrl+Z undo, H hint, Ctrl+H high scores, Ctrl+Q quit, F1 about\n"
    "      (while no box or menu is open); F11 or Alt+Enter fullscreen; F10 or Alt the menu\n";

// Shorter than tanrok's usage: there is no --scale, --fullscreen or --version here, and the cases
// below expect --version to be refused as unknown.
const std::string kScriptUsage =
    "usage: tanrok-script [--data-dir DIR] [--random zero|count|list:V,V,...] [--screen WxH] SCRIPT\n"
    "  SCRIPT is a file of steps, or - for standard input.\n";

// Builds the whole expected standard error of a refusal: the program's name, the message, a line
// end, then the full usage. The message is passed without the prefix and without a line end.
std::string tanrok_refuses(const std::string& message) { return "tanrok: " + message + "\n" + kTanrokUsage; }
// The same form for the other program. The messages cannot be shared throughout: for a bad
// --screen or --random value tanrok adds "not '...'" with the value it was given, and
// tanrok-script does not.
std::string script_refuses(const std::string& message) { return "tanrok-script: " + message + "\n" + kScriptUsage; }

// tanrok with its options accepted, at the display it cannot open.
const std::string kNoDisplay = "tanrok: cannot open a display: set DISPLAY or WAYLAND_DISPLAY\n";

// tanrok-script's log of `state`, `board` and `close` (kPlayed), or of `state` and
// `close` (kLooked), from the start sound to the end.
const std::string kStart = "sound stop\nsleep 500\nsound 109 13\n";
// Every case that plays a script to its end expects this after the output of its steps, together
// with exit status 0.
const std::string kEnd = "sound stop\nexit 0\n";
// The state right after the start on the default 800x600 screen. The 144 tiles agree with the
// boards below, which have 8 rows of 18 numbers.
const std::string kState800 =
    "state tilesLeft=144 elapsedSeconds=0 undoCount=0 gameOver=0 selectionActive=0 hintShown=0 gravityOn=0 "
    "difficulty=40012 bgmSetting=40013 origin=0,26\n";
// Differs from kState800 only in the origin, which moves by half of the added screen: (1024 - 800)
// / 2 = 112 across, and 26 + (768 - 600) / 2 = 110 down.
const std::string kState1024 =
    "state tilesLeft=144 elapsedSeconds=0 undoCount=0 gameOver=0 selectionActive=0 hintShown=0 gravityOn=0 "
    "difficulty=40012 bgmSetting=40013 origin=112,110\n";
// The board under --random zero. As in the two boards below, each number from 0 to 35 stands in it
// exactly four times, 36 x 4 = 144. An edited board that breaks this count has a typing error in
// it.
const std::string kBoardZero =
    "35 1 3 5 7 9 11 13 15 17 19 21 23 25 27 29 31 33\n"
    "0 2 4 6 8 10 12 14 16 18 20 22 24 26 28 30 32 34\n"
    "0 2 4 6 8 10 12 14 16 18 20 22 24 26 28 30 32 34\n"
    "0 2 4 6 8 10 12 14 16 18 20 22 24 26 28 30 32 34\n"
    "0 2 4 6 8 10 12 14 16 18 20 22 24 26 28 30 32 34\n"
    "1 3 5 7 9 11 13 15 17 19 21 23 25 27 29 31 33 35\n"
    "1 3 5 7 9 11 13 15 17 19 21 23 25 27 29 31 33 35\n"
    "1 3 5 7 9 11 13 15 17 19 21 23 25 27 29 31 33 35\n";
// The board under --random count. The source is fixed, so the deal is too, and a change in how
// many random values are drawn before or during the deal, or in their order, would show up here.
const std::string kBoardCount =
    "0 32 28 24 20 1 3 24 7 9 11 13 15 11 19 21 23 25\n"
    "27 13 34 28 32 1 30 3 28 0 35 7 33 15 31 12 23 19\n"
    "9 5 20 33 29 1 3 5 4 9 11 13 15 17 10 21 23 25\n"
    "26 9 27 29 34 1 29 0 30 21 22 2 35 12 24 7 23 14\n"
    "16 12 8 32 4 2 4 6 8 33 3 14 16 18 20 11 15 26\n"
    "31 16 29 8 27 2 34 6 32 10 30 14 28 18 35 22 33 26\n"
    "25 21 17 13 5 12 4 6 8 10 7 5 16 18 20 22 19 17\n"
    "26 25 31 17 24 0 27 6 34 10 31 2 30 18 19 22 35 14\n";
// The board under --random list:7,1000. It differs from kBoardZero in three places only: the first
// number of the first row is 14 instead of 35, the eighth of that row 35 instead of 13, and the
// eighth of the second row 13 instead of 14.
const std::string kBoardList7And1000 =
    "14 1 3 5 7 9 11 35 15 17 19 21 23 25 27 29 31 33\n"
    "0 2 4 6 8 10 12 13 16 18 20 22 24 26 28 30 32 34\n"
    "0 2 4 6 8 10 12 14 16 18 20 22 24 26 28 30 32 34\n"
    "0 2 4 6 8 10 12 14 16 18 20 22 24 26 28 30 32 34\n"
    "0 2 4 6 8 10 12 14 16 18 20 22 24 26 28 30 32 34\n"
    "1 3 5 7 9 11 13 15 17 19 21 23 25 27 29 31 33 35\n"
    "1 3 5 7 9 11 13 15 17 19 21 23 25 27 29 31 33 35\n"
    "1 3 5 7 9 11 13 15 17 19 21 23 25 27 29 31 33 35\n";
// For cases that fix the random source, so that the board's text is known in advance.
const std::string kPlay = "state\nboard\nclose\n";
// Leaves out the board. It serves the case without --random, for which no expected board can be
// written down; the state line can still be compared.
const std::string kLook = "state\nclose\n";

// ---- The cases ------------------------------------------------------------------

// Where the program left its score file, if anywhere.
enum class ScoreFile { None, InGivenFolder, InDefaultFolder };

// An aggregate that the tables fill by position, so the order of the fields is part of every case.
// The last three have defaults and are mostly left out, but a case that sets env has to spell out
// score_file and input before it.
struct Case {
    const char* name;
    std::vector<std::string> args;
    // In the tables, 0 stands for help, version or a script played to its end, 1 for accepted
    // options without a display, and 2 for a refusal or a script that cannot be read.
    int status;
    std::string out;
    std::string err;
    // None is a check too: it demands that neither folder received the file.
    ScoreFile score_file = ScoreFile::None;
    std::string input = "";
    std::vector<std::string> env = {};  // added to the environment
};

// GoogleTest finds this through the namespace of Case and uses it to show the parameter. Without
// it a failing case would be shown as a dump of the object's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Holds the work common to both programs. Each gets a class derived from it, so that each has a
// suite name and a table of its own.
class CommandLine : public ::testing::TestWithParam<Case> {
protected:
    // Runs the current case from start to end: prepares the folder, puts its path in place of @DIR
    // in everything the case supplies, runs the program, then compares status, both outputs and
    // the place of the score file.
    void check(const std::string& program) {
        const Case& c = GetParam();
        const tanrok::support::TempDir temp("options");
        const fs::path dir = temp.path();
        // Both data folders exist and are empty before the run, so a score file found afterwards,
        // and the Windows folder around it, came from this run.
        fs::create_directories(dir / "given");
        fs::create_directories(dir / "default");
        const std::string at = dir.string();
        // The same text that goes to standard input. The case script_file names it simply as
        // "steps", which works because the program runs in this folder.
        write_text(dir / "steps", replace_all(c.input, "@DIR", at));
        std::vector<std::string> args;
        for (const std::string& a : c.args) args.push_back(replace_all(a, "@DIR", at));
        // Set for every case, also for those with --data-dir. A case that passes
        // --data-dir=@DIR/given and expects InGivenFolder therefore shows that the option wins
        // over the variable.
        std::vector<std::string> env = {"TANROK_DATA_DIR=" + at + "/default", "HOME=" + at};
        for (const std::string& e : c.env) env.push_back(replace_all(e, "@DIR", at));
        const Outcome got = run(program, args, replace_all(c.input, "@DIR", at), dir, child_environment(env));
        // These are EXPECTs, so a single run reports every difference. A wrong status is far
        // easier to understand next to the standard error that came with it.
        EXPECT_EQ(got.status, c.status);
        // The folder's name differs from run to run, so the expected text is adapted to it and the
        // program's output is compared untouched.
        EXPECT_EQ(got.out, replace_all(c.out, "@DIR", at));
        EXPECT_EQ(got.err, replace_all(c.err, "@DIR", at));
        const bool in_given = fs::exists(dir / "given/Windows/Tanrokv1.hsc");
        const bool in_default = fs::exists(dir / "default/Windows/Tanrokv1.hsc");
        // Each folder is compared in both directions: a missing file fails, and so does one in the
        // folder where it was not expected.
        EXPECT_EQ(in_given, c.score_file == ScoreFile::InGivenFolder);
        EXPECT_EQ(in_default, c.score_file == ScoreFile::InDefaultFolder);
    }
};

#ifdef TANROK_PROGRAM

// This suite is compiled only where the build defines TANROK_PROGRAM. The one for tanrok-script
// has no such condition, so TANROK_SCRIPT_PROGRAM has to be defined in every build of the file.
class Tanrok : public CommandLine {};

TEST_P(Tanrok, AnswersItsCommandLine) { check(TANROK_PROGRAM); }

// TANROK_VERSION must be a string literal, because it is joined here with the literals on either
// side of it at compile time.
const std::string kVersion = "tanrok " TANROK_VERSION "\n";

// Status 1 with kNoDisplay means that the options were accepted. Arguments count from left to
// right, and the first help, version or refusal decides: --help --scale 0 ends with 0, --scale 0
// --help with 2. An option that needs a value takes the next argument whatever it looks like, so
// --data-dir --help is accepted. Limits are tried on both sides: scale 16 and 17, random
// 4294967295 and 4294967296. The function at the end makes the test names, which must be unique in
// the suite and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Options, Tanrok,
    ::testing::Values(
        Case{"help", {"--help"}, 0, kTanrokUsage, ""},
        Case{"help_with_a_value", {"--help=x"}, 0, kTanrokUsage, ""},
        Case{"help_before_a_bad_value", {"--help", "--scale", "0"}, 0, kTanrokUsage, ""},
        Case{"help_after_arguments", {"a", "--random", "zero", "--help"}, 0, kTanrokUsage, ""},
        Case{"version", {"--version"}, 0, kVersion, ""},
        Case{"version_with_a_value", {"--version=2"}, 0, kVersion, ""},
        Case{"version_before_help", {"--version", "--help"}, 0, kVersion, ""},

        Case{"unknown", {"--frobnicate"}, 2, "", tanrok_refuses("unknown option --frobnicate")},
        Case{"unknown_with_a_value", {"file.txt", "--nope=1"}, 2, "", tanrok_refuses("unknown option --nope")},
        Case{"three_dashes", {"---"}, 2, "", tanrok_refuses("unknown option ---")},
        Case{"two_dashes_with_a_value", {"--=1"}, 2, "", tanrok_refuses("unknown option --")},
        Case{"version_before_a_refusal", {"--version", "--bogus"}, 0, kVersion, ""},
        Case{"unknown_in_another_case", {"--Help"}, 2, "", tanrok_refuses("unknown option --Help")},
        Case{"first_refusal_counts", {"--bogus", "--scale", "0"}, 2, "", tanrok_refuses("unknown option --bogus")},
        Case{"refusal_before_help", {"--scale", "0", "--help"}, 2, "",
             tanrok_refuses("--scale needs fit or a whole number from 1 to 16, not '0'")},

        Case{"scale_missing", {"--scale"}, 2, "", tanrok_refuses("--scale needs fit or a whole number from 1 to 16, not ''")},
        Case{"scale_empty", {"--scale="}, 2, "", tanrok_refuses("--scale needs fit or a whole number from 1 to 16, not ''")},
        Case{"scale_zero", {"--scale", "0"}, 2, "", tanrok_refuses("--scale needs fit or a whole number from 1 to 16, not '0'")},
        Case{"scale_seventeen", {"--scale=17"}, 2, "",
             tanrok_refuses("--scale needs fit or a whole number from 1 to 16, not '17'")},
        Case{"scale_a_word", {"--scale=x"}, 2, "", tanrok_refuses("--scale needs fit or a whole number from 1 to 16, not 'x'")},
        Case{"scale_signed", {"--scale", "+3"}, 2, "",
             tanrok_refuses("--scale needs fit or a whole number from 1 to 16, not '+3'")},
        Case{"scale_negative", {"--scale", "-3"}, 2, "",
             tanrok_refuses("--scale needs fit or a whole number from 1 to 16, not '-3'")},
        Case{"scale_with_a_space", {"--scale", " 3"}, 2, "",
             tanrok_refuses("--scale needs fit or a whole number from 1 to 16, not ' 3'")},
        Case{"scale_with_a_tail", {"--scale", "3x"}, 2, "",
             tanrok_refuses("--scale needs fit or a whole number from 1 to 16, not '3x'")},
        Case{"scale_takes_the_next_argument", {"--scale", "--help"}, 2, "",
             tanrok_refuses("--scale needs fit or a whole number from 1 to 16, not '--help'")},

        Case{"screen_missing", {"--screen"}, 2, "",
             tanrok_refuses("--screen needs WxH, two whole numbers above 0 such as 800x600, not ''")},
        Case{"screen_one_number", {"--screen", "12"}, 2, "",
             tanrok_refuses("--screen needs WxH, two whole numbers above 0 such as 800x600, not '12'")},
        Case{"screen_no_height", {"--screen", "80x"}, 2, "",
             tanrok_refuses("--screen needs WxH, two whole numbers above 0 such as 800x600, not '80x'")},
        Case{"screen_zero_height", {"--screen=800x0"}, 2, "",
             tanrok_refuses("--screen needs WxH, two whole numbers above 0 such as 800x600, not '800x0'")},
        Case{"screen_zero_width", {"--screen=0x5"}, 2, "",
             tanrok_refuses("--screen needs WxH, two whole numbers above 0 such as 800x600, not '0x5'")},
        Case{"screen_words", {"--screen", "axb"}, 2, "",
             tanrok_refuses("--screen needs WxH, two whole numbers above 0 such as 800x600, not 'axb'")},

        Case{"random_a_word", {"--random", "sometimes"}, 2, "",
             tanrok_refuses("--random needs zero, count or list:V,V,... with 32-bit values, not 'sometimes'")},
        Case{"random_missing", {"--random"}, 2, "",
             tanrok_refuses("--random needs zero, count or list:V,V,... with 32-bit values, not ''")},
        Case{"random_empty_list", {"--random=list:"}, 2, "",
             tanrok_refuses("--random needs zero, count or list:V,V,... with 32-bit values, not 'list:'")},
        Case{"random_list_with_a_word", {"--random=list:1,x"}, 2, "",
             tanrok_refuses("--random needs zero, count or list:V,V,... with 32-bit values, not 'list:1,x'")},
        Case{"random_beyond_32_bits", {"--random", "list:4294967296"}, 2, "",
             tanrok_refuses("--random needs zero, count or list:V,V,... with 32-bit values, not 'list:4294967296'")},

        Case{"data_dir_missing", {"--data-dir"}, 2, "", tanrok_refuses("--data-dir needs a folder")},
        Case{"data_dir_empty", {"--data-dir="}, 2, "", tanrok_refuses("--data-dir needs a folder")},
        Case{"data_dir_empty_apart", {"--data-dir", ""}, 2, "", tanrok_refuses("--data-dir needs a folder")},

        Case{"nothing", {}, 1, "", kNoDisplay},
        Case{"arguments_passed_on", {"a", "b"}, 1, "", kNoDisplay},
        Case{"two_dashes_passed_on", {"--"}, 1, "", kNoDisplay},
        Case{"one_dash_passed_on", {"-x", "-"}, 1, "", kNoDisplay},
        Case{"values_apart",
             {"--data-dir", "@DIR/given", "--screen", "1024x768", "--scale", "16", "--random", "count"}, 1, "",
             kNoDisplay},
        Case{"values_joined", {"--data-dir=@DIR/given", "--screen=1x1", "--scale=1", "--random=list:1,4294967295"},
             1, "", kNoDisplay},
        Case{"values_with_leading_zeros", {"--scale", "03", "--screen", "0800x0600"}, 1, "", kNoDisplay},
        Case{"given_twice", {"--random", "zero", "--random=count", "--scale", "2", "--scale", "3"}, 1, "",
             kNoDisplay},
        Case{"data_dir_takes_the_next_argument", {"--data-dir", "--help"}, 1, "", kNoDisplay},
        Case{"scale_fit", {"--scale", "fit"}, 1, "", kNoDisplay},
        Case{"scale_fit_joined", {"--scale=fit", "--scale", "2", "--scale=fit"}, 1, "", kNoDisplay},
        Case{"fullscreen", {"--fullscreen"}, 1, "", kNoDisplay},
        Case{"fullscreen_takes_no_next_argument", {"--fullscreen", "a", "--fullscreen"}, 1, "", kNoDisplay},
        Case{"fullscreen_with_a_value", {"--fullscreen=yes"}, 2, "",
             tanrok_refuses("--fullscreen takes no value, not 'yes'")},
        Case{"fullscreen_with_an_empty_value", {"--fullscreen="}, 2, "",
             tanrok_refuses("--fullscreen takes no value, not ''")},
        Case{"scale_fit_in_capitals", {"--scale", "FIT"}, 2, "",
             tanrok_refuses("--scale needs fit or a whole number from 1 to 16, not 'FIT'")},

        // Displays that are named but not there, and the Wayland library's own
        // lookup in a runtime folder without a socket, are no display either.
        Case{"display_not_there", {}, 1, "", kNoDisplay, ScoreFile::None, "", {"DISPLAY=:9876"}},
        Case{"wayland_display_not_there", {}, 1, "", kNoDisplay, ScoreFile::None, "",
             {"XDG_RUNTIME_DIR=@DIR", "WAYLAND_DISPLAY=wayland-nowhere"}},
        Case{"runtime_folder_without_a_socket", {}, 1, "", kNoDisplay, ScoreFile::None, "", {"XDG_RUNTIME_DIR=@DIR"}},
        Case{"both_not_there", {"--random", "zero"}, 1, "", kNoDisplay, ScoreFile::None, "",
             {"DISPLAY=:9876", "XDG_RUNTIME_DIR=@DIR", "WAYLAND_DISPLAY=wayland-nowhere"}},
        // A driver chosen in the environment is SDL's to explain.
        Case{"driver_chosen", {}, 1, "", "tanrok: cannot open the display: x11 not available\n", ScoreFile::None,
             "", {"SDL_VIDEODRIVER=x11"}},
        Case{"driver_chosen_that_does_not_exist", {}, 1, "", "tanrok: cannot open the display: nowhere not available\n",
             ScoreFile::None, "", {"SDL_VIDEODRIVER=nowhere"}},
        Case{"driver_chosen_empty", {}, 1, "", kNoDisplay, ScoreFile::None, "", {"SDL_VIDEODRIVER="}}),
    [](const auto& info) { return std::string(info.param.name); });

#endif

// A class of its own although it adds nothing, because the suite takes its name from it and must
// not mix with the cases of tanrok.
class TanrokScript : public CommandLine {};

TEST_P(TanrokScript, AnswersItsCommandLine) { check(TANROK_SCRIPT_PROGRAM); }

// Here too the first help or refusal decides: s --help prints the usage, a b --help is refused at
// b. A missing script is noticed only after all arguments were read, so a lone --random complains
// about its value first. Unlike tanrok, this program refuses a bare --. When an option is given
// twice the last one counts: 1024x768 followed by 800x600 expects origin 0,26. A script that
// cannot be read also ends with 2, but prints one line without the usage and leaves no score file.
INSTANTIATE_TEST_SUITE_P(
    Options, TanrokScript,
    ::testing::Values(
        Case{"help", {"--help"}, 0, kScriptUsage, ""},
        Case{"help_with_a_value", {"--help=x"}, 0, kScriptUsage, ""},
        Case{"help_after_the_script", {"s", "--help"}, 0, kScriptUsage, ""},
        Case{"help_before_an_unknown", {"--help", "--bogus"}, 0, kScriptUsage, ""},

        Case{"no_script", {}, 2, "", script_refuses("no script given")},
        Case{"no_script_after_options", {"--random", "zero"}, 2, "", script_refuses("no script given")},
        Case{"version_is_unknown", {"--version"}, 2, "", script_refuses("unknown option --version")},
        Case{"unknown", {"--frobnicate", "s"}, 2, "", script_refuses("unknown option --frobnicate")},
        Case{"unknown_with_a_value", {"--nope=1", "s"}, 2, "", script_refuses("unknown option --nope")},
        Case{"two_dashes", {"--"}, 2, "", script_refuses("unknown option --")},
        Case{"three_dashes", {"---"}, 2, "", script_refuses("unknown option ---")},
        Case{"two_scripts", {"a", "b"}, 2, "", script_refuses("only one script, not also b")},
        Case{"first_refusal_counts", {"a", "b", "--bogus"}, 2, "", script_refuses("only one script, not also b")},
        Case{"second_script_before_help", {"a", "b", "--help"}, 2, "", script_refuses("only one script, not also b")},
        Case{"refusal_before_help", {"--screen", "1", "--help"}, 2, "",
             script_refuses("--screen needs WxH, two whole numbers above 0 such as 800x600")},
        Case{"no_script_after_a_folder", {"--data-dir", "d"}, 2, "", script_refuses("no script given")},
        Case{"random_empty", {"--random=", "s"}, 2, "",
             script_refuses("--random needs zero, count or list:V,V,... with 32-bit values")},

        Case{"random_a_word", {"--random", "many", "s"}, 2, "",
             script_refuses("--random needs zero, count or list:V,V,... with 32-bit values")},
        Case{"random_missing", {"--random"}, 2, "",
             script_refuses("--random needs zero, count or list:V,V,... with 32-bit values")},
        Case{"random_empty_list", {"--random=list:", "s"}, 2, "",
             script_refuses("--random needs zero, count or list:V,V,... with 32-bit values")},
        Case{"random_list_with_a_word", {"--random=list:1,x", "s"}, 2, "",
             script_refuses("--random needs zero, count or list:V,V,... with 32-bit values")},
        Case{"screen_one_number", {"--screen", "12", "s"}, 2, "",
             script_refuses("--screen needs WxH, two whole numbers above 0 such as 800x600")},
        Case{"screen_zero_width", {"--screen=0x600", "s"}, 2, "",
             script_refuses("--screen needs WxH, two whole numbers above 0 such as 800x600")},
        Case{"screen_missing", {"--screen"}, 2, "",
             script_refuses("--screen needs WxH, two whole numbers above 0 such as 800x600")},
        Case{"data_dir_missing", {"--data-dir"}, 2, "", script_refuses("--data-dir needs a folder")},
        Case{"data_dir_empty", {"--data-dir=", "s"}, 2, "", script_refuses("--data-dir needs a folder")},

        // A lone dash names standard input, and an argument starting with one dash a file.
        Case{"one_dash_names_a_file", {"-x"}, 2, "",
             "tanrok-script: cannot read the script -x: No such file or directory\n"},
        Case{"values_apart", {"--data-dir", "@DIR/given", "--random", "zero", "-"}, 0,
             kStart + kState800 + kBoardZero + kEnd, "", ScoreFile::InGivenFolder, kPlay},
        Case{"values_joined", {"--data-dir=@DIR/given", "--random=count", "--screen=1024x768", "-"}, 0,
             kStart + kState1024 + kBoardCount + kEnd, "", ScoreFile::InGivenFolder, kPlay},
        Case{"screen_apart_default_folder", {"--random", "list:7,1000", "--screen", "1024x768", "-"}, 0,
             kStart + kState1024 + kBoardList7And1000 + kEnd, "", ScoreFile::InDefaultFolder, kPlay},
        Case{"options_after_the_script", {"-", "--random", "zero", "--data-dir", "@DIR/given"}, 0,
             kStart + kState800 + kBoardZero + kEnd, "", ScoreFile::InGivenFolder, kPlay},
        Case{"given_twice", {"--screen", "1024x768", "--screen=800x600", "--random=count", "--random", "zero", "-"},
             0, kStart + kState800 + kBoardZero + kEnd, "", ScoreFile::InDefaultFolder, kPlay},
        Case{"script_file", {"--data-dir", "@DIR/given", "--random", "zero", "steps"}, 0,
             kStart + kState800 + kBoardZero + kEnd, "", ScoreFile::InGivenFolder, kPlay},
        Case{"script_file_missing", {"--data-dir", "@DIR/given", "@DIR/missing"}, 2, "",
             "tanrok-script: cannot read the script @DIR/missing: No such file or directory\n"},
        Case{"no_random_given", {"-"}, 0, kStart + kState800 + kEnd, "", ScoreFile::InDefaultFolder, kLook}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
