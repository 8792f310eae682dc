// The command bar and its menus on the headless host: pop-ups opened by a press;
// titles selected by F10 or a lone Alt and moved over, opened and left by keys;
// items chosen by a press, by the arrows and Enter and by their mnemonics, each
// as one WM_COMMAND to the owner; Alt chords that never reach the menu; Escape
// and presses elsewhere; check marks; the close box; and presses on the bar kept
// from the owner.
#include "platform/core/testing.h"
#include "res/resource.h"
#include "tests/platform_controls/ui_fixture.h"

namespace tanrok::platform::ui::testing {
namespace {

// Positions on the bar counted from the left, as menu_title_rect takes them and open_index returns
// them; the loops over titles below run from 0 to 2 to match.
constexpr int kFile = 0, kOption = 1, kHelp = 2;

// Each test lines up a script of keys, presses and steps, plays it with run(), and only then
// checks what the steps recorded. State that exists only while a menu is open therefore has to be
// read inside a step.
class MenuTest : public UiTest {
public:
    // Public because the tables of PressesWhileATitleIsSelected and PressesOutsideTheOpenPopup
    // call it through a MenuTest&, which C++ does not allow for a protected member from a class
    // derived from MenuTest. The result is in screen coordinates, as press() and release() are
    // given.
    POINT title_centre(int i) {
        Rect r = menu_title_rect(bar_, i);
        return client_to_screen(bar_, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }

protected:
    void SetUp() override {
        UiTest::SetUp();
        make_main_window();
    }
    // Looked up on each call and never kept, since moving to another title or choosing an item
    // changes which pop-up is open. Null means that none is.
    HWND popup() { return open_popup_of(bar_); }
    // Needs an open pop-up, so call it only from inside a step that comes after the one opening
    // it.
    POINT item_centre(int i) {
        Rect r = menu_item_rect(popup(), i);
        return client_to_screen(popup(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    // The press and its release share one step, so no other step of the script can come between
    // them.
    void click_title(int i) {
        step([this, i] {
            POINT p = title_centre(i);
            press(static_cast<int>(p.x), static_cast<int>(p.y));
            release(static_cast<int>(p.x), static_cast<int>(p.y));
        });
    }
    // The item's place is worked out when the step runs, not when it is lined up: at that earlier
    // time the pop-up does not exist yet and there is nothing to measure.
    void click_item(int i) {
        step([this, i] {
            POINT p = item_centre(i);
            press(static_cast<int>(p.x), static_cast<int>(p.y));
            release(static_cast<int>(p.x), static_cast<int>(p.y));
        });
    }
    // Records, at this point of the script, which pop-up is open and what is lit.
    void look(std::vector<std::pair<int, int>>& seen) {
        // The step writes to the caller's vector by reference, so the vector must outlive run().
        // The first number is the open title or -1, the second the lit item or -1.
        step([this, &seen] {
            HWND p = popup();
            seen.emplace_back(p ? open_index() : -1, p ? menu_highlighted(p) : -1);
        });
    }
    // Tells which title the open pop-up belongs to by where it stands, so a pop-up opened in the
    // wrong place fails the tests as well.
    int open_index() {
        HWND p = popup();
        if (!p) return -1;
        // The pop-up sits under its title.
        RECT pr = window_screen_rect(p);
        // Only the left edges are compared, both in screen coordinates: the pop-up must start
        // exactly where its title starts.
        for (int i = 0; i < 3; ++i) {
            Rect t = menu_title_rect(bar_, i);
            if (client_to_screen(bar_, POINT{t.left, 0}).x == pr.left) return i;
        }
        // A pop-up that lines up with no title gives -2, which differs from every expected index
        // and from the -1 for "none open".
        return -2;
    }
    // The low word of WM_COMMAND's wParam is the item's id. The ids keep their order and their
    // repeats, so comparing the whole list also catches a command sent twice.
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
    // The main window is a valid window but no command bar, so both calls must answer with their
    // empty values, null and 0.
    EXPECT_EQ(CommandBar_GetMenu(main_, 0), nullptr);
    EXPECT_EQ(CommandBar_Height(main_), 0);
    // Titles in order, left to right, inside the bar.
    for (int i = 0; i < 3; ++i) {
        Rect t = menu_title_rect(bar_, i);
        EXPECT_GT(t.width(), 0);
        // Neighbouring titles may touch but not overlap, otherwise one press could belong to two
        // of them.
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
    // No bar is asked for here; each test adds its own with make_bar, so that it controls what
    // happens between the bar's creation and its first paint.
    void SetUp() override {
        UiTest::SetUp();
        make_main_window(false);
    }
    // Returns null if either the bar or its menu cannot be made, so one ASSERT in the test covers
    // both.
    HWND make_bar() {
        InitCommonControls();
        HWND bar = CommandBar_Create(module_instance(), main_, 1);
        if (bar != nullptr && !CommandBar_InsertMenubar(bar, module_instance(), 102, 1)) return nullptr;
        return bar;
    }
};

// Messages are sent straight to the windows and run() is never called, so nothing has given the
// bar a chance to paint before the press arrives.
TEST_F(BarBeforeItsFirstPaint, APressFindsTheTitle) {
    HWND bar = make_bar();
    ASSERT_NE(bar, nullptr);
    // The point is in the bar's own coordinates: 8 pixels from its left edge and 13 down, half of
    // its height of 26.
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
    // A title passes if its rectangle holds more than ten pixels of the text colour. This shows
    // both that the rectangle has been laid out and that the text was drawn inside it.
    for (int i = 0; i < 3; ++i) {
        const Rect t = menu_title_rect(bar, i);
        const POINT origin = client_to_screen(bar, POINT{t.left, t.top});
        int ink = 0;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x)
                ink += screen_at(static_cast<int>(origin.x) + x, static_cast<int>(origin.y) + y) == colors::kText;
        EXPECT_GT(ink, 10) << "title " << i;
    }
}

// Item numbers count the separators too. In the File menu item 2 is a separator, so Hint, the
// third command, is item 3.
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
    // All cases share one window, so the messages of the case before are dropped first; otherwise
    // its command would still be in the list compared below.
    for (const Case& c : cases) {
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
        // A zero high word marks a command that comes from a menu, as opposed to an accelerator
        // (1) or a control's notification.
        for (const Received& r : received_of(WM_COMMAND)) EXPECT_EQ(HIWORD(r.wparam), 0);
        EXPECT_EQ(count_of(WM_LBUTTONDOWN), 0);
    }
}

// Unlike a press on a command, a press on a separator neither posts anything nor shuts the pop-up.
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

TEST_F(MenuTest, MovingOverItemsHighlightsThem) {
    std::vector<std::pair<int, int>> seen;
    click_title(kOption);
    // Only a move is sent, with no button held: the item under the pointer must light up without a
    // press.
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

// What the menu shows after some keys: the selected title, the open pop-up and
// its lit item (-1 for none).
struct Shown {
    // The title stays selected while its pop-up is open, so an open Option menu with its top item
    // lit is {1, 1, 0}, and {1, -1, -1} is the same title with its pop-up shut.
    int title, popup, item;
    bool operator==(const Shown&) const = default;
};
// Lets a failed comparison print the three numbers by name instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << "{title " << s.title << ", pop-up " << s.popup << ", item " << s.item << "}";
}
constexpr Shown kNothing{-1, -1, -1};

// A key of a table: pressed and released, or only one half of it (a chord).
struct Key {
    // The modifiers are those reported with the key event. A chord needs them on the middle key as
    // well as on Alt, which is why the table gives kModAlt to Enter and 'H' too.
    int vk;
    enum Half { Both, Down, Up } half = Both;
    uint32_t modifiers = 0;
};
// Alt is split into halves so that other keys can fall between them. An Alt counts as lone, and
// selects a title, only if nothing came between its press and its release.
constexpr Key kAltDown{VK_MENU, Key::Down, host::kModAlt};
constexpr Key kAltUp{VK_MENU, Key::Up};

// The same letter means different things by state: with a title selected only titles are searched,
// with a pop-up open only its own items. So Alt, H opens Help, while Alt, F, H chooses Hint. Keys
// open a pop-up with item 0 lit; in File, two more Downs go to 1 and then over the separator at 2
// to 3.
TEST_F(MenuTest, KeysSelectOpenMoveAndChoose) {
    // The ids are the complete list of commands expected, empty when nothing may be chosen, and
    // the last field is what the menu shows once all the keys are handled.
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::vector<WORD> ids;
        Shown after;
    } cases[] = {
        // Into the bar and out of it.
        {"F10 selects the first title, shut", {{VK_F10}}, {}, {kFile, -1, -1}},
        {"a lone Alt selects it on its release", {{VK_MENU}}, {}, {kFile, -1, -1}},
        {"Alt held down selects nothing yet", {kAltDown}, {}, kNothing},
        {"F10 again leaves", {{VK_F10}, {VK_F10}}, {}, kNothing},
        {"Alt again leaves", {{VK_MENU}, {VK_MENU}}, {}, kNothing},
        {"Escape leaves", {{VK_F10}, {VK_ESCAPE}}, {}, kNothing},
        {"Alt+Enter is no menu key", {kAltDown, {VK_RETURN, Key::Both, host::kModAlt}, kAltUp}, {}, kNothing},
        {"Alt+H is no menu key either", {kAltDown, {'H', Key::Both, host::kModAlt}, kAltUp}, {}, kNothing},
        {"Alt+Enter then a lone Alt", {kAltDown, {VK_RETURN, Key::Both, host::kModAlt}, kAltUp, {VK_MENU}}, {},
         {kFile, -1, -1}},
        // A title selected.
        {"Right selects the next title", {{VK_F10}, {VK_RIGHT}}, {}, {kOption, -1, -1}},
        {"Right past the last wraps", {{VK_F10}, {VK_RIGHT}, {VK_RIGHT}, {VK_RIGHT}}, {}, {kFile, -1, -1}},
        {"Left from the first wraps", {{VK_F10}, {VK_LEFT}}, {}, {kHelp, -1, -1}},
        {"Down opens the selected title", {{VK_F10}, {VK_RIGHT}, {VK_DOWN}}, {}, {kOption, kOption, 0}},
        {"Up opens it too", {{VK_F10}, {VK_UP}}, {}, {kFile, kFile, 0}},
        {"Enter opens it too", {{VK_F10}, {VK_LEFT}, {VK_RETURN}}, {}, {kHelp, kHelp, 0}},
        {"a title's letter opens its pop-up", {{VK_MENU}, {'H'}}, {}, {kHelp, kHelp, 0}},
        {"a title's letter after F10", {{VK_F10}, {'O'}}, {}, {kOption, kOption, 0}},
        {"a title's letter in upper case", {{VK_MENU}, {'O', Key::Both, host::kModShift}}, {}, {kOption, kOption, 0}},
        {"an item's letter is no title's", {{VK_MENU}, {'N'}}, {}, {kFile, -1, -1}},
        {"a letter of nothing", {{VK_MENU}, {'Z'}}, {}, {kFile, -1, -1}},
        // A pop-up open.
        {"Down skips separators", {{VK_F10}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}}, {}, {kFile, kFile, 3}},
        {"Up from the top wraps", {{VK_F10}, {VK_DOWN}, {VK_UP}}, {}, {kFile, kFile, 7}},
        {"Down from the bottom wraps", {{VK_F10}, {VK_DOWN}, {VK_UP}, {VK_DOWN}}, {}, {kFile, kFile, 0}},
        {"Enter chooses the lit item", {{VK_F10}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_RETURN}}, {IDM_FILE_HINT},
         kNothing},
        {"Right opens the next pop-up", {{VK_F10}, {VK_DOWN}, {VK_RIGHT}}, {}, {kOption, kOption, 0}},
        {"Left from the first wraps", {{VK_F10}, {VK_DOWN}, {VK_LEFT}}, {}, {kHelp, kHelp, 0}},
        {"Left and Enter", {{VK_F10}, {VK_RIGHT}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_RETURN}}, {IDM_OPTION_NORMAL},
         kNothing},
        {"Escape shuts the pop-up, its title stays", {{VK_F10}, {VK_RIGHT}, {VK_DOWN}, {VK_ESCAPE}}, {},
         {kOption, -1, -1}},
        {"Escape twice goes back to the game", {{VK_F10}, {VK_DOWN}, {VK_ESCAPE}, {VK_ESCAPE}}, {}, kNothing},
        {"Escape, Right, Down", {{VK_F10}, {VK_DOWN}, {VK_ESCAPE}, {VK_RIGHT}, {VK_DOWN}}, {}, {kOption, kOption, 0}},
        {"Alt leaves an open pop-up", {{VK_F10}, {VK_DOWN}, {VK_MENU}}, {}, kNothing},
        {"F10 leaves an open pop-up", {{VK_MENU}, {VK_DOWN}, {VK_F10}}, {}, kNothing},
        {"a mnemonic chooses at once", {{VK_F10}, {VK_DOWN}, {'S'}}, {IDM_FILE_HIGHSCORE}, kNothing},
        {"a mnemonic after a move", {{VK_F10}, {VK_RIGHT}, {VK_DOWN}, {'F'}}, {IDM_OPTION_BGM_OFF}, kNothing},
        {"Alt, H, A: About", {{VK_MENU}, {'H'}, {'A'}}, {IDM_HELP_ABOUT}, kNothing},
        {"Alt, F, H: Hint", {{VK_MENU}, {'F'}, {'H'}}, {IDM_FILE_HINT}, kNothing},
        {"a letter that is no item's", {{VK_MENU}, {'F'}, {'Z'}}, {}, {kFile, kFile, 0}},
        {"a title's letter in an open pop-up", {{VK_MENU}, {'O'}, {'H'}}, {}, {kOption, kOption, 0}},
        {"a letter of an item of another pop-up", {{VK_F10}, {VK_DOWN}, {'G'}}, {}, {kFile, kFile, 0}},
    };
    // The cases run one after another on the same bar, so each must leave it with no title
    // selected. A title left over would turn the next F10 from entering the bar into leaving it.
    for (const Case& c : cases) {
        forget_received();
        std::vector<Shown> seen;
        for (const Key& k : c.keys) {
            if (k.half == Key::Both) key(k.vk, k.modifiers);
            else if (k.half == Key::Down) key_down(k.vk, k.modifiers);
            else key_up(k.vk, k.modifiers);
        }
        // Taken before the tidying steps below, which would change what it reads.
        step([this, &seen] {
            HWND p = popup();
            seen.push_back({menu_selected_title(bar_), p ? open_index() : -1, p ? menu_highlighted(p) : -1});
        });
        // Comes before the menus are closed, because after "Alt held down" this release is that of
        // a lone Alt and selects a title, which the next step then has to undo.
        key_up(VK_MENU);  // nothing left held for the next case
        step([this] { close_open_menus(); });
        run();
        EXPECT_EQ(command_ids(), c.ids) << c.name;
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], c.after) << c.name;
    }
}

