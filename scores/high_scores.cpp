// A cleared board's time against the level's three best: a better time takes its
// slot, the player names it in the modal name dialog, the file is rewritten and the
// table is shown. The table can also be shown from the File menu at any time.
#include "scores/high_scores.h"

#include <cstdint>

#include "game/game.h"
#include "globals/globals.h"
#include "res/resource.h"
#include "scores/score_file.h"

namespace {

void show_table(const ScoreEntry* entries) {
    WCHAR text[TABLE_TEXT_UNITS];
    scores::format_table(text, entries);
    MessageBoxW(g_mainWindow, text, TEXT("High Score"), MB_OK);
}

// Puts the time t into the level's group of the table: at the first entry whose
// time is longer (unsigned, strictly, so an equal time stays ahead), the entries
// behind it moving down one and the last falling out. Returns that slot, or -1
// when t enters none.
int insert_time(ScoreEntry* entries, uint32_t t) {
    const int first = g_difficultySetting == IDM_OPTION_EASY ? 0 : SCORES_PER_LEVEL;
    const int last = first + SCORES_PER_LEVEL - 1;
    int slot = -1;
    for (int i = first; i <= last; ++i) {
        if (static_cast<uint32_t>(entries[i].seconds) > t) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        return -1;
    }
    for (int i = last; i > slot; --i) {
        entries[i].seconds = entries[i - 1].seconds;
        scores::copy_name(entries[i].name, entries[i - 1].name);
    }
    entries[slot].seconds = static_cast<int32_t>(t);
    return slot;
}

}  // namespace

void RecordHighScore(HWND window) {
    HANDLE file = OpenScoreFile();
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    ScoreFileContents contents;
    const bool read = scores::read_contents(file, contents, true);
    CloseHandle(file);
    // A file that refuses a read is as good as one that cannot be opened: the
    // entries in memory are not its own, and rewriting them would corrupt it.
    if (!read) {
        return;
    }

    const uint32_t t = static_cast<uint32_t>(g_game->elapsedSeconds);
    const int slot = insert_time(contents.entries, t);
    if (slot < 0) {
        MessageBoxW(g_mainWindow, TEXT("Congratulations!"), TEXT("Congratulations"), MB_OK);
        return;
    }

    HRSRC found = FindResourceW(g_instance, MAKEINTRESOURCEW(IDD_NAME), RT_DIALOG);
    HGLOBAL dialog = LoadResource(g_instance, found);
    DialogBoxIndirectParamW(g_instance, static_cast<LPCDLGTEMPLATEW>(dialog), window, NameDlgProc, 0);
    wsprintfW(contents.entries[slot].name, TEXT("%s"), g_playerName);

    // No handle is held while the dialog is open, so another running copy may have
    // written the file meanwhile. The table is read again through the handle that
    // writes it and the new time placed into it as it is now, by the same rule; its
    // settings words go back as they are now. A time that no longer enters writes
    // nothing, and the table shown is the file's.
    file = OpenScoreFile();
    if (file != INVALID_HANDLE_VALUE) {
        ScoreFileContents onDisk;
        if (scores::read_contents(file, onDisk, true) &&
            SetFilePointer(file, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER) {
            // A settings word the file did not hold goes back as loading made it
            // valid; one it held goes back as it was.
            const int32_t levelWord = onDisk.levelWordRead ? onDisk.levelWord : scores::valid_level(0);
            const int32_t musicWord = onDisk.musicWordRead ? onDisk.musicWord : scores::valid_music(0);
            const int diskSlot = insert_time(onDisk.entries, t);
            if (diskSlot >= 0) {
                wsprintfW(onDisk.entries[diskSlot].name, TEXT("%s"), g_playerName);
                scores::write_contents(file, onDisk.entries, levelWord, musicWord);
            }
            contents = onDisk;
        }
        CloseHandle(file);
    }
    show_table(contents.entries);
}

void ShowHighScores() {
    ScoreFileContents contents;
    for (ScoreEntry& entry : contents.entries) {
        scores::set_unfilled(entry);
    }
    HANDLE file = OpenScoreFile();
    if (file != INVALID_HANDLE_VALUE) {
        scores::read_contents(file, contents, false);
        CloseHandle(file);
    }
    show_table(contents.entries);
}

BOOL CALLBACK NameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        HWND edit = GetDlgItem(dialog, IDC_NAME_EDIT);
        if (g_playerName[0] != 0) {
            SendDlgItemMessageW(dialog, IDC_NAME_EDIT, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(g_playerName));
            SendDlgItemMessageW(dialog, IDC_NAME_EDIT, EM_SETSEL, 0, -1);
        }
        SetFocus(edit);
        return 0;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            SendDlgItemMessageW(dialog, IDC_NAME_EDIT, WM_GETTEXT, PLAYER_NAME_UNITS,
                                reinterpret_cast<LPARAM>(g_playerName));
            EndDialog(dialog, 1);
            return 1;
        case IDCANCEL:
            EndDialog(dialog, 1);
            return 1;
        default:
            return 0;
        }
    default:
        return 0;
    }
}
