// The embedded program's harness. Each run starts from the program's start-up state, as a
// fresh process would, and ends by releasing what the process would have left to
// its end (the Game after Quit, which leaves the window standing).
#include "tests/support/program.h"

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
#include "res/shortcuts.h"

#include "tests/support/subprocess.h"
#include "tools/tanrok-script/script_steps.h"

namespace tanrok::support {

using host::headless::ScriptLog;
using host::headless::ScriptStep;
using host::headless::StepOutcome;

namespace {

// What the end of the process would release after Quit.
void release_leftovers() {
    if (g_game != nullptr) {
        g_game->~Game();
        ::operator delete(g_game);
        g_game = nullptr;
    }
}

}  // namespace

Bytes ProgramTest::read_score_file() const { return read_file(score_path()).value_or(Bytes{}); }

void ProgramTest::write_score_file(const Bytes& bytes) const { write_file(score_path(), bytes); }

std::string pairs(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += "pair\n";
    }
    return text;
}

RunResult ProgramTest::run(const std::string& script, const RunOptions& options) {
    reset_program_globals();
    removals_.clear();
    next_removal_ = 0;

    char* log_text = nullptr;
    std::size_t log_size = 0;
    std::FILE* out = open_memstream(&log_text, &log_size);
    char* err_text = nullptr;
    std::size_t err_size = 0;
    std::FILE* err = open_memstream(&err_text, &err_size);
    if (log_hook_) {
        log_hook_(out, &log_text, &log_size);
    }
    std::FILE* in = fmemopen(const_cast<char*>(script.data()), script.size(), "r");

    host::headless::ScriptOptions so;
    so.resources = embedded_resources();
    if (options.shortcuts) so.shortcuts = menu_shortcuts();
    so.data_dir = dir_;
    so.random = options.random;
    so.screen = options.screen;
    so.script = "-";
    so.in = in;
    so.out = out;
    so.err = err;
    so.running_host = &running_host_;

    auto steps = [this](const ScriptStep& step, ScriptLog& log, std::string& error) -> StepOutcome {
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
            InvalidateRect(g_mainWindow, nullptr, FALSE);
            return StepOutcome::Done;
        }
        if (step.verb == "menu-title" || step.verb == "menu-item") {
            // A press in the middle of a pop-up title of the bar, or of an item of
            // the pop-up menu that is open now.
            const int index = std::atoi(std::string(step.rest).c_str());
            HWND owner = step.verb == "menu-title" ? g_commandBar : platform::ui::open_popup_of(g_commandBar);
            if (owner == nullptr) {
                error = "no open pop-up menu";
                return StepOutcome::Failed;
            }
            const platform::ui::Rect r = step.verb == "menu-title" ? platform::ui::menu_title_rect(owner, index)
                                                                   : platform::ui::menu_item_rect(owner, index);
            if (r.right <= r.left) {
                error = "no such title or item";
                return StepOutcome::Failed;
            }
            press_in(owner, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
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
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    std::string text(log_text, log_size);
    result.errors.assign(err_text, err_size);
    std::free(log_text);
    std::free(err_text);
    result.log = lines_of(text);
    return result;
}

}  // namespace tanrok::support
