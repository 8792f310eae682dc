// The search behind tanrok-solve. Without gravity a removal only ever empties
// cells, so every pair that connects keeps connecting; the one real choice is how
// the four tiles of a face are paired. Taking the last two tiles of a face is then
// safe and the search does it without branching: any clearing sequence, and any
// sequence ending at a dead end, removes that pair somewhere, and removing it first
// spoils none of the others. With gravity tiles move, nothing is safe, and the
// search branches on every removable pair. Positions already found hopeless are
// remembered by a hash of the board.
#include "tools/tanrok-solve/solver.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <unordered_set>

namespace tanrok::solve {

namespace {

using BoardCopy = std::array<int32_t, BOARD_CELLS>;

uint64_t board_hash(const int32_t (&board)[BOARD_CELLS]) {
    uint64_t h = 1469598103934665603ull;
    for (int32_t c = 1; c <= NORMAL_COLUMNS; ++c) {
        for (int32_t r = 1; r <= PLAY_ROWS; ++r) {
            h ^= static_cast<uint64_t>(board[CellIndex(c, r)]);
            h *= 1099511628211ull;
        }
    }
    return h;
}

struct Candidate {
    Removal removal;
    bool safe = false;
};

// What the search looks for: an empty board, or tiles left that no pair can leave.
enum class Goal { Clear, DeadEnd };

class Search {
public:
    Search(Game& game, Goal goal, uint64_t limit) : game_(game), goal_(goal), limit_(limit) {}

    bool run(int32_t tiles) {
        if (tiles == 0) {
            return goal_ == Goal::Clear;
        }
        if (nodes_ >= limit_) {
            return false;
        }
        ++nodes_;
        const uint64_t key = board_hash(game_.board);
        if (dead_.count(key) != 0) {
            return false;
        }
        std::vector<Candidate> candidates = removable_pairs();
        if (candidates.empty()) {
            return goal_ == Goal::DeadEnd;
        }
        // One safe removal stands for all the others: it never spoils them.
        auto safe = std::find_if(candidates.begin(), candidates.end(), [](const Candidate& c) { return c.safe; });
        if (safe != candidates.end()) {
            candidates = {*safe};
        }
        for (const Candidate& candidate : candidates) {
            BoardCopy saved;
            std::copy(std::begin(game_.board), std::end(game_.board), saved.begin());
            remove(candidate.removal);
            path_.push_back(candidate.removal);
            if (run(tiles - 2)) {
                return true;
            }
            path_.pop_back();
            std::copy(saved.begin(), saved.end(), std::begin(game_.board));
            if (nodes_ >= limit_) {
                return false;
            }
        }
        dead_.insert(key);
        return false;
    }

    std::vector<Removal>& path() { return path_; }
    uint64_t nodes() const { return nodes_; }

private:
    // Pairs in board order: tiles column by column, top to bottom.
    std::vector<Candidate> removable_pairs() const {
        std::array<std::vector<Cell>, TILE_KINDS> byFace;
        for (int32_t c = 1; c <= NORMAL_COLUMNS; ++c) {
            for (int32_t r = 1; r <= PLAY_ROWS; ++r) {
                const int32_t code = game_.board[CellIndex(c, r)];
                if (code >= 0 && code < TILE_KINDS) {
                    byFace[static_cast<std::size_t>(code)].push_back({c, r});
                }
            }
        }
        std::vector<Candidate> out;
        for (const auto& cells : byFace) {
            for (std::size_t i = 0; i < cells.size(); ++i) {
                for (std::size_t j = i + 1; j < cells.size(); ++j) {
                    const Cell a = cells[i];
                    const Cell b = cells[j];
                    if (game_.CanConnect(a.column, a.row, b.column, b.row)) {
                        out.push_back({{a, b}, game_.gravityOn == 0 && cells.size() == 2});
                    }
                }
            }
        }
        return out;
    }

