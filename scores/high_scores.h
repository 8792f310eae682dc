// The record check's work after a cleared board (the name dialog, the rewrite of
// the file, the table) and the table on request from the File menu.
#pragma once

#include <windows.h>

void RecordHighScore(HWND window);
void ShowHighScores();
BOOL CALLBACK NameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The table as the box shows it, from the six entries in file order. buffer holds
// TABLE_TEXT_UNITS units; names without a terminator show their first 9 units.
inline constexpr int TABLE_TEXT_UNITS = 256;
struct ScoreEntry;
namespace scores {
void format_table(WCHAR (&buffer)[TABLE_TEXT_UNITS], const ScoreEntry* entries);
}
