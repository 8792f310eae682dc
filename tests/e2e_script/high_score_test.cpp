// End to end: a board cleared by real presses goes through the record check, the
// name dialog and the High Score box, and the score file is rewritten byte for
// byte as its layout says. The expected tables come from the record rules: the
// first entry of the level with a strictly longer time (unsigned) takes the new
// time, the entries behind it move down one, names are copied with their
// terminator over the field they land in, and the settings words go back as read.
#include "tests/e2e_script/e2e_fixture.h"

#include <sys/file.h>

namespace tanrok::e2e {
namespace {

// The settings as LoadScoreFile validates them, each by itself.
int32_t level_in_force(int32_t word) { return word == EASY || word == NORMAL ? word : NORMAL; }
int32_t music_in_force(int32_t word) { return word == MUSIC_ON || word == MUSIC_OFF ? word : MUSIC_ON; }

enum class Dialog { TypeThenOk, TypeThenEnter, Cancel, Escape, OkOnEmpty };

struct RecordCase {
    const char* name;
    int32_t levelWord;  // as stored in the file
    int32_t musicWord;
    std::array<Entry, 3> group;  // the level's three entries before the game
    uint32_t seconds;            // the time of the cleared board
    Dialog dialog;
    const char* typed;
    int slot;  // where the time enters, or -1: no slot, the congratulation box
    const char16_t* stored;  // the name the entry gets
};
void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

const std::array<Entry, 3> kNobody = {entry(9999, u"nobody"), entry(9999, u"nobody"), entry(9999, u"nobody")};
const std::array<Entry, 3> kTimes = {entry(50, u"Ann"), entry(60, u"Ben"), entry(70, u"Cat")};

// The other level's entries, which a record must pass through unchanged.
const std::array<Entry, 3> kOther = {entry(11, u"Other1"), entry(22, u"Other22"), entry(0x80000001u, u"Broken")};

const RecordCase kRecords[] = {
    {"new_file_easy_typed", EASY, MUSIC_OFF, kNobody, 57, Dialog::TypeThenOk, "Alice", 0, u"Alice"},
    {"new_file_normal_typed", NORMAL, MUSIC_ON, kNobody, 57, Dialog::TypeThenOk, "Bob", 0, u"Bob"},
    {"easy_equal_to_first", EASY, MUSIC_OFF, kTimes, 50, Dialog::TypeThenOk, "Dan", 1, u"Dan"},
    {"normal_equal_to_second", 12345, MUSIC_OFF, kTimes, 60, Dialog::TypeThenOk, "Eve", 2, u"Eve"},
    {"easy_equal_to_third", EASY, 0, kTimes, 70, Dialog::TypeThenOk, "", -1, u""},
    {"normal_longer_than_all", NORMAL, MUSIC_OFF, kTimes, 71, Dialog::TypeThenOk, "", -1, u""},
    {"easy_top_bit_first",
     EASY,
     MUSIC_OFF,
     {entry(0x80000005u, u"Damaged"), entry(9999, u"nobody"), entry(9999, u"nobody")},
     57,
     Dialog::TypeThenOk,
     "Fay",
     0,
     u"Fay"},
    {"normal_top_bit_second",
     NORMAL,
     MUSIC_OFF,
     {entry(40, u"Gil"), entry(0xFFFFFFF0u, u"Damaged"), entry(9999, u"nobody")},
     57,
     Dialog::TypeThenOk,
     "Hal",
     1,
     u"Hal"},
    {"easy_unterminated_name_moves_down",
     EASY,
     MUSIC_OFF,
     {unterminated(50, u"ABCDEFGHIJ"), entry(60, u"Ben"), entry(70, u"Cat")},
     40,
     Dialog::TypeThenOk,
     "Ann",
     0,
     u"Ann"},
    {"easy_cancel_at_first_record", EASY, MUSIC_OFF, kNobody, 57, Dialog::Cancel, "", 0, u""},
    {"normal_ok_on_empty_edit", NORMAL, MUSIC_OFF, kNobody, 57, Dialog::OkOnEmpty, "", 0, u""},
    {"easy_enter_ends_the_dialog", EASY, MUSIC_OFF, kNobody, 57, Dialog::TypeThenEnter, "Ivy", 0, u"Ivy"},
    {"normal_escape_cancels", NORMAL, MUSIC_OFF, kNobody, 57, Dialog::Escape, "", 0, u""},
    {"normal_japanese_name", NORMAL, MUSIC_OFF, kTimes, 55, Dialog::TypeThenOk, "山田太郎", 1, u"山田太郎"},
    {"normal_backslash_in_the_name", NORMAL, MUSIC_OFF, kNobody, 57, Dialog::TypeThenOk, "C:\\Jo", 0, u"C:\\Jo"},
    {"easy_twelve_characters", EASY, MUSIC_OFF, kNobody, 57, Dialog::TypeThenOk, "ABCDEFGHIJKL", 0,
     u"ABCDEFGHI"},
};

class Record : public testing::TestWithParam<RecordCase> {};

TEST_P(Record, ClearsByPressesAndWritesTheTableAsTheRulesSay) {
    const RecordCase& c = GetParam();
    const int32_t level = level_in_force(c.levelWord);

    ScoreImage before;
    before.level = c.levelWord;
    before.music = c.musicWord;
    const int first = group_start(level);
    const int other = first == 0 ? 3 : 0;
    for (int i = 0; i < 3; ++i) {
        before.entries[first + i] = c.group[i];
        before.entries[other + i] = kOther[i];
    }
    DataDir data;
    data.write_score(before);

    Deals deals("count");
    deals.dealt(level);
    Script script;
    script.append(clear_steps(deals.clearing(false), program_origin(), static_cast<long>(c.seconds) * 1000));
    if (c.slot >= 0) {
        switch (c.dialog) {
            case Dialog::TypeThenOk:
                script.type(c.typed).answer("ok");
                break;
            case Dialog::TypeThenEnter:
                script.type(c.typed).key("Enter");
                break;
            case Dialog::Cancel:
                script.answer("cancel");
                break;
            case Dialog::Escape:
                script.key("Escape");
                break;
            case Dialog::OkOnEmpty:
                script.answer("ok");
                break;
        }
    }
    // While the High Score or the congratulation box is open, the file holds
    // what the record check wrote, if anything.
    script.snapshot(data.path()).answer("ok");
    script.close();
    const ScriptRun run = run_script(data, deals.source(), script);
    ASSERT_EQ(run.status, 0) << run.dump();

    const ScoreImage expected = c.slot >= 0 ? after_record(before, level, c.slot, c.seconds, c.stored) : before;
    const auto boxes = run.starting("box ");
    const auto dialogs = run.starting("dialog ");
    if (c.slot >= 0) {
        EXPECT_EQ(dialogs, std::vector<std::string>{"dialog Dialog"}) << run.dump();
        EXPECT_EQ(boxes, std::vector<std::string>{box_line("High Score", table_text(expected))}) << run.dump();
        // The dialog comes before the table.
        EXPECT_LT(run.find("dialog Dialog"), run.find(boxes.empty() ? "" : boxes[0])) << run.dump();
    } else {
        EXPECT_TRUE(dialogs.empty()) << run.dump();
        EXPECT_EQ(boxes, std::vector<std::string>{box_line("Congratulations", "Congratulations!")}) << run.dump();
    }
    // The record writes the settings words back as it read them, whatever is in
    // force; at exit the settings in force replace the two words, and nothing
    // else changes.
    ASSERT_EQ(run.snapshots.size(), 1u);
    ASSERT_TRUE(run.snapshots[0].has_value()) << run.dump();
    EXPECT_EQ(hex(*run.snapshots[0]), hex(expected.bytes()));
    ScoreImage atExit = expected;
    atExit.level = level_in_force(c.levelWord);
    atExit.music = music_in_force(c.musicWord);
    const auto written = data.read_score();
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(hex(*written), hex(atExit.bytes()));
}

INSTANTIATE_TEST_SUITE_P(Cases, Record, testing::ValuesIn(kRecords),
                         [](const testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

// A file cut short after 100 bytes: entries 0..3 are whole, entry 4 is not; the
// settings words are missing, so the level is normal. The record reads what is
// not in the file as 9999 "nobody" and as the default settings, and writes all
// 154 bytes.
TEST(ShortFile, RecordReadsTheMissingPartAsUnfilledSlotsAndDefaults) {
    ScoreImage full;
    full.entries[0] = entry(11, u"Easy");
    full.entries[3] = entry(30, u"Old");
    full.entries[4] = entry(31, u"Cut");
    full.level = EASY;  // beyond the end: never read
    full.music = MUSIC_OFF;
    std::vector<uint8_t> bytes = full.bytes();
    bytes.resize(100);
    DataDir data;
    data.write_score(bytes);

    Deals deals("count");
    deals.dealt(NORMAL);
    Script script;
    script.append(clear_steps(deals.clearing(false), program_origin(), 57'000));
    script.type("Zacharias").answer("ok").snapshot(data.path()).answer("ok").close();
    const ScriptRun run = run_script(data, deals.source(), script);
    ASSERT_EQ(run.status, 0) << run.dump();

    ScoreImage asRead = full;
    asRead.entries[4] = entry(9999, u"nobody");
    asRead.level = NORMAL;
    asRead.music = MUSIC_ON;
    const ScoreImage expected = after_record(asRead, NORMAL, 1, 57, u"Zacharias");
    EXPECT_EQ(run.starting("box High Score"), std::vector<std::string>{box_line("High Score", table_text(expected))})
        << run.dump();
    ASSERT_EQ(run.snapshots.size(), 1u);
    ASSERT_TRUE(run.snapshots[0].has_value());
    EXPECT_EQ(hex(*run.snapshots[0]), hex(expected.bytes()));
    EXPECT_EQ(hex(data.read_score().value_or(std::vector<uint8_t>{})), hex(expected.bytes()));
}

// The score file cannot be opened when the board is cleared: the record check
// does nothing at all, no dialog, no box, no write. Taken away while the game is
// under way: deleted (the exit then writes nothing either), or held by another
// process (the exit cannot write it either, and it stays as it was).
TEST(FileAtTheClear, GoneOrHeldMeansNoRecordAndNoWrite) {
    for (const bool deleted : {true, false}) {
        SCOPED_TRACE(deleted ? "deleted" : "held");
        ScoreImage before;
        before.level = EASY;
        before.music = MUSIC_OFF;
        DataDir data;
        data.write_score(before);
        int lock = -1;
        auto takeAway = [&] {
            if (deleted) {
                fs::remove(data.score_path());
            } else {
                lock = ::open((data.path() / "Windows" / ".Tanrokv1.hsc.lock").c_str(), O_RDWR | O_CREAT, 0600);
                EXPECT_EQ(::flock(lock, LOCK_EX), 0);
            }
        };
        Deals deals("count");
        deals.dealt(EASY);
        const auto removals = deals.clearing(false);
        Script script;
        script.append(solve::click_steps({removals[0]}, program_origin().x, program_origin().y));
        script.snapshot(data.path(), takeAway);
        script.append(solve::click_steps({removals.begin() + 1, removals.end()}, program_origin().x,
                                         program_origin().y));
        script.state().close();
        const ScriptRun run = run_script(data, deals.source(), script);
        if (lock >= 0) {
            ::close(lock);
        }
        ASSERT_EQ(run.status, 0) << run.dump();
        EXPECT_EQ(state_of(run, "tilesLeft"), "0") << run.dump();
        EXPECT_TRUE(run.starting("dialog ").empty()) << run.dump();
        EXPECT_TRUE(run.starting("box ").empty()) << run.dump();
        const auto after = data.read_score();
        if (deleted) {
            EXPECT_FALSE(after.has_value());
        } else {
            EXPECT_EQ(hex(after.value_or(std::vector<uint8_t>{})), hex(before.bytes()));
        }
    }
}

// A game whose clock stopped at 9999 does not beat an unfilled slot (9999): the
// congratulation box, and the file as it was. On the normal level here; the easy
// level's run to 9999 is one of the clock tests in tests/e2e (each such run takes
// 9999 paints, so the suite makes one per level).
TEST(StoppedClock, EarnsOnlyTheCongratulationBoxOnTheNormalLevel) {
    const int32_t level = NORMAL;
    ScoreImage before;
    before.level = level;
    before.music = MUSIC_OFF;
    DataDir data;
    data.write_score(before);
    Deals deals("count");
    deals.dealt(level);
    Script script;
    // 9999 ticks: the longest time the counter can show.
    script.append(clear_steps(deals.clearing(false), program_origin(), 9'999'000));
    script.state();
    script.answer("ok").close();
    const ScriptRun run = run_script(data, deals.source(), script);
    ASSERT_EQ(run.status, 0) << run.dump();
    EXPECT_EQ(state_of(run, "elapsedSeconds"), "9999") << run.dump();
    EXPECT_TRUE(run.starting("dialog ").empty()) << run.dump();
    EXPECT_EQ(run.starting("box "), std::vector<std::string>{box_line("Congratulations", "Congratulations!")})
        << run.dump();
    EXPECT_EQ(hex(data.read_score().value_or(std::vector<uint8_t>{})), hex(before.bytes()));
}

// Three records in one run. The second dialog opens with the first name wholly
// selected, so typing replaces it; Cancel at the third keeps the name confirmed
// last. New (answered Yes) deals again and arms the check each time.
class RecordsOfARun : public testing::TestWithParam<int32_t> {};

TEST_P(RecordsOfARun, OfferTheLastNameSelectedAndCancelKeepsIt) {
    const int32_t level = GetParam();
    ScoreImage before;
    before.level = level;
    before.music = MUSIC_OFF;
    DataDir data;
    data.write_score(before);

    Deals deals("count");
    Script script;
    deals.dealt(level);
    script.append(clear_steps(deals.clearing(false), program_origin(), 57'000));
    script.type("Alice").answer("ok").answer("ok");
    script.command(40005).answer("yes");
    deals.dealt(level);
    script.append(clear_steps(deals.clearing(false), program_origin(), 30'000));
    script.type("Bob").answer("ok").answer("ok");
    script.command(40005).answer("yes");
    deals.dealt(level);
    script.append(clear_steps(deals.clearing(false), program_origin(), 20'000));
    script.answer("cancel").answer("ok");
    script.close();
    const ScriptRun run = run_script(data, deals.source(), script);
    ASSERT_EQ(run.status, 0) << run.dump();

    const ScoreImage first = after_record(before, level, 0, 57, u"Alice");
    const ScoreImage second = after_record(first, level, 0, 30, u"Bob");
    const ScoreImage third = after_record(second, level, 0, 20, u"Bob");
    EXPECT_EQ(run.starting("dialog "), std::vector<std::string>(3, "dialog Dialog")) << run.dump();
    const std::vector<std::string> tables = {box_line("High Score", table_text(first)),
                                             box_line("High Score", table_text(second)),
                                             box_line("High Score", table_text(third))};
    const auto highScores = run.starting("box High Score");
    EXPECT_EQ(highScores, tables) << run.dump();
    EXPECT_EQ(hex(data.read_score().value_or(std::vector<uint8_t>{})), hex(third.bytes()));
}

INSTANTIATE_TEST_SUITE_P(Levels, RecordsOfARun, testing::Values(EASY, NORMAL),
                         [](const testing::TestParamInfo<int32_t>& info) {
                             return std::string(info.param == EASY ? "easy" : "normal");
                         });

}  // namespace
}  // namespace tanrok::e2e
