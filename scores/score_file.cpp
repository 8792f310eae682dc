// The score file's four operations: create, open, load the settings at start-up,
// save them at exit. Each field moves by its own ReadFile or WriteFile; a field
// that a short file does not hold wholly is treated as absent, never as garbage.
#include "scores/score_file.h"

#include <bit>

#include "game/game.h"
#include "res/resource.h"

static_assert(std::endian::native == std::endian::little, "the file's integers are little-endian");

namespace scores {

void set_unfilled(ScoreEntry& entry) {
    entry.seconds = UNFILLED_SECONDS;
    for (WCHAR& unit : entry.name) {
        unit = 0;
    }
    wsprintfW(entry.name, TEXT("%s"), TEXT("nobody"));
}

namespace {

// How a field's read went: whole, cut short by the end of the file, or refused.
// A refused read leaves the file position unknown to the reader.
enum class Read { Whole, Short, Failed };

Read read_field(HANDLE file, void* field, DWORD size) {
    DWORD count = 0;
    if (!ReadFile(file, field, size, &count, nullptr)) {
        return Read::Failed;
    }
    return count == size ? Read::Whole : Read::Short;
}

void write_field(HANDLE file, const void* field, DWORD size) {
    DWORD count = 0;
    WriteFile(file, field, size, &count, nullptr);
}

}  // namespace

bool read_contents(HANDLE file, ScoreFileContents& contents, bool with_settings) {
    // After a refused read nothing more is read: the fields behind it would come
    // from the wrong offsets, so they count as absent.
    bool failed = false;
    auto read = [&](void* field, DWORD size) {
        if (failed) return false;
        const Read result = read_field(file, field, size);
        failed = result == Read::Failed;
        return result == Read::Whole;
    };
    contents.header = 0;
    read(&contents.header, sizeof contents.header);
    for (ScoreEntry& entry : contents.entries) {
        // Both reads always run, so every later field is read at its own offset.
        const bool secondsWhole = read(&entry.seconds, sizeof entry.seconds);
        const bool nameWhole = read(entry.name, sizeof entry.name);
        if (!secondsWhole || !nameWhole) {
            set_unfilled(entry);
        }
    }
    contents.levelWord = 0;
    contents.musicWord = 0;
    contents.levelWordRead = 0;
    contents.musicWordRead = 0;
    if (!with_settings) {
        return !failed;
    }
    int32_t word = 0;
    if (read(&word, sizeof word)) {
        contents.levelWord = word;
        contents.levelWordRead = 1;
    }
    word = 0;
    if (read(&word, sizeof word)) {
        contents.musicWord = word;
        contents.musicWordRead = 1;
    }
    return !failed;
}

void write_contents(HANDLE file, const ScoreEntry (&entries)[SCORE_ENTRIES], int32_t levelWord, int32_t musicWord) {
    const WORD header = SCORE_FILE_HEADER;
    write_field(file, &header, sizeof header);
    for (const ScoreEntry& entry : entries) {
        write_field(file, &entry.seconds, sizeof entry.seconds);
        write_field(file, entry.name, sizeof entry.name);
    }
    write_field(file, &levelWord, sizeof levelWord);
    write_field(file, &musicWord, sizeof musicWord);
}

void copy_name(WCHAR (&dest)[SCORE_NAME_UNITS], const WCHAR (&source)[SCORE_NAME_UNITS]) {
    for (const WCHAR unit : source) {
        if (unit == 0) {
            wsprintfW(dest, TEXT("%s"), source);
            return;
        }
    }
    for (int i = 0; i < SCORE_NAME_UNITS - 1; ++i) {
        dest[i] = source[i];
    }
    dest[SCORE_NAME_UNITS - 1] = 0;
}

int32_t valid_level(int32_t word) {
    return word == IDM_OPTION_EASY || word == IDM_OPTION_NORMAL ? word : IDM_OPTION_NORMAL;
}

int32_t valid_music(int32_t word) {
    return word == IDM_OPTION_BGM_ON || word == IDM_OPTION_BGM_OFF ? word : IDM_OPTION_BGM_ON;
}

}  // namespace scores

// Created only where no file of that name exists (CREATE_NEW): whatever made the
// open fail, a file that is there is never replaced, so no failure wipes the scores.
HANDLE CreateScoreFile() {
    return CreateFileW(SCORE_FILE_PATH, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE OpenScoreFile() {
    return CreateFileW(SCORE_FILE_PATH, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

void LoadScoreFile() {
    HANDLE file = OpenScoreFile();
    if (file == INVALID_HANDLE_VALUE) {
        // The defaults hold in memory whether or not the file can be made.
        g_difficultySetting = IDM_OPTION_NORMAL;
        g_bgmSetting = IDM_OPTION_BGM_ON;
        file = CreateScoreFile();
        if (file == INVALID_HANDLE_VALUE) {
            return;
        }
        ScoreEntry entries[SCORE_ENTRIES];
        for (ScoreEntry& entry : entries) {
            scores::set_unfilled(entry);
        }
        scores::write_contents(file, entries, g_difficultySetting, g_bgmSetting);
        CloseHandle(file);
        return;
    }
    ScoreFileContents contents;
    scores::read_contents(file, contents, true);
    CloseHandle(file);
    g_difficultySetting = scores::valid_level(contents.levelWord);
    g_bgmSetting = scores::valid_music(contents.musicWord);
}

void SaveScoreFile() {
    HANDLE file = OpenScoreFile();
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    // The entries are written back through the handle they were read through: closed
    // in between, the file would be open to another running copy, and a time it
    // recorded meanwhile would be overwritten with the entries read before.
    ScoreFileContents contents;
    const bool read = scores::read_contents(file, contents, false);
    // A refused read means the entries in memory are not the file's: writing
    // them back would corrupt it, so the save writes nothing, as on a failed open.
    if (!read || SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
        CloseHandle(file);
        return;
    }
    scores::write_contents(file, contents.entries, g_difficultySetting, g_bgmSetting);
    CloseHandle(file);
}
