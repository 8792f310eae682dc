// What one paint costs, pass by pass: the background laid over an 800 x 600 client
// area, the title, labels and counters, and the tiles of a full normal board (most
// drawn as their face alone) and of a half-cleared one (many through the mask).
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

#include "embedded_resources.h"
#include "game/game.h"
#include "platform/core/testing.h"
#include "platform/host/headless/headless_host.h"

namespace {

using tanrok::platform::Surface;

// A Game with its sheets and a back buffer of the playfield's size, selected as
// the passes select them.
struct Bench {
    Bench() {
        tanrok::platform::attach_host(&host);
        tanrok::platform::set_module_resources(tanrok::embedded_resources());
        tanrok::platform::set_random_option("count");
        g_difficultySetting = IDM_OPTION_NORMAL;
        g_bgmSetting = IDM_OPTION_BGM_OFF;
        game = std::make_unique<Game>(tanrok::platform::module_instance(), nullptr, nullptr);
        game->NewDeal();
        g_playOrigin = RECT{0, 26, 0, 0};
        Surface blank;
        blank.width = 800;
        blank.height = 600;
        blank.pixels.assign(800u * 600u, 0);
        back = tanrok::platform::create_bitmap(std::move(blank));
        backDC = CreateCompatibleDC(nullptr);
        sheetDC = CreateCompatibleDC(nullptr);
        SelectObject(backDC, back);
    }

    tanrok::host::headless::HeadlessHost host;
    std::unique_ptr<Game> game;
    HBITMAP back = nullptr;
    HDC backDC = nullptr;
    HDC sheetDC = nullptr;
};

Bench& bench() {
    static Bench b;
    return b;
}

void BM_DrawBackground(benchmark::State& state) {
    Bench& b = bench();
    SelectObject(b.sheetDC, g_panelBitmap);
    const RECT client{0, 0, 800, 600};
    for (auto _ : state) {
        b.game->DrawBackground(b.backDC, b.sheetDC, client);
    }
}
BENCHMARK(BM_DrawBackground);

void BM_DrawPanel(benchmark::State& state) {
    Bench& b = bench();
    SelectObject(b.sheetDC, g_panelBitmap);
    for (auto _ : state) {
        b.game->DrawPanel(b.backDC, b.sheetDC);
    }
}
BENCHMARK(BM_DrawPanel);

// state.range(0): the number of tiles taken off the full board, every other cell
// from the top left, so the rest need the mask more and more.
void BM_DrawTiles(benchmark::State& state) {
    Bench& b = bench();
    b.game->NewDeal();
    int removed = 0;
    for (int c = 1; c <= 18 && removed < state.range(0); ++c) {
        for (int r = 1 + c % 2; r <= 8 && removed < state.range(0); r += 2) {
            b.game->board[CellIndex(c, r)] = EMPTY_CELL;
            ++removed;
        }
    }
    SelectObject(b.sheetDC, g_tileBitmap);
    for (auto _ : state) {
        b.game->DrawTiles(b.backDC, b.sheetDC);
    }
    state.counters["tiles"] = 144 - removed;
}
BENCHMARK(BM_DrawTiles)->Arg(0)->Arg(72);

}  // namespace
