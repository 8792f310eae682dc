// The score file on disk: the new file's bytes, the settings words validated each
// by itself, short, long and damaged files, a save that touches only the header and
// the settings, and the failures that must leave the scores alone.
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/testing.h"
#include "tests/scores/score_fixture.h"

namespace tanrok::testing {
namespace {

// Six entries fill the table. The third equals an unfilled one, so it looks the same whether it
// was read or defaulted; the other five tell the two apart.
const std::vector<std::pair<int32_t, std::u16string>> kPlayedEntries = {
    {57, u"Aiko"}, {75, u"Ben"}, {9999, u"nobody"}, {301, u"Chiyo"}, {412, u"Dai"}, {500, u"Emi"}};

TEST_F(ScoreFileTest, LoadWithoutFileCreatesTheNewFileAndTheDefaults) {
    LoadScoreFile();
    // The fixture sets both settings to 0 before each test, so these values can only come from the
    // load.
    EXPECT_EQ(g_difficultySetting, IDM_OPTION_NORMAL);
    EXPECT_EQ(g_bgmSetting, IDM_OPTION_BGM_ON);
    EXPECT_EQ(read_file(), new_file_bytes());
}

struct SettingsCase {
    int32_t level;
    int32_t music;
    int32_t loadedLevel;
    int32_t loadedMusic;
};

class SettingsWords : public ScoreFileTest, public ::testing::WithParamInterface<SettingsCase> {};

// A bad word falls back to its own default and leaves its neighbour alone: level -1 with music off
// loads as normal with music off.
TEST_P(SettingsWords, EachWordIsValidatedByItself) {
    const SettingsCase& c = GetParam();
    const Bytes stored = file_bytes(SCORE_FILE_HEADER, kPlayedEntries, c.level, c.music);
    write_file(stored);
    LoadScoreFile();
    EXPECT_EQ(g_difficultySetting, c.loadedLevel);
    EXPECT_EQ(g_bgmSetting, c.loadedMusic);
    EXPECT_EQ(read_file(), stored) << "loading must not write";
}

// The third case swaps the two words: each holds a valid id of the other setting and must still be
// refused. The last adds 65536, which leaves the low 16 bits valid, so a check that looked at only
// those bits would wrongly accept it.
INSTANTIATE_TEST_SUITE_P(ScoreFile, SettingsWords,
                         ::testing::Values(SettingsCase{IDM_OPTION_EASY, IDM_OPTION_BGM_OFF, IDM_OPTION_EASY, IDM_OPTION_BGM_OFF},
                                           SettingsCase{IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON, IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON},
                                           SettingsCase{IDM_OPTION_BGM_ON, IDM_OPTION_NORMAL, IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON},
                                           SettingsCase{0, 0, IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON},
                                           SettingsCase{IDM_OPTION_EASY, 7, IDM_OPTION_EASY, IDM_OPTION_BGM_ON},
                                           SettingsCase{-1, IDM_OPTION_BGM_OFF, IDM_OPTION_NORMAL, IDM_OPTION_BGM_OFF},
                                           SettingsCase{IDM_OPTION_EASY + 65536, IDM_OPTION_BGM_OFF + 65536, IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON}),
                         [](const ::testing::TestParamInfo<SettingsCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // minus sign is spelled out. Widening to 64 bits first keeps the
                             // negation from overflowing for the smallest int32_t.
                             const auto word = [](int32_t v) {
                                 return v < 0 ? "minus" + std::to_string(-static_cast<int64_t>(v)) : std::to_string(v);
                             };
                             return "level_" + word(info.param.level) + "_music_" + word(info.param.music);
                         });

TEST_F(ScoreFileTest, HeaderIsNotCheckedAndSaveRestoresIt) {
    Bytes stored = file_bytes(0x0000, kPlayedEntries, IDM_OPTION_EASY, IDM_OPTION_BGM_OFF);
    write_file(stored);
    LoadScoreFile();
    EXPECT_EQ(g_difficultySetting, IDM_OPTION_EASY);
    EXPECT_EQ(g_bgmSetting, IDM_OPTION_BGM_OFF);
    SaveScoreFile();
    // The settings go back as they were loaded, so the header's two bytes, low byte first, are the
    // only difference expected.
    stored[0] = 0x25;
    stored[1] = 0xF0;
    EXPECT_EQ(read_file(), stored);
}

TEST_F(ScoreFileTest, SaveChangesOnlyTheHeaderAndTheSettings) {
    Bytes stored = file_bytes(0x0000, kPlayedEntries, IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON);
    // Meaningless units behind a terminator, and a name without any terminator.
    stored[2 + 24 * 1 + 4 + 2 * 8] = 0x41;
    // Fills all ten units of the fifth entry's name, bytes 102 to 121, leaving no room for a
    // terminator. A save that rebuilt names from their text would change these bytes.
    for (std::size_t u = 0; u < 10; ++u) {
        stored[2 + 24 * 4 + 4 + 2 * u] = static_cast<uint8_t>('a' + u);
    }
    // As a signed number this time is negative. It must survive the save too, not be corrected or
    // replaced by 9999.
    put32(stored, 2 + 24 * 5, static_cast<int32_t>(0x80000010u));
    write_file(stored);
    LoadScoreFile();
    g_difficultySetting = IDM_OPTION_EASY;
    g_bgmSetting = IDM_OPTION_BGM_OFF;
    SaveScoreFile();
    const Bytes saved = read_file();
    ASSERT_EQ(saved.size(), 154u);
    EXPECT_EQ(saved[0], 0x25);
    EXPECT_EQ(saved[1], 0xF0);
    // Bytes 2 to 145 are the six 24-byte entries: 4 bytes of seconds and ten 2-byte name units
    // each. The level follows at 146 and the music at 150, which makes 154 bytes.
    EXPECT_TRUE(std::equal(saved.begin() + 2, saved.begin() + 146, stored.begin() + 2));
    const Bytes settings(saved.begin() + 146, saved.end());
    EXPECT_EQ(settings, (Bytes{0x4B, 0x9C, 0x00, 0x00, 0x4E, 0x9C, 0x00, 0x00}));
}

// The file is 154 + 46 = 200 bytes long. Only the music word at 150 may differ after the save, so
// a save that truncated the file or rewrote it at its standard length fails here.
TEST_F(ScoreFileTest, LongerFileKeepsItsTail) {
    Bytes stored = file_bytes(SCORE_FILE_HEADER, kPlayedEntries, IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON);
    for (int i = 0; i < 46; ++i) {
        stored.push_back(static_cast<uint8_t>(0xA0 + i));
    }
    write_file(stored);
    LoadScoreFile();
    g_bgmSetting = IDM_OPTION_BGM_OFF;
    SaveScoreFile();
    Bytes expected = stored;
    put32(expected, 150, IDM_OPTION_BGM_OFF);
    EXPECT_EQ(read_file(), expected);
}

// A short file: an entry or a settings word that is not wholly in it counts as
// absent (9999 "nobody", or the default), never as whatever memory held.
class ShortFile : public ScoreFileTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ShortFile, MissingFieldsAreDefaultsAndSaveCompletesTheFile) {
    const std::size_t size = GetParam();
    const Bytes full = file_bytes(SCORE_FILE_HEADER, kPlayedEntries, IDM_OPTION_EASY, IDM_OPTION_BGM_OFF);
    write_file(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size)));

    LoadScoreFile();
    // A word counts only when its last byte is in the file: the level needs 146 + 4 = 150 bytes
    // and the music 150 + 4 = 154. At 150 bytes the level is read and the music is defaulted.
    EXPECT_EQ(g_difficultySetting, size >= 150 ? IDM_OPTION_EASY : IDM_OPTION_NORMAL);
    EXPECT_EQ(g_bgmSetting, size >= 154 ? IDM_OPTION_BGM_OFF : IDM_OPTION_BGM_ON);
    EXPECT_EQ(read_file().size(), size) << "loading must not write";

    // Set explicitly because the load gave different values depending on the size; after this the
    // saved words are the same in every case.
    g_difficultySetting = IDM_OPTION_EASY;
    g_bgmSetting = IDM_OPTION_BGM_OFF;
    SaveScoreFile();
    const Bytes saved = read_file();
    ASSERT_EQ(saved.size(), 154u);
    const Bytes unfilled = new_file_bytes();
    for (std::size_t i = 0; i < 6; ++i) {
        const std::size_t at = 2 + 24 * i;
        // An entry cut short is replaced whole, even if its seconds were in the file. With 40
        // bytes, entry 0 ends at 26 and is kept, while entry 1 would end at 50 and is saved as
        // 9999 "nobody".
        const Bytes& source = at + 24 <= size ? full : unfilled;
        EXPECT_TRUE(std::equal(saved.begin() + static_cast<std::ptrdiff_t>(at),
                               saved.begin() + static_cast<std::ptrdiff_t>(at + 24),
                               source.begin() + static_cast<std::ptrdiff_t>(at)))
            << "entry " << i << " of a " << size << "-byte file";
    }
    EXPECT_EQ(get32(saved, 146), IDM_OPTION_EASY);
    EXPECT_EQ(get32(saved, 150), IDM_OPTION_BGM_OFF);
}

