// The headless host's sound device: no speaker, only the mixer's output rendered in
// step with the virtual clock at the sound's own rate, with no conversion, and
// kept for a test to look at when it asks. The headless host calls advance_to
// whenever its clock moves.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/platform.h"

namespace tanrok::host::headless {

class AudioCapture : public AudioSink {
public:
    // sample_rate is the rate until the first sound names its own.
    explicit AudioCapture(int sample_rate = 8000, int channels = 2, uint64_t now_ms = 0);

    // The rate frames are rendered and kept at: the last sound's.
    int sample_rate() const { return rate_; }
    int channels() const override { return channels_; }
    // From the time of the last advance_to on, frames are due at the new rate.
    void set_rate(int rate) override;
    void set_source(AudioSource* source) override { source_ = source; }
    // What the device plays from: nullptr until the first sound attaches it.
    AudioSource* source() const { return source_; }
    // Rendering happens on the caller's thread: nothing to guard.
    void lock() override {}
    void unlock() override {}

    // Renders the source from the time of the previous call up to now_ms: every
    // frame the device would have played by then.
    void advance_to(uint64_t now_ms);

    // While capturing, rendered frames are kept (interleaved) instead of dropped,
    // each at the rate in effect when it was rendered.
    void set_capturing(bool on) { capturing_ = on; }
    const std::vector<int16_t>& captured() const { return captured_; }
    void clear_captured() { captured_.clear(); }
    // Frames rendered since the device was made.
    uint64_t frames_rendered() const { return frames_; }

private:
    static constexpr int kChunkFrames = 1024;
    static constexpr int kMaxChannels = 8;

    int rate_;
    int channels_;
    AudioSource* source_ = nullptr;
    uint64_t start_ms_;        // when frames began to be due at rate_
    uint64_t last_ms_;         // the time of the last advance_to
    uint64_t due_rendered_ = 0;  // frames rendered since start_ms_
    uint64_t frames_ = 0;
    bool capturing_ = false;
    std::vector<int16_t> captured_;
    int16_t chunk_[kChunkFrames * kMaxChannels] = {};
};

}  // namespace tanrok::host::headless
