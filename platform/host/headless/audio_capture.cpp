// The headless sound device: frames are counted from the virtual clock (rate ×
// milliseconds / 1000 since the rate was set, never rounded twice), rendered in fixed chunks without any
// allocation, and appended to the capture only when a test asked for it.
#include "platform/host/headless/audio_capture.h"

#include <algorithm>

namespace tanrok::host::headless {

AudioCapture::AudioCapture(int sample_rate, int channels, uint64_t now_ms)
    : rate_(sample_rate > 0 ? sample_rate : 8000),
      channels_(std::clamp(channels, 1, kMaxChannels)),
      start_ms_(now_ms),
      last_ms_(now_ms) {}

void AudioCapture::set_rate(int rate) {
    if (rate <= 0 || rate == rate_) return;
    rate_ = rate;
    start_ms_ = last_ms_;
    due_rendered_ = 0;
}

void AudioCapture::advance_to(uint64_t now_ms) {
    if (now_ms < start_ms_) {
        return;
    }
    last_ms_ = now_ms;
    const uint64_t due = (now_ms - start_ms_) * static_cast<uint64_t>(rate_) / 1000;
    while (due_rendered_ < due) {
        const int n = static_cast<int>(std::min<uint64_t>(due - due_rendered_, kChunkFrames));
        if (source_ != nullptr) {
            source_->render(chunk_, n);
        } else {
            std::fill(chunk_, chunk_ + n * channels_, int16_t{0});
        }
        if (capturing_) {
            captured_.insert(captured_.end(), chunk_, chunk_ + n * channels_);
        }
        due_rendered_ += static_cast<uint64_t>(n);
        frames_ += static_cast<uint64_t>(n);
    }
}

}  // namespace tanrok::host::headless
