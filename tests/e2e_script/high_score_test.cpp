// End to end: a board cleared by real presses goes through the record check, the
// name dialog and the High Score box, and the score file is rewritten byte for
// byte as its layout says. Each case writes out the level's three entries the
// record leaves (the first entry of the level with a strictly longer time,
// unsigned, takes the new time, the entries behind it move down one, names are
// copied with their terminator over the field they land in, so a longer name's
// tail stays behind the terminator) and the table lines the box shows; the
// settings words go back as read.
#include "tests/e2e_script/e2e_fixture.h"

#include <sys/file.h>

namespace tanrok::e2e {
namespace {

using namespace std::string_view_literals;

enum class Dialog { TypeThenOk, TypeThenEnter, Cancel, Escape, OkOnEmpty };

using Group = std::array<Entry, 3>;
using GroupLines = std::array<const char*, 3>;

struct RecordCase {
    const char* name;
    int32_t levelWord;  // as stored in the file
    int32_t musicWord;
    int32_t level;      // the settings in force, which the exit writes
    int32_t music;
    Group group;        // the level's three entries before the game
    uint32_t seconds;   // the time of the cleared board
    Dialog dialog;
    const char* typed;
    bool recorded;      // a slot taken: the name dialog, then the table; or else the congratulation box
    Group after;        // the level's three entries after the record
    GroupLines lines;   // their lines in the table
};
void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

const Group kNobody = {entry(9999, u"nobody"), entry(9999, u"nobody"), entry(9999, u"nobody")};
const Group kTimes = {entry(50, u"Ann"), entry(60, u"Ben"), entry(70, u"Cat")};

// The other level's entries, which a record must pass through unchanged, and
// their table lines on either level.
const Group kOther = {entry(11, u"Other1"), entry(22, u"Other22"), entry(0x80000001u, u"Broken")};
const GroupLines kOtherEasyLines = {" Easy 1:   11 : Other1", " Easy 2:   22 : Other22",
                                    " Easy 3: -2147483647 : Broken"};
const GroupLines kOtherNormalLines = {" Normal 1:   11 : Other1", " Normal 2:   22 : Other22",
                                      " Normal 3: -2147483647 : Broken"};

const RecordCase kRecords[] = {
    {"new_file_easy_typed", EASY, MUSIC_OFF, EASY, MUSIC_OFF, kNobody, 57, Dialog::TypeThenOk, "Alice", true,
     {entry(57, u"Alice"), entry(9999, u"nobody"), entry(9999, u"nobody")},
     {" Easy 1:   57 : Alice", " Easy 2: 9999 : nobody", " Easy 3: 9999 : nobody"}},
    {"new_file_normal_typed", NORMAL, MUSIC_ON, NORMAL, MUSIC_ON, kNobody, 57, Dialog::TypeThenOk, "Bob", true,
     {field(57, u"Bob\0dy"sv), entry(9999, u"nobody"), entry(9999, u"nobody")},
     {" Normal 1:   57 : Bob", " Normal 2: 9999 : nobody", " Normal 3: 9999 : nobody"}},
    {"easy_equal_to_first", EASY, MUSIC_OFF, EASY, MUSIC_OFF, kTimes, 50, Dialog::TypeThenOk, "Dan", true,
     {entry(50, u"Ann"), entry(50, u"Dan"), entry(60, u"Ben")},
     {" Easy 1:   50 : Ann", " Easy 2:   50 : Dan", " Easy 3:   60 : Ben"}},
    {"normal_equal_to_second", 12345, MUSIC_OFF, NORMAL, MUSIC_OFF, kTimes, 60, Dialog::TypeThenOk, "Eve", true,
     {entry(50, u"Ann"), entry(60, u"Ben"), entry(60, u"Eve")},
     {" Normal 1:   50 : Ann", " Normal 2:   60 : Ben", " Normal 3:   60 : Eve"}},
    {"easy_equal_to_third", EASY, 0, EASY, MUSIC_ON, kTimes, 70, Dialog::TypeThenOk, "", false, kTimes,
     {" Easy 1:   50 : Ann", " Easy 2:   60 : Ben", " Easy 3:   70 : Cat"}},
    {"normal_longer_than_all", NORMAL, MUSIC_OFF, NORMAL, MUSIC_OFF, kTimes, 71, Dialog::TypeThenOk, "", false, kTimes,
     {" Normal 1:   50 : Ann", " Normal 2:   60 : Ben", " Normal 3:   70 : Cat"}},
    {"easy_top_bit_first", EASY, MUSIC_OFF, EASY, MUSIC_OFF,
     {entry(0x80000005u, u"Damaged"), entry(9999, u"nobody"), entry(9999, u"nobody")}, 57, Dialog::TypeThenOk, "Fay",
     true, {field(57, u"Fay\0ged"sv), entry(0x80000005u, u"Damaged"), entry(9999, u"nobody")},
     {" Easy 1:   57 : Fay", " Easy 2: -2147483643 : Damaged", " Easy 3: 9999 : nobody"}},
    {"normal_top_bit_second", NORMAL, MUSIC_OFF, NORMAL, MUSIC_OFF,
     {entry(40, u"Gil"), entry(0xFFFFFFF0u, u"Damaged"), entry(9999, u"nobody")}, 57, Dialog::TypeThenOk, "Hal", true,
     {entry(40, u"Gil"), field(57, u"Hal\0ged"sv), entry(0xFFFFFFF0u, u"Damaged")},
     {" Normal 1:   40 : Gil", " Normal 2:   57 : Hal", " Normal 3:  -16 : Damaged"}},
    {"easy_unterminated_name_moves_down", EASY, MUSIC_OFF, EASY, MUSIC_OFF,
     {field(50, u"ABCDEFGHIJ"sv), entry(60, u"Ben"), entry(70, u"Cat")}, 40, Dialog::TypeThenOk, "Ann", true,
     {field(40, u"Ann\0EFGHIJ"sv), entry(50, u"ABCDEFGHI"), entry(60, u"Ben")},
     {" Easy 1:   40 : Ann", " Easy 2:   50 : ABCDEFGHI", " Easy 3:   60 : Ben"}},
    {"easy_cancel_at_first_record", EASY, MUSIC_OFF, EASY, MUSIC_OFF, kNobody, 57, Dialog::Cancel, "", true,
     {field(57, u"\0obody"sv), entry(9999, u"nobody"), entry(9999, u"nobody")},
     {" Easy 1:   57 : ", " Easy 2: 9999 : nobody", " Easy 3: 9999 : nobody"}},
    {"normal_ok_on_empty_edit", NORMAL, MUSIC_OFF, NORMAL, MUSIC_OFF, kNobody, 57, Dialog::OkOnEmpty, "", true,
     {field(57, u"\0obody"sv), entry(9999, u"nobody"), entry(9999, u"nobody")},
     {" Normal 1:   57 : ", " Normal 2: 9999 : nobody", " Normal 3: 9999 : nobody"}},
    {"easy_enter_ends_the_dialog", EASY, MUSIC_OFF, EASY, MUSIC_OFF, kNobody, 57, Dialog::TypeThenEnter, "Ivy", true,
     {field(57, u"Ivy\0dy"sv), entry(9999, u"nobody"), entry(9999, u"nobody")},
     {" Easy 1:   57 : Ivy", " Easy 2: 9999 : nobody", " Easy 3: 9999 : nobody"}},
    {"normal_escape_cancels", NORMAL, MUSIC_OFF, NORMAL, MUSIC_OFF, kNobody, 57, Dialog::Escape, "", true,
     {field(57, u"\0obody"sv), entry(9999, u"nobody"), entry(9999, u"nobody")},
     {" Normal 1:   57 : ", " Normal 2: 9999 : nobody", " Normal 3: 9999 : nobody"}},
    {"normal_japanese_name", NORMAL, MUSIC_OFF, NORMAL, MUSIC_OFF, kTimes, 55, Dialog::TypeThenOk, "山田太郎", true,
     {entry(50, u"Ann"), entry(55, u"山田太郎"), entry(60, u"Ben")},
     {" Normal 1:   50 : Ann", " Normal 2:   55 : 山田太郎", " Normal 3:   60 : Ben"}},
    {"normal_backslash_in_the_name", NORMAL, MUSIC_OFF, NORMAL, MUSIC_OFF, kNobody, 57, Dialog::TypeThenOk, "C:\\Jo",
     true, {entry(57, u"C:\\Jo"), entry(9999, u"nobody"), entry(9999, u"nobody")},
     {" Normal 1:   57 : C:\\Jo", " Normal 2: 9999 : nobody", " Normal 3: 9999 : nobody"}},
    {"easy_twelve_characters", EASY, MUSIC_OFF, EASY, MUSIC_OFF, kNobody, 57, Dialog::TypeThenOk, "ABCDEFGHIJKL", true,
     {entry(57, u"ABCDEFGHI"), entry(9999, u"nobody"), entry(9999, u"nobody")},
     {" Easy 1:   57 : ABCDEFGHI", " Easy 2: 9999 : nobody", " Easy 3: 9999 : nobody"}},
};

// The file of the level's group and the other level's.
ScoreImage with_group(const Group& group, int32_t level, int32_t levelWord, int32_t musicWord,
                      const Group& other = kOther) {
    ScoreImage image;
    image.level = levelWord;
    image.music = musicWord;
    for (std::size_t i = 0; i < 3; ++i) {
        image.entries[level == EASY ? i : 3 + i] = group[i];
        image.entries[level == EASY ? 3 + i : i] = other[i];
    }
    return image;
}

class Record : public testing::TestWithParam<RecordCase> {};

TEST_P(Record, ClearsByPressesAndWritesTheTableAsTheRulesSay) {
    const RecordCase& c = GetParam();
    const ScoreImage before = with_group(c.group, c.level, c.levelWord, c.musicWord);
    DataDir data;
    data.write_score(before);

    Deals deals("count");
    deals.dealt(c.level);
    Script script;
    script.append(clear_steps(deals.clearing(false), program_origin(), static_cast<long>(c.seconds) * 1000));
    if (c.recorded) {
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

    const ScoreImage expected = with_group(c.after, c.level, c.levelWord, c.musicWord);
    const auto boxes = run.starting("box ");
    const auto dialogs = run.starting("dialog ");
    if (c.recorded) {
        const GroupLines& easy = c.level == EASY ? c.lines : kOtherEasyLines;
        const GroupLines& normal = c.level == EASY ? kOtherNormalLines : c.lines;
        const std::string table = table_box({easy[0], easy[1], easy[2], normal[0], normal[1], normal[2]});
        EXPECT_EQ(dialogs, std::vector<std::string>{"dialog Dialog"}) << run.dump();
        EXPECT_EQ(boxes, std::vector<std::string>{table}) << run.dump();
        // The dialog comes before the table.
        EXPECT_LT(run.find("dialog Dialog"), run.find(table)) << run.dump();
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
    atExit.level = c.level;
    atExit.music = c.music;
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

    // Read as: entry 4 unfilled, the settings normal and on; the time enters Normal 2.
    ScoreImage expected = full;
    expected.entries[4] = entry(57, u"Zacharias");
    expected.entries[5] = entry(9999, u"nobody");
    expected.level = NORMAL;
    expected.music = MUSIC_ON;
    EXPECT_EQ(run.starting("box High Score"),
              std::vector<std::string>{table_box({" Easy 1:   11 : Easy", " Easy 2: 9999 : nobody",
                                                  " Easy 3: 9999 : nobody", " Normal 1:   30 : Old",
                                                  " Normal 2:   57 : Zacharias", " Normal 3: 9999 : nobody"})})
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
// last. New (answered Yes) deals again and arms the check each time. Each record
// moves the level's entries down, names copied over the fields they land in.
struct RunCase {
    const char* name;
    int32_t level;
    Group written;  // the level's entries after the last record
    std::array<std::array<const char*, 6>, 3> tables;  // the table after each record
};
void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

// Bob over Alice keeps its "e" behind the terminator, on the first record's field and,
// moved down, on the second's.
const Group kAfterCancel = {field(20, u"Bob\0e"sv), field(30, u"Bob\0e"sv), entry(57, u"Alice")};

const RunCase kRuns[] = {
    {"easy",
     EASY,
     kAfterCancel,
     {{{" Easy 1:   57 : Alice", " Easy 2: 9999 : nobody", " Easy 3: 9999 : nobody", " Normal 1: 9999 : nobody",
        " Normal 2: 9999 : nobody", " Normal 3: 9999 : nobody"},
       {" Easy 1:   30 : Bob", " Easy 2:   57 : Alice", " Easy 3: 9999 : nobody", " Normal 1: 9999 : nobody",
        " Normal 2: 9999 : nobody", " Normal 3: 9999 : nobody"},
       {" Easy 1:   20 : Bob", " Easy 2:   30 : Bob", " Easy 3:   57 : Alice", " Normal 1: 9999 : nobody",
        " Normal 2: 9999 : nobody", " Normal 3: 9999 : nobody"}}}},
    {"normal",
     NORMAL,
     kAfterCancel,
     {{{" Easy 1: 9999 : nobody", " Easy 2: 9999 : nobody", " Easy 3: 9999 : nobody", " Normal 1:   57 : Alice",
        " Normal 2: 9999 : nobody", " Normal 3: 9999 : nobody"},
       {" Easy 1: 9999 : nobody", " Easy 2: 9999 : nobody", " Easy 3: 9999 : nobody", " Normal 1:   30 : Bob",
        " Normal 2:   57 : Alice", " Normal 3: 9999 : nobody"},
       {" Easy 1: 9999 : nobody", " Easy 2: 9999 : nobody", " Easy 3: 9999 : nobody", " Normal 1:   20 : Bob",
        " Normal 2:   30 : Bob", " Normal 3:   57 : Alice"}}}},
};

class RecordsOfARun : public testing::TestWithParam<RunCase> {};

TEST_P(RecordsOfARun, OfferTheLastNameSelectedAndCancelKeepsIt) {
    const RunCase& c = GetParam();
    ScoreImage before;
    before.level = c.level;
    before.music = MUSIC_OFF;
    DataDir data;
    data.write_score(before);

    Deals deals("count");
    Script script;
    deals.dealt(c.level);
    script.append(clear_steps(deals.clearing(false), program_origin(), 57'000));
    script.type("Alice").answer("ok").answer("ok");
    script.command(IDM_FILE_NEW).answer("yes");
    deals.dealt(c.level);
    script.append(clear_steps(deals.clearing(false), program_origin(), 30'000));
    script.type("Bob").answer("ok").answer("ok");
    script.command(IDM_FILE_NEW).answer("yes");
    deals.dealt(c.level);
    script.append(clear_steps(deals.clearing(false), program_origin(), 20'000));
    script.answer("cancel").answer("ok");
    script.close();
    const ScriptRun run = run_script(data, deals.source(), script);
    ASSERT_EQ(run.status, 0) << run.dump();

    EXPECT_EQ(run.starting("dialog "), std::vector<std::string>(3, "dialog Dialog")) << run.dump();
    std::vector<std::string> tables;
    for (const auto& lines : c.tables) {
        tables.push_back(table_box({lines[0], lines[1], lines[2], lines[3], lines[4], lines[5]}));
    }
    EXPECT_EQ(run.starting("box High Score"), tables) << run.dump();
    const ScoreImage last = with_group(c.written, c.level, c.level, MUSIC_OFF, kNobody);
    EXPECT_EQ(hex(data.read_score().value_or(std::vector<uint8_t>{})), hex(last.bytes()));
}

INSTANTIATE_TEST_SUITE_P(Levels, RecordsOfARun, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tanrok::e2e
