// What the end-to-end tests on tanrok-script share beyond the support library: a
// data folder per test, the settings words, the High Score box of six table lines,
// and the menu as the command bar shows it, measured from shots of each pop-up.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/platform.h"
#include "res/resource.h"
#include "tests/support/png.h"
#include "tests/support/score_file.h"
#include "tests/support/script.h"
#include "tests/support/temp_dir.h"

namespace tanrok::e2e {

namespace fs = std::filesystem;
using namespace support;

// ---- The score file ---------------------------------------------------------

// The settings words: the command identifiers of the level and the music.
inline constexpr int32_t EASY = IDM_OPTION_EASY;
inline constexpr int32_t NORMAL = IDM_OPTION_NORMAL;
inline constexpr int32_t MUSIC_ON = IDM_OPTION_BGM_ON;
inline constexpr int32_t MUSIC_OFF = IDM_OPTION_BGM_OFF;

using Entry = support::ScoreEntry;

// An entry whose field holds exactly these units (at most 10, the rest zero): a
// name with no terminator, or one with the tail of a longer name behind it.
inline Entry field(uint32_t seconds, std::u16string_view units) { return entry(seconds, units); }

// The High Score box of the table's six lines, as the log shows it.
inline std::string table_box(const std::array<std::string_view, 6>& lines) {
    std::string text;
    for (std::string_view line : lines) {
        text += std::string(line) + "\n";
    }
    return box_line("High Score", text);
}

// ---- The data folder --------------------------------------------------------

class DataDir {
public:
    DataDir() { fs::create_directories(dir_.path() / "Windows"); }

    const fs::path& path() const { return dir_.path(); }
    fs::path score_path() const { return path() / "Windows" / "Tanrokv1.hsc"; }

    void write_score(const Bytes& bytes) const { write_file(score_path(), bytes); }
    void write_score(const ScoreImage& image) const { write_score(image.bytes()); }
    std::optional<Bytes> read_score() const { return read_file(score_path()); }

private:
    TempDir dir_{"e2e"};
};

inline ScriptRun run_script(const DataDir& data, const std::string& random, const Script& script,
                            const std::vector<std::string>& options = {}) {
    return support::run_script(data.path(), random, script, options);
}

// ---- The menu -----------------------------------------------------------------

inline constexpr uint32_t kMenuHighlight = 0x000080;  // an open title, a lit item
inline constexpr uint32_t kMenuInk = 0x000000;        // item text and check marks

struct Point {
    int x = 0;
    int y = 0;
};

// The menu 102 as the command bar shows it: three pop-ups, each item with its
// mnemonic (0 for a separator) and command.
struct MenuItem {
    char mnemonic;
    int id;
};
inline const std::vector<MenuItem>& popup_items(int popup) {
    static const std::vector<MenuItem> kPopups[3] = {
        {{'n', IDM_FILE_NEW},
         {'u', IDM_FILE_UNDO},
         {0, 0},
         {'h', IDM_FILE_HINT},
         {0, 0},
         {'s', IDM_FILE_HIGHSCORE},
         {0, 0},
         {'q', IDM_FILE_QUIT}},
        {{'g', IDM_OPTION_GRAVITY},
         {0, 0},
         {'e', IDM_OPTION_EASY},
         {'n', IDM_OPTION_NORMAL},
         {0, 0},
         {'o', IDM_OPTION_BGM_ON},
         {'f', IDM_OPTION_BGM_OFF}},
        {{'a', IDM_HELP_ABOUT}},
    };
    return kPopups[popup];
}

// Where the titles and items lie on the screen, measured once from shots of each
// pop-up opened by the keyboard (the open title and the first item are lit).
struct MenuGeometry {
    Point titles[3];
    int itemLeft[3] = {};
    int itemRight[3] = {};
    std::vector<int> itemTop[3];  // per item, separators included
    std::vector<int> itemBottom[3];

