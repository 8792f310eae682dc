// The command bar and its menus on the headless host: pop-ups opened by a press
// and by F10 or Alt, items chosen by a press, by the arrows and Enter and by their
// mnemonics, each as one WM_COMMAND to the owner; Escape and presses elsewhere;
// check marks; the close box; and presses on the bar kept from the owner.
#include "platform/core/ui_draw.h"
#include "platform/core/ui_internal.h"
#include "res/resource.h"
#include "tests/platform_ui/ui_fixture.h"

namespace tanrok::platform::ui::testing {
namespace {

constexpr int kFile = 0, kOption = 1, kHelp = 2;

// Fixture for a main window with its command bar. Presses and looks are queued as steps and take
// place in run(), so whatever depends on an open pop-up is worked out inside a step, and locals
// that a step refers to must live until run() returns.
class MenuTest : public UiTest {
public:
    // Public because the table in PressesOutsideTheOpenPopup calls it through a MenuTest
    // reference, which a protected member would not allow from a derived test class.
    POINT title_centre(int i) {
        Rect r = menu_title_rect(bar_, i);
        return client_to_screen(bar_, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }

protected:
    void SetUp() override {
        UiTest::SetUp();
        make_main_window();
    }
    HWND popup() { return open_popup_of(bar_); }
    // Needs an open pop-up. The index counts separators too, so the File item after the separator
    // at 2 is 3.
    POINT item_centre(int i) {
        Rect r = menu_item_rect(popup(), i);
        return client_to_screen(popup(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    void click_title(int i) {
        step([this, i] {
            POINT p = title_centre(i);
            press(static_cast<int>(p.x), static_cast<int>(p.y));
            release(static_cast<int>(p.x), static_cast<int>(p.y));
        });
    }
    void click_item(int i) {
        // The pop-up does not exist yet when the script is written, only once the click on its
        // title has been carried out, so the position is found here and not before the step.
        step([this, i] {
            POINT p = item_centre(i);
            press(static_cast<int>(p.x), static_cast<int>(p.y));
            release(static_cast<int>(p.x), static_cast<int>(p.y));
        });
    }
    // Records, at this point of the script, which pop-up is open and what is lit.
    void look(std::vector<std::pair<int, int>>& seen) {
        step([this, &seen] {
            HWND p = popup();
            seen.emplace_back(p ? open_index() : -1, p ? menu_highlighted(p) : -1);
        });
    }
    // Tells the open pop-up by comparing its left screen edge with that of each title: -1 means
    // none is open, -2 that one is open but under no title, so a misplaced pop-up fails a check
    // rather than passing as closed.
    int open_index() {
        HWND p = popup();
        if (!p) return -1;
        // The pop-up sits under its title.
        RECT pr = window_screen_rect(p);
        for (int i = 0; i < 3; ++i) {
            Rect t = menu_title_rect(bar_, i);
            if (client_to_screen(bar_, POINT{t.left, 0}).x == pr.left) return i;
        }
        return -2;
    }
    // The low word of a WM_COMMAND's wparam is the item's id. Repeats are kept, so comparing the
    // whole list also catches a command sent twice.
    std::vector<WORD> command_ids() const {
        std::vector<WORD> ids;
        for (WPARAM w : commands()) ids.push_back(LOWORD(w));
        return ids;
    }
};

TEST_F(MenuTest, BarGeometryAndHandles) {
    EXPECT_EQ(CommandBar_Height(bar_), 26);
    RECT r;
    GetWindowRect(bar_, &r);
    EXPECT_EQ(r.right - r.left, 800);
    EXPECT_NE(CommandBar_GetMenu(bar_, 0), nullptr);
    // The main window is no command bar, so asking it for a menu or a height gives null and 0.
    EXPECT_EQ(CommandBar_GetMenu(main_, 0), nullptr);
    EXPECT_EQ(CommandBar_Height(main_), 0);
    // Titles in order, left to right, inside the bar.
    for (int i = 0; i < 3; ++i) {
        Rect t = menu_title_rect(bar_, i);
        EXPECT_GT(t.width(), 0);
        if (i > 0) {
            EXPECT_GE(t.left, menu_title_rect(bar_, i - 1).right);
        }
        EXPECT_LE(t.bottom, 26);
    }
}

// A bar is given its menu before the host's fonts are ready and lays its titles
// out when first needed: a press that comes before any paint still finds them,
// and the first paint shows them.
class BarBeforeItsFirstPaint : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The tests here make the bar themselves with make_bar(), to get hold of it before
        // anything has been painted.
        make_main_window(false);
    }
    // A bar whose menu could not be inserted comes back as null, like one that could not be
    // created, so the caller's one ASSERT covers both.
    HWND make_bar() {
        InitCommonControls();
        HWND bar = CommandBar_Create(module_instance(), main_, 1);
        if (bar != nullptr && !CommandBar_InsertMenubar(bar, module_instance(), 102, 1)) return nullptr;
        return bar;
    }
};

TEST_F(BarBeforeItsFirstPaint, APressFindsTheTitle) {
    HWND bar = make_bar();
    ASSERT_NE(bar, nullptr);
    // Sent straight to the bar without run(), so no paint has come first. The point is in the
    // bar's own coordinates, 13 being half of its height of 26.
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 13));
    HWND popup = open_popup_of(bar);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(window_screen_rect(popup).left, client_to_screen(bar, POINT{menu_title_rect(bar, kFile).left, 0}).x);
    SendMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(open_popup_of(bar), nullptr);
}

TEST_F(BarBeforeItsFirstPaint, TheFirstPaintShowsTheTitles) {
    HWND bar = make_bar();
    ASSERT_NE(bar, nullptr);
    run();
    for (int i = 0; i < 3; ++i) {
        const Rect t = menu_title_rect(bar, i);
        const POINT origin = client_to_screen(bar, POINT{t.left, t.top});
        // Counts the pixels in the text colour within the title's rectangle; asking for more than
        // ten keeps a few stray ones from passing for a drawn title.
        int ink = 0;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x)
                ink += screen_at(static_cast<int>(origin.x) + x, static_cast<int>(origin.y) + y) == colors::kText;
        EXPECT_GT(ink, 10) << "title " << i;
    }
}

TEST_F(MenuTest, PressOnATitleThenAnItemPostsOneCommand) {
    struct Case {
        int popup;
        int item;
        WORD id;
    } cases[] = {
        {kFile, 0, IDM_FILE_NEW},          {kFile, 1, IDM_FILE_UNDO},        {kFile, 3, IDM_FILE_HINT},
        {kFile, 5, IDM_FILE_HIGHSCORE},    {kFile, 7, IDM_FILE_QUIT},        {kOption, 0, IDM_OPTION_GRAVITY},
        {kOption, 2, IDM_OPTION_EASY},     {kOption, 3, IDM_OPTION_NORMAL},  {kOption, 5, IDM_OPTION_BGM_ON},
        {kOption, 6, IDM_OPTION_BGM_OFF},  {kHelp, 0, IDM_HELP_ABOUT},
    };
    for (const Case& c : cases) {
        // All cases share one window, so what it received in the case before has to be dropped or
        // the lists would add up.
        forget_received();
        std::vector<std::pair<int, int>> seen;
        click_title(c.popup);
        look(seen);
        click_item(c.item);
        look(seen);
        run();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].first, c.popup);
        EXPECT_EQ(seen[0].second, -1);  // opened by a press: nothing lit yet
        EXPECT_EQ(seen[1].first, -1);   // the choice closed it
        EXPECT_EQ(command_ids(), std::vector<WORD>{c.id}) << c.popup << "/" << c.item;
        // For a menu choice the high word is 0; a control would put its notification code there.
        for (const Received& r : received_of(WM_COMMAND)) EXPECT_EQ(HIWORD(r.wparam), 0);
        EXPECT_EQ(count_of(WM_LBUTTONDOWN), 0);
    }
}

