// tanrok-soak: the whole program on the headless host, driven by a random script:
// presses anywhere (and on the tiles a hint names, so games are won too), every
// menu command, answers to boxes and dialogs, keys and typed names, waits, closes
// and restarts. After every step the Game's invariants are checked; the first
// broken one ends the run with the seed and the steps that led there.
//   tanrok-soak [--steps N] [--seed S] [--quiet]
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/main_window.h"
#include "game/game.h"
#include "globals/globals.h"
#include "globals/program_state.h"
#include "platform/core/platform.h"
#include "platform/host/headless/headless_host.h"
#include "res/embedded_resources.h"
#include "res/resource.h"

namespace {

namespace fs = std::filesystem;
using tanrok::host::Event;
using tanrok::host::EventType;
using tanrok::host::headless::HeadlessHost;
namespace platform = tanrok::platform;

// Plays the program through one life after another in a single process and reports totals and
// memory at the end. For each life main resets the platform and globals, attaches a new host and
// runs WinMain; the host's idle handler hands control to Driver, which checks the current Game and
// then makes one random step. Steps queue events, post commands, answer boxes or move the host's
// clock. Counts is shared by Driver and Observer and runs on across lives, while new_life clears
// what belongs to one life. A broken invariant or the last step makes Driver close the program,
// which ends the loop in main.
long resident_kib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind with position 0 tests only the start of the line. strtol skips the blanks after
        // the name and stops at the unit, so "VmRSS:   1234 kB" gives 1234.
        if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    }
    // Reached when the status file cannot be read or has no such field; the reports then print -1.
    return -1;
}

struct Counts {
    uint64_t steps = 0;
    uint64_t lives = 0;
    uint64_t presses = 0;
    uint64_t pairs = 0;
    uint64_t cleared = 0;
    uint64_t dead_ends = 0;
    uint64_t boxes = 0;
    uint64_t dialogs = 0;
    uint64_t commands = 0;
    uint64_t checks = 0;
};

// Counts the boxes and dialogs the platform reports and ignores sounds and sleeps. It keeps a
// reference, so the Counts object must outlive it.
class Observer : public platform::Observer {
public:
    explicit Observer(Counts& counts) : counts_(counts) {}
    void on_sound(int, UINT) override {}
    void on_sound_stop() override {}
    void on_sleep(DWORD) override {}
    void on_box(std::u16string_view, std::u16string_view) override { ++counts_.boxes; }
    void on_dialog(std::u16string_view) override { ++counts_.dialogs; }

private:
    Counts& counts_;
};

