// Speed of the move search and the connection rule, each beside the same work done
// with a baseline connection test: a 0-1 breadth-first search over cell x
// direction on the 20 x 10 board (a turn costs 1, at most 2 turns), its buffers
// made once. The dead-end test runs after every paint, so it has to stay cheap.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "game/game.h"
#include "game/pair_scan.h"
#include "platform/core/platform.h"
#include "tests/support/reference_connect.h"

namespace {

using tanrok::game_test::ReferenceConnect;

std::unique_ptr<Game> make_game() {
    g_difficultySetting = IDM_OPTION_NORMAL;
    g_bgmSetting = IDM_OPTION_BGM_OFF;
    return std::make_unique<Game>(nullptr, nullptr, nullptr);
}

// A full normal board as a deal lays it out.
std::unique_ptr<Game> full_deal() {
    auto game = make_game();
    tanrok::platform::set_random_option("list:2654435761,40503,2246822519,3266489917,668265263,374761393");
    game->NewDeal();
    return game;
}

// 144 tiles and not one removable pair: equal faces are never neighbours and never
// share an edge row or column of the board.
std::unique_ptr<Game> dead_end() {
    auto game = make_game();
    std::fill(std::begin(game->board), std::end(game->board), EMPTY_CELL);
    for (int32_t c = 1; c <= 18; ++c) {
        for (int32_t r = 1; r <= 8; ++r) {
            game->board[CellIndex(c, r)] = (2 * (c - 1) + (r - 1)) % TILE_KINDS;
        }
    }
    game->tilesLeft = 144;
    return game;
}

// The same dead end thinned out to about 100 tiles: pairs of a face are taken
// away, at random but the same each run, as long as the board stays without a
// removable pair. The holes give the searches open space to look through.
std::unique_ptr<Game> thinned_dead_end() {
    auto game = dead_end();
    std::mt19937 random(144);
    for (int attempt = 0; attempt < 20000 && game->tilesLeft > 100; ++attempt) {
        const int32_t a = CellIndex(1 + static_cast<int32_t>(random() % 18), 1 + static_cast<int32_t>(random() % 8));
        const int32_t b = CellIndex(1 + static_cast<int32_t>(random() % 18), 1 + static_cast<int32_t>(random() % 8));
        if (a == b || game->board[a] == EMPTY_CELL || game->board[a] != game->board[b]) {
            continue;
        }
        const int32_t face = game->board[a];
        game->board[a] = EMPTY_CELL;
        game->board[b] = EMPTY_CELL;
        if (game->HasAnyMove()) {
            game->board[a] = face;
            game->board[b] = face;
        } else {
            game->tilesLeft -= 2;
        }
    }
    return game;
}

// The dead-end test's own pair scan and face test, with the baseline connection
// test in place of the game's rule.
bool baseline_has_any_move(const Game& game, ReferenceConnect& reference) {
    auto sameFace = [](int32_t a, int32_t b) {
        return b != EMPTY_CELL && (a == b || a + HIGHLIGHT_OFFSET == b || b + HIGHLIGHT_OFFSET == a);
    };
    auto connect = [&](int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
        return reference.connect(game.board, c1, r1, c2, r2);
    };
    int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    return tanrok::game::find_pair(game.board, sameFace, connect, c1, r1, c2, r2);
}

void BM_HasAnyMove_FullBoard(benchmark::State& state) {
    auto game = full_deal();
    for (auto _ : state) {
        benchmark::DoNotOptimize(game->HasAnyMove());
    }
}

void BM_Baseline_HasAnyMove_FullBoard(benchmark::State& state) {
    auto game = full_deal();
    ReferenceConnect reference;
    for (auto _ : state) {
        benchmark::DoNotOptimize(baseline_has_any_move(*game, reference));
    }
}

void BM_HasAnyMove_DeadEnd144(benchmark::State& state) {
    auto game = dead_end();
    if (game->HasAnyMove()) {
        state.SkipWithError("the dead-end board has a move");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(game->HasAnyMove());
    }
}

void BM_Baseline_HasAnyMove_DeadEnd144(benchmark::State& state) {
    auto game = dead_end();
    ReferenceConnect reference;
    if (baseline_has_any_move(*game, reference)) {
        state.SkipWithError("the dead-end board has a move");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(baseline_has_any_move(*game, reference));
    }
}

void BM_HasAnyMove_DeadEndThinned(benchmark::State& state) {
    auto game = thinned_dead_end();
    state.counters["tiles"] = game->tilesLeft;
    for (auto _ : state) {
        benchmark::DoNotOptimize(game->HasAnyMove());
    }
}

void BM_Baseline_HasAnyMove_DeadEndThinned(benchmark::State& state) {
    auto game = thinned_dead_end();
    ReferenceConnect reference;
    state.counters["tiles"] = game->tilesLeft;
    if (baseline_has_any_move(*game, reference)) {
        state.SkipWithError("the thinned board has a move");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(baseline_has_any_move(*game, reference));
    }
}

struct Query {
    int32_t board;
    int32_t c1, r1, c2, r2;
};

struct SlowPairs {
    std::vector<std::unique_ptr<Game>> boards;
    std::vector<Query> queries;
};

// The slowest pairs of the rule: over boards of several densities, every pair of
// tiles is timed and the 64 slowest are kept (mostly refusals that try every row
// and every column with long clear runs).
const SlowPairs& slow_pairs() {
    static const SlowPairs pairs = [] {
        SlowPairs result;
        std::mt19937 random(77);
        for (const double density : {0.25, 0.4, 0.55, 0.7}) {
            auto game = make_game();
            std::fill(std::begin(game->board), std::end(game->board), EMPTY_CELL);
            std::bernoulli_distribution tile(density);
            for (int32_t c = 1; c <= 18; ++c) {
                for (int32_t r = 1; r <= 8; ++r) {
                    if (tile(random)) {
                        game->board[CellIndex(c, r)] = static_cast<int32_t>(random() % TILE_KINDS);
                    }
                }
            }
            result.boards.push_back(std::move(game));
        }
        std::vector<std::pair<double, Query>> timed;
        for (int32_t b = 0; b < static_cast<int32_t>(result.boards.size()); ++b) {
            const Game& game = *result.boards[static_cast<std::size_t>(b)];
            for (int32_t i = 0; i < BOARD_CELLS; ++i) {
                for (int32_t j = i + 1; j < BOARD_CELLS; ++j) {
                    if (game.board[i] == EMPTY_CELL || game.board[j] == EMPTY_CELL) {
                        continue;
                    }
                    const Query q{b, i / BOARD_ROWS, i % BOARD_ROWS, j / BOARD_ROWS, j % BOARD_ROWS};
                    const auto start = std::chrono::steady_clock::now();
                    for (int k = 0; k < 50; ++k) {
                        benchmark::DoNotOptimize(game.CanConnect(q.c1, q.r1, q.c2, q.r2));
                    }
                    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
                    timed.emplace_back(took.count(), q);
                }
            }
        }
        std::partial_sort(timed.begin(), timed.begin() + 64, timed.end(),
                          [](const auto& x, const auto& y) { return x.first > y.first; });
        for (int k = 0; k < 64; ++k) {
            result.queries.push_back(timed[static_cast<std::size_t>(k)].second);
        }
        return result;
    }();
    return pairs;
}

void BM_CanConnect_SlowestPairs(benchmark::State& state) {
    const SlowPairs& pairs = slow_pairs();
    for (auto _ : state) {
        for (const Query& q : pairs.queries) {
            benchmark::DoNotOptimize(
                pairs.boards[static_cast<std::size_t>(q.board)]->CanConnect(q.c1, q.r1, q.c2, q.r2));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pairs.queries.size()));
}

void BM_Baseline_CanConnect_SlowestPairs(benchmark::State& state) {
    const SlowPairs& pairs = slow_pairs();
    ReferenceConnect reference;
    for (auto _ : state) {
        for (const Query& q : pairs.queries) {
            benchmark::DoNotOptimize(
                reference.connect(pairs.boards[static_cast<std::size_t>(q.board)]->board, q.c1, q.r1, q.c2, q.r2));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pairs.queries.size()));
}

}  // namespace

BENCHMARK(BM_HasAnyMove_FullBoard);
BENCHMARK(BM_Baseline_HasAnyMove_FullBoard);
BENCHMARK(BM_HasAnyMove_DeadEnd144);
BENCHMARK(BM_Baseline_HasAnyMove_DeadEnd144);
BENCHMARK(BM_HasAnyMove_DeadEndThinned);
BENCHMARK(BM_Baseline_HasAnyMove_DeadEndThinned);
BENCHMARK(BM_CanConnect_SlowestPairs);
BENCHMARK(BM_Baseline_CanConnect_SlowestPairs);

BENCHMARK_MAIN();
