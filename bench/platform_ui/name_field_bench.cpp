// The name dialog's edit field with a long name in it, on the headless host with
// the program's own dialog and fonts: one key (a character typed, or Backspace)
// at the end of the text or in its middle, and one press in the field, each
// from the host's event through the dialog's modal loop to the frame composed
// and handed to the host. Read the figures at 100, 1,000 and 10,000 characters
// beside each other: a key or a press costs the drawing of what the field shows,
// however long the text.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/counting_new.h"

#include "platform/core/testing.h"
#include "platform/host/headless/headless_host.h"
#include "res/embedded_resources.h"
#include "res/resource.h"
#include "scores/high_scores.h"

namespace {

using tanrok::host::Event;
using tanrok::host::EventType;
using tanrok::host::headless::HeadlessHost;
namespace platform = tanrok::platform;

enum class Act { TypeAtEnd, TypeInMiddle, Press };

// Opens the name dialog and, inside its modal loop, fills the field with
// `length` characters; then each time the dialog waits for input it hands the
// host the next key or press, until the benchmark has its iterations. Types a
// character and takes it back with Backspace by turns, so the text keeps its
// length; presses alternate between two places in the field.
void run_in_name_dialog(benchmark::State& state, Act act) {
    const auto length = static_cast<std::size_t>(state.range(0));
    platform::reset_platform();
    HeadlessHost host(tanrok::host::Size{800, 600}, false);
    platform::attach_host(&host);
    platform::set_module_resources(tanrok::embedded_resources());

    HWND edit = nullptr;
    POINT press_at[2]{};
    uint64_t step = 0;
    uint64_t allocations = 0;
    bool ended = false;
    host.set_idle_handler([&](HeadlessHost& h, uint64_t) {
        if (ended) return;
        if (edit == nullptr) {
            edit = GetDlgItem(platform::ui::topmost_dialog(), IDC_NAME_EDIT);
            for (std::size_t i = 0; i < length; ++i)
                SendMessageW(edit, WM_CHAR, static_cast<WPARAM>(u'a' + i % 26), 0);
            if (act == Act::TypeInMiddle) SendMessageW(edit, EM_SETSEL, length / 2, static_cast<LPARAM>(length / 2));
            // A first key where the keys will be, as a player's first key there.
            SendMessageW(edit, WM_CHAR, u'x', 0);
            SendMessageW(edit, WM_KEYDOWN, VK_BACK, 0);
            const RECT r = platform::window_screen_rect(edit);
            press_at[0] = POINT{r.left + 6, (r.top + r.bottom) / 2};
            press_at[1] = POINT{r.right - 12, (r.top + r.bottom) / 2};
            platform::present_if_changed();
            allocations = bench_heap::allocations();
        }
        if (!state.KeepRunning()) {
            allocations = bench_heap::allocations() - allocations;
            ended = true;
            Event escape;
            escape.type = EventType::KeyDown;
            escape.key = VK_ESCAPE;
            h.push_event(escape);
            return;
        }
        Event e;
        if (act == Act::Press) {
            e.type = EventType::MouseDown;
            e.x = static_cast<int>(press_at[step % 2].x);
            e.y = static_cast<int>(press_at[step % 2].y);
            h.push_event(e);
            e.type = EventType::MouseUp;
            h.push_event(e);
        } else if (step % 2 == 0) {
            e.type = EventType::Text;
            e.text[0] = u'x';
            e.text_length = 1;
            h.push_event(e);
        } else {
            e.type = EventType::KeyDown;
            e.key = VK_BACK;
            h.push_event(e);
            e.type = EventType::KeyUp;
            h.push_event(e);
        }
        ++step;
    });

    HINSTANCE instance = platform::module_instance();
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(IDD_NAME), RT_DIALOG);
    const void* dialog = found ? LoadResource(instance, found) : nullptr;
    if (dialog == nullptr) {
        state.SkipWithError("no name dialog in the resources");
        return;
    }
    DialogBoxIndirectParamW(instance, static_cast<LPCDLGTEMPLATEW>(dialog), nullptr, NameDlgProc, 0);
    if (!ended) state.SkipWithError("the dialog ended before the benchmark did");
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    platform::reset_platform();
}

void BM_NameFieldKeyAtTheEnd(benchmark::State& state) { run_in_name_dialog(state, Act::TypeAtEnd); }
BENCHMARK(BM_NameFieldKeyAtTheEnd)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_NameFieldKeyInTheMiddle(benchmark::State& state) { run_in_name_dialog(state, Act::TypeInMiddle); }
BENCHMARK(BM_NameFieldKeyInTheMiddle)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_NameFieldPress(benchmark::State& state) { run_in_name_dialog(state, Act::Press); }
BENCHMARK(BM_NameFieldPress)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