// The invariants that hold between any two operations of a dealt Game. Returns
// the first one broken, or an empty string.
std::string broken_invariant(const Game& g) {
    const int32_t columns = g.difficulty == IDM_OPTION_EASY ? EASY_COLUMNS : NORMAL_COLUMNS;
    int faces[TILE_KINDS] = {};
    int tiles = 0;
    int highlighted = 0;
    for (int32_t c = 0; c < BOARD_COLUMNS; ++c) {
        for (int32_t r = 0; r < BOARD_ROWS; ++r) {
            const int32_t code = g.board[CellIndex(c, r)];
            // This range test has to come first, because the code is turned into an index into
            // faces below.
            if (code < 0 || code > EMPTY_CELL) return "cell (" + std::to_string(c) + "," + std::to_string(r) +
                                                      ") holds code " + std::to_string(code);
            const bool ring = c == 0 || c == BOARD_COLUMNS - 1 || r == 0 || r == BOARD_ROWS - 1;
            // Playable columns run from 1 to columns, so on the easy level the cells to the right
            // of them must be empty as well as the ring.
            if ((ring || c > columns) && code != EMPTY_CELL)
                return "1: cell (" + std::to_string(c) + "," + std::to_string(r) + ") outside the level holds a tile";
            if (code == EMPTY_CELL) continue;
            ++tiles;
            // A highlighted tile holds its face plus HIGHLIGHT_OFFSET; the remainder counts both
            // forms under the same face.
            ++faces[code % HIGHLIGHT_OFFSET];
            if (code >= HIGHLIGHT_OFFSET) ++highlighted;
        }
    }
    if (g.tilesLeft != tiles) return "2: tilesLeft " + std::to_string(g.tilesLeft) + " but " + std::to_string(tiles) + " tiles";
    if (tiles % 2 != 0 || tiles > PLAY_ROWS * columns) return "2: " + std::to_string(tiles) + " tiles";
    for (int f = 0; f < TILE_KINDS; ++f) {
        // Tiles leave in pairs of one face, so an odd count means that a tile was lost, doubled or
        // changed.
        if (faces[f] != 0 && faces[f] != 2 && faces[f] != 4)
            return "3: face " + std::to_string(f) + " occurs " + std::to_string(faces[f]) + " times";
    }
    if (g.selectionActive && g.hintShown) return "4: a selection and a hint at once";
    // Answers -1 for a position off the board. That fails the highlight tests below, so bad
    // coordinates are reported as a broken invariant instead of being read outside the array.
    auto at = [&g](int32_t c, int32_t r) {
        return c >= 0 && c < BOARD_COLUMNS && r >= 0 && r < BOARD_ROWS ? g.board[CellIndex(c, r)] : -1;
    };
    int expected = 0;
    if (g.selectionActive) {
        const int32_t code = at(g.selectedColumn, g.selectedRow);
        if (code < HIGHLIGHT_OFFSET || code >= EMPTY_CELL) return "4: the selected cell is not highlighted";
        expected = 1;
    }
    if (g.hintShown) {
        const int32_t a = at(g.hintColumn1, g.hintRow1);
        const int32_t b = at(g.hintColumn2, g.hintRow2);
        if (a < HIGHLIGHT_OFFSET || a >= EMPTY_CELL || b < HIGHLIGHT_OFFSET || b >= EMPTY_CELL)
            return "4: a hinted cell is not highlighted";
        // Two hints on one highlighted cell would pass the test above, so this case needs its own.
        if (g.hintColumn1 == g.hintColumn2 && g.hintRow1 == g.hintRow2) return "4: both hints on one cell";
        expected = 2;
    }
    // The selected or hinted cells are known to be highlighted by now, so equal totals prove that
    // no other cell is.
    if (highlighted != expected)
        return "4: " + std::to_string(highlighted) + " highlighted cells, " + std::to_string(expected) + " expected";
    if (g.undoCount < 0 || g.undoCount > UNDO_DEPTH) return "undoCount " + std::to_string(g.undoCount);
    // Only the first undoCount slots are examined. Snapshots must hold plain faces or empty cells:
    // a highlighted code in one would bring a stale highlight back with an undo.
    for (int32_t s = 0; s < g.undoCount; ++s) {
        for (int32_t i = 0; i < BOARD_CELLS; ++i) {
            const int32_t code = g.undoSlots[s][i];
            if (!((code >= 0 && code < TILE_KINDS) || code == EMPTY_CELL))
                return "5: snapshot " + std::to_string(s + 1) + " cell " + std::to_string(i) + " holds " +
                       std::to_string(code);
        }
    }
    if (g.gameOver && g.undoCount != 0) return "undoCount " + std::to_string(g.undoCount) + " after a dead end";
    if (g.elapsedSeconds < 0 || g.elapsedSeconds > ELAPSED_LIMIT) return "elapsedSeconds " + std::to_string(g.elapsedSeconds);
    return {};
}

// Every command identifier of the menu, and a few that name no item.
constexpr int kCommands[] = {40002, 40003, 40004, 40005, 40006, 40007, 40008, 40009, 40010,
                             40011, 40012, 40013, 40014, 40001, 40015, 0,     65535};
constexpr const char* kAnswers[] = {"ok", "yes", "no", "cancel"};
constexpr int kKeys[] = {VK_RETURN, VK_ESCAPE, VK_TAB, VK_SPACE, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN,
                         VK_HOME,   VK_END,    VK_BACK, VK_DELETE, VK_F10, VK_MENU, 'A', '7'};
constexpr const char16_t* kTexts[] = {u"Aki", u"\u6e80\u70b9\u3067\u3059", u"abcdefghijklmno", u"x", u" ", u"12345678901"};