// A press between Alt's two halves has the same effect as a key between them: the release no
// longer selects a title.
TEST_F(MenuTest, APressWhileAltIsHeldCancelsItsRelease) {
    std::vector<int> titles;
    key_down(VK_MENU, host::kModAlt);
    click(400, 400);
    key_up(VK_MENU);
    step([&] { titles.push_back(menu_selected_title(bar_)); });
    run();
    EXPECT_EQ(titles, std::vector<int>{-1});
    EXPECT_EQ(count_of(WM_LBUTTONDOWN), 1);  // the press itself went to the playfield
}

TEST_F(MenuTest, TheBarHoldsTheKeysWhileATitleIsSelectedAndGivesThemBack) {
    // A window of the owner's with the focus before the bar is entered.
    HWND field = CreateWindowExW(0, u"ui test main", u"", WS_CHILD | WS_VISIBLE, 10, 100, 50, 20, main_, nullptr,
                                 module_instance(), nullptr);
    // The focus is put on a child and not on the main window, so that a bar which simply handed
    // the focus to its owner would fail the last focus check.
    SetFocus(field);
    std::vector<HWND> focus;
    key(VK_F10);
    step([&] { focus.push_back(GetFocus()); });
    key(VK_RIGHT);
    key(VK_DOWN);
    // The pop-up is gone by the time the results are checked, so its handle is compared here and
    // the match is noted as null.
    step([&] { focus.push_back(GetFocus() == popup() ? nullptr : GetFocus()); });  // null: the pop-up has it
    key(VK_ESCAPE);
    step([&] { focus.push_back(GetFocus()); });
    key(VK_ESCAPE);
    step([&] { focus.push_back(GetFocus()); });
    // Drops what was received so far, so that the Left that follows is the only key press counted
    // at the end.
    step([this] { forget_received(); });
    key(VK_LEFT);
    run();
    ASSERT_EQ(focus.size(), 4u);
    EXPECT_EQ(focus[0], bar_);
    EXPECT_EQ(focus[1], nullptr);
    EXPECT_EQ(focus[2], bar_);  // the pop-up shut, its title selected
    EXPECT_EQ(focus[3], field);
    // The key after the bar was left reached the window that had the focus.
    const auto downs = received_of(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].wparam, static_cast<WPARAM>(VK_LEFT));
    EXPECT_TRUE(commands().empty());
}

