// The browser host: the program in a page. The page's own side (page.js) keeps
// the canvas, the event queue, the text canvas, the sound and the storage; this
// file fills the host interface with calls into it. The page's listeners only queue
// events, never calling the program, and the program's waits and sleeps suspend
// (Asyncify) until an event or the deadline, so the message loop and every modal
// loop inside it run as they do on the desktop.
#include <emscripten.h>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/platform.h"
#include "platform/host/common/options.h"
#include "platform/host/web/web_host.h"
#include "platform/host/common/scaling.h"
#include "platform/host/web/page_options.h"

// ---- Calls into the page (page.js) -------------------------------------------------------
// Each is one line: the page's side does the work, in real JavaScript.

EM_JS(void, page_open, (int width, int height, int scale), { TanrokPage.open(width, height, scale); });
EM_JS(int, page_poll, (int* out, char16_t* text, int capacity), { return TanrokPage.poll(out, text, capacity); });
EM_ASYNC_JS(void, page_wait, (double ms), { await TanrokPage.wait(ms); });
EM_ASYNC_JS(void, page_sleep, (double ms), { await TanrokPage.sleep(ms); });
static_assert(sizeof(tanrok::host::Rect) == 4 * sizeof(int));
EM_JS(void, page_present, (const uint8_t* rgba, const int* rects, int count),
      { TanrokPage.present(rgba, rects, count); });
EM_JS(void, page_layout, (int* out), { TanrokPage.layout(out); });
EM_JS(void, page_present_scaled, (const uint32_t* rgba, int w, int h, int l, int t, int r, int b),
      { TanrokPage.presentScaled(rgba, w, h, l, t, r, b); });
EM_JS(void, page_presented, (), { TanrokPage.presented(); });
EM_JS(void, page_font_metrics, (const char* family, int size, int bold, int* out),
      { TanrokPage.fontMetrics(family, size, bold, out); });
EM_JS(void, page_text_measure, (const char* family, int size, int bold, const char16_t* text, int length, int* out),
      { TanrokPage.textMeasure(family, size, bold, text, length, out); });
EM_JS(void, page_text_copy, (uint8_t* alpha, int count), { TanrokPage.textCopy(alpha, count); });
EM_JS(void, page_set_title, (const char16_t* text, int length), { TanrokPage.setTitle(text, length); });
EM_JS(void, page_set_icon, (const uint32_t* argb, int width, int height), { TanrokPage.setIcon(argb, width, height); });
EM_JS(int, page_audio_available, (), { return TanrokPage.audioAvailable(); });
EM_JS(int, page_audio_open, (int rate), { return TanrokPage.audioOpen(rate); });
EM_JS(void, page_audio_source, (int present), { TanrokPage.audioSource(present); });
EM_ASYNC_JS(uint32_t, page_lock, (const char* key, int exclusive), { return await TanrokPage.lock(key, exclusive); });
EM_JS(void, page_unlock, (uint32_t token), { TanrokPage.unlock(token); });
EM_ASYNC_JS(int, page_store, (), { return await TanrokPage.store(); });
EM_JS(void, page_text_field, (int focused), { TanrokPage.textField(focused); });
EM_JS(int, page_storage, (), { return TanrokPage.storage(); });
EM_JS(int, page_parameters, (char* out, int capacity), { return TanrokPage.parameters(out, capacity); });
EM_JS(void, page_ended, (const char* line), { TanrokPage.ended(line); });

namespace tanrok::host::web {
namespace {

// ---- Sound ----------------------------------------------------------------------------------
// Web Audio pulls frames on the page's own thread, between the program's steps, so
// the mixer needs no lock. The page's context runs at the mixer's rate, the rate
// of the sounds, and Web Audio converts it to the output's, band-limited.

constexpr int kAudioFrames = 4096;  // at most this many are asked for at a time

class WebAudio : public AudioSink {
public:
    int channels() const override { return 2; }
    // A context at the new rate (or none, if the page cannot make one: silence).
    void set_rate(int rate) override { page_audio_open(rate); }
    void set_source(AudioSource* source) override {
        source_ = source;
        page_audio_source(source != nullptr ? 1 : 0);
    }
    void lock() override {}
    void unlock() override {}
    const int16_t* render(int frames) {
        frames = std::clamp(frames, 0, kAudioFrames);
        if (source_ != nullptr) source_->render(buffer_.data(), frames);
        else std::fill_n(buffer_.data(), 2 * frames, int16_t{0});
        return buffer_.data();
    }

private:
    AudioSource* source_ = nullptr;
    std::array<int16_t, 2 * kAudioFrames> buffer_{};
};

WebAudio* g_audio = nullptr;

// ---- The host ------------------------------------------------------------------------------

// 0x00RRGGBB words to the canvas's R, G, B, A bytes (0xAABBGGRR as little-endian
// words) over the copy the canvas already shows, four at a time with one byte
// shuffle; widens [first, last) to the pixels that differ from it.
void to_rgba(const uint32_t* from, uint32_t* to, int count, int& first, int& last) {
    int x = 0;
#ifdef __wasm_simd128__
    const v128_t opaque = wasm_i32x4_splat(static_cast<int32_t>(0xFF000000u));
    for (; x + 4 <= count; x += 4) {
        const v128_t p = wasm_v128_load(from + x);
        const v128_t now = wasm_v128_or(wasm_i8x16_shuffle(p, p, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15),
                                        opaque);
        if (!wasm_i32x4_all_true(wasm_i32x4_eq(now, wasm_v128_load(to + x)))) {
            first = std::min(first, x);
            last = std::max(last, x + 4);
            wasm_v128_store(to + x, now);
        }
    }
#endif
    for (; x < count; ++x) {
        const uint32_t p = from[x];
        const uint32_t now = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
        if (now != to[x]) {
            first = std::min(first, x);
            last = std::max(last, x + 1);
            to[x] = now;
        }
    }
}

class WebHost : public Host {
public:
    WebHost(Size screen, int scale)
        : screen_(screen), rgba_(static_cast<std::size_t>(screen.width) * static_cast<std::size_t>(screen.height)) {
        page_open(screen.width, screen.height, scale);
        start_ = emscripten_get_now();
        if (page_audio_available()) {
            audio_.emplace();
            g_audio = &*audio_;
        }
    }