    // The removal of the press handler, without the presses.
    void remove(const Removal& removal) {
        game_.board[CellIndex(removal.first.column, removal.first.row)] = EMPTY_CELL;
        game_.board[CellIndex(removal.second.column, removal.second.row)] = EMPTY_CELL;
        if (game_.gravityOn == 1) {
            game_.ApplyGravity();
        }
    }

    Game& game_;
    Goal goal_;
    uint64_t limit_;
    uint64_t nodes_ = 0;
    std::unordered_set<uint64_t> dead_;
    std::vector<Removal> path_;
};

}  // namespace

Table::Table() {
    // The constructor applies g_difficultySetting and g_bgmSetting to the Game:
    // with the music off no deal pauses or plays.
    g_difficultySetting = IDM_OPTION_NORMAL;
    g_bgmSetting = IDM_OPTION_BGM_OFF;
    game = new Game(nullptr, nullptr, nullptr);
    g_game = game;
}

Table::~Table() {
    if (g_game == game) {
        g_game = nullptr;
    }
    delete game;
}

void Table::deal(int32_t difficulty) {
    game->SetDifficulty(nullptr, difficulty);
    game->NewDeal();
}

namespace {

SolveResult search_board(Game& game, Goal goal, uint64_t node_limit) {
    BoardCopy saved;
    std::copy(std::begin(game.board), std::end(game.board), saved.begin());
    int32_t tiles = 0;
    for (int32_t& code : game.board) {
        if (code >= HIGHLIGHT_OFFSET && code < EMPTY_CELL) {
            code -= HIGHLIGHT_OFFSET;
        }
        tiles += code == EMPTY_CELL ? 0 : 1;
    }
    Search search(game, goal, node_limit);
    SolveResult result;
    result.solved = search.run(tiles);
    result.nodes = search.nodes();
    if (result.solved) {
        result.removals = std::move(search.path());
    }
    std::copy(saved.begin(), saved.end(), std::begin(game.board));
    return result;
}

}  // namespace

SolveResult solve(Game& game, uint64_t node_limit) { return search_board(game, Goal::Clear, node_limit); }

SolveResult find_dead_end(Game& game, uint64_t node_limit) { return search_board(game, Goal::DeadEnd, node_limit); }

Pixel cell_pixel(Cell cell, int32_t ox, int32_t oy) {
    // The middle of the cell, well inside its 34 x 44 pixels.
    return {ox + 80 + CELL_PITCH_X * (cell.column - 1) + CELL_PITCH_X / 2,
            oy + 90 + CELL_PITCH_Y * (cell.row - 1) + CELL_PITCH_Y / 2};
}

bool replay(Game& game, const std::vector<Removal>& removals, int32_t ox, int32_t oy, std::string& error) {
    const RECT savedOrigin = g_playOrigin;
    g_playOrigin.left = ox;
    g_playOrigin.top = oy;
    bool ok = true;
    for (std::size_t i = 0; i < removals.size() && ok; ++i) {
        const int32_t before = game.tilesLeft;
        for (const Cell& cell : {removals[i].first, removals[i].second}) {
            const Pixel p = cell_pixel(cell, ox, oy);
            game.OnClick(nullptr, p.x, p.y);
        }
        if (game.tilesLeft != before - 2 || game.selectionActive != 0) {
            error = "removal " + std::to_string(i + 1) + " of (" + std::to_string(removals[i].first.column) + ", " +
                    std::to_string(removals[i].first.row) + ") and (" + std::to_string(removals[i].second.column) +
                    ", " + std::to_string(removals[i].second.row) + ") removed nothing";
            ok = false;
        }
    }
    g_playOrigin = savedOrigin;
    return ok;
}

std::string click_steps(const std::vector<Removal>& removals, int32_t ox, int32_t oy) {
    std::string out;
    for (const Removal& removal : removals) {
        for (const Cell& cell : {removal.first, removal.second}) {
            const Pixel p = cell_pixel(cell, ox, oy);
            out += "click " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
        }
    }
    return out;
}

}  // namespace tanrok::solve