// Here a title is selected but no pop-up is open, and a press on the playfield both leaves the bar
// and reaches the owner. With a pop-up open the same press is swallowed, as
// PressesOutsideTheOpenPopup checks. A pop-up opened by a press has no item lit, unlike one opened
// by a key.
TEST_F(MenuTest, PressesWhileATitleIsSelected) {
    struct Case {
        const char* name;
        std::function<POINT(MenuTest&)> where;
        Shown after;
        int owner_presses;
    } cases[] = {
        {"on the playfield: left, and the press goes on", [](MenuTest&) { return POINT{400, 400}; }, kNothing, 1},
        {"on another title: its pop-up", [](MenuTest& t) { return t.title_centre(kHelp); }, {kHelp, kHelp, -1}, 0},
        {"on the selected title: its pop-up", [](MenuTest& t) { return t.title_centre(kFile); }, {kFile, kFile, -1},
         0},
        {"on the bar's empty part: left", [](MenuTest&) { return POINT{500, 10}; }, kNothing, 0},
    };
    for (const Case& c : cases) {
        forget_received();
        std::vector<Shown> seen;
        key(VK_F10);
        // The place is asked for when the step runs, with the bar in the state the press will
        // meet.
        step([this, &c] {
            POINT p = c.where(*this);
            press(static_cast<int>(p.x), static_cast<int>(p.y));
            release(static_cast<int>(p.x), static_cast<int>(p.y));
        });
        step([this, &seen] {
            HWND p = popup();
            seen.push_back({menu_selected_title(bar_), p ? open_index() : -1, p ? menu_highlighted(p) : -1});
        });
        step([this] { close_open_menus(); });
        run();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], c.after) << c.name;
        // Tells apart the two cases that end with nothing shown: the playfield's press is passed
        // on, the one on the bar's empty part is not.
        EXPECT_EQ(count_of(WM_LBUTTONDOWN), c.owner_presses) << c.name;
        EXPECT_TRUE(commands().empty()) << c.name;
    }
}

