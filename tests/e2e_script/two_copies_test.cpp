// End to end: two running copies of the program on one data folder. The first
// clears a board and is held while its name dialog is open; meanwhile the second
// plays a whole game of its own (a record, or a settings change) and ends. The
// first then names its time, which goes into the table as the file holds it by
// then, by the same rule as ever. Neither copy's record, nor one copy's settings,
// is lost to the other.
#include "tests/e2e_script/e2e_fixture.h"

namespace tanrok::e2e {
namespace {

using namespace std::string_view_literals;

using Group = std::array<Entry, 3>;
using GroupLines = std::array<const char*, 3>;

ScoreImage easy_file(const Group& group) {
    ScoreImage image;
    image.level = EASY;
    image.music = MUSIC_ON;
    for (std::size_t i = 0; i < 3; ++i) image.entries[i] = group[i];
    return image;
}

// The High Score box of an easy group's lines, the normal slots unfilled.
std::string easy_table(const GroupLines& easy) {
    return table_box({easy[0], easy[1], easy[2], " Normal 1: 9999 : nobody", " Normal 2: 9999 : nobody",
                      " Normal 3: 9999 : nobody"});
}

// The first board of a run cleared in `seconds`: the name dialog opens next.
void clear(Script& script, int seconds) {
    Deals deals("count");
    deals.dealt(EASY);
    script.append(clear_steps(deals.clearing(false), program_origin(), seconds * 1000L));
}

// A whole game of the other copy: cleared, named, the table closed, ended.
Script whole_game(int seconds, const std::string& name) {
    Script script;
    clear(script, seconds);
    script.type(name).answer("ok").answer("ok").close();
    return script;
}

// Each record by the rule on the file as its copy found it: the time takes the
// first slot with a longer one, the names behind move down, each name copied with
// its terminator over the field it lands in ("bob" over "nobody" leaves "dy").
struct TwoRecords {
    const char* name;
    Group before;            // the easy table both copies start from
    int first_seconds;       // the held copy, alice
    int second_seconds;      // the copy that plays meanwhile, bob
    Group second_file;       // what the second copy leaves in the file
    GroupLines second_lines; // and shows
    Group first_file;        // what the first then leaves
    GroupLines first_lines;  // and shows
};
void PrintTo(const TwoRecords& c, std::ostream* out) { *out << c.name; }

const Entry kNobody = entry(9999, u"nobody");
const TwoRecords kTwoRecords[] = {
    {"both_enter", {kNobody, kNobody, kNobody}, 40, 45,
     {field(45, u"bob\0dy"sv), kNobody, kNobody}, {" Easy 1:   45 : bob", " Easy 2: 9999 : nobody", " Easy 3: 9999 : nobody"},
     {entry(40, u"alice"), field(45, u"bob\0dy"sv), kNobody},
     {" Easy 1:   40 : alice", " Easy 2:   45 : bob", " Easy 3: 9999 : nobody"}},
    {"the_held_copy_slower", {kNobody, kNobody, kNobody}, 50, 45,
     {field(45, u"bob\0dy"sv), kNobody, kNobody}, {" Easy 1:   45 : bob", " Easy 2: 9999 : nobody", " Easy 3: 9999 : nobody"},
     {field(45, u"bob\0dy"sv), entry(50, u"alice"), kNobody},
     {" Easy 1:   45 : bob", " Easy 2:   50 : alice", " Easy 3: 9999 : nobody"}},
    {"a_tie_goes_behind", {kNobody, kNobody, kNobody}, 45, 45,
     {field(45, u"bob\0dy"sv), kNobody, kNobody}, {" Easy 1:   45 : bob", " Easy 2: 9999 : nobody", " Easy 3: 9999 : nobody"},
     {field(45, u"bob\0dy"sv), entry(45, u"alice"), kNobody},
     {" Easy 1:   45 : bob", " Easy 2:   45 : alice", " Easy 3: 9999 : nobody"}},
    {"pushes_the_other_out_of_the_table", {entry(10, u"x"), entry(20, u"y"), kNobody}, 25, 30,
     {entry(10, u"x"), entry(20, u"y"), field(30, u"bob\0dy"sv)},
     {" Easy 1:   10 : x", " Easy 2:   20 : y", " Easy 3:   30 : bob"},
     {entry(10, u"x"), entry(20, u"y"), entry(25, u"alice")},
     {" Easy 1:   10 : x", " Easy 2:   20 : y", " Easy 3:   25 : alice"}},
    // Alice's time entered the table she read, but no longer the file's: nothing
    // is written, and the table shown is the file's.
    {"no_longer_enters", {entry(10, u"x"), entry(20, u"y"), kNobody}, 50, 30,
     {entry(10, u"x"), entry(20, u"y"), field(30, u"bob\0dy"sv)},
     {" Easy 1:   10 : x", " Easy 2:   20 : y", " Easy 3:   30 : bob"},
     {entry(10, u"x"), entry(20, u"y"), field(30, u"bob\0dy"sv)},
     {" Easy 1:   10 : x", " Easy 2:   20 : y", " Easy 3:   30 : bob"}},
};

class TwoCopies : public testing::TestWithParam<TwoRecords> {};

TEST_P(TwoCopies, BothRecordsAreInTheFileAndInTheTableShown) {
    const TwoRecords& c = GetParam();
    DataDir data;
    DataDir second_files;  // the second copy's script and log; it plays on data's folder
    const ScoreImage before = easy_file(c.before);
    data.write_score(before);

    ScriptRun second;
    Bytes second_written;
    Script first;
    clear(first, c.first_seconds);
    // The name dialog is open now: hold the first copy there, and let the second
    // play its whole game.
    first.snapshot(data.path(), [&] {
        second = run_script(second_files, "count", whole_game(c.second_seconds, "bob"),
                            {"--data-dir", data.path().string()});
        second_written = data.read_score().value_or(Bytes{});
    });
    // The first copy's table is open: the file holds what its record wrote.
    first.type("alice").answer("ok").snapshot(data.path()).answer("ok").close();
    const ScriptRun run = run_script(data, "count", first);
    ASSERT_EQ(run.status, 0) << run.dump();
    ASSERT_EQ(second.status, 0) << second.dump();

    const ScoreImage by_first = easy_file(c.first_file);
    EXPECT_EQ(second.starting("box High Score"), std::vector<std::string>{easy_table(c.second_lines)})
        << second.dump();
    EXPECT_EQ(hex(second_written), hex(easy_file(c.second_file).bytes())) << "the file the second copy left";
    EXPECT_EQ(run.starting("dialog "), std::vector<std::string>{"dialog Dialog"}) << run.dump();
    EXPECT_EQ(run.starting("box High Score"), std::vector<std::string>{easy_table(c.first_lines)})
        << "the table shown is the file's\n"
        << run.dump();
    ASSERT_EQ(run.snapshots.size(), 2u);
    ASSERT_TRUE(run.snapshots[0].has_value());
    EXPECT_EQ(hex(*run.snapshots[0]), hex(before.bytes())) << "the file before the second copy played";
    ASSERT_TRUE(run.snapshots[1].has_value());
    EXPECT_EQ(hex(*run.snapshots[1]), hex(by_first.bytes()));
    EXPECT_EQ(hex(data.read_score().value_or(std::vector<uint8_t>{})), hex(by_first.bytes()));
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoCopies, testing::ValuesIn(kTwoRecords),
                         [](const testing::TestParamInfo<TwoRecords>& info) { return info.param.name; });

// A settings change of one copy and a record of the other both survive, in both
// orders: the settings saved at the exit of one copy while the other's name dialog
// is open, and a record made while the other copy is running with a change of its
// own that it saves at its exit.
TEST(TwoCopiesSettings, ASettingsChangeOfOneAndARecordOfTheOtherBothSurvive) {
    const ScoreImage before = easy_file({kNobody, kNobody, kNobody});
    // "alice" covers the whole of "nobody".
    const ScoreImage recorded = easy_file({entry(40, u"alice"), kNobody, kNobody});
    {
        SCOPED_TRACE("the record spans the other copy's exit");
        DataDir data;
        DataDir second_files;
        data.write_score(before);
        ScriptRun second;
        Script first;
        clear(first, 40);
        first.snapshot(data.path(), [&] {
            second = run_script(second_files, "count", Script().command(MUSIC_OFF).close(),
                                {"--data-dir", data.path().string()});
        });
        first.type("alice").answer("ok").snapshot(data.path()).answer("ok").close();
        const ScriptRun run = run_script(data, "count", first);
        ASSERT_EQ(run.status, 0) << run.dump();
        ASSERT_EQ(second.status, 0) << second.dump();
        ScoreImage both = recorded;
        both.music = MUSIC_OFF;
        ASSERT_EQ(run.snapshots.size(), 2u);
        ASSERT_TRUE(run.snapshots[1].has_value());
        EXPECT_EQ(hex(*run.snapshots[1]), hex(both.bytes())) << "the record keeps the music the other copy saved";
    }
    {
        SCOPED_TRACE("the other copy's record spans this one's run");
        DataDir data;
        DataDir second_files;
        data.write_score(before);
        ScriptRun second;
        Script first;
        first.command(MUSIC_OFF);
        first.snapshot(data.path(), [&] {
            second = run_script(second_files, "count", whole_game(40, "alice"), {"--data-dir", data.path().string()});
        });
        first.close();
        const ScriptRun run = run_script(data, "count", first);
        ASSERT_EQ(run.status, 0) << run.dump();
        ASSERT_EQ(second.status, 0) << second.dump();
        ScoreImage both = recorded;
        both.music = MUSIC_OFF;
        EXPECT_EQ(hex(data.read_score().value_or(std::vector<uint8_t>{})), hex(both.bytes()))
            << "the exit saves this copy's music beside the other copy's record";
    }
}

}  // namespace
}  // namespace tanrok::e2e
