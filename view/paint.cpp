// Painting the main window: every paint composes the whole client area in the back
// buffer from the two bitmap sheets (a panel pass, then a tile pass) and puts it on
// the window in one copy. The first paint also makes the back buffer, which deals.
#include "game/game.h"

namespace {

// Where the panel sheet keeps its pieces.
constexpr int BACKGROUND_SOURCE_X = 380;
constexpr int BACKGROUND_SOURCE_Y = 1;
constexpr int BACKGROUND_WIDTH = 69;
constexpr int BACKGROUND_HEIGHT = 97;
constexpr int DIGIT_WIDTH = 36;
constexpr int DIGIT_HEIGHT = 39;
constexpr int DIGIT_SOURCE_PITCH = 38;
constexpr int COUNTER_Y = 460;
constexpr int TILE_COUNTER_X = 250;
constexpr int TIME_COUNTER_X = 530;
// The mask lies where the image of code 72 would be: column 0 of sheet row 8.
constexpr int MASK_SOURCE_X = 0;
constexpr int MASK_SOURCE_Y = 400;

// A copy from the panel sheet to the playfield, at offsets from its origin.
struct PanelPiece {
    int x;
    int y;
    int width;
    int height;
    int sourceX;
    int sourceY;
};

constexpr PanelPiece TITLE_AND_LABELS[] = {
    {260, 20, 52, 56, 206, 42},    // title glyph 1
    {360, 20, 41, 56, 259, 42},    // title glyph 2
    {460, 20, 50, 56, 301, 42},    // title glyph 3
    {130, 460, 112, 44, 1, 42},    // tile-counter label
    {430, 460, 90, 42, 115, 42},   // time label
};

void draw_digit(HDC backSurface, HDC sheetSurface, int x, int y, int digit) {
    BitBlt(backSurface, x, y, DIGIT_WIDTH, DIGIT_HEIGHT, sheetSurface, DIGIT_SOURCE_PITCH * digit + 1, 1, SRCCOPY);
}

}  // namespace

void Game::Paint(HWND window) {
    RECT clientRect;
    GetClientRect(window, &clientRect);
    if (g_backBuffer == nullptr) {
        ResetBackBuffer(window);
    }
    // The clock starts at the first paint after a deal.
    if (timerRunning == 0) {
        timerRunning = 1;
        SetTimer(window, CLOCK_TIMER_ID, CLOCK_PERIOD_MS, nullptr);
    }

    HDC backSurface = nullptr;
    HDC sheetSurface = nullptr;
    BeginPanelPass(window, backSurface, sheetSurface);
    DrawBackground(backSurface, sheetSurface, clientRect);
    DrawPanel(backSurface, sheetSurface);
    EndPanelPass(window, backSurface, sheetSurface);
    BeginTilePass(window, backSurface, sheetSurface);
    DrawTiles(backSurface, sheetSurface);
    EndTilePass(window, backSurface, sheetSurface);

    // The whole client area in one transfer, whatever the update region is, so the
    // window never shows a half-built frame.
    PAINTSTRUCT paint;
    HDC paintDC = BeginPaint(window, &paint);
    HDC frameSurface = CreateCompatibleDC(paintDC);
    HGDIOBJ displaced = SelectObject(frameSurface, g_backBuffer);
    BitBlt(paintDC, 0, 0, clientRect.right, clientRect.bottom, frameSurface, 0, 0, SRCCOPY);
    SelectObject(frameSurface, displaced);
    DeleteDC(frameSurface);
    EndPaint(window, &paint);

    CheckGameEnd(window);
}

void Game::ResetBackBuffer(HWND window) {
    HDC windowDC = GetDC(window);
    RECT clientRect;
    GetClientRect(window, &clientRect);
    if (g_backBuffer != nullptr) {
        DeleteObject(g_backBuffer);
    }
    g_backBuffer = CreateCompatibleBitmap(windowDC, clientRect.right, clientRect.bottom);
    ReleaseDC(window, windowDC);
    NewDeal();
}

void Game::BeginPanelPass(HWND window, HDC& backSurface, HDC& sheetSurface) {
    scratchDC = GetDC(window);
    backSurface = CreateCompatibleDC(scratchDC);
    prevBackObject = SelectObject(backSurface, g_backBuffer);
    sheetSurface = CreateCompatibleDC(scratchDC);
    prevPanelObject = SelectObject(sheetSurface, g_panelBitmap);
}

void Game::EndPanelPass(HWND window, HDC backSurface, HDC sheetSurface) {
    SelectObject(sheetSurface, prevPanelObject);
    DeleteDC(sheetSurface);
    SelectObject(backSurface, prevBackObject);
    DeleteDC(backSurface);
    ReleaseDC(window, scratchDC);
}

