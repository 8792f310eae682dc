// The harness of harness.h. Each run starts from the program's start-up state, as a
// fresh process would, and ends by releasing what the process would have left to
// its end (the Game after Quit, which leaves the window standing).
#include "tests/e2e/harness.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>

#include "app/main_window.h"
#include "globals/globals.h"
#include "globals/program_state.h"

#include <commctrl.h>
#include "game/game.h"
#include "platform/core/testing.h"
#include "res/embedded_resources.h"
#include "tools/tanrok-script/script_steps.h"

namespace tanrok::testing {

using host::headless::ScriptLog;
using host::headless::ScriptStep;
using host::headless::StepOutcome;

// Runs the whole program inside the test process from a text script and returns its exit status,
// log lines and error text. A run resets the globals, connects script, log and errors to memory
// streams, and hands WinMain and a step callback to the headless host. The callback asks the
// test's extra_ first, then its own verbs, then program_step. "solve" stores a sequence of
// removals that "pair" plays one at a time, so it has to come first in a script. The byte helpers
// at the end build and read score files independently of the program's own code.
std::vector<std::string> RunResult::starting_with(std::string_view prefix) const {
    std::vector<std::string> lines;
    for (const std::string& l : log) {
        if (l.starts_with(prefix)) {
            lines.push_back(l);
        }
    }
    return lines;
}

// Counts whole lines that are equal to the given one; a line that merely begins with it does not
// count.
int RunResult::count(std::string_view line) const {
    int n = 0;
    for (const std::string& l : log) {
        n += l == line ? 1 : 0;
    }
    return n;
}

// A negative from starts at the first line, and -1 means not found. Passing the last result plus
// one finds the next occurrence, which lets a test check the order of lines.
int RunResult::find(std::string_view line, int from) const {
    for (int i = std::max(from, 0); i < static_cast<int>(log.size()); ++i) {
        if (log[static_cast<std::size_t>(i)] == line) {
            return i;
        }
    }
    return -1;
}

// Columns and rows count from 1, and the result is in client coordinates. Relative to the
// playfield, cell (3, 2) gives x = 80 + 68 + 17 = 165 and y = 90 + 44 + 22 = 156.
POINT cell_centre(int column, int row) {
    return POINT{g_playOrigin.left + 80 + 34 * (column - 1) + 17, g_playOrigin.top + 90 + 44 * (row - 1) + 22};
}

namespace {

// What the end of the process would release after Quit.
void release_leftovers() {
    if (g_game != nullptr) {
        g_game->~Game();
        ::operator delete(g_game);
        // Cleared so that neither a later run nor a second call releases the same Game again.
        g_game = nullptr;
    }
}

}  // namespace

// Takes client coordinates, as cell_centre gives them, and converts them because host events carry
// screen coordinates. The release follows at the same point, so each press is a complete click.
void press(POINT client) {
    const POINT screen = platform::client_to_screen(g_mainWindow, client);
    host::Event down;
    down.type = host::EventType::MouseDown;
    down.x = screen.x;
    down.y = screen.y;
    host::Event up = down;
    up.type = host::EventType::MouseUp;
    platform::inject_event(down);
    platform::inject_event(up);
}

void ProgramTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tanrok-e2e-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so it needs the string's own writable
    // buffer. Each test thus has its own data directory.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
}

void ProgramTest::TearDown() {
    std::error_code ignored;
    // The error_code overload keeps a failed clean-up from throwing out of the teardown.
    std::filesystem::remove_all(dir_, ignored);
}

