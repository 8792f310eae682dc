// The high-score table as text: six lines, each level's three times right-aligned
// beside their names, laid out by wsprintfW with the table's one format.
#include "scores/high_scores.h"
#include "scores/score_file.h"

namespace scores {

void format_table(WCHAR (&buffer)[TABLE_TEXT_UNITS], const ScoreEntry* entries) {
    // Terminated copies, so "%s" never runs past a damaged name's 20 bytes.
    WCHAR names[SCORE_ENTRIES][SCORE_NAME_UNITS];
    for (int i = 0; i < SCORE_ENTRIES; ++i) {
        copy_name(names[i], entries[i].name);
    }
    wsprintfW(buffer,
              TEXT(" Easy 1: %4d : %s\n Easy 2: %4d : %s\n Easy 3: %4d : %s\n"
                   " Normal 1: %4d : %s\n Normal 2: %4d : %s\n Normal 3: %4d : %s\n"),
              entries[0].seconds, names[0], entries[1].seconds, names[1], entries[2].seconds, names[2],
              entries[3].seconds, names[3], entries[4].seconds, names[4], entries[5].seconds, names[5]);
}

}  // namespace scores