// Chooses and carries out the steps, and judges the Game between them. One Driver serves the whole
// run, so its random sequence and step history continue from life to life.
class Driver {
public:
    Driver(uint64_t steps, uint64_t seed, bool quiet, Counts& counts)
        : total_(steps), random_(seed), seed_(seed), quiet_(quiet), counts_(counts) {}

    bool done() const { return counts_.steps >= total_; }
    long rss_start() const { return rss_start_; }
    long rss_life_start() const { return rss_life_start_; }
    bool failed() const { return failed_; }

    // Checks first, so that the state left by the previous step is judged before a new one
    // disturbs it. Once the run has failed or used up its steps, each further call only pushes the
    // program towards closing.
    void on_idle(HeadlessHost& host, uint64_t deadline) {
        check();
        if (failed_) {
            end_life(host);
            return;
        }
        if (done()) {
            end_life(host);
            return;
        }
        ++counts_.steps;
        // Both memory samples are taken before the step acts, so they show the state at the start
        // of the run and of the life.
        if (counts_.steps == 1) rss_start_ = resident_kib("VmRSS:");
        if (life_steps_++ == 0) rss_life_start_ = resident_kib("VmRSS:");
        step(host, deadline);
        if (!quiet_ && counts_.steps % 100000 == 0) {
            std::printf("soak: %" PRIu64 " steps, resident %ld KiB\n", counts_.steps, resident_kib("VmRSS:"));
            std::fflush(stdout);
        }
    }