// A file that is missing gives empty Bytes, so a test can tell it from a file that was written.
Bytes ProgramTest::read_score_file() const {
    std::ifstream in(score_path(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ProgramTest::write_score_file(const Bytes& bytes) const {
    // The directory of a new test is empty, and ofstream does not create missing parent
    // directories.
    std::filesystem::create_directories(score_path().parent_path());
    std::ofstream out(score_path(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string pairs(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += "pair\n";
    }
    return text;
}

RunResult ProgramTest::run(const std::string& script, const RunOptions& options) {
    reset_program_globals();
    // Only the removals are dropped here; snapshots_ and frames_ keep their contents, so a test
    // can compare what two runs stored.
    removals_.clear();
    next_removal_ = 0;

    char* log_text = nullptr;
    std::size_t log_size = 0;
    // The stream allocates and moves this buffer as it grows; pointer and size are valid only
    // after a flush or the close, and the buffer must be freed by the caller.
    std::FILE* out = open_memstream(&log_text, &log_size);
    char* err_text = nullptr;
    std::size_t err_size = 0;
    std::FILE* err = open_memstream(&err_text, &err_size);
    if (log_hook_) {
        // The hook gets the addresses of pointer and size, not their values, since both change
        // while the log grows.
        log_hook_(out, &log_text, &log_size);
    }
    std::FILE* in = fmemopen(const_cast<char*>(script.data()), script.size(), "r");

    host::headless::ScriptOptions so;
    so.resources = embedded_resources();
    so.data_dir = dir_;
    so.random = options.random;
    so.screen = options.screen;
    so.script = "-";
    so.in = in;
    so.out = out;
    so.err = err;
    // Lets steps reach the host while the run is going on, for instance to count its presents.
    so.running_host = &running_host_;

    auto steps = [this](const ScriptStep& step, ScriptLog& log, std::string& error) -> StepOutcome {
        // Asked first, so a test can replace a built-in verb; only Unknown lets the step go on to
        // the verbs below.
        if (extra_) {
            const StepOutcome outcome = extra_(step, log, error);
            if (outcome != StepOutcome::Unknown) {
                return outcome;
            }
        }
        if (step.verb == "solve") {
            solve::SolveResult found =
                step.rest == "dead-end" ? solve::find_dead_end(*g_game) : solve::solve(*g_game);
            removals_ = std::move(found.removals);
            next_removal_ = 0;
            if (!found.solved) {
                error = "no sequence of removals found";
                return StepOutcome::Failed;
            }
            log.line("solved " + std::to_string(removals_.size()) + " pairs");
            return StepOutcome::Done;
        }
        if (step.verb == "pair") {
            // Scripts carry as many of these as a board can need; the spare ones do nothing.
            if (next_removal_ >= removals_.size()) {
                return StepOutcome::Done;
            }
            const Removal& r = removals_[next_removal_++];
            press(cell_centre(r.first.column, r.first.row));
            press(cell_centre(r.second.column, r.second.row));
            return StepOutcome::Done;
        }
        if (step.verb == "snapshot") {
            snapshots_[std::string(step.rest)] = read_score_file();
            return StepOutcome::Done;
        }
        if (step.verb == "frame") {
            platform::present_if_changed();
            frames_[std::string(step.rest)] = platform::screen_image();
            return StepOutcome::Done;
        }
        if (step.verb == "repaint") {
            // Marks the whole client area for painting without erasing it; the paint itself comes
            // later, through the message loop.
            InvalidateRect(g_mainWindow, nullptr, FALSE);
            return StepOutcome::Done;
        }
        if (step.verb == "menu-title" || step.verb == "menu-item") {
            // A press in the middle of a pop-up title of the bar, or of an item of
            // the pop-up menu that is open now.
            const int index = std::atoi(std::string(step.rest).c_str());
            // Titles belong to the bar, items to the separate window of the open pop-up, so
            // rectangle and conversion below must use the same owner.
            HWND owner = step.verb == "menu-title" ? g_commandBar : platform::ui::open_popup_of(g_commandBar);
            if (owner == nullptr) {
                error = "no open pop-up menu";
                return StepOutcome::Failed;
            }
            const platform::ui::Rect r = step.verb == "menu-title" ? platform::ui::menu_title_rect(owner, index)
                                                                   : platform::ui::menu_item_rect(owner, index);
            // An empty rectangle fails the step here; otherwise the click would land on some
            // unrelated point.
            if (r.right <= r.left) {
                error = "no such title or item";
                return StepOutcome::Failed;
            }
            const POINT screen = platform::client_to_screen(owner, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
            host::Event down;
            down.type = host::EventType::MouseDown;
            down.x = screen.x;
            down.y = screen.y;
            host::Event up = down;
            up.type = host::EventType::MouseUp;
            platform::inject_event(down);
            platform::inject_event(up);
            return StepOutcome::Done;
        }
        if (step.verb == "menu") {
            // The title the bar shows selected, whether its pop-up is open, and
            // the pop-up's lit item.
            HWND popup = platform::ui::open_popup_of(g_commandBar);
            log.line("menu title=" + std::to_string(platform::ui::menu_selected_title(g_commandBar)) +
                     " open=" + (popup ? "1" : "0") +
                     " item=" + std::to_string(popup ? platform::ui::menu_highlighted(popup) : -1));
            return StepOutcome::Done;
        }
        if (step.verb == "topmost") {
            // The topmost box or dialog by its caption, and the id of the control
            // with the focus in it.
            HWND box = platform::ui::topmost_dialog();
            if (box == nullptr) {
                log.line("topmost none");
                return StepOutcome::Done;
            }
            HWND focus = GetFocus();
            // The id is 0 when the focus is nowhere, or on a window that is not a direct child of
            // the box.
            const int id = focus != nullptr && GetParent(focus) == box ? platform::window_id(focus) : 0;
            log.line("topmost " + platform::utf16_to_utf8(platform::window_text(box)) + " focus=" + std::to_string(id));
            return StepOutcome::Done;
        }
        if (step.verb == "marks") {
            HMENU menu = CommandBar_GetMenu(g_commandBar, 0);
            std::string line = "marks";
            const std::pair<const char*, UINT> items[] = {{"gravity", IDM_OPTION_GRAVITY}, {"easy", IDM_OPTION_EASY},
                                                          {"normal", IDM_OPTION_NORMAL},   {"on", IDM_OPTION_BGM_ON},
                                                          {"off", IDM_OPTION_BGM_OFF}};
            for (const auto& [name, id] : items) {
                // CheckMenuItem answers the mark it replaces; the second call puts it back.
                const DWORD mark = CheckMenuItem(menu, id, MF_CHECKED);
                CheckMenuItem(menu, id, mark);
                line += std::string(" ") + name + "=" + (mark == MF_CHECKED ? "1" : "0");
            }
            log.line(line);
            return StepOutcome::Done;
        }
        return script::program_step(step, log, error);
    };

    RunResult result;
    result.status = host::headless::run_script(so, WinMain, steps);
    release_leftovers();
    // The streams are closed before their buffers are read: closing log and errors flushes them
    // and settles the pointers and sizes used below.
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    std::string text(log_text, log_size);
    result.errors.assign(err_text, err_size);
    std::free(log_text);
    std::free(err_text);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            // Keeps a last line that has no newline: "a\nb" gives "a" and "b". Empty lines in
            // between stay as empty entries.
            end = text.size();
        }
        result.log.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// Builds the file by its layout: 2 bytes of header, six entries of 24 bytes up to offset 146, then
// the level and the music. Entries past the sixth are ignored, and missing ones stay zero, which
// is not the same as 9999 "nobody". No value is checked, so tests can also write damaged files.
Bytes score_file(uint16_t header, const std::vector<std::pair<int32_t, std::u16string>>& entries, int32_t level,
                 int32_t music) {
    Bytes bytes(154, 0);
    const auto put32 = [&bytes](std::size_t at, int32_t value) {
        for (int i = 0; i < 4; ++i) {
            // Lowest byte first: 9999 is 0x270F and becomes 0F 27 00 00.
            bytes[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        }
    };
    bytes[0] = static_cast<uint8_t>(header & 0xFF);
    bytes[1] = static_cast<uint8_t>(header >> 8);
    for (std::size_t i = 0; i < entries.size() && i < 6; ++i) {
        const std::size_t at = 2 + 24 * i;
        put32(at, entries[i].first);
        // A shorter name is terminated by the zeros already there; one of ten units fills the
        // field and has no terminator.
        for (std::size_t u = 0; u < entries[i].second.size() && u < 10; ++u) {
            bytes[at + 4 + 2 * u] = static_cast<uint8_t>(entries[i].second[u] & 0xFF);
            bytes[at + 5 + 2 * u] = static_cast<uint8_t>(entries[i].second[u] >> 8);
        }
    }
    put32(146, level);
    put32(150, music);
    return bytes;
}

// Reads back what put32 stored. The bytes are joined unsigned, so the top one can set the sign
// bit; offset + 4 must not exceed the size, as nothing is checked here.
int32_t get32(const Bytes& bytes, std::size_t offset) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) {
        u |= static_cast<uint32_t>(bytes[offset + static_cast<std::size_t>(i)]) << (8 * i);
    }
    return static_cast<int32_t>(u);
}

// Entries count from 0: the name of entry 1 begins at 2 + 24 + 4 = 30. Reading ends at the first
// zero unit or after ten, so an unterminated name does not run into the next entry.
std::u16string name_at(const Bytes& bytes, int entry) {
    std::u16string name;
    const std::size_t at = 2 + 24 * static_cast<std::size_t>(entry) + 4;
    for (std::size_t u = 0; u < 10; ++u) {
        const char16_t unit = static_cast<char16_t>(bytes[at + 2 * u] | (bytes[at + 2 * u + 1] << 8));
        if (unit == 0) {
            break;
        }
        name.push_back(unit);
    }
    return name;
}

}  // namespace tanrok::testing