    Point item(int popup, int index) const {
        return {(itemLeft[popup] + itemRight[popup]) / 2,
                (itemTop[popup][static_cast<std::size_t>(index)] + itemBottom[popup][static_cast<std::size_t>(index)]) /
                    2};
    }
    // Whether the item shows its check mark, in a shot with the pop-up open
    // and the item not lit: ink in the column before the item's text.
    bool checked(const Image& shot, int popup, int index) const {
        const auto i = static_cast<std::size_t>(index);
        return shot.has(kMenuInk, itemLeft[popup] + 2, itemTop[popup][i] + 1, itemLeft[popup] + 15,
                        itemBottom[popup][i]);
    }
};

// The first and last x (or y) where colour runs along a row (or column).
inline std::optional<std::pair<int, int>> run_along_row(const Image& image, int y, uint32_t colour) {
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width; ++x) {
        if (image.at(x, y) == colour) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return first < 0 ? std::nullopt : std::optional<std::pair<int, int>>({first, last});
}
inline std::optional<std::pair<int, int>> run_along_column(const Image& image, int x, int fromY, uint32_t colour) {
    int first = -1;
    int last = -1;
    for (int y = fromY; y < image.height; ++y) {
        if (image.at(x, y) == colour) {
            first = first < 0 ? y : first;
            last = y;
        } else if (first >= 0) {
            break;
        }
    }
    return first < 0 ? std::nullopt : std::optional<std::pair<int, int>>({first, last});
}

inline const MenuGeometry& menu_geometry() {
    static std::optional<MenuGeometry> geometry;
    if (geometry) {
        return *geometry;
    }
    DataDir data;
    Script script;
    script.key("F10").key("Down").shot(data.path() / "menu0.png");
    script.key("Right").shot(data.path() / "menu1.png");
    script.key("Right").shot(data.path() / "menu2.png");
    script.key("Escape").key("Escape").close();
    const ScriptRun run = run_script(data, "zero", script);
    EXPECT_EQ(run.status, 0) << run.dump();
    MenuGeometry g;
    for (int popup = 0; popup < 3; ++popup) {
        const auto shot = read_png(data.path() / ("menu" + std::to_string(popup) + ".png"));
        if (!shot) {
            ADD_FAILURE() << "no shot of pop-up " << popup << "\n" << run.dump();
            break;
        }
        // The open title is lit near the top of the bar; the lit first item lies
        // below the bar, under the title's left edge.
        const auto title = run_along_row(*shot, 4, kMenuHighlight);
        if (!title) {
            ADD_FAILURE() << "pop-up " << popup << ": no lit title";
            break;
        }
        const auto itemRows = run_along_column(*shot, title->first + 8, 24, kMenuHighlight);
        if (!itemRows) {
            ADD_FAILURE() << "pop-up " << popup << ": no lit item";
            break;
        }
        const auto itemColumns = run_along_row(*shot, itemRows->first + 1, kMenuHighlight);
        const int titleBottom = run_along_column(*shot, title->first + 1, 0, kMenuHighlight)->second;
        g.titles[popup] = {(title->first + title->second) / 2, titleBottom / 2 + 1};
        g.itemLeft[popup] = itemColumns->first;
        g.itemRight[popup] = itemColumns->second;
        const int itemHeight = itemRows->second - itemRows->first + 1;
        int top = itemRows->first;
        for (const MenuItem& item : popup_items(popup)) {
            const int height = item.mnemonic == 0 ? 7 : itemHeight;  // a separator is 7 pixels high
            g.itemTop[popup].push_back(top);
            g.itemBottom[popup].push_back(top + height - 1);
            top += height;
        }
    }
    geometry = g;
    return *geometry;
}

// The three ways to reach an item from the menu itself.
enum class Access { Press, Arrows, Mnemonic };

inline void choose(Script& script, Access access, int popup, int index) {
    const auto& items = popup_items(popup);
    switch (access) {
        case Access::Press: {
            const MenuGeometry& g = menu_geometry();
            script.click(g.titles[popup].x, g.titles[popup].y);
            const Point p = g.item(popup, index);
            script.click(p.x, p.y);
            break;
        }
        case Access::Arrows:
            script.key("F10");
            for (int i = 0; i < popup; ++i) {
                script.key("Right");
            }
            script.key("Down");  // the pop-up opens with its first item lit
            for (int i = 0; i < index; ++i) {
                if (items[static_cast<std::size_t>(i)].mnemonic != 0) {
                    script.key("Down");  // separators are stepped over
                }
            }
            script.key("Enter");
            break;
        case Access::Mnemonic:
            script.key("Alt");
            script.key(std::string(1, "foh"[popup]));  // the title's letter opens its pop-up
            script.key(std::string(1, items[static_cast<std::size_t>(index)].mnemonic));
            break;
    }
}

// The item of a command, as (popup, index).
inline std::pair<int, int> item_of(int id) {
    for (int popup = 0; popup < 3; ++popup) {
        const auto& items = popup_items(popup);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].id == id) {
                return {popup, static_cast<int>(i)};
            }
        }
    }
    ADD_FAILURE() << "no item for command " << id;
    return {0, 0};
}

inline void choose(Script& script, Access access, int id) {
    const auto [popup, index] = item_of(id);
    choose(script, access, popup, index);
}

}  // namespace tanrok::e2e