// The sizes sit on and around the field borders: 2 ends the header, 26 the first entry, 146 the
// last entry and 150 the level. Size 0 is an existing empty file, which a load leaves empty,
// unlike a missing one.
INSTANTIATE_TEST_SUITE_P(ScoreFile, ShortFile, ::testing::Values(0, 1, 2, 5, 26, 40, 100, 145, 146, 149, 150, 153),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::to_string(info.param) + "_bytes";
                         });

TEST_F(ScoreFileTest, FileDeletedDuringARunIsNotWrittenAndComesBackNew) {
    write_file(file_bytes(SCORE_FILE_HEADER, kPlayedEntries, IDM_OPTION_EASY, IDM_OPTION_BGM_OFF));
    LoadScoreFile();
    std::filesystem::remove(file_path());
    // Saving writes only into a file that is already there; creating one is left to the load that
    // follows.
    SaveScoreFile();
    EXPECT_FALSE(file_exists());
    LoadScoreFile();
    EXPECT_EQ(read_file(), new_file_bytes());
    EXPECT_EQ(g_difficultySetting, IDM_OPTION_NORMAL);
    EXPECT_EQ(g_bgmSetting, IDM_OPTION_BGM_ON);
}

TEST_F(ScoreFileTest, UnusableDataFolderGivesTheDefaultsInMemory) {
    // The device folder is a plain file: nothing can be opened or made under it.
    std::filesystem::remove_all(dir_ / "Windows");
    { std::ofstream(dir_ / "Windows") << "not a folder"; }
    LoadScoreFile();
    EXPECT_EQ(g_difficultySetting, IDM_OPTION_NORMAL);
    EXPECT_EQ(g_bgmSetting, IDM_OPTION_BGM_ON);
    g_difficultySetting = IDM_OPTION_EASY;
    SaveScoreFile();
    // Neither call may put a folder or a score file in place of the plain file that blocks the
    // path.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "Windows"));
}