// Item 2 lies between Undo and Hint. Unlike a press on an item, this one must neither post a
// command nor close the pop-up.
TEST_F(MenuTest, PressOnASeparatorChoosesNothing) {
    std::vector<std::pair<int, int>> seen;
    click_title(kFile);
    click_item(2);
    look(seen);
    run();
    EXPECT_TRUE(commands().empty());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, kFile);  // still open
}

// The pointer moves with no button held: after the click on the title nothing is lit, and this
// move alone lights item 3.
TEST_F(MenuTest, MovingOverItemsHighlightsThem) {
    std::vector<std::pair<int, int>> seen;
    click_title(kOption);
    step([this] {
        POINT p = item_centre(3);
        host::Event e;
        e.type = host::EventType::MouseMove;
        e.x = static_cast<int>(p.x);
        e.y = static_cast<int>(p.y);
        host_.push_event(e);
    });
    look(seen);
    run();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(kOption, 3));
}

// Opened by a key, a pop-up has its first item lit, unlike one opened by a press. Down steps over
// separators: in Option it goes from 0 to 2 and then 3, so Enter there gives IDM_OPTION_NORMAL.
// With Alt, H, O, A the H takes Hint from File and closes the menu, and the O and A that follow
// must bring no further command.
TEST_F(MenuTest, KeysOpenMoveAndChoose) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::vector<WORD> ids;
        std::pair<int, int> last;  // open pop-up and lit item after the keys
    } cases[] = {
        {"F10 opens the first pop-up", {VK_F10}, {}, {kFile, 0}},
        {"Alt opens it too", {VK_MENU}, {}, {kFile, 0}},
        {"F10 again closes it", {VK_F10, VK_F10}, {}, {-1, -1}},
        {"Down skips separators", {VK_F10, VK_DOWN, VK_DOWN}, {}, {kFile, 3}},
        {"Up from the top wraps", {VK_F10, VK_UP}, {}, {kFile, 7}},
        {"Down from the bottom wraps", {VK_F10, VK_UP, VK_DOWN}, {}, {kFile, 0}},
        {"Enter chooses the lit item", {VK_F10, VK_DOWN, VK_DOWN, VK_RETURN}, {IDM_FILE_HINT}, {-1, -1}},
        {"Right opens the next pop-up", {VK_F10, VK_RIGHT}, {}, {kOption, 0}},
        {"Right past the last wraps", {VK_F10, VK_RIGHT, VK_RIGHT, VK_RIGHT}, {}, {kFile, 0}},
        {"Left from the first wraps", {VK_F10, VK_LEFT}, {}, {kHelp, 0}},
        {"Left and Enter", {VK_F10, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN}, {IDM_OPTION_NORMAL}, {-1, -1}},
        {"Escape closes", {VK_F10, VK_DOWN, VK_ESCAPE}, {}, {-1, -1}},
        {"a mnemonic chooses at once", {VK_F10, 'S'}, {IDM_FILE_HIGHSCORE}, {-1, -1}},
        {"a mnemonic after a move", {VK_F10, VK_RIGHT, 'F'}, {IDM_OPTION_BGM_OFF}, {-1, -1}},
        {"a letter that is no mnemonic", {VK_F10, 'Z'}, {}, {kFile, 0}},
        {"a letter of an item of another pop-up", {VK_F10, 'G'}, {}, {kFile, 0}},
        {"a title's letter opens its pop-up", {VK_MENU, 'O'}, {}, {kOption, 0}},
        {"a letter both an item and a title claim is the item's", {VK_MENU, 'H', 'O', 'A'}, {IDM_FILE_HINT}, {-1, -1}},
        {"a title's letter, then its item", {VK_MENU, 'O', 'G'}, {IDM_OPTION_GRAVITY}, {-1, -1}},
    };
    for (const Case& c : cases) {
        forget_received();
        std::vector<std::pair<int, int>> seen;
        for (int k : c.keys) key(k);
        look(seen);
        // A pop-up left open by one case would turn the next case's F10 into the key that closes
        // it. The look comes first so that it still sees what the keys left.
        step([this] { close_open_menus(); });
        run();
        EXPECT_EQ(command_ids(), c.ids) << c.name;
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], c.last) << c.name;
    }
}