TEST_F(MenuTest, TheSelectedTitleShows) {
    // Ink of the highlight over each title's middle, after each key.
    std::vector<std::vector<bool>> lit;
    auto look_at_titles = [&] {
        step([&] {
            std::vector<bool> row;
            for (int i = 0; i < 3; ++i) {
                // The sample lies two pixels in from the title's left edge at half its height,
                // near the edge so that the title's letters are less likely to cover the
                // highlight.
                const Rect t = menu_title_rect(bar_, i);
                const POINT p = client_to_screen(bar_, POINT{t.left + 2, (t.top + t.bottom) / 2});
                row.push_back(screen_at(static_cast<int>(p.x), static_cast<int>(p.y)) == colors::kHighlight);
            }
            lit.push_back(row);
        });
    };
    look_at_titles();
    key(VK_MENU);
    look_at_titles();
    key(VK_RIGHT);
    look_at_titles();
    key(VK_DOWN);
    look_at_titles();
    // The first Escape shuts the pop-up and the second leaves the bar; only then is the last row
    // taken.
    key(VK_ESCAPE);
    key(VK_ESCAPE);
    look_at_titles();
    run();
    // One row for each look: at the start, after Alt, after Right, after Down and after both
    // Escapes. The third and fourth are equal because a title stays lit while its pop-up is open.
    const std::vector<std::vector<bool>> want = {
        {false, false, false}, {true, false, false}, {false, true, false}, {false, true, false}, {false, false, false}};
    EXPECT_EQ(lit, want);
}