    Size screen_size() const override { return screen_; }

    void present(const uint32_t* pixels, const Rect* changed, int count) override {
        // Each changed rectangle is converted into the copy the canvas shows, and
        // shrinks on the way to the pixels that differ from it: the core names
        // a band's span of columns, which may hold unchanged pixels between two
        // changes, and the comparison comes with the conversion for nothing.
        count = std::min(count, kMaxRects);
        int put = 0;
        for (int i = 0; i < count; ++i) {
            const int left = std::max(changed[i].left, 0);
            const int right = std::min(changed[i].right, screen_.width);
            const int top = std::max(changed[i].top, 0);
            const int bottom = std::min(changed[i].bottom, screen_.height);
            Rect differ{screen_.width, screen_.height, 0, 0};
            for (int y = top; y < bottom; ++y) {
                const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(screen_.width);
                int first = right - left, last = 0;
                to_rgba(pixels + row + left, rgba_.data() + row + left, right - left, first, last);
                if (first < last) {
                    differ = Rect{std::min(differ.left, left + first), std::min(differ.top, y),
                                  std::max(differ.right, left + last), y + 1};
                }
            }
            if (differ.left < differ.right) puts_[static_cast<std::size_t>(put++)] = differ;
        }
        page_present(reinterpret_cast<const uint8_t*>(rgba_.data()), &puts_[0].left, put);
        shown_ = true;
        if (!take_layout()) {
            for (int i = 0; i < put; ++i) present_scaled(puts_[static_cast<std::size_t>(i)]);
        }
        page_presented();
    }

    bool wait_event(uint64_t deadline_ms, Event& event) override {
        while (true) {
            if (take_layout()) page_presented();
            if (poll(event)) return true;
            const uint64_t now = now_ms();
            if (deadline_ms <= now) return false;
            page_wait(deadline_ms == UINT64_MAX ? -1.0 : static_cast<double>(deadline_ms - now));
        }
    }

    uint64_t now_ms() override { return static_cast<uint64_t>(emscripten_get_now() - start_); }
    void sleep_ms(uint32_t ms) override { page_sleep(static_cast<double>(ms)); }
    AudioSink* audio() override { return g_audio; }

    bool font_metrics(const FontRequest& font, FontMetrics& metrics) override {
        std::array<int, 3> out{};
        page_font_metrics(font.family, font.pixel_height, font.bold ? 1 : 0, out.data());
        metrics.ascent = out[0];
        metrics.descent = out[1];
        metrics.average_width = out[2];
        return metrics.ascent + metrics.descent > 0;
    }

    bool rasterize_text(const FontRequest& font, std::u16string_view text, TextMask& mask) override {
        std::array<int, 4> out{};
        page_text_measure(font.family, font.pixel_height, font.bold ? 1 : 0, text.data(),
                          static_cast<int>(text.size()), out.data());
        if (out[0] <= 0 || out[1] <= 0) return false;
        mask.width = out[0];
        mask.height = out[1];
        mask.ascent = out[2];
        mask.advance = out[3];
        const std::size_t count = static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height);
        if (mask.alpha.size() < count) mask.alpha.resize(count);
        page_text_copy(mask.alpha.data(), static_cast<int>(count));
        return true;
    }

    void set_title(std::u16string_view title) override {
        page_set_title(title.data(), static_cast<int>(title.size()));
    }
    void set_icon(const uint32_t* pixels, int width, int height) override {
        if (pixels != nullptr && width > 0 && height > 0) page_set_icon(pixels, width, height);
    }