    // Must run before each life starts. Setting last_tiles_ to -1 keeps the tiles left over from
    // the previous life from being counted as pairs removed in the new one. failed_ and history_
    // are kept on purpose.
    void new_life() {
        life_steps_ = 0;
        last_tiles_ = -1;
        last_over_ = false;
        ending_ = false;
    }

private:
    // Gives a number from 0 to n - 1. n must be at least 1, since 0 - 1 would wrap to the largest
    // value.
    uint32_t pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random_); }

    void note(std::string what) {
        history_.push_back("step " + std::to_string(counts_.steps) + ": " + std::move(what));
        // Keeps the last 40 notes, which check prints when an invariant breaks.
        if (history_.size() > 40) history_.pop_front();
    }

    void check() {
        const Game* g = g_game;
        if (g == nullptr || g_backBuffer == nullptr) return;  // not dealt yet
        ++counts_.checks;
        // A fall from 136 to 132 adds two pairs; a count that rises adds nothing.
        if (last_tiles_ > 0 && g->tilesLeft < last_tiles_) counts_.pairs += static_cast<uint64_t>(last_tiles_ - g->tilesLeft) / 2;
        // Comparing with the previous check counts a cleared board once, however many steps it
        // stays on the screen. The dead ends on the next line work the same way through
        // last_over_.
        if (g->tilesLeft == 0 && last_tiles_ != 0) ++counts_.cleared;
        if (g->gameOver && !last_over_) ++counts_.dead_ends;
        last_tiles_ = g->tilesLeft;
        last_over_ = g->gameOver != 0;
        const std::string broken = broken_invariant(*g);
        if (broken.empty()) return;
        // Never set back, so main starts no further life and exits with status 1.
        failed_ = true;
        std::fprintf(stderr, "soak: invariant broken after step %" PRIu64 " (seed %" PRIu64 "): %s\n", counts_.steps,
                     seed_, broken.c_str());
        for (const std::string& h : history_) std::fprintf(stderr, "  %s\n", h.c_str());
        for (int32_t r = 0; r < BOARD_ROWS; ++r) {
            std::fprintf(stderr, "  ");
            for (int32_t c = 0; c < BOARD_COLUMNS; ++c) std::fprintf(stderr, "%3d", g->board[CellIndex(c, r)]);
            std::fprintf(stderr, "\n");
        }
    }

    void push(HeadlessHost& host, EventType type, int x = 0, int y = 0, int key = 0, uint32_t mods = 0) {
        Event e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.key = key;
        e.modifiers = mods;
        host.push_event(e);
    }

    // Only queues the press and release; the program sees them after the idle handler has
    // returned.
    void click(HeadlessHost& host, int x, int y) {
        ++counts_.presses;
        push(host, EventType::MouseDown, x, y);
        push(host, EventType::MouseUp, x, y);
    }

    // The screen point of a cell's middle.
    POINT cell_point(int32_t c, int32_t r) const {
        // Cells count from 1 inside the ring, hence the c - 1 and r - 1. Column 0 or row 0
        // therefore lands one pitch before the first playable cell, which is how presses on the
        // ring are made.
        POINT p{g_playOrigin.left + 80 + CELL_PITCH_X * (c - 1) + CELL_PITCH_X / 2,
                g_playOrigin.top + 90 + CELL_PITCH_Y * (r - 1) + CELL_PITCH_Y / 2};
        HWND main = platform::main_window();
        return main != nullptr ? platform::client_to_screen(main, p) : p;
    }

    // Closes the program: answers whatever is open first, then asks it to close.
    void end_life(HeadlessHost& host) {
        // Makes one move per call and relies on on_idle to call again until the program has gone.
        // If the random answer leaves no event queued, an Escape press gives the host something to
        // handle.
        if (platform::open_boxes() > 0) {
            platform::answer_box(kAnswers[pick(4)]);
            if (!host.has_events()) push(host, EventType::KeyDown, 0, 0, VK_ESCAPE);
            return;
        }
        if (!ending_) {
            ending_ = true;
            push(host, EventType::Close);
            return;
        }
        // A close that something swallowed (an open menu): try again.
        push(host, EventType::KeyDown, 0, 0, VK_ESCAPE);
        push(host, EventType::Close);
    }

    // The share of each kind of step, in thousandths, in the two phases that
    // alternate every 1000 steps: play (mostly the hinted pairs, so boards get
    // cleared, dead ends met and records made) and chaos (everything anywhere).
    struct Mix {
        // The order matches the chain of subtractions in step. close is never subtracted: it is
        // what remains of the thousand.
        int pair, cell, anywhere, command, answer, key, text, wait, close;
    };
    // Each row must add up to 1000, or the share of the last branch changes; here 600 + 120 + 10 +
    // 4 + 80 + 10 + 10 + 165 + 1.
    static constexpr Mix kPlay{600, 120, 10, 4, 80, 10, 10, 165, 1};
    static constexpr Mix kChaos{200, 250, 120, 80, 120, 60, 40, 129, 1};

    void step(HeadlessHost& host, uint64_t deadline) {
        // The step counter is raised before this call, so steps 1 to 999 are play, 1000 to 1999
        // chaos, 2000 to 2999 play again.
        const Mix& mix = (counts_.steps / 1000) % 2 == 0 ? kPlay : kChaos;
        int roll = static_cast<int>(pick(1000));
        const Game* g = g_game;
        const tanrok::host::Size screen = host.screen_size();
        // Each branch takes its share off the roll, and the first to go below zero runs. In play a
        // roll of 650 leaves 50 after pair and -70 after cell, so it presses a cell.
        if ((roll -= mix.pair) < 0) {
            // A hinted pair, pressed: games get won and lost, records get made.
            if (g != nullptr && g->hintShown && !g->gameOver) {
                // Both points are worked out before either press is queued. When no hint is
                // showing, this branch asks for one instead, and a later pair step presses it.
                const POINT a = cell_point(g->hintColumn1, g->hintRow1);
                const POINT b = cell_point(g->hintColumn2, g->hintRow2);
                note("press the hinted pair");
                click(host, a.x, a.y);
                click(host, b.x, b.y);
            } else if (HWND main = platform::main_window(); main != nullptr) {
                note("command Hint");
                ++counts_.commands;
                // Posted rather than sent, so the command runs from the message loop and not
                // inside the idle handler.
                PostMessageW(main, WM_COMMAND, MAKEWPARAM(IDM_FILE_HINT, 0), 0);
            }
        } else if ((roll -= mix.cell) < 0) {
            // A press on a cell, the ring or just outside the board.
            const int32_t c = static_cast<int32_t>(pick(22));
            const int32_t r = static_cast<int32_t>(pick(12));
            const POINT p = cell_point(c, r);
            note("press cell " + std::to_string(c) + "," + std::to_string(r));
            click(host, p.x, p.y);
        } else if ((roll -= mix.anywhere) < 0) {
            // Anywhere on the screen: the command bar, its menus, a box's buttons.
            const int x = static_cast<int>(pick(static_cast<uint32_t>(screen.width + 20))) - 10;
            // One press in three falls in the top 30 pixel rows. The others reach 10 pixels past
            // both edges: a height of 240 gives -10 to 249.
            const int y = pick(3) == 0 ? static_cast<int>(pick(30))
                                       : static_cast<int>(pick(static_cast<uint32_t>(screen.height + 20))) - 10;
            note("press " + std::to_string(x) + "," + std::to_string(y));
            click(host, x, y);
        } else if ((roll -= mix.command) < 0) {
            if (HWND main = platform::main_window(); main != nullptr) {
                // A Quit that is not let through still uses up its step, without a note or a
                // count.
                const int id = kCommands[pick(std::size(kCommands))];
                // Quit ends the life; keep it rare so lives last.
                if (id == IDM_FILE_QUIT && pick(10) != 0) return;
                note("command " + std::to_string(id));
                ++counts_.commands;
                PostMessageW(main, WM_COMMAND, MAKEWPARAM(id, 0), 0);
            }
        } else if ((roll -= mix.answer) < 0) {
            const char* answer = kAnswers[pick(4)];
            note(std::string("answer ") + answer);
            // When answer_box returns false the clock moves on by 1 to 50 ms, so that the step
            // still has an effect.
            if (!platform::answer_box(answer)) advance(host, deadline, 1 + pick(50));
        } else if ((roll -= mix.key) < 0) {
            const int key = kKeys[pick(std::size(kKeys))];
            note("key " + std::to_string(key));
            // Alt carries its own modifier on the way down, but the release is sent without one.
            push(host, EventType::KeyDown, 0, 0, key, key == VK_MENU ? tanrok::host::kModAlt : 0);
            push(host, EventType::KeyUp, 0, 0, key);
        } else if ((roll -= mix.text) < 0) {
            const std::u16string_view text = kTexts[pick(std::size(kTexts))];
            note("type");
            Event e;
            e.type = EventType::Text;
            // Cuts the text to what the event's fixed buffer holds.
            const std::size_t n = std::min(text.size(), std::size(e.text));
            std::copy_n(text.data(), n, e.text);
            e.text_length = static_cast<int>(n);
            host.push_event(e);
        } else if ((roll -= mix.wait) < 0) {
            // One wait in four lasts 1 to 30 whole seconds; the others last 1 to 1500 ms.
            const uint32_t ms = pick(4) == 0 ? 1000 * (1 + pick(30)) : 1 + pick(1500);
            note("wait " + std::to_string(ms));
            advance(host, deadline, ms);
        } else if (pick(2) == 0) {
            // Only a roll of 999 gets this far, and half of those close: about one step in 2000.
            // The other half moves the clock by 1 ms.
            note("close");
            push(host, EventType::Close);
        } else {
            advance(host, deadline, 1);
        }
    }

    void advance(HeadlessHost& host, uint64_t deadline, uint32_t ms) {
        // Never moves past the deadline given to the idle handler: at 1000 with a deadline of
        // 1200, a wait of 1500 stops at 1200.
        host.advance_to(std::min<uint64_t>(host.now_ms() + ms, deadline));
    }

    uint64_t total_;
    std::mt19937_64 random_;
    uint64_t seed_;
    bool quiet_;
    Counts& counts_;
    std::deque<std::string> history_;
    // -1 means that no board has been seen in this life.
    int32_t last_tiles_ = -1;
    bool last_over_ = false;
    bool failed_ = false;
    bool ending_ = false;
    long rss_start_ = -1;
    long rss_life_start_ = -1;
    uint64_t life_steps_ = 0;
};