TEST_F(MenuTest, MnemonicsInEitherCase) {
    // Shift held (an upper-case letter) or not, the same item is chosen.
    for (uint32_t modifiers : {0u, host::kModShift}) {
        forget_received();
        key(VK_F10);
        // Opens the Option pop-up, so that the 'E' below is looked up among its items.
        key('O');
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
        // Needed after the case that switches to Help, whose pop-up is still open and would upset
        // the next case's first click.
        step([this] { close_open_menus(); });
        run();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].first, c.open_after) << c.name;
        EXPECT_TRUE(commands().empty()) << c.name;
        // The press that closed the menu is the menu's, not the owner's.
        EXPECT_EQ(count_of(WM_LBUTTONDOWN), 0) << c.name;
    }
}

TEST_F(MenuTest, PressesOnTheBarNeverReachTheOwner) {
    const RECT close = window_screen_rect(bar_);
    click(300, 12);                                        // the bar's empty part
    click_title(kHelp);                                    // a title (the pop-up opens)
    step([this] { close_open_menus(); });
    // A press on the close box let go elsewhere must send no WM_CLOSE, and the press itself must
    // not reach the owner either.
    step([this, close] {                                   // the close box pressed, released elsewhere
        press(static_cast<int>(close.right) - 13, 13);
        release(300, 300);
    });
    click(400, 300);                                       // the playfield gets its press
    run();
    const auto downs = received_of(WM_LBUTTONDOWN);
    EXPECT_EQ(count_of(WM_CLOSE), 0);
    // Four presses were made, on the bar's empty part, a title, the close box and the playfield,
    // and only the last may arrive. Its coordinates confirm that it is that one.
    ASSERT_EQ(downs.size(), 1u);
    // Mouse coordinates are packed as signed 16-bit halves, hence the cast to SHORT.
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
    // Checked between the two clicks, since the count at the end could not tell which of them sent
    // the message.
    step([this] { EXPECT_EQ(count_of(WM_CLOSE), 0); });
    click(x, 13);
    run();
    EXPECT_EQ(count_of(WM_CLOSE), 1);
    EXPECT_FALSE(IsWindow(main_));  // the default handling destroyed it
}

