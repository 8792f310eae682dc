// End to end: two running copies of the program on one data folder. The first
// clears a board and is held while its name dialog is open; meanwhile the second
// plays a whole game of its own (a record, or a settings change) and ends. The
// first then names its time, which goes into the table as the file holds it by
// then, by the same rule as ever. Neither copy's record, nor one copy's settings,
// is lost to the other.
#include "tests/e2e_script/e2e_fixture.h"

namespace tanrok::e2e {
namespace {

constexpr int32_t EASY = 40011;
constexpr int32_t MUSIC_ON = 40013;
constexpr int32_t MUSIC_OFF = 40014;

ScoreImage easy_file(const std::array<Entry, 3>& group) {
    ScoreImage image;
    image.level = EASY;
    image.music = MUSIC_ON;
    for (int i = 0; i < 3; ++i) image.entries[i] = group[i];
    return image;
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

struct TwoRecords {
    const char* name;
    std::array<Entry, 3> before;        // the easy table both copies start from
    int first_seconds;                  // the held copy, alice
    int second_seconds;                 // the copy that plays meanwhile, bob
    int second_slot;                    // where bob's time enters the table as it was
    int first_slot;                     // where alice's enters the table bob left; -1: no longer
    std::array<Entry, 3> second_table;  // what the second copy shows
    std::array<Entry, 3> first_table;   // what the first then shows, and the file holds
};
void PrintTo(const TwoRecords& c, std::ostream* out) { *out << c.name; }

const Entry kNobody = entry(9999, u"nobody");
const TwoRecords kTwoRecords[] = {
    {"both_enter", {kNobody, kNobody, kNobody}, 40, 45, 0, 0, {entry(45, u"bob"), kNobody, kNobody},
     {entry(40, u"alice"), entry(45, u"bob"), kNobody}},
    {"the_held_copy_slower", {kNobody, kNobody, kNobody}, 50, 45, 0, 1, {entry(45, u"bob"), kNobody, kNobody},
     {entry(45, u"bob"), entry(50, u"alice"), kNobody}},
    {"a_tie_goes_behind", {kNobody, kNobody, kNobody}, 45, 45, 0, 1, {entry(45, u"bob"), kNobody, kNobody},
     {entry(45, u"bob"), entry(45, u"alice"), kNobody}},
    {"pushes_the_other_out_of_the_table", {entry(10, u"x"), entry(20, u"y"), kNobody}, 25, 30, 2, 2,
     {entry(10, u"x"), entry(20, u"y"), entry(30, u"bob")}, {entry(10, u"x"), entry(20, u"y"), entry(25, u"alice")}},
    // Alice's time entered the table she read, but no longer the file's: nothing
    // is written, and the table shown is the file's.
    {"no_longer_enters", {entry(10, u"x"), entry(20, u"y"), kNobody}, 50, 30, 2, -1,
     {entry(10, u"x"), entry(20, u"y"), entry(30, u"bob")}, {entry(10, u"x"), entry(20, u"y"), entry(30, u"bob")}},
};

class TwoCopies : public testing::TestWithParam<TwoRecords> {};

TEST_P(TwoCopies, BothRecordsAreInTheFileAndInTheTableShown) {
    const TwoRecords& c = GetParam();
    DataDir data;
    DataDir second_files;  // the second copy's script and log; it plays on data's folder
    const ScoreImage before = easy_file(c.before);
    data.write_score(before);

    ScriptRun second;
    Script first;
    clear(first, c.first_seconds);
    // The name dialog is open now: hold the first copy there, and let the second
    // play its whole game.
    first.snapshot(data.path(), [&] {
        second = run_script(second_files, "count", whole_game(c.second_seconds, "bob"),
                            {"--data-dir", data.path().string()});
    });
    // The first copy's table is open: the file holds what its record wrote.
    first.type("alice").answer("ok").snapshot(data.path()).answer("ok").close();
    const ScriptRun run = run_script(data, "count", first);
    ASSERT_EQ(run.status, 0) << run.dump();
    ASSERT_EQ(second.status, 0) << second.dump();

    // The bytes: each record by the rule on the file as its copy found it.
    const ScoreImage by_second = after_record(before, EASY, c.second_slot, c.second_seconds, u"bob");
    const ScoreImage by_first =
        c.first_slot < 0 ? by_second : after_record(by_second, EASY, c.first_slot, c.first_seconds, u"alice");
    EXPECT_EQ(second.starting("box High Score"),
              std::vector<std::string>{box_line("High Score", table_text(easy_file(c.second_table)))})
        << second.dump();
    EXPECT_EQ(run.starting("dialog "), std::vector<std::string>{"dialog Dialog"}) << run.dump();
    EXPECT_EQ(run.starting("box High Score"),
              std::vector<std::string>{box_line("High Score", table_text(easy_file(c.first_table)))})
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
    const ScoreImage recorded = after_record(before, EASY, 0, 40, u"alice");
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