// Builds the value of the random option: 4099 numbers of 32 bits after "list:". The same seed
// gives the same list, and the multiplication spreads neighbouring seeds apart: 1 starts the
// generator at 2654435762, 2 at 1013904227 after the cut to 32 bits.
std::string random_list(uint64_t seed) {
    std::mt19937 random(static_cast<uint32_t>(seed * 2654435761u + 1));
    std::string list = "list:";
    for (int i = 0; i < 4099; ++i) {
        if (i != 0) list += ',';
        list += std::to_string(random());
    }
    return list;
}

}  // namespace

// Exits with 0 after a run that broke nothing, 1 after a broken invariant or a failed start or
// life, and 2 for a bad command line.
int main(int argc, char** argv) {
    uint64_t steps = 5000;
    uint64_t seed = 1;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given last without its value fails this test and ends in the usage message.
        if ((a == "--steps" || a == "--seed") && i + 1 < argc) {
            char* end = nullptr;
            const uint64_t v = std::strtoull(argv[++i], &end, 10);
            // strtoull stops at the first character that is no digit, so "12x" leaves end on the x
            // and is refused.
            if (*end != '\0') {
                std::fprintf(stderr, "tanrok-soak: %s needs a whole number\n", a.c_str());
                return 2;
            }
            (a == "--steps" ? steps : seed) = v;
        } else if (a == "--quiet") {
            quiet = true;
        } else {
            std::fprintf(stderr, "usage: tanrok-soak [--steps N] [--seed S] [--quiet]\n");
            return 2;
        }
    }

    // A writable array, because mkdtemp replaces the X's in place with the name it made.
    char pattern[] = "/tmp/tanrok-soak-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        std::perror("tanrok-soak: mkdtemp");
        return 1;
    }
    const fs::path data = pattern;

    // Declared before the observer and the driver, which both hold references to it.
    Counts counts;
    Observer observer(counts);
    Driver driver(steps, seed, quiet, counts);
    platform::StartOptions start;
    start.resources = tanrok::embedded_resources();
    start.data_dir = data;
    uint64_t virtual_ms = 0;
    // One turn is one life. With --steps 0 there is none, and the two starting memory figures stay
    // at -1.
    while (!driver.done() && !driver.failed()) {
        platform::reset_platform();
        tanrok::reset_program_globals();
        HeadlessHost host;
        host.set_idle_handler([&driver](HeadlessHost& h, uint64_t deadline) { driver.on_idle(h, deadline); });
        platform::attach_host(&host);
        platform::set_observer(&observer);
        driver.new_life();
        // Uses the number of lives before it is raised, so with seed 5 the first life gets the
        // list of 5 and the second that of 6.
        start.random = random_list(seed + counts.lives);
        ++counts.lives;
        const int code = platform::start_program(start, WinMain);
        // Each life has its own host and clock, so the time is added up before the host goes out
        // of scope.
        virtual_ms += host.now_ms();
        // Quit ends the loop with the window and its Game still alive, which the
        // process's exit would take with it; this process goes on, so the reset
        // destroys the window (and with it the Game) as the exit would.
        platform::reset_platform();
        // Deleting null does nothing, so this frees only a Game the reset left behind. Clearing
        // the pointer keeps check from reading it in the next life.
        delete g_game;
        g_game = nullptr;
        if (code != 0) {
            std::fprintf(stderr, "tanrok-soak: WinMain returned %d in life %" PRIu64 "\n", code, counts.lives);
            return 1;
        }
    }
    platform::reset_platform();
    const long rss_end = resident_kib("VmRSS:");
    std::printf("soak: seed %" PRIu64 ", %" PRIu64 " steps in %" PRIu64 " lives, %" PRIu64 " invariant checks\n", seed,
                counts.steps, counts.lives, counts.checks);
    // The virtual time is divided by the 3.6 million milliseconds of an hour: 7200000 prints as
    // 2.0.
    std::printf("soak: %" PRIu64 " presses, %" PRIu64 " commands, %" PRIu64 " pairs removed, %" PRIu64
                " boards cleared, %" PRIu64 " dead ends, %" PRIu64 " boxes, %" PRIu64 " dialogs, %.1f virtual hours\n",
                counts.presses, counts.commands, counts.pairs, counts.cleared, counts.dead_ends, counts.boxes,
                counts.dialogs, static_cast<double>(virtual_ms) / 3.6e6);
    std::printf("soak: resident memory %ld KiB at the first step, %ld KiB at the first step of the last life, "
                "%ld KiB at the end (peak %ld KiB)\n",
                driver.rss_start(), driver.rss_life_start(), rss_end, resident_kib("VmHWM:"));
    std::error_code ignored;
    // With an error code the removal does not throw, and a folder that cannot be deleted leaves
    // the exit status alone.
    fs::remove_all(data, ignored);
    return driver.failed() ? 1 : 0;
}
