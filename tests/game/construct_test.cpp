// Building the one Game: the playfield origin from the screen and the command bar,
// the menu's first check marks, and a module without its bitmaps or sounds.
#include "tests/game/game_fixture.h"

namespace tanrok::game_test {
namespace {

// One screen size and the playfield origin expected for it. The top is stored without the command
// bar's height, which is known only once the bar exists.
struct OriginCase {
    host::Size screen;
    int32_t left;
    int32_t top_below_bar;  // top minus the bar's height
};

TEST(ConstructTest, OriginIsCentredBelowTheCommandBar) {
    // The offsets are half of what the screen has beyond 800 by 600: 1024 gives 224 / 2 = 112 and
    // 768 gives 168 / 2 = 84. For 639 the half of -161 is -80, where rounding down would give -81.
    const OriginCase cases[] = {
        {{800, 600}, 0, 0},
        {{1024, 768}, 112, 84},
        {{640, 480}, -80, -60},
        // Both halvings truncate toward zero.
        {{639, 479}, -80, -60},
        {{801, 601}, 0, 0},
        {{803, 603}, 1, 1},
    };
    for (const OriginCase& c : cases) {
        // The screen size belongs to the host, so every case starts from a reset platform with a
        // new host attached.
        platform::reset_platform();
        host::headless::HeadlessHost host(c.screen);
        host.set_idle_handler(answer_boxes);
        platform::attach_host(&host);
        platform::set_module_resources(embedded_resources());
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = platform::module_instance();
        wc.lpszClassName = TEXT("TanrokOriginTest");
        RegisterClassW(&wc);
        HWND window = CreateWindowExW(0, TEXT("TanrokOriginTest"), TEXT("t"), WS_VISIBLE, 0, 0, CW_USEDEFAULT,
                                      CW_USEDEFAULT, nullptr, nullptr, platform::module_instance(), nullptr);
        InitCommonControls();
        HWND bar = CommandBar_Create(platform::module_instance(), window, 1);
        const int32_t barHeight = CommandBar_Height(bar);
        // With a bar of height zero, the check of the top could not tell whether the constructor
        // adds the height at all.
        EXPECT_GT(barHeight, 0);
        // Values that no case expects, so an origin the constructor failed to write would show up.
        g_playOrigin = RECT{5, 5, 5, 5};
        g_difficultySetting = IDM_OPTION_NORMAL;
        g_bgmSetting = IDM_OPTION_BGM_OFF;
        {
            // The window handle is still empty when the program builds its Game.
            Game game(platform::module_instance(), nullptr, bar);
            EXPECT_EQ(g_playOrigin.left, c.left) << c.screen.width << "x" << c.screen.height;
            EXPECT_EQ(g_playOrigin.top, barHeight + c.top_below_bar) << c.screen.width << "x" << c.screen.height;
            EXPECT_EQ(game.commandBar, bar);
        }
        // The Game's block has ended by now, so it is destroyed while its window and the platform
        // still exist.
        DestroyWindow(window);
        platform::reset_platform();
    }
}

using ConstructGameTest = PlatformTest;

// A pair of settings and the four marks they should leave in the menu. Gravity has no field
// because its mark is cleared in every case.
struct MarkCase {
    int32_t difficulty;
    int32_t bgm;
    // The marks afterwards, with all of them set before the Game is built.
    bool easy, normal, on, off;
};

TEST_F(ConstructGameTest, FirstCheckMarksComeFromTheSettings) {
    InitCommonControls();
    HWND bar = CommandBar_Create(platform::module_instance(), window_, 1);
    CommandBar_InsertMenubar(bar, platform::module_instance(), IDR_MAINMENU, 0);
    HMENU menu = CommandBar_GetMenu(bar, 0);
    ASSERT_NE(menu, nullptr);
    const MarkCase cases[] = {
        {IDM_OPTION_EASY, IDM_OPTION_BGM_OFF, true, false, false, true},
        {IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON, false, true, true, false},
        // Any other value is stored, and leaves the marks as they were.
        {0, 40099, true, true, true, true},
    };
    const UINT ids[] = {IDM_OPTION_GRAVITY, IDM_OPTION_EASY, IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON,
                        IDM_OPTION_BGM_OFF};
    // Starting with every mark set makes both effects visible: a mark the constructor clears
    // changes, and one it leaves alone stays set, as in the last case.
    for (const MarkCase& c : cases) {
        for (UINT id : ids) {
            CheckMenuItem(menu, id, MF_CHECKED);
        }
        g_difficultySetting = c.difficulty;
        g_bgmSetting = c.bgm;
        Game game(platform::module_instance(), window_, bar);
        EXPECT_EQ(game.difficulty, c.difficulty);
        EXPECT_EQ(game.bgmSetting, c.bgm);
        EXPECT_EQ(game.gravityOn, 0);
        // CheckMenuItem answers the state it replaces.
        const bool expected[] = {false, c.easy, c.normal, c.on, c.off};
        // ids and expected run in parallel, with gravity first, so their order has to stay the
        // same.
        for (std::size_t i = 0; i < std::size(ids); ++i) {
            // The state is read by overwriting it, so each item can be checked only once per case;
            // the loop at the top sets all marks again for the next one.
            EXPECT_EQ(CheckMenuItem(menu, ids[i], MF_UNCHECKED), static_cast<DWORD>(expected[i] ? MF_CHECKED : MF_UNCHECKED))
                << "item " << ids[i] << " with settings " << c.difficulty << ", " << c.bgm;
        }
    }
}

TEST_F(ConstructGameTest, AModuleWithoutArtOrSoundsLeavesThemNull) {
    platform::set_module_resources({});
    // The music is switched on so that the missing wave, and not the setting, is what keeps the
    // deal silent.
    g_bgmSetting = IDM_OPTION_BGM_ON;
    {
        Game game(platform::module_instance(), window_, nullptr);
        EXPECT_EQ(g_panelBitmap, nullptr);
        EXPECT_EQ(g_tileBitmap, nullptr);
        EXPECT_EQ(game.bgmWave, nullptr);
        EXPECT_EQ(game.deadEndWave, nullptr);
        EXPECT_EQ(game.clearWave, nullptr);
        g_game = &game;
        log_.take();
        // The game plays on in silence.
        game.NewDeal();
        EXPECT_EQ(game.tilesLeft, 144);
        // An empty board is faked through the counter, which spares the test from playing all 144
        // tiles away.
        game.tilesLeft = 0;
        game.CheckGameEnd(window_);
        // Across the deal and the end of the game only stops reach the platform; no sound is
        // started and there is no pause before one.
        EXPECT_EQ(log_.take(), (std::vector<std::string>{"sound stop", "sound stop"}));
        // g_game points at a local object, so it is cleared before that object goes out of scope.
        g_game = nullptr;
    }
    // With the resources back, the same construction finds everything, which shows that the nulls
    // above came from the empty module.
    platform::set_module_resources(embedded_resources());
    {
        Game game(platform::module_instance(), window_, nullptr);
        EXPECT_NE(g_panelBitmap, nullptr);
        EXPECT_NE(g_tileBitmap, nullptr);
        EXPECT_NE(game.bgmWave, nullptr);
        EXPECT_NE(game.deadEndWave, nullptr);
        EXPECT_NE(game.clearWave, nullptr);
    }
}

TEST_F(ConstructGameTest, DestructionDeletesTheThreeBitmapsAndNothingElse) {
    for (const bool withBackBuffer : {true, false}) {
        // Held by pointer so that the test can choose the moment of destruction with reset and
        // look at the globals afterwards.
        auto game = std::make_unique<Game>(platform::module_instance(), window_, nullptr);
        // After the first round this global still holds a deleted handle, because destruction does
        // not clear it. The round without a back buffer needs a real null here.
        g_backBuffer = nullptr;
        if (withBackBuffer) {
            HDC dc = GetDC(window_);
            g_backBuffer = CreateCompatibleBitmap(dc, 800, 600);
            ReleaseDC(window_, dc);
        }
        // Copies taken before destruction, used afterwards to try the deletion again and to
        // compare with the globals.
        const HBITMAP panel = g_panelBitmap;
        const HBITMAP tiles = g_tileBitmap;
        const HBITMAP back = g_backBuffer;
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(tiles, nullptr);
        ASSERT_EQ(back != nullptr, withBackBuffer);
        log_.take();
        game.reset();
        // Deleting them again fails: they are gone. The globals keep their values,
        // and no sound is stopped.
        EXPECT_EQ(DeleteObject(panel), FALSE);
        EXPECT_EQ(DeleteObject(tiles), FALSE);
        if (withBackBuffer) {
            EXPECT_EQ(DeleteObject(back), FALSE);
        }
        EXPECT_EQ(g_panelBitmap, panel);
        EXPECT_EQ(g_backBuffer, back);
        EXPECT_EQ(log_.take(), std::vector<std::string>{});
    }
    // The globals still hold handles of deleted bitmaps, so they are cleared to keep them from
    // reaching later tests.
    g_panelBitmap = nullptr;
    g_tileBitmap = nullptr;
    g_backBuffer = nullptr;
}

}  // namespace
}  // namespace tanrok::game_test
