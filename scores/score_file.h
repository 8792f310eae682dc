// The score file: the three best times of each level with their names, and the
// two settings that outlive a run (the level and the music). 154 bytes at a fixed
// device path; opened and closed within each operation, never held.
#pragma once

#include <windows.h>

#include <cstdint>

inline constexpr WORD SCORE_FILE_HEADER = 0xF025;
inline constexpr int SCORES_PER_LEVEL = 3;
inline constexpr int SCORE_ENTRIES = 2 * SCORES_PER_LEVEL;
inline constexpr int SCORE_NAME_UNITS = 10;
inline constexpr int32_t UNFILLED_SECONDS = 9999;
inline constexpr DWORD SCORE_FILE_SIZE = 154;
inline constexpr LPCWSTR SCORE_FILE_PATH = TEXT("\\Windows\\Tanrokv1.hsc");

// One slot of the table, laid out as in the file: 4 bytes of seconds, then the
// name in 10 UTF-16 units (at most 9 characters and a terminator).
struct ScoreEntry {
    int32_t seconds;
    WCHAR name[SCORE_NAME_UNITS];
};
static_assert(sizeof(ScoreEntry) == 24);

// What one reading of the file found. An entry that was not wholly in the file
// holds 9999 "nobody"; a settings word not wholly in it holds 0 and its flag is 0.
struct ScoreFileContents {
    WORD header;
    ScoreEntry entries[SCORE_ENTRIES];
    int32_t levelWord;
    int32_t musicWord;
    BYTE levelWordRead;
    BYTE musicWordRead;
};

HANDLE CreateScoreFile();
HANDLE OpenScoreFile();
void LoadScoreFile();
void SaveScoreFile();

// Shared by the score operations and the high-score table.
namespace scores {

// The value a slot holds when no game has filled it: 9999 "nobody", the name's
// units behind its terminator zero.
void set_unfilled(ScoreEntry& entry);
// Reads the header word, the six entries and, when with_settings, the two settings
// words, each by its own ReadFile, from a handle open at offset 0. False when a
// ReadFile was refused; the fields from that one on are then absent.
bool read_contents(HANDLE file, ScoreFileContents& contents, bool with_settings);
// Writes all 154 bytes, field by field, in file order.
void write_contents(HANDLE file, const ScoreEntry (&entries)[SCORE_ENTRIES], int32_t levelWord, int32_t musicWord);
// Copies a name up to and including its terminator with "%s". A name without a
// terminator in its 10 units gives its first 9 units; nothing past them is read.
void copy_name(WCHAR (&dest)[SCORE_NAME_UNITS], const WCHAR (&source)[SCORE_NAME_UNITS]);
// The level and the music word made valid, each by itself.
int32_t valid_level(int32_t word);
int32_t valid_music(int32_t word);

}  // namespace scores