TEST_F(MenuTest, MnemonicsInEitherCase) {
    // Shift held (an upper-case letter) or not, the same item is chosen.
    for (uint32_t modifiers : {0u, host::kModShift}) {
        forget_received();
        key(VK_F10);
        key(VK_RIGHT);
        key('E', modifiers);
        run();
        EXPECT_EQ(command_ids(), std::vector<WORD>{IDM_OPTION_EASY}) << modifiers;
    }
}

TEST_F(MenuTest, PressesOutsideTheOpenPopup) {
    struct Case {
        const char* name;
        std::function<POINT(MenuTest&)> where;
        int open_after;
    } cases[] = {
        {"on the playfield closes", [](MenuTest&) { return POINT{400, 400}; }, -1},
        {"on the open title closes", [](MenuTest& t) { return t.title_centre(kFile); }, -1},
        {"on another title switches", [](MenuTest& t) { return t.title_centre(kHelp); }, kHelp},
        {"on the bar's empty part closes", [](MenuTest&) { return POINT{500, 10}; }, -1},
    };
    for (const Case& c : cases) {
        forget_received();
        std::vector<std::pair<int, int>> seen;
        click_title(kFile);
        step([this, &c] {
            POINT p = c.where(*this);
            press(static_cast<int>(p.x), static_cast<int>(p.y));
            release(static_cast<int>(p.x), static_cast<int>(p.y));
        });
        look(seen);
        step([this] { close_open_menus(); });
        run();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].first, c.open_after) << c.name;
        EXPECT_TRUE(commands().empty()) << c.name;
        // The press that closed the menu is the menu's, not the owner's.
        EXPECT_EQ(count_of(WM_LBUTTONDOWN), 0) << c.name;
    }
}