void Game::BeginTilePass(HWND window, HDC& backSurface, HDC& sheetSurface) {
    scratchDC = GetDC(window);
    backSurface = CreateCompatibleDC(scratchDC);
    prevBackObject2 = SelectObject(backSurface, g_backBuffer);
    sheetSurface = CreateCompatibleDC(scratchDC);
    prevTileObject = SelectObject(sheetSurface, g_tileBitmap);
}

void Game::EndTilePass(HWND window, HDC backSurface, HDC sheetSurface) {
    SelectObject(sheetSurface, prevTileObject);
    DeleteDC(sheetSurface);
    SelectObject(backSurface, prevBackObject2);
    DeleteDC(backSurface);
    ReleaseDC(window, scratchDC);
}

// Laid from the client area's own corner, not the playfield's, so the texture also
// fills the strip under the command bar and any margin of a larger screen.
void Game::DrawBackground(HDC backSurface, HDC sheetSurface, const RECT& clientRect) {
    for (int x = 0; x < clientRect.right; x += BACKGROUND_WIDTH) {
        for (int y = 0; y < clientRect.bottom; y += BACKGROUND_HEIGHT) {
            BitBlt(backSurface, x, y, BACKGROUND_WIDTH, BACKGROUND_HEIGHT, sheetSurface, BACKGROUND_SOURCE_X,
                   BACKGROUND_SOURCE_Y, SRCCOPY);
        }
    }
}

void Game::DrawPanel(HDC backSurface, HDC sheetSurface) {
    const int ox = g_playOrigin.left;
    const int oy = g_playOrigin.top;
    for (const PanelPiece& piece : TITLE_AND_LABELS) {
        BitBlt(backSurface, ox + piece.x, oy + piece.y, piece.width, piece.height, sheetSurface, piece.sourceX,
               piece.sourceY, SRCCOPY);
    }
    // Leading zeros are drawn: 72 tiles read 0 7 2, five seconds 0 0 0 5.
    const int32_t n = tilesLeft;
    const int tileDigits[3] = {n / 100, (n % 100) / 10, n % 10};
    for (int i = 0; i < 3; ++i) {
        draw_digit(backSurface, sheetSurface, ox + TILE_COUNTER_X + DIGIT_WIDTH * i, oy + COUNTER_Y, tileDigits[i]);
    }
    const uint32_t s = static_cast<uint32_t>(elapsedSeconds);
    const int timeDigits[4] = {static_cast<int>(s / 1000), static_cast<int>((s % 1000) / 100),
                               static_cast<int>((s % 100) / 10), static_cast<int>(s % 10)};
    for (int i = 0; i < 4; ++i) {
        draw_digit(backSurface, sheetSurface, ox + TIME_COUNTER_X + DIGIT_WIDTH * i, oy + COUNTER_Y, timeDigits[i]);
    }
}

// Column by column, top to bottom: each tile's side lies under the faces of the
// tiles to its right and below, which are drawn later. A tile with an empty right
// or lower neighbour shows its side, so it goes through the mask.
void Game::DrawTiles(HDC backSurface, HDC sheetSurface) {
    const int ox = g_playOrigin.left;
    const int oy = g_playOrigin.top;
    for (int c = 1; c <= NORMAL_COLUMNS; ++c) {
        for (int r = 1; r <= PLAY_ROWS; ++r) {
            const int32_t code = board[CellIndex(c, r)];
            if (code == EMPTY_CELL) {
                continue;
            }
            const int sx = (code % TILE_SHEET_COLUMNS) * TILE_IMAGE_WIDTH;
            const int sy = (code / TILE_SHEET_COLUMNS) * TILE_IMAGE_HEIGHT;
            const int x = ox + CELL_PITCH_X * c + BOARD_INSET;
            const int y = oy + CELL_PITCH_Y * r + BOARD_INSET;
            if (board[CellIndex(c + 1, r)] == EMPTY_CELL || board[CellIndex(c, r + 1)] == EMPTY_CELL) {
                BitBlt(backSurface, x, y, TILE_IMAGE_WIDTH, TILE_IMAGE_HEIGHT, sheetSurface, MASK_SOURCE_X,
                       MASK_SOURCE_Y, SRCAND);
                BitBlt(backSurface, x, y, TILE_IMAGE_WIDTH, TILE_IMAGE_HEIGHT, sheetSurface, sx, sy, SRCPAINT);
            } else {
                BitBlt(backSurface, x, y, CELL_PITCH_X, CELL_PITCH_Y, sheetSurface, sx, sy, SRCCOPY);
            }
        }
    }
}
