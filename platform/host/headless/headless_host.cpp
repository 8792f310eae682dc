// The headless host's clock, queue and screen copy.
#include "platform/host/headless/headless_host.h"

#include <algorithm>
#include <stdexcept>

namespace tanrok::host::headless {

HeadlessHost::HeadlessHost(Size screen, bool with_audio) : screen_(screen) {
    if (with_audio) audio_.emplace(8000, 2, 0);
    frame_.reserve(static_cast<std::size_t>(screen.width) * static_cast<std::size_t>(screen.height));
}

void HeadlessHost::present(const uint32_t* pixels, const Rect* changed, int count) {
    const std::size_t size = static_cast<std::size_t>(screen_.width) * static_cast<std::size_t>(screen_.height);
    changed_count_ = 0;
    // Only the first call, or a changed size, clears the copy to zero. After that, pixels outside
    // the changed rectangles keep what earlier calls left.
    if (frame_.size() != size) frame_.assign(size, 0u);
    for (int i = 0; i < count; ++i) {
        const Rect r = changed[i];
        // Recorded as given, before clipping. Rectangles past kMaxChanged go unrecorded, but their
        // pixels are still copied.
        if (changed_count_ < kMaxChanged) changed_[changed_count_++] = r;
        const int left = std::max(r.left, 0);
        const int right = std::min(r.right, screen_.width);
        if (left >= right) continue;
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, screen_.height); ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(screen_.width) +
                                   static_cast<std::size_t>(left);
            std::copy_n(pixels + at, right - left, frame_.data() + at);
        }
    }
    ++presents_;
}

bool HeadlessHost::push_event(const Event& event) {
    if (count_ == kQueueCapacity) return false;
    // A ring with the oldest event at head_. When it is full the new event is refused and the
    // queued ones stay.
    queue_[(head_ + count_) % kQueueCapacity] = event;
    ++count_;
    return true;
}

bool HeadlessHost::wait_event(uint64_t deadline_ms, Event& event) {
    // A queued event is returned without moving the clock, and a deadline already reached makes
    // this a plain poll.
    if (count_ == 0 && deadline_ms > now_) {
        if (idle_) {
            // Called once, not in a loop: if it queues nothing, the wait returns false even when
            // the deadline has not come.
            idle_(*this, deadline_ms);
        } else if (deadline_ms != UINT64_MAX) {
            advance_to(deadline_ms);
        } else {
            throw std::runtime_error("headless host: the program waits for input and none will come");
        }
    }
    // Checked again because the idle callback or the clock listener may have queued an event.
    if (count_ == 0) return false;
    event = queue_[head_];
    head_ = (head_ + 1) % kQueueCapacity;
    --count_;
    return true;
}

void HeadlessHost::advance_to(uint64_t ms) {
    if (ms <= now_) return;
    const uint64_t from = now_;
    // Set before the calls below, so a listener that asks for this same time again returns at once
    // instead of recursing. Sound up to ms is rendered before the listener runs.
    now_ = ms;
    if (audio_ && !external_audio_) audio_->advance_to(ms);
    if (clock_listener_) clock_listener_(from, ms);
}

bool HeadlessHost::font_metrics(const FontRequest& font, FontMetrics& metrics) {
    if (!fonts_) fonts_ = std::make_unique<FontRenderer>();
    return fonts_->metrics(font, metrics);
}

bool HeadlessHost::rasterize_text(const FontRequest& font, std::u16string_view text, TextMask& mask) {
    if (!fonts_) fonts_ = std::make_unique<FontRenderer>();
    return fonts_->rasterize(font, text, mask);
}

void HeadlessHost::set_icon(const uint32_t*, int width, int) { icon_width_ = width; }

}  // namespace tanrok::host::headless