// Of the four presses only the last, on the playfield, may arrive at the owner. It also shows that
// presses are delivered at all; without it, an owner that receives none would look like success.
TEST_F(MenuTest, PressesOnTheBarNeverReachTheOwner) {
    const RECT close = window_screen_rect(bar_);
    click(300, 12);                                        // the bar's empty part
    click_title(kHelp);                                    // a title (the pop-up opens)
    step([this] { close_open_menus(); });
    step([this, close] {                                   // the close box pressed, released elsewhere
        press(static_cast<int>(close.right) - 13, 13);
        release(300, 300);
    });
    click(400, 300);                                       // the playfield gets its press
    run();
    const auto downs = received_of(WM_LBUTTONDOWN);
    EXPECT_EQ(count_of(WM_CLOSE), 0);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(static_cast<SHORT>(LOWORD(downs[0].lparam)), 400);
    EXPECT_EQ(static_cast<SHORT>(HIWORD(downs[0].lparam)), 300);
}

TEST_F(MenuTest, CloseBoxSendsTheOwnerOneClose) {
    const RECT bar = window_screen_rect(bar_);
    const int x = static_cast<int>(bar.right) - 13;
    // Pressed and released outside: nothing.
    step([this, x] {
        press(x, 13);
        release(x - 100, 13);
    });
    // Checked as a step, between the two attempts; after run() the count could not tell which of
    // them had sent the close.
    step([this] { EXPECT_EQ(count_of(WM_CLOSE), 0); });
    click(x, 13);
    run();
    EXPECT_EQ(count_of(WM_CLOSE), 1);
    EXPECT_FALSE(IsWindow(main_));  // the default handling destroyed it
}

