// The headless host: the device without a display. Time is a virtual clock that
// only moves when the program waits or sleeps, input comes from a queue that a
// test or the script runner fills, and the last presented screen is kept for
// screenshots.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/platform.h"
#include "platform/host/common/fonts.h"
#include "platform/host/headless/audio_capture.h"

namespace tanrok::host::headless {

class HeadlessHost : public Host {
public:
    // Called when the program waits with no queued event and the deadline lies
    // ahead: it queues events, posts messages or advances the clock (never past
    // deadline). It must do one of these, or the program waits again at once.
    using IdleHandler = std::function<void(HeadlessHost& host, uint64_t deadline_ms)>;
    // Called whenever the virtual clock moves forward, with the new time.
    using ClockListener = std::function<void(uint64_t from_ms, uint64_t to_ms)>;

    // With audio, the host has a sound device whose output (the mixer's) is
    // rendered as the virtual clock moves; without, it has none.
    explicit HeadlessHost(Size screen = Size{800, 600}, bool with_audio = true);

    Size screen_size() const override { return screen_; }
    void present(const uint32_t* pixels, const Rect* changed, int count) override;
    bool wait_event(uint64_t deadline_ms, Event& event) override;
    uint64_t now_ms() override { return now_; }
    void sleep_ms(uint32_t ms) override { advance_to(now_ + ms); }
    AudioSink* audio() override { return external_audio_ ? external_ : audio_ ? &*audio_ : nullptr; }
    bool font_metrics(const FontRequest& font, FontMetrics& metrics) override;
    bool rasterize_text(const FontRequest& font, std::u16string_view text, TextMask& mask) override;
    void set_title(std::u16string_view title) override { title_ = title; }
    void set_icon(const uint32_t* pixels, int width, int height) override;

    // Queues an event for the program's next fetch of input. False when full.
    bool push_event(const Event& event);
    bool has_events() const { return count_ > 0; }
    void advance_to(uint64_t ms);
    void set_idle_handler(IdleHandler handler) { idle_ = std::move(handler); }
    void set_clock_listener(ClockListener listener) { clock_listener_ = std::move(listener); }
    // The host's own sound device, or nullptr for a host made without audio.
    AudioCapture* capture() { return audio_ ? &*audio_ : nullptr; }
    // Puts another sound device (or none, with nullptr) in place of the host's own.
    void set_audio(AudioSink* sink) {
        external_audio_ = true;
        external_ = sink;
    }

    // The screen as the presents so far built it: each present copies only the
    // rectangles it names (empty before the first presentation).
    const std::vector<uint32_t>& frame() const { return frame_; }
    // The rectangles the last present named (the first kMaxChanged of them).
    static constexpr int kMaxChanged = 64;
    int changed_count() const { return changed_count_; }
    const Rect& changed(int i) const { return changed_[i]; }
    int present_count() const { return presents_; }
    const std::u16string& title() const { return title_; }
    int icon_width() const { return icon_width_; }

private:
    static constexpr int kQueueCapacity = 256;
    Size screen_;
    uint64_t now_ = 0;
    std::vector<uint32_t> frame_;
    int presents_ = 0;
    Rect changed_[kMaxChanged];
    int changed_count_ = 0;
    Event queue_[kQueueCapacity];
    int head_ = 0;
    int count_ = 0;
    IdleHandler idle_;
    ClockListener clock_listener_;
    std::optional<AudioCapture> audio_;
    bool external_audio_ = false;
    AudioSink* external_ = nullptr;
    std::u16string title_;
    int icon_width_ = 0;
    std::unique_ptr<FontRenderer> fonts_;  // opened at the first text
};

}  // namespace tanrok::host::headless
