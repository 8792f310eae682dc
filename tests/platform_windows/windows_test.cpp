// Windows: creation answered by the procedure, default sizes, the tree with its
// z-order as hit-testing and composition see it, focus and keyboard routing.
#include <cstring>

#include "platform/core/testing.h"
#include "res/embedded_resources.h"
#include "tests/platform_windows/wm_fixture.h"

namespace tanrok::platform::testing {
namespace {

using host::EventType;

// File-scope because the handler below goes into answer_, a plain function pointer: a lambda
// converts to one just when it captures nothing, so what it learns must leave through globals or
// statics.
HWND g_created_child = nullptr;
HWND g_seen_in_create = nullptr;

// What the procedure returns from WM_CREATE, and whether the window is to live on after it.
struct CreateCase {
    LRESULT answer;
    bool exists;
};

class CreateAnswerTest : public WmTest, public ::testing::WithParamInterface<CreateCase> {};

// The handler notes the window being created, gives it a child and then returns the answer under
// test. CreateWindowExW has to act on that answer before it returns, so the survivors can be
// checked at once, with no message loop in between.
TEST_P(CreateAnswerTest, CreateAnswerDecidesTheWindow) {
    static LRESULT answer;
    // Assigned apart from the declaration: an initialiser on a static would run once, and later
    // cases would reuse the first case's answer.
    answer = GetParam().answer;
    g_created_child = g_seen_in_create = nullptr;
    answer_ = [](HWND w, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m != WM_CREATE) return 0x7EADBEEF;
        g_seen_in_create = w;
        // A child made during creation goes with an abandoned parent.
        answer_ = nullptr;
        // The child is of the same class, so its own WM_CREATE arrives while the parent's is still
        // being answered. With answer_ cleared just before, it does not enter this handler again;
        // otherwise every child would make another child without end.
        g_created_child = CreateWindowExW(0, u"recorder", u"c", WS_CHILD | WS_VISIBLE, 1, 1, 5, 5, w, nullptr, nullptr, nullptr);
        return answer;
    };
    HWND w = make_window(WS_VISIBLE, 0, 0, 50, 50);
    // Shows that the handler ran at all. For the -1 case the expectations below would also hold
    // for handles that were never filled in.
    ASSERT_NE(g_seen_in_create, nullptr);
    EXPECT_EQ(w != nullptr, GetParam().exists);
    EXPECT_EQ(IsWindow(g_seen_in_create) != FALSE, GetParam().exists);
    EXPECT_EQ(IsWindow(g_created_child) != FALSE, GetParam().exists);
    // The messages are fetched but not dispatched, so a paint shows up as a message in the list.
    // An abandoned window must leave none behind, neither for itself nor for its child.
    const std::vector<MSG> later = drain();
    bool painted = false;
    for (const MSG& m : later) painted = painted || m.message == WM_PAINT;
    EXPECT_EQ(painted, GetParam().exists);
}

// Of these answers -1 alone abandons the window. The 1 is there to show that the test is for -1
// and not for any nonzero value.
INSTANTIATE_TEST_SUITE_P(Answers, CreateAnswerTest,
                         ::testing::Values(CreateCase{0, true}, CreateCase{-1, false}, CreateCase{1, true}));

TEST_F(WmTest, CreateIsSentBeforeTheCallReturnsAndRegistrationIsOnce) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &record_proc;
    wc.lpszClassName = u"recorder";
    EXPECT_EQ(RegisterClassW(&wc), 0);  // already registered
    HWND w = make_window(WS_VISIBLE, 0, 0, 30, 20);
    // Nothing has been pumped yet, so whatever is in the log was sent from inside CreateWindowExW.
    ASSERT_FALSE(log_storage_.empty());
    EXPECT_EQ(log_storage_.front().message, static_cast<UINT>(WM_CREATE));
    // The procedure already gets the final handle during creation, the same one the caller
    // receives afterwards.
    EXPECT_EQ(log_storage_.front().window, w);
    EXPECT_EQ(CreateWindowExW(0, u"no such class", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

// The expected 320 and 240 are the size the fixture gives its headless host. Window rectangles are
// in screen coordinates while client rectangles start at (0,0), which is why both are read for the
// main window and for the child.
TEST_F(WmTest, DefaultSizeIsTheWholeScreenAndClientStartsAtZero) {
    HWND w = make_window(WS_VISIBLE, 0, 0, CW_USEDEFAULT, CW_USEDEFAULT);
    RECT client, window;
    ASSERT_TRUE(GetClientRect(w, &client));
    ASSERT_TRUE(GetWindowRect(w, &window));
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(client.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 240);
    EXPECT_EQ(window.right - window.left, 320);
    // The parent sits at the screen's origin, so the child's position in its parent, (10,20), is
    // also its position on the screen. Its client width is the full 30, as no frame is taken off.
    HWND child = make_window(WS_CHILD | WS_VISIBLE, 10, 20, 30, 40, w, 7);
    ASSERT_TRUE(GetWindowRect(child, &window));
    EXPECT_EQ(window.left, 10);
    EXPECT_EQ(window.top, 20);
    ASSERT_TRUE(GetClientRect(child, &client));
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.right, 30);
    EXPECT_EQ(find_child(w, 7), child);
    EXPECT_EQ(GetParent(child), w);
}

// WM_CLOSE is posted, so nothing happens until pump dispatches it. Destroying the main window
// takes its child and its owned pop-up along, and the counts of one make sure that no window is
// torn down twice on the way.
TEST_F(WmTest, CloseDestroysThroughTheDefaultProcedure) {
    HWND w = make_window(WS_VISIBLE, 0, 0, 30, 20);
    HWND child = make_window(WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, w);
    HWND popup = make_window(WS_POPUP | WS_VISIBLE, 0, 0, 5, 5, w);
    PostMessageW(w, WM_CLOSE, 0, 0);
    pump();
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(count_of(w, WM_DESTROY), 1);
    EXPECT_EQ(count_of(child, WM_DESTROY), 1);
    EXPECT_EQ(count_of(popup, WM_DESTROY), 1);
}

// Where a press lands: every case puts a main window at (0,0) 200×200 with a
// child at (10,10) 50×50, and an owned pop-up at (100,100) 80×80.
struct HitCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // and underscores, as GoogleTest demands.
    const char* name;
    int x, y;
    int expected;  // 0 main, 1 child, 2 pop-up, -1 nobody
    bool disable_child;
    bool disable_main;
};

class HitTest : public WmTest, public ::testing::WithParamInterface<HitCase> {};

// Builds the three windows, sends one press through the host and looks in the log for the window
// that got WM_LBUTTONDOWN. The index into windows is the number the cases use in expected.
TEST_P(HitTest, PressGoesToTheTopmostEnabledWindowUnderIt) {
    const HitCase c = GetParam();
    HWND windows[3];
    windows[0] = make_window(WS_VISIBLE, 0, 0, 200, 200);
    windows[1] = make_window(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, windows[0]);
    windows[2] = make_window(WS_POPUP | WS_VISIBLE, 100, 100, 80, 80, windows[0]);
    // Raising the owner last is the harder case: were the pop-up left behind, the press at
    // (150,150) would land on the main window.
    bring_to_top(windows[0]);  // owned pop-ups stay above their owner
    if (c.disable_child) EnableWindow(windows[1], FALSE);
    if (c.disable_main) EnableWindow(windows[0], FALSE);
    // Clears away what creation and enabling left in the queue and then the log, so that the log
    // holds just what follows from the press.
    drain();
    log_storage_.clear();
    host_.push_event(mouse(EventType::MouseDown, c.x, c.y));
    pump();
    // Stays -1 when no window is given the press, so a bare screen and a disabled window that
    // swallows the press look alike here.
    int hit = -1;
    LPARAM where = 0;
    for (const Seen& s : log_storage_) {
        if (s.message != WM_LBUTTONDOWN) continue;
        for (int i = 0; i < 3; ++i)
            if (s.window == windows[i]) hit = i;
        where = s.lparam;
    }
    EXPECT_EQ(hit, c.expected);
    if (hit >= 0) {
        // The message carries client coordinates of the window hit, x in the low word and y in the
        // high one. For the child at (10,10), a press at (20,30) must arrive as (10,20).
        const POINT local = screen_to_client(windows[hit], POINT{c.x, c.y});
        EXPECT_EQ(static_cast<SHORT>(LOWORD(where)), local.x);
        EXPECT_EQ(static_cast<SHORT>(HIWORD(where)), local.y);
    }
}

// The right and bottom edges are exclusive: the pop-up begins at 100 and is 80 wide, so 179 is its
// last column and 180 belongs to the main window. A disabled child passes the press to its parent,
// but a disabled main window swallows it, for its child too. Its owned pop-up still gets presses,
// which is what lets a dialog work over a disabled owner.
INSTANTIATE_TEST_SUITE_P(Points, HitTest,
                         ::testing::Values(HitCase{"main", 5, 5, 0, false, false},
                                           HitCase{"child", 20, 30, 1, false, false},
                                           HitCase{"popup_over_main", 150, 150, 2, false, false},
                                           HitCase{"popup_last_pixel", 179, 179, 2, false, false},
                                           HitCase{"just_past_popup", 180, 179, 0, false, false},
                                           HitCase{"bare_screen", 250, 230, -1, false, false},
                                           HitCase{"disabled_child_to_parent", 20, 30, 0, true, false},
                                           HitCase{"disabled_main_swallows", 5, 5, -1, false, true},
                                           HitCase{"disabled_main_child_too", 20, 30, -1, false, true},
                                           HitCase{"popup_of_disabled_main", 150, 150, 2, false, true}),
                         [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

TEST_F(WmTest, CaptureTakesPressesOutsideInClientCoordinates) {
    HWND main = make_window(WS_VISIBLE, 0, 0, 200, 200);
    HWND menu = make_window(WS_POPUP | WS_VISIBLE, 50, 60, 40, 40, main);
    // From here on the pop-up gets mouse input wherever the pointer is, as an open menu needs in
    // order to notice a press outside itself.
    set_capture(menu);
    drain();
    log_storage_.clear();
    host_.push_event(mouse(EventType::MouseDown, 10, 10));
    pump();
    ASSERT_EQ(seen_of(WM_LBUTTONDOWN).size(), 1u);
    const Seen s = seen_of(WM_LBUTTONDOWN)[0];
    EXPECT_EQ(s.window, menu);
    // The pop-up is at (50,60), so the press at (10,10) is 10 - 50 = -40 across and 10 - 60 = -50
    // down. The cast to SHORT brings the sign back; the bare word would read as 65496.
    EXPECT_EQ(static_cast<SHORT>(LOWORD(s.lparam)), -40);
    EXPECT_EQ(static_cast<SHORT>(HIWORD(s.lparam)), -50);
    // The same press without the capture goes by position again and finds the main window.
    release_capture();
    log_storage_.clear();
    host_.push_event(mouse(EventType::MouseDown, 10, 10));
    pump();
    ASSERT_EQ(seen_of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(seen_of(WM_LBUTTONDOWN)[0].window, main);
}

// Fills each window's surface with one colour and reads single pixels of the composed screen, so
// that the colour found tells which window is on top there. On the screen the child covers (10,10)
// to (30,30) and the pop-up (20,20) to (50,50). The grandchild starts at 10 + 15 = 25 and, clipped
// to the child, ends at 30, wholly beneath the pop-up.
TEST_F(WmTest, CompositionPutsChildrenOverParentsAndPopupsOverOwners) {
    HWND main = make_window(WS_VISIBLE, 0, 0, 100, 100);
    HWND child = make_window(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, main);
    HWND popup = make_window(WS_POPUP | WS_VISIBLE, 20, 20, 30, 30, main);
    HWND grandchild = make_window(WS_CHILD | WS_VISIBLE, 15, 15, 50, 50, child);  // clipped by child
    const std::pair<HWND, uint32_t> colours[] = {
        {main, 0x111111}, {child, 0x222222}, {popup, 0x333333}, {grandchild, 0x444444}};
    for (const auto& [w, colour] : colours) {
        Surface* s = window_surface(w);
        ASSERT_NE(s, nullptr);
        std::fill(s->pixels.begin(), s->pixels.end(), colour);
        // The pixels were written directly and not through a drawing call, so the change has to be
        // announced before present_if_changed is asked to compose.
        window_surface_changed(w);
    }
    bring_to_top(main);
    present_if_changed();
    const Surface& screen = screen_image();
    auto at = [&](int x, int y) { return screen.row(y)[x]; };
    EXPECT_EQ(at(5, 5), 0x111111u);
    EXPECT_EQ(at(12, 12), 0x222222u);
    EXPECT_EQ(at(22, 22), 0x333333u);  // the pop-up covers the child
    EXPECT_EQ(at(27, 12), 0x222222u);  // the grandchild starts at (25, 25)
    EXPECT_EQ(at(26, 45), 0x333333u);  // pop-up
    EXPECT_EQ(at(26, 52), 0x111111u);  // the grandchild is clipped to its parent
    EXPECT_EQ(at(150, 150), 0u);       // bare screen
    // With the pop-up gone the grandchild shows at (26,26), a point inside the small square from
    // 25 to 30 that clipping leaves of it.
    ShowWindow(popup, SW_HIDE);
    present_if_changed();
    EXPECT_EQ(screen_image().row(26)[26], 0x444444u);
    // The frame handed to the host is one array of rows, 320 pixels each, so (26,26) is at 26 *
    // 320 + 26 = 8346. The size is asserted first to keep that index in range.
    ASSERT_EQ(host_.frame().size(), 320u * 240u);
    EXPECT_EQ(host_.frame()[26 * 320 + 26], 0x444444u);
}

TEST_F(WmTest, FocusMovesWithMessagesAndKeysFollowIt) {
    HWND main = make_window(WS_VISIBLE, 0, 0, 100, 100);
    HWND a = make_window(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main, 1);
    HWND b = make_window(WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, main, 2);
    drain();
    log_storage_.clear();
    // SetFocus returns the window that had the focus before. The null here shows that creating
    // visible windows gave the focus to none of them.
    EXPECT_EQ(SetFocus(a), nullptr);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetFocus(), b);
    // The messages are there without a pump, since focus changes are sent and not posted. There
    // are three and not four because the first SetFocus had no earlier window to send WM_KILLFOCUS
    // to.
    ASSERT_EQ(log_storage_.size(), 3u);
    EXPECT_EQ(log_storage_[0].message, static_cast<UINT>(WM_SETFOCUS));
    EXPECT_EQ(log_storage_[1].message, static_cast<UINT>(WM_KILLFOCUS));
    EXPECT_EQ(log_storage_[1].window, a);
    EXPECT_EQ(log_storage_[2].window, b);
    log_storage_.clear();

    host::Event down;
    down.type = EventType::KeyDown;
    down.key = VK_LEFT;
    host_.push_event(down);
    // A copy of the key-down event, so the type carries over. With the Alt modifier set it must
    // arrive as WM_SYSKEYDOWN in place of WM_KEYDOWN.
    host::Event alt = down;
    alt.key = VK_MENU;
    alt.modifiers = host::kModAlt;
    host_.push_event(alt);
    // One text event may hold several UTF-16 units, and each becomes a WM_CHAR of its own. With
    // the two keys that makes the four messages expected below.
    host::Event text;
    text.type = EventType::Text;
    text.text[0] = u'h';
    text.text[1] = u'\u65e5';
    text.text_length = 2;
    host_.push_event(text);
    std::vector<MSG> got = drain();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(got[0].wParam, static_cast<WPARAM>(VK_LEFT));
    EXPECT_EQ(got[1].message, static_cast<UINT>(WM_SYSKEYDOWN));
    EXPECT_EQ(got[2].message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(got[2].wParam, static_cast<WPARAM>(u'h'));
    EXPECT_EQ(got[3].wParam, static_cast<WPARAM>(u'\u65e5'));
    for (const MSG& m : got) EXPECT_EQ(m.hwnd, b);
    MSG key = got[0];
    // Characters come from the host's text events, so translating a key down reports success but
    // must queue nothing.
    EXPECT_TRUE(TranslateMessage(&key));
    EXPECT_TRUE(drain().empty());  // no character was made
}

TEST_F(WmTest, WindowTextGoesThroughTheMessages) {
    HWND w = make_window(WS_VISIBLE, 0, 0, 10, 10);
    EXPECT_TRUE(SetWindowTextW(w, u"Tanrok for CE"));
    WCHAR buffer[6];
    // The size counts the terminating null: a buffer of 6 holds 5 characters, and 5 is also the
    // value returned. The host's title, checked below, is not cut.
    EXPECT_EQ(GetWindowTextW(w, buffer, 6), 5);
    EXPECT_EQ(std::u16string(buffer), u"Tanro");
    EXPECT_EQ(host_.title(), u"Tanrok for CE");
    EXPECT_EQ(count_of(w, WM_SETTEXT), 1);
    EXPECT_EQ(count_of(w, WM_GETTEXT), 1);
}

TEST_F(WmTest, StaleHandlesNeverReachANewWindow) {
    HWND first = make_window(0, 0, 0, 10, 10);
    DestroyWindow(first);
    // Made straight after the first is destroyed, when a freed slot is most likely to be used
    // again. The new handle must still differ, or the calls below would act on the second window.
    HWND second = make_window(0, 0, 0, 10, 10);
    EXPECT_NE(first, second);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(PostMessageW(first, WM_USER, 0, 0));
    EXPECT_FALSE(InvalidateRect(first, nullptr, TRUE));
    EXPECT_EQ(window_surface(first), nullptr);
}

}  // namespace
}  // namespace tanrok::platform::testing

namespace tanrok::platform::testing {
namespace {

// Every kind of handle is made and checked alike: each call takes its own kind and
// refuses every other, and a resource found in one image is stale in the next.
TEST_F(WmTest, EachCallTakesItsOwnKindOfHandleOnly) {
    // The menu and icon resources are looked up in this image, so it must be set before
    // FindResourceW.
    set_module_resources(embedded_resources());
    HWND window = make_window(WS_VISIBLE, 0, 0, 10, 10);
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
    HRSRC resource = FindResourceW(module_instance(), MAKEINTRESOURCEW(102), RT_MENU);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(dc, nullptr);
    ASSERT_NE(memory, nullptr);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(resource, nullptr);
    enum class Kind { Window, Dc, Bitmap, Resource, Module };
    struct Case {
        const char* what;
        const void* handle;
        Kind kind;
    };
    // Each of the six handles goes to all four calls in the loop below, and a call may accept it
    // just where the kinds match. The module is of a kind none of the four takes, so all must
    // refuse it.
    const Case cases[] = {
        {"a window", window, Kind::Window},
        {"a window's context", dc, Kind::Dc},
        {"a memory context", memory, Kind::Dc},
        {"a bitmap", bitmap, Kind::Bitmap},
        {"a resource", resource, Kind::Resource},
        {"the module", module_instance(), Kind::Module},
    };
    for (const Case& c : cases) {
        void* h = const_cast<void*>(c.handle);
        EXPECT_EQ(IsWindow(static_cast<HWND>(h)) != FALSE, c.kind == Kind::Window) << c.what;
        EXPECT_EQ(dc_surface(static_cast<HDC>(h)) != nullptr, c.kind == Kind::Dc) << c.what;
        EXPECT_EQ(bitmap_surface(static_cast<HBITMAP>(h)) != nullptr, c.kind == Kind::Bitmap) << c.what;
        EXPECT_EQ(SizeofResource(nullptr, static_cast<HRSRC>(h)) != 0, c.kind == Kind::Resource) << c.what;
    }
    // Setting the same image again is enough to make the earlier resource handle stale: its size
    // is now 0, while a new search finds the same menu.
    set_module_resources(embedded_resources());
    EXPECT_EQ(SizeofResource(nullptr, resource), 0u);
    EXPECT_NE(SizeofResource(nullptr, FindResourceW(module_instance(), MAKEINTRESOURCEW(102), RT_MENU)), 0u);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_EQ(ReleaseDC(window, dc), 1);
}

TEST_F(WmTest, MainWindowGivesTheHostItsClassIconAndTitle) {
    set_module_resources(embedded_resources());
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    // The icon is loaded before RegisterClassW because the window takes it from its class, not
    // from a call of its own.
    wc.hIcon = static_cast<HICON>(LoadImageW(module_instance(), MAKEINTRESOURCEW(103), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(wc.hIcon, nullptr);
    wc.lpszClassName = u"with icon";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND main = CreateWindowExW(0, u"with icon", u"Tanrok for CE", WS_VISIBLE, 0, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(host_.icon_width(), 16);
    EXPECT_EQ(host_.title(), u"Tanrok for CE");
    // An owned pop-up is not the main window: the title stays.
    CreateWindowExW(0, u"with icon", u"About", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, main, nullptr, nullptr, nullptr);
    EXPECT_EQ(host_.title(), u"Tanrok for CE");
}

}  // namespace
}  // namespace tanrok::platform::testing

namespace tanrok::platform::testing {
namespace {

// A box disappears from over the main window (0,0)-(320,240), which has a command
// bar child at (0,0)-(320,26); another pop-up stays above the box.
struct ExposeCase {
    // Both areas are client coordinates, but the main window and the bar both start at the
    // screen's origin, so they can be compared with box directly. An area is checked just when its
    // window is expected to paint.
    const char* name;
    bool destroy;       // else hidden
    RECT box;           // on the screen
    bool main_painted;  // and with which area
    RECT main_area;
    bool bar_painted;
    RECT bar_area;
};

class ExposeTest : public WmTest, public ::testing::WithParamInterface<ExposeCase> {};

TEST_P(ExposeTest, WhatAClosingPopupCoveredIsRepaintedWithErase) {
    const ExposeCase c = GetParam();
    HWND main = make_window(WS_VISIBLE);
    HWND bar = make_window(WS_CHILD | WS_VISIBLE, 0, 0, 320, 26, main);
    HWND box = make_window(WS_POPUP | WS_VISIBLE, c.box.left, c.box.top, c.box.right - c.box.left,
                           c.box.bottom - c.box.top, main);
    // Made after the box and thus above it, covering the whole screen. It was never covered by the
    // box, so it must get no paint when the box goes.
    HWND above = make_window(WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, main);
    // Lets the first paints of all the windows finish, so that those counted later come from the
    // box's disappearance.
    pump();
    log_storage_.clear();
    RECT painted_main{}, painted_bar{};
    // The paint handler cannot capture, so it reaches this run's rectangles and windows through
    // statics, which are set anew for each case.
    static RECT* s_main;
    static RECT* s_bar;
    static HWND s_main_window, s_bar_window;
    s_main = &painted_main;
    s_bar = &painted_bar;
    s_main_window = main;
    s_bar_window = bar;
    answer_ = [](HWND w, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m != WM_PAINT || (w != s_main_window && w != s_bar_window)) return 0x7EADBEEF;
        PAINTSTRUCT ps;
        // BeginPaint also marks the area as painted. Without it WM_PAINT would keep coming back
        // and pump would not reach the point where there is nothing to do.
        BeginPaint(w, &ps);
        *(w == s_main_window ? s_main : s_bar) = ps.rcPaint;
        EndPaint(w, &ps);
        return 0;
    };
    if (c.destroy) DestroyWindow(box);
    else ShowWindow(box, SW_HIDE);
    pump();
    EXPECT_EQ(count_of(main, WM_PAINT), c.main_painted ? 1 : 0);
    EXPECT_EQ(count_of(main, WM_ERASEBKGND), c.main_painted ? 1 : 0);
    EXPECT_EQ(count_of(bar, WM_PAINT), c.bar_painted ? 1 : 0);
    EXPECT_EQ(count_of(above, WM_PAINT), 0);
    // RECT is a plain C struct with no comparison of its own.
    auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    if (c.main_painted) {
        EXPECT_TRUE(same(painted_main, c.main_area));
    }
    if (c.bar_painted) {
        EXPECT_TRUE(same(painted_bar, c.bar_area));
    }
}

// The menu case reaches from y 20 to 120 across the bar's lower edge at 26: the main window
// repaints the whole box, and the bar its own strip from 20 to 26. The last case is cut to the
// screen, so a box to (400,300) leaves an area ending at (320,240). The boxes starting at y 50
// miss the bar.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ExposeTest,
    ::testing::Values(
        ExposeCase{"destroyed_in_the_middle", true, {50, 50, 110, 90}, true, {50, 50, 110, 90}, false, {}},
        ExposeCase{"hidden_in_the_middle", false, {50, 50, 110, 90}, true, {50, 50, 110, 90}, false, {}},
        ExposeCase{"menu_under_the_bar", true, {4, 20, 104, 120}, true, {4, 20, 104, 120}, true, {4, 20, 104, 26}},
        ExposeCase{"past_the_screen_edge", false, {300, 200, 400, 300}, true, {300, 200, 320, 240}, false, {}}),
    [](const ::testing::TestParamInfo<ExposeCase>& info) { return std::string(info.param.name); });

TEST_F(WmTest, HiddenWindowsAndWindowsAboveGetNoExposure) {
    HWND main = make_window(WS_VISIBLE);
    HWND box = make_window(WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, main);
    // Made without WS_VISIBLE in exactly the box's place, so a mistaken exposure would fall on the
    // box and show in its count.
    HWND hidden_box = make_window(WS_POPUP, 10, 10, 50, 50, main);
    pump();
    ShowWindow(main, SW_HIDE);  // the main window itself is the lowest: nothing below
    pump();
    // Cleared after the main window is hidden, so the counts below cover the destruction of the
    // hidden box and nothing earlier.
    log_storage_.clear();
    DestroyWindow(hidden_box);  // was never seen: uncovers nothing
    pump();
    EXPECT_EQ(count_of(box, WM_PAINT), 0);
    EXPECT_EQ(count_of(main, WM_PAINT), 0);
}

}  // namespace
}  // namespace tanrok::platform::testing