    uint32_t lock_file(std::string_view key, bool exclusive) override {
        const std::string name(key);
        return page_lock(name.c_str(), exclusive ? 1 : 0);
    }
    void unlock_file(uint32_t token) override { page_unlock(token); }
    bool written_file_closed() override { return page_store() != 0; }
    void text_field_focus(bool focused) override { page_text_field(focused ? 1 : 0); }

private:
    // The page's picture between whole factors: a new size is drawn whole from the
    // host's copy of the screen, without the core. True when it was.
    bool take_layout() {
        std::array<int, 3> out{};
        page_layout(out.data());
        if (out[0] == layout_generation_) return false;
        layout_generation_ = out[0];
        // The page laid the display canvas out; the picture fills it.
        Fit fit;
        fit.window = Size{std::max(out[1], 0), std::max(out[2], 0)};
        fit.screen = screen_;
        fit.picture = Rect{0, 0, fit.window.width, fit.window.height};
        scaler_.configure(fit);
        scaled_.assign(static_cast<std::size_t>(fit.window.width) * static_cast<std::size_t>(fit.window.height),
                       0xFF000000u);
        if (!shown_) return false;
        present_scaled(Rect{0, 0, screen_.width, screen_.height});
        return true;
    }

    void present_scaled(const Rect& changed) {
        if (scaled_.empty()) return;
        const Size out = scaler_.fit().window;
        const Rect area = scaler_.draw(rgba_.data(), screen_.width, scaled_.data(), out.width, changed);
        page_present_scaled(scaled_.data(), out.width, out.height, area.left, area.top, area.right, area.bottom);
    }

    bool poll(Event& event) {
        std::array<int, 6> out{};
        char16_t text[std::extent_v<decltype(Event::text)>] = {};
        if (!page_poll(out.data(), text, static_cast<int>(std::size(text)))) return false;
        event = Event{};
        event.type = static_cast<EventType>(out[0]);
        event.x = out[1];
        event.y = out[2];
        event.key = out[3];
        event.modifiers = static_cast<uint32_t>(out[4]);
        event.text_length = std::clamp(out[5], 0, static_cast<int>(std::size(text)));
        std::copy_n(text, event.text_length, event.text);
        return true;
    }

    static constexpr int kMaxRects = 64;  // the core reports fewer; more would be clipped
    Size screen_;
    std::vector<uint32_t> rgba_;  // the screen as the canvas shows it, kept whole
    std::array<Rect, kMaxRects> puts_{};
    bool shown_ = false;          // rgba_ holds a whole screen
    Scaler scaler_;
    std::vector<uint32_t> scaled_;  // the picture between whole factors, or empty
    int layout_generation_ = -1;
    std::optional<WebAudio> audio_;  // the one sink, when the page has Web Audio
    double start_ = 0;
};

// The URL's parameters as the page hands them over: NAME\0VALUE\0... in UTF-8.
std::vector<UrlParameter> split_parameters(const std::string& packed) {
    std::vector<UrlParameter> parameters;
    std::size_t at = 0;
    while (at < packed.size()) {
        const std::size_t name_end = packed.find('\0', at);
        if (name_end == std::string::npos) break;
        const std::size_t value_end = packed.find('\0', name_end + 1);
        if (value_end == std::string::npos) break;
        parameters.emplace_back(std::string_view(packed).substr(at, name_end - at),
                                std::string_view(packed).substr(name_end + 1, value_end - name_end - 1));
        at = value_end + 1;
    }
    return parameters;
}

}  // namespace
}  // namespace tanrok::host::web

// The page's sound processor pulls the next frames: interleaved stereo, signed 16-bit.
extern "C" EMSCRIPTEN_KEEPALIVE const int16_t* tanrok_audio_render(int frames) {
    using tanrok::host::web::g_audio;
    return g_audio != nullptr ? g_audio->render(frames) : nullptr;
}

int tanrok::host::web::run_web(std::span<const unsigned char> resources,
                               std::span<const platform::Shortcut> shortcuts) {
    std::string packed(static_cast<std::size_t>(std::max(0, page_parameters(nullptr, 0))), '\0');
    page_parameters(packed.data(), static_cast<int>(packed.size()));
    const std::vector<UrlParameter> parameters = split_parameters(packed);
    PageOptions options;
    std::string error;
    if (!parse_page_options(parameters, options, error)) {
        page_ended(("Tanrok cannot start: " + error).c_str());
        return 2;
    }
    static WebHost host(options.screen, options.scale);
    platform::attach_host(&host);
    platform::StartOptions start;
    start.resources = resources;
    start.shortcuts = shortcuts;
    // Without the page's storage (refused, as in some private windows) there is no
    // data folder: the game plays with the defaults and keeps nothing.
    start.data_dir = page_storage() ? std::filesystem::path("/data") : std::filesystem::path();
    start.random = options.random;
    const int code = platform::start_program(start, WinMain);
    page_ended("Tanrok has ended: reload to play again");
    return code;
}