TEST_F(MenuTest, CheckMenuItemReturnsThePreviousStateAndShowsAtOnce) {
    HMENU menu = CommandBar_GetMenu(bar_, 0);
    ASSERT_NE(menu, nullptr);
    struct Case {
        UINT id;
        UINT check;
        DWORD want;
    } cases[] = {
        {IDM_OPTION_GRAVITY, MF_CHECKED, MF_UNCHECKED},  {IDM_OPTION_GRAVITY, MF_CHECKED, MF_CHECKED},
        {IDM_OPTION_GRAVITY, MF_UNCHECKED, MF_CHECKED},  {IDM_OPTION_GRAVITY, MF_UNCHECKED, MF_UNCHECKED},
        {IDM_OPTION_EASY, MF_CHECKED, MF_UNCHECKED},     {IDM_OPTION_BGM_OFF, MF_CHECKED, MF_UNCHECKED},
        {IDM_OPTION_EASY, MF_UNCHECKED, MF_CHECKED},     {40007, MF_CHECKED, static_cast<DWORD>(-1)},
        {40010, MF_UNCHECKED, static_cast<DWORD>(-1)},   {0, MF_CHECKED, static_cast<DWORD>(-1)},
        {IDM_FILE_NEW, MF_CHECKED | 0x400, static_cast<DWORD>(-1)},
    };
    // The rows run in order on one menu, so a returned state is what the earlier rows left. The
    // ids that are not found and the extra flag bit give -1. The gravity item ends unchecked,
    // which the first ink reading below relies on.
    for (const Case& c : cases) EXPECT_EQ(CheckMenuItem(menu, c.id, c.check), c.want) << c.id << " " << c.check;
    EXPECT_EQ(CheckMenuItem(nullptr, IDM_FILE_NEW, MF_CHECKED), static_cast<DWORD>(-1));
    // A window handle passed as a menu is told apart and refused like a null one.
    EXPECT_EQ(CheckMenuItem(reinterpret_cast<HMENU>(main_), IDM_FILE_NEW, MF_CHECKED), static_cast<DWORD>(-1));

    // With the Option pop-up open, a mark set or cleared is on the screen at once.
    auto ink_in_check_column = [this](int item) {
        Rect r = menu_item_rect(popup(), item);
        POINT origin = client_to_screen(popup(), POINT{r.left, r.top});
        int dark = 0;
        for (int y = 0; y < r.height(); ++y)
            for (int x = 2; x < 16; ++x)
                dark += screen_at(static_cast<int>(origin.x) + x, static_cast<int>(origin.y) + y) == colors::kText;
        return dark;
    };
    std::vector<int> ink;
    click_title(kOption);
    // All three readings are taken in one step, so a paint that comes only later cannot hide a
    // CheckMenuItem that fails to draw at once.
    step([&] {
        ink.push_back(ink_in_check_column(0));
        CheckMenuItem(menu, IDM_OPTION_GRAVITY, MF_CHECKED);
        ink.push_back(ink_in_check_column(0));
        CheckMenuItem(menu, IDM_OPTION_GRAVITY, MF_UNCHECKED);
        ink.push_back(ink_in_check_column(0));
    });
    step([this] { close_open_menus(); });
    run();
    ASSERT_EQ(ink.size(), 3u);
    EXPECT_EQ(ink[0], 0);
    EXPECT_GT(ink[1], 10);
    EXPECT_EQ(ink[2], 0);
}

TEST_F(MenuTest, OwnerDestroyedWithAPopupOpen) {
    // Destroying the owner takes the bar and the open pop-up with it, whatever the
    // order; the sanitizer build checks that nothing is touched afterwards.
    key(VK_F10);
    key(VK_RIGHT);
    step([this] {
        ASSERT_NE(popup(), nullptr);
        DestroyWindow(main_);
    });
    run();
    EXPECT_FALSE(IsWindow(main_));
    EXPECT_FALSE(IsWindow(bar_));
}

// The hook says whether it took the key: false for a window without a bar; for the main window
// true both when it opens the pop-up and when it closes it again.
TEST_F(MenuTest, MenuKeyHookWithoutABar) {
    HWND plain = CreateWindowExW(0, u"ui test main", u"plain", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                 module_instance(), nullptr);
    EXPECT_FALSE(ui_menu_key(plain));
    EXPECT_TRUE(ui_menu_key(main_));
    EXPECT_NE(popup(), nullptr);
    EXPECT_TRUE(ui_menu_key(main_));
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(MenuTest, ShotOfAnOpenMenu) {
    HMENU menu = CommandBar_GetMenu(bar_, 0);
    CheckMenuItem(menu, IDM_OPTION_NORMAL, MF_CHECKED);
    CheckMenuItem(menu, IDM_OPTION_BGM_ON, MF_CHECKED);
    std::string file;
    // F10 and Right open Option with item 0 lit, and two Downs lead to item 3, so the picture has
    // a mark on the lit item and, at IDM_OPTION_BGM_ON, one on an unlit item.
    key(VK_F10);
    key(VK_RIGHT);
    key(VK_DOWN);
    key(VK_DOWN);
    step([&] { file = shot("open-menu"); });
    step([this] { close_open_menus(); });
    run();
    // Checks just that a file was named; what the picture shows is left to whoever opens it.
    EXPECT_FALSE(file.empty());
    std::printf("shot: %s\n", file.c_str());
}

}  // namespace
}  // namespace tanrok::platform::ui::testing