// A menu bar inserted again replaces the bar's menu: the handle of the old one is
// refused from then on, even where the new menu took the old one's place.
TEST_F(MenuTest, TheHandleOfAReplacedMenuIsRefused) {
    HMENU old = CommandBar_GetMenu(bar_, 0);
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(CheckMenuItem(old, IDM_OPTION_EASY, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    // Twice: the second replacement may take the first menu's place.
    ASSERT_TRUE(CommandBar_InsertMenubar(bar_, module_instance(), IDR_MAINMENU, 1));
    ASSERT_TRUE(CommandBar_InsertMenubar(bar_, module_instance(), IDR_MAINMENU, 1));
    HMENU now = CommandBar_GetMenu(bar_, 0);
    ASSERT_NE(now, nullptr);
    // Were the two handles equal, a caller still holding the old one would change marks in the new
    // menu without noticing.
    EXPECT_NE(now, old);
    EXPECT_EQ(CheckMenuItem(old, IDM_OPTION_EASY, MF_CHECKED), static_cast<DWORD>(-1));
    // The new menu starts from its template: the mark set through the old handle is gone.
    EXPECT_EQ(CheckMenuItem(now, IDM_OPTION_EASY, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
}

// CheckMenuItem answers with the state before the call, or -1 if it finds no such item. The cases
// therefore depend on their order: the four on Gravity set, set, clear and clear, and get back
// unchecked, checked, checked and unchecked.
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
    // Afterwards Gravity is unchecked again, which the drawing part below relies on when it
    // expects an empty check column at first.
    for (const Case& c : cases) EXPECT_EQ(CheckMenuItem(menu, c.id, c.check), c.want) << c.id << " " << c.check;
    EXPECT_EQ(CheckMenuItem(nullptr, IDM_FILE_NEW, MF_CHECKED), static_cast<DWORD>(-1));
    // A handle that is valid but belongs to a window must be refused just like null.
    EXPECT_EQ(CheckMenuItem(reinterpret_cast<HMENU>(main_), IDM_FILE_NEW, MF_CHECKED), static_cast<DWORD>(-1));

    // With the Option pop-up open, a mark set or cleared is on the screen at once.
    auto ink_in_check_column = [this](int item) {
        // Counts text-coloured pixels in columns 2 to 15 of the item's row, where the mark is
        // drawn. The pop-up must be open, so this is called from a step only.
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
    // Everything happens within one step, with no return to the message loop between a change and
    // the count after it. The new mark must therefore be drawn by the time CheckMenuItem returns,
    // not at some later paint.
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
    key(VK_DOWN);
    // Moves on to the Option pop-up, so the one open at the end was reached by switching from
    // another.
    key(VK_RIGHT);
    step([this] {
        // A failed ASSERT leaves only this lambda, not the whole test; the owner then stays alive
        // and the checks after run() fail too.
        ASSERT_NE(popup(), nullptr);
        DestroyWindow(main_);
    });
    run();
    EXPECT_FALSE(IsWindow(main_));
    EXPECT_FALSE(IsWindow(bar_));
}

TEST_F(MenuTest, MenuKeyHookWithoutABar) {
    HWND plain = CreateWindowExW(0, u"ui test main", u"plain", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                 module_instance(), nullptr);
    // The result says whether the window had a bar to take the key. For a window without one it is
    // false, and the caller may treat the key as an ordinary one.
    EXPECT_FALSE(ui_menu_key(plain));
    EXPECT_TRUE(ui_menu_key(main_));
    EXPECT_EQ(menu_selected_title(bar_), kFile);
    EXPECT_EQ(popup(), nullptr);
    // The hook works as a switch, like F10: the first call selects the first title without opening
    // its pop-up, the second leaves the bar.
    EXPECT_TRUE(ui_menu_key(main_));
    EXPECT_EQ(menu_selected_title(bar_), -1);
}

TEST_F(MenuTest, ShotOfAnOpenMenu) {
    HMENU menu = CommandBar_GetMenu(bar_, 0);
    // Two items are marked so that the picture shows check marks as well as a lit item.
    CheckMenuItem(menu, IDM_OPTION_NORMAL, MF_CHECKED);
    CheckMenuItem(menu, IDM_OPTION_BGM_ON, MF_CHECKED);
    std::string file;
    // These keys select Option, open it with item 0 lit and move down twice over the separators to
    // Normal, so the lit item is also one of the marked ones.
    key(VK_F10);
    key(VK_RIGHT);
    key(VK_DOWN);
    key(VK_DOWN);
    key(VK_DOWN);
    step([&] { file = shot("open-menu"); });
    step([this] { close_open_menus(); });
    run();
    // Only the writing of the picture is checked, not its content; the path is printed so that a
    // person can look at it.
    EXPECT_FALSE(file.empty());
    std::printf("shot: %s\n", file.c_str());
}

}  // namespace
}  // namespace tanrok::platform::ui::testing
