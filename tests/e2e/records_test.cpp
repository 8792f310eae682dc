// The record check after boards cleared by real presses: the name dialog in its
// ways of ending, the slot a time takes, the table shown and the bytes written,
// on both levels, with damaged and short files (the arming of the check and the
// records after the first of a run are the tanrok-script suite's).
#include <fstream>

#include "tests/support/program.h"

namespace tanrok::e2e {
using namespace support;
namespace {

using Entries = std::vector<std::pair<int32_t, std::u16string>>;
// A file's entries run easy 1 to 3, then normal 1 to 3. A time of 9999 with the name nobody is
// what an unplayed slot holds, so a shorter time displaces it.
const Entries kNew(6, {9999, u"nobody"});

// The wait comes before the presses and is given in milliseconds, so clear_easy(57) starts with
// "wait 57000" and the record reads 57. Each pair takes two tiles: 36 pairs empty the 72 tiles of
// an easy board, 72 pairs the 144 of a normal one.
std::string clear_easy(int seconds) { return "wait " + std::to_string(seconds * 1000) + "\nsolve\n" + pairs(36); }
std::string clear_normal(int seconds) {
    return "wait " + std::to_string(seconds * 1000) + "\nsolve\n" + pairs(72);
}
// The log keeps a box on a single line, so callers spell each line break of the table as a
// backslash followed by an n.
std::string table_box(const std::string& text) { return "box High Score | " + text; }

class Records : public ProgramTest {};

struct DialogCase {
    const char* label;
    const char* steps;   // what the player does in the dialog
    std::u16string name; // what the slot then holds
    const char* shown;   // the name in the table line
};

class NameDialog : public Records, public ::testing::WithParamInterface<DialogCase> {};

// With no score file beforehand, 57 beats the 9999 of easy 1 and must push the placeholders down
// without touching the normal entries.
TEST_P(NameDialog, FirstRecordOfARunOnANewFile) {
    const DialogCase& c = GetParam();
    // The snapshot is taken while the table is still open, after the record is written but before
    // the exit writes the file again. Taken after close, it would show the exit's settings words
    // instead of the record's.
    const RunResult r = run(command_step(IDM_OPTION_EASY) + clear_easy(57) + c.steps + "snapshot record\nanswer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.count("dialog Dialog"), 1);
    EXPECT_EQ(r.count(table_box(std::string(" Easy 1:   57 : ") + c.shown +
                                "\\n Easy 2: 9999 : nobody\\n Easy 3: 9999 : nobody\\n"
                                " Normal 1: 9999 : nobody\\n Normal 2: 9999 : nobody\\n Normal 3: 9999 : nobody\\n")),
              1);
    const Bytes& file = snapshots_["record"];
    // The length is a 2-byte header, six entries of 24 bytes and two 4-byte settings words: 2 +
    // 144 + 8 = 154. The level word is therefore at 146 and the music word at 150.
    ASSERT_EQ(file.size(), 154u);
    EXPECT_EQ(get32(file, 2), 57);
    EXPECT_EQ(name_at(file, 0), c.name);
    for (int e = 1; e < 6; ++e) {
        // Entry e starts at 2 + 24 * e with its time, and the name takes the other 20 bytes, which
        // is ten UTF-16 units. Entry 3, the first normal one, starts at 74.
        EXPECT_EQ(get32(file, 2 + 24 * static_cast<std::size_t>(e)), 9999) << "entry " << e;
        EXPECT_EQ(name_at(file, e), u"nobody") << "entry " << e;
    }
    // The record puts back the settings the file held; the exit writes those in force.
    EXPECT_EQ(get32(file, 146), IDM_OPTION_NORMAL);
    EXPECT_EQ(get32(file, 150), IDM_OPTION_BGM_ON);
    // Read after the run has ended, so this is the exit's write: easy, chosen by the first
    // command, has replaced the normal level seen in the snapshot.
    EXPECT_EQ(get32(read_score_file(), 146), IDM_OPTION_EASY);
}

// However the dialog ends, the time is recorded; only the name differs. Cancel drops the typed
// text and leaves the same empty name as OK on an empty edit. Twelve typed letters are cut to
// nine, which leaves the last of the field's ten units for a terminator.
INSTANTIATE_TEST_SUITE_P(
    Records, NameDialog,
    ::testing::Values(DialogCase{"typed_name", "type Aiko\nanswer ok\n", u"Aiko", "Aiko"},
                      DialogCase{"cancel", "type Aiko\nanswer cancel\n", u"", ""},
                      DialogCase{"ok_on_empty_edit", "answer ok\n", u"", ""},
                      DialogCase{"twelve_characters", "type ABCDEFGHIJKL\nanswer ok\n", u"ABCDEFGHI", "ABCDEFGHI"},
                      DialogCase{"enter_key", "type Kenji\nkey Enter\n", u"Kenji", "Kenji"}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return info.param.label; });

struct SlotCase {
    const char* label;
    int32_t level;
    Entries entries;
    int seconds;
    // The test looks only at the sign, to tell which boxes to expect; the position itself is
    // checked through the entries in after.
    int slot;  // -1: no slot, the congratulation box
    Entries after;
    const char* tableLines = "";  // a part of the table shown afterwards
};

class Slots : public Records, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(Slots, TimeTakesTheFirstSlotOfItsLevelWithALongerTime) {
    const SlotCase& c = GetParam();
    // The level is set through the file's settings word, so the run deals the right board without
    // a menu command.
    const Bytes before = score_file(kScoreHeader, c.entries, c.level, IDM_OPTION_BGM_OFF);
    write_score_file(before);
    const std::string clear = c.level == IDM_OPTION_EASY ? clear_easy(c.seconds) : clear_normal(c.seconds);
    // Without a slot no name dialog opens, so its steps must be left out; the script's next
    // "answer ok" then goes to the congratulation box.
    const std::string dialog = c.slot >= 0 ? "type Zed\nanswer ok\n" : "";
    const RunResult r = run(clear + dialog + "snapshot record\nanswer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    const Bytes& file = snapshots_["record"];
    if (c.slot < 0) {
        EXPECT_EQ(r.count("box Congratulations | Congratulations!"), 1);
        EXPECT_EQ(r.count("dialog Dialog"), 0);
        EXPECT_EQ(file, before) << "no slot, no write";
        // The cases without a slot leave after empty, so the checks below, which index six entries
        // of it, must not be reached.
        return;
    }
    EXPECT_EQ(r.count("dialog Dialog"), 1);
    const std::vector<std::string> tables = r.starting("box High Score | ");
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_NE(tables[0].find(c.tableLines), std::string::npos) << tables[0];
    ASSERT_EQ(file.size(), 154u);
    const Bytes expected = score_file(kScoreHeader, c.after, c.level, IDM_OPTION_BGM_OFF);
    for (int e = 0; e < 6; ++e) {
        EXPECT_EQ(get32(file, 2 + 24 * static_cast<std::size_t>(e)), c.after[static_cast<std::size_t>(e)].first)
            << "entry " << e;
        EXPECT_EQ(name_at(file, e), c.after[static_cast<std::size_t>(e)].second) << "entry " << e;
    }
    // The other level's entries pass through byte for byte.
    const std::size_t other = c.level == IDM_OPTION_EASY ? 74 : 2;
    // A level's three entries fill 3 * 24 = 72 bytes: easy from offset 2, normal from offset 74.
    EXPECT_TRUE(std::equal(file.begin() + static_cast<std::ptrdiff_t>(other),
                           file.begin() + static_cast<std::ptrdiff_t>(other + 72),
                           before.begin() + static_cast<std::ptrdiff_t>(other)));
}

// Both levels hold played times here, so an entry moved in the wrong level would show.
const Entries kEasyPlayed = {{57, u"Ben"}, {70, u"Cy"}, {80, u"Di"}, {300, u"Ell"}, {400, u"Fu"}, {500, u"Gin"}};

// A slot is taken only from a strictly longer time. 57 passes the equal 57, stops at 70 and pushes
// 80 out; 80 finds nothing longer and enters nothing. 350 passes 300, stops at 400 and pushes 500
// out. In the damaged case 0x80000005 must compare as unsigned, 2147483653, to be longer than 150
// and give up slot 3; as a signed number it would be passed over. The table still prints it
// signed, as -2147483643.
INSTANTIATE_TEST_SUITE_P(
    Records, Slots,
    ::testing::Values(
        SlotCase{"equal_to_easy_1_goes_behind", IDM_OPTION_EASY, kEasyPlayed, 57, 1,
                 {{57, u"Ben"}, {57, u"Zed"}, {70, u"Cy"}, {300, u"Ell"}, {400, u"Fu"}, {500, u"Gin"}},
                 " Easy 1:   57 : Ben\\n Easy 2:   57 : Zed\\n Easy 3:   70 : Cy\\n Normal 1:  300 : Ell\\n"},
        SlotCase{"equal_to_easy_3_enters_nothing", IDM_OPTION_EASY, kEasyPlayed, 80, -1, {}},
        SlotCase{"longer_than_easy_3_enters_nothing", IDM_OPTION_EASY, kEasyPlayed, 81, -1, {}},
        SlotCase{"normal_moves_only_normal", IDM_OPTION_NORMAL, kEasyPlayed, 350, 4,
                 {{57, u"Ben"}, {70, u"Cy"}, {80, u"Di"}, {300, u"Ell"}, {350, u"Zed"}, {400, u"Fu"}},
                 " Easy 3:   80 : Di\\n Normal 1:  300 : Ell\\n Normal 2:  350 : Zed\\n Normal 3:  400 : Fu\\n"},
        SlotCase{"damaged_top_bit_is_displaced", IDM_OPTION_NORMAL,
                 {{57, u"Ben"}, {70, u"Cy"}, {80, u"Di"}, {static_cast<int32_t>(0x80000005u), u"Bad"},
                  {100, u"Ho"}, {200, u"Io"}},
                 150, 3,
                 {{57, u"Ben"}, {70, u"Cy"}, {80, u"Di"}, {150, u"Zed"},
                  {static_cast<int32_t>(0x80000005u), u"Bad"}, {100, u"Ho"}},
                 " Normal 1:  150 : Zed\\n Normal 2: -2147483643 : Bad\\n Normal 3:  100 : Ho\\n"}),
    [](const ::testing::TestParamInfo<SlotCase>& info) { return info.param.label; });

// Ten letters fill the name field and leave no room for a terminator, yet the table must show nine
// of them and go on with the next entry. The time with its top bit set is printed as a negative
// number and disturbs no other line.
TEST_F(Records, DamagedEntriesShowInTheTableWithinTheirBytes) {
    Bytes before = score_file(kScoreHeader,
                              {{57, u"Ben"}, {70, u"ABCDEFGHIJ"}, {80, u"Di"}, {static_cast<int32_t>(0x80000005u), u"Bad"},
                               {100, u"Ho"}, {200, u"Io"}},
                              IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON);
    write_score_file(before);
    const RunResult r = run(command_step(IDM_FILE_HIGHSCORE) + "answer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.count(table_box(" Easy 1:   57 : Ben\\n Easy 2:   70 : ABCDEFGHI\\n Easy 3:   80 : Di\\n"
                                " Normal 1: -2147483643 : Bad\\n Normal 2:  100 : Ho\\n Normal 3:  200 : Io\\n")),
              1);
}

// Level and music are the words put in the file before it is cut to size; the written pair is what
// the record must leave at 146 and 150. Words beyond the cut never reach the game.
struct SettingsWordsCase {
    const char* label;
    std::size_t size;  // the file's length
    int32_t level;
    int32_t music;
    int32_t writtenLevel;
    int32_t writtenMusic;
};

class SettingsAsRead : public Records, public ::testing::WithParamInterface<SettingsWordsCase> {};

// Easy and music off are chosen before the board is cleared, so the settings in force can be told
// from those the file held. The snapshot must show the file's, the last read those in force.
TEST_P(SettingsAsRead, TheRecordWritesBackTheWordsTheFileHeld) {
    const SettingsWordsCase& c = GetParam();
    Bytes before = score_file(kScoreHeader, kNew, c.level, c.music);
    // Cutting to 150 bytes drops the music word and to 146 both words. 60 ends ten bytes into the
    // third entry, which starts at 50.
    before.resize(c.size);
    write_score_file(before);
    // The level in force is easy whatever the file says, so the board is easy.
    const RunResult r = run(command_step(IDM_OPTION_EASY) + command_step(IDM_OPTION_BGM_OFF) + clear_easy(30) +
                            "type Jo\nanswer ok\nsnapshot record\nanswer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    const Bytes& file = snapshots_["record"];
    // A short file is brought back to its full length by the record's write.
    ASSERT_EQ(file.size(), 154u);
    EXPECT_EQ(get32(file, 2), 30);
    EXPECT_EQ(get32(file, 146), c.writtenLevel);
    EXPECT_EQ(get32(file, 150), c.writtenMusic);
    const Bytes exit = read_score_file();
    EXPECT_EQ(get32(exit, 146), IDM_OPTION_EASY);
    EXPECT_EQ(get32(exit, 150), IDM_OPTION_BGM_OFF);
}

// Words that are present come back unchanged even when they name no valid setting, such as 12345.
// A missing word is written as its default, normal for the level and music on for the music, and
// the level word survives when only the music word is gone.
INSTANTIATE_TEST_SUITE_P(Records, SettingsAsRead,
                         ::testing::Values(SettingsWordsCase{"valid_words", 154, IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON, IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON},
                                           SettingsWordsCase{"bad_words_stay_bad", 154, 12345, IDM_OPTION_NORMAL, 12345, IDM_OPTION_NORMAL},
                                           SettingsWordsCase{"music_word_missing", 150, IDM_OPTION_EASY, 0, IDM_OPTION_EASY, IDM_OPTION_BGM_ON},
                                           SettingsWordsCase{"both_missing", 146, 0, 0, IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON},
                                           SettingsWordsCase{"entries_cut_short", 60, 0, 0, IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON}),
                         [](const ::testing::TestParamInfo<SettingsWordsCase>& info) { return info.param.label; });

TEST_F(Records, HighScoreWithoutAFileShowsSixEmptySlots) {
    // A plain file named Windows takes the place of the folder that would hold the score file, so
    // none can be read or created. The stream is a temporary, closed before the run starts.
    std::filesystem::create_directories(dir_);
    { std::ofstream(dir_ / "Windows") << "not a folder"; }
    const RunResult r = run(command_step(IDM_FILE_HIGHSCORE) + "answer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    // The one box allowed is the table itself; an error message would make it two.
    EXPECT_EQ(r.starting("box ").size(), 1u) << "no message about the file";
    EXPECT_EQ(r.count(table_box(" Easy 1: 9999 : nobody\\n Easy 2: 9999 : nobody\\n Easy 3: 9999 : nobody\\n"
                                " Normal 1: 9999 : nobody\\n Normal 2: 9999 : nobody\\n Normal 3: 9999 : nobody\\n")),
              1);
}

TEST_F(Records, UnusableDataFolderPlaysOnWithoutAnyMessage) {
    // Nothing can be made under the device folder: the game plays with the
    // defaults, a cleared board is neither recorded nor announced, and the exit
    // writes nothing.
    std::filesystem::create_directories(dir_);
    { std::ofstream(dir_ / "Windows") << "not a folder"; }
    // No answers are scripted, because no box or dialog may open after the board is cleared. The
    // first state is taken before the easy command, so it shows the defaults.
    const RunResult r = run("state\n" + command_step(IDM_OPTION_EASY) + clear_easy(30) + "repaint\nstate\nclose\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(r.starting("box ").empty());
    EXPECT_EQ(r.count("dialog Dialog"), 0);
    const std::vector<std::string> states = r.starting("state ");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_NE(states[0].find(" difficulty=40012 bgmSetting=40013 "), std::string::npos) << states[0];
    // Zero tiles left proves that the board really was cleared, so the missing dialog is not due
    // to an unfinished game.
    EXPECT_NE(states[1].find("state tilesLeft=0 "), std::string::npos) << states[1];
    // The blocking file must still be there: neither the record check nor the exit may replace it
    // with a folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "Windows"));
    EXPECT_EQ(r.log.back(), "exit 0");
}

}  // namespace
}  // namespace tanrok::e2e
