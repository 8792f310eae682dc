// The UI fixture's own definitions (kept in a *_test.cpp so that the test
// program's glob picks them up).
#include "tests/platform_controls/ui_fixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/host/headless/png_writer.h"
#include "res/embedded_resources.h"
#include "tests/platform_controls/res_file.h"

namespace tanrok::platform::ui::testing {

namespace {
// The fill loop below paints one column less than this advance, so neighbouring blocks stay one
// pixel apart.
int block_advance(char16_t c) { return (c == u'i' || c == u'l') ? 3 : 6; }
}  // namespace

// Metrics of the base host win. Either way the call succeeds, and real_text_, once set, stays set
// for this host's life, so a test can tell which kind of text it got.
bool UiHost::font_metrics(const host::FontRequest& font, host::FontMetrics& metrics) {
    if (HeadlessHost::font_metrics(font, metrics)) {
        real_text_ = true;
        return true;
    }
    metrics.ascent = 9;
    metrics.descent = 3;
    metrics.average_width = 6;
    return true;
}

bool UiHost::rasterize_text(const host::FontRequest& font, std::u16string_view text, host::TextMask& mask) {
    if (HeadlessHost::rasterize_text(font, text, mask)) {
        real_text_ = true;
        return true;
    }
    // "lid" gives 3 + 3 + 6 = 12 pixels, so the mask holds 12 × 12 bytes, and the filled columns
    // are 0-1, 3-4 and 6-10.
    int width = 0;
    for (char16_t c : text) width += block_advance(c);
    mask.width = width;
    mask.height = 12;
    mask.ascent = 9;
    mask.advance = width;
    mask.alpha.assign(static_cast<std::size_t>(width * mask.height), 0);
    int x = 0;
    for (char16_t c : text) {
        // A space paints nothing but still advances. Rows 9 to 11, the descent, stay clear for
        // every character.
        if (c != u' ')
            for (int y = 0; y < 9; ++y)
                for (int dx = 0; dx < block_advance(c) - 1; ++dx)
                    mask.alpha[static_cast<std::size_t>(y * width + x + dx)] = 255;
        x += block_advance(c);
    }
    return true;
}

UiTest* UiTest::current_ = nullptr;

LRESULT CALLBACK UiTest::main_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Recorded before it is handled, with the number of boxes open at that moment, so messages
    // sent during creation and destruction count too.
    if (current_) current_->received_.push_back(Received{message, wparam, lparam, open_boxes()});
    // BeginPaint validates the window; without it WM_PAINT would keep coming and the idle handler
    // would not get its turn.
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void use_test_resources() {
    static std::vector<uint8_t> image = read_file(UI_TEST_RES_PATH);
    set_module_resources(image);
}

void use_program_resources() { set_module_resources(tanrok::embedded_resources()); }

void UiTest::SetUp() {
    reset_platform();
    attach_host(&host_);
    current_ = this;
    use_test_resources();
    WNDCLASSW wc{};
    wc.lpfnWndProc = &main_proc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = u"ui test main";
    ASSERT_NE(RegisterClassW(&wc), 0);
    // Each call does one thing: moves the clock, takes one step or quits. Returning after a step
    // lets the loop that is waiting handle what the step pushed before the next one is taken.
    host_.set_idle_handler([this](host::headless::HeadlessHost& h, uint64_t deadline) {
        // The clock stops at whichever comes first: at 1000 with a wait until 1500 and a deadline
        // of 1200 it goes to 1200, and a later call covers the rest.
        if (wait_until_ > h.now_ms()) {
            h.advance_to(std::min(deadline, wait_until_));
            return;
        }
        if (!steps_.empty()) {
            // Taken off the queue before it runs, because a step that opens a modal loop brings
            // this handler back in before the step has returned.
            auto action = std::move(steps_.front());
            steps_.pop_front();
            action();
            return;
        }
        // The quit also ends a run whose script left a box open; the flag lets the test notice
        // that.
        if (open_boxes() > 0) ran_out_in_modal_ = true;
        PostQuitMessage(0);
    });
}

// The window goes while current_ is still set, so its last messages are recorded. The platform is
// reset before the member host_ is destroyed.
void UiTest::TearDown() {
    // Destroyed properly, so the UI's windows free their state.
    if (main_ != nullptr && IsWindow(main_)) DestroyWindow(main_);
    current_ = nullptr;
    reset_platform();
}

// Needs the class that SetUp registers. A failed ASSERT leaves only this function, so the calling
// test runs on unless it checks for the failure.
void UiTest::make_main_window(bool with_bar) {
    main_ = CreateWindowExW(0, u"ui test main", u"main", WS_VISIBLE, 0, 0, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                            nullptr, module_instance(), nullptr);
    ASSERT_NE(main_, nullptr);
    if (with_bar) {
        InitCommonControls();
        bar_ = CommandBar_Create(module_instance(), main_, 1);
        ASSERT_NE(bar_, nullptr);
        ASSERT_TRUE(CommandBar_InsertMenubar(bar_, module_instance(), 102, 1));
        ASSERT_TRUE(CommandBar_AddAdornments(bar_, 0, 0));
    }
    UpdateWindow(main_);
}

// Pushes at once, unlike move() and click(), which queue a step. Call it inside a step to keep its
// place in the script; the same holds for release().
void UiTest::press(int x, int y) {
    host::Event e;
    e.type = host::EventType::MouseDown;
    e.x = x;
    e.y = y;
    host_.push_event(e);
}

void UiTest::release(int x, int y) {
    host::Event e;
    e.type = host::EventType::MouseUp;
    e.x = x;
    e.y = y;
    host_.push_event(e);
}

void UiTest::move(int x, int y) {
    step([this, x, y] {
        host::Event e;
        e.type = host::EventType::MouseMove;
        e.x = x;
        e.y = y;
        host_.push_event(e);
    });
}

// Both halves go in one step, so no other step can come between them.
void UiTest::click(int x, int y) {
    step([this, x, y] {
        press(x, y);
        release(x, y);
    });
}

void UiTest::push_key(host::EventType type, int vk, uint32_t modifiers) {
    host::Event e;
    e.type = type;
    e.key = vk;
    e.modifiers = modifiers;
    host_.push_event(e);
}

void UiTest::key(int vk, uint32_t modifiers) {
    step([this, vk, modifiers] {
        push_key(host::EventType::KeyDown, vk, modifiers);
        // Letters and digits type their character between the key's press and
        // release, as the hosts' keyboards do.
        const bool letter = vk >= 'A' && vk <= 'Z';
        if (letter || (vk >= '0' && vk <= '9')) {
            host::Event t;
            t.type = host::EventType::Text;
            // 'A' without Shift gives 65 - 65 + 97, 'a'; with Shift it stays 'A'. Digits ignore
            // Shift, and other modifiers do not hold the text back.
            t.text[0] = static_cast<char16_t>(letter && !(modifiers & host::kModShift) ? vk - 'A' + 'a' : vk);
            t.text_length = 1;
            host_.push_event(t);
        }
        push_key(host::EventType::KeyUp, vk, modifiers);
    });
}

// Pushes no Text event, even for a letter.
void UiTest::key_down(int vk, uint32_t modifiers) {
    step([this, vk, modifiers] { push_key(host::EventType::KeyDown, vk, modifiers); });
}

void UiTest::key_up(int vk, uint32_t modifiers) {
    step([this, vk, modifiers] { push_key(host::EventType::KeyUp, vk, modifiers); });
}

void UiTest::type(std::u16string_view text) {
    // The step runs later, when the caller's view may no longer be valid, so it owns a copy.
    std::u16string copy(text);
    step([this, copy] {
        host::Event e;
        e.type = host::EventType::Text;
        // One event takes at most 32 units: of 40, the first 32 are sent, so longer text needs
        // several calls.
        e.text_length = static_cast<int>(std::min<std::size_t>(copy.size(), 32));
        std::copy_n(copy.begin(), e.text_length, e.text);
        host_.push_event(e);
    });
}

void UiTest::wait(uint64_t ms) {
    // Counted from when the step is taken, not from when the script was written; the idle handler
    // then holds back later steps until that time.
    step([this, ms] { wait_until_ = host_.now_ms() + ms; });
}

void UiTest::run() {
    MSG m;
    // Stops at WM_QUIT (0) and at an error (-1) alike.
    while (GetMessageW(&m, nullptr, 0, 0) == 1) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

int UiTest::count_of(UINT message) const {
    int n = 0;
    for (const Received& r : received_) n += r.message == message;
    return n;
}

std::vector<Received> UiTest::received_of(UINT message) const {
    std::vector<Received> out;
    for (const Received& r : received_)
        if (r.message == message) out.push_back(r);
    return out;
}

// The whole wparam is kept: the identifier is in the low word and the notification code in the
// high word, so code 1 from control 5 reads 0x10005.
std::vector<WPARAM> UiTest::commands() const {
    std::vector<WPARAM> out;
    for (const Received& r : received_)
        if (r.message == WM_COMMAND) out.push_back(r.wparam);
    return out;
}

// The point must lie on the screen: x from 0 to 799 and y from 0 to 599 for this host.
uint32_t UiTest::screen_at(int x, int y) {
    const Surface& s = screen_image();
    return s.row(y)[x];
}

// Returns the file's path, or an empty string when the PNG could not be written. Without
// TANROK_BINARY_DIR the picture goes to the system's temporary folder.
std::string UiTest::shot(const std::string& name) {
    const Surface& s = screen_image();
    const char* dir_env = std::getenv("TANROK_BINARY_DIR");
    std::filesystem::path dir = dir_env ? std::filesystem::path(dir_env) / "ui-shots"
                                        : std::filesystem::temp_directory_path() / "tanrok-ui-shots";
    std::filesystem::create_directories(dir);
    std::filesystem::path file = dir / (name + ".png");
    return host::headless::write_png(file, s.pixels.data(), s.width, s.height) ? file.string() : std::string();
}

}  // namespace tanrok::platform::ui::testing
