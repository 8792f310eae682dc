// A host for the UI's drawing tests whose text is plain: every UTF-16 unit is a
// solid block, 'i' and 'l' narrower than the rest, so positions can be worked out
// by hand and a wrong measure shows.
#pragma once

#include <vector>

#include "platform/core/platform.h"

namespace tanrok::platform::ui::testing {

class BlockTextHost : public host::Host {
public:
    static constexpr int kAscent = 9;
    static constexpr int kDescent = 3;
    static int advance_of(char16_t c) { return (c == u'i' || c == u'l') ? 3 : 6; }

    host::Size screen_size() const override { return {800, 600}; }
    void present(const uint32_t*, const host::Rect*, int) override {}
    bool wait_event(uint64_t, host::Event&) override { return false; }
    uint64_t now_ms() override { return 0; }
    void sleep_ms(uint32_t) override {}
    host::AudioSink* audio() override { return nullptr; }
    bool font_metrics(const host::FontRequest&, host::FontMetrics& m) override {
        m.ascent = kAscent;
        m.descent = kDescent;
        m.average_width = 6;
        return true;
    }
    // A block covers the advance minus one gap column, from the ascent line down
    // to the baseline.
    bool rasterize_text(const host::FontRequest&, std::u16string_view text, host::TextMask& mask) override {
        int width = 0;
        for (char16_t c : text) width += advance_of(c);
        mask.width = width;
        mask.height = kAscent + kDescent;
        mask.ascent = kAscent;
        mask.advance = width;
        mask.alpha.assign(static_cast<std::size_t>(width * mask.height), 0);
        int x = 0;
        for (char16_t c : text) {
            for (int y = 0; y < kAscent; ++y)
                for (int dx = 0; dx < advance_of(c) - 1; ++dx)
                    mask.alpha[static_cast<std::size_t>(y * width + x + dx)] = 255;
            x += advance_of(c);
        }
        return true;
    }
    void set_title(std::u16string_view) override {}
    void set_icon(const uint32_t*, int, int) override {}
};

}  // namespace tanrok::platform::ui::testing