TEST_F(ScoreFileTest, DataFolderThatCannotBeCreatedGivesTheDefaultsInMemory) {
    { std::ofstream(dir_ / "blocker") << "x"; }
    // Here the data folder itself would lie under a plain file, so the failure comes one level
    // higher than in the test before.
    platform::set_data_dir(dir_ / "blocker" / "tanrok");
    LoadScoreFile();
    EXPECT_EQ(g_difficultySetting, IDM_OPTION_NORMAL);
    EXPECT_EQ(g_bgmSetting, IDM_OPTION_BGM_ON);
    SaveScoreFile();
    EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "blocker"));
}

// Whatever made the open fail, a file that exists is never created anew.
TEST_F(ScoreFileTest, FailedOpenOfAnExistingFileLeavesItAlone) {
    const Bytes stored = file_bytes(SCORE_FILE_HEADER, kPlayedEntries, IDM_OPTION_EASY, IDM_OPTION_BGM_OFF);
    write_file(stored);
    // A load that took the failed open for a missing file would write the new file over the played
    // scores; the byte comparison at the end catches that.
    platform::FileFaults faults;
    faults.fail_open = 1;
    platform::set_file_faults(faults);
    LoadScoreFile();
    platform::clear_file_faults();
    EXPECT_EQ(g_difficultySetting, IDM_OPTION_NORMAL);
    EXPECT_EQ(g_bgmSetting, IDM_OPTION_BGM_ON);
    EXPECT_EQ(read_file(), stored);
}

TEST_F(ScoreFileTest, FileHeldByAnotherProcessIsNeitherWipedNorWritten) {
    const Bytes stored = file_bytes(SCORE_FILE_HEADER, kPlayedEntries, IDM_OPTION_EASY, IDM_OPTION_BGM_OFF);
    write_file(stored);
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    // The child opens the file and holds it. It reports through the ready pipe and keeps the
    // handle until a byte arrives on release, so the parent's load and save surely run while the
    // file is held.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HANDLE held = OpenScoreFile();
        const char answer = held != INVALID_HANDLE_VALUE ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        char go = 0;
        (void)!read(release[0], &go, 1);
        CloseHandle(held);
        // Ends the child here, without running exit handlers or flushing buffers copied from the
        // parent; returning would carry on with the test run in a second process.
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y') << "the other process could not open the file";

    LoadScoreFile();
    EXPECT_EQ(g_difficultySetting, IDM_OPTION_NORMAL);
    EXPECT_EQ(g_bgmSetting, IDM_OPTION_BGM_ON);
    // The changed setting makes a write visible: if the save got through to the held file, the
    // comparison below would fail.
    g_bgmSetting = IDM_OPTION_BGM_OFF;
    SaveScoreFile();
    EXPECT_EQ(read_file(), stored);

    (void)!write(release[1], "g", 1);
    int status = 0;
    // Waiting for the child's exit makes sure its handle is closed before the file is loaded
    // again.
    waitpid(child, &status, 0);
    // Once the other process lets go, the file loads as it always was.
    LoadScoreFile();
    EXPECT_EQ(g_difficultySetting, IDM_OPTION_EASY);
    EXPECT_EQ(g_bgmSetting, IDM_OPTION_BGM_OFF);
}

}  // namespace
}  // namespace tanrok::testing
