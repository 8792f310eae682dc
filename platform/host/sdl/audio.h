// The desktop's sound device: SDL's default output, fed by the core's mixer at the
// rate of the sounds it plays and brought to the device's rate by SDL's audio
// stream, whose resampler is band-limited.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/core/platform.h"

namespace tanrok::host::sdl {

class SdlAudio final : public AudioSink {
public:
    // The rate asked of the device: the usual rate of desktop sound servers, so
    // that they need not convert again. A device may insist on another.
    static constexpr int kDeviceRate = 48000;

    // Starts SDL's audio and opens the default device; nullptr when there is none.
    static std::unique_ptr<SdlAudio> open(int device_rate = kDeviceRate);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // The rate the device plays at.
    int device_rate() const { return device_rate_; }
    int channels() const override { return channels_; }
    void set_rate(int rate) override;
    void set_source(AudioSource* source) override;
    void lock() override { SDL_LockAudioDevice(device_); }
    void unlock() override { SDL_UnlockAudioDevice(device_); }

private:
    // The source is pulled in pieces of this many frames at its own rate.
    static constexpr int kChunkFrames = 128;
    static constexpr int kMaxChannels = 8;

    SdlAudio() = default;
    static void SDLCALL callback(void* self, Uint8* stream, int bytes);
    void fill(Uint8* out, int bytes);

    SDL_AudioDeviceID device_ = 0;
    int device_rate_ = kDeviceRate;
    int channels_ = 2;
    int source_rate_ = 0;                    // the rate the stream converts from; 0 before the first sound
    SDL_AudioStream* stream_ = nullptr;      // source rate to device rate, made when the rate is set
    AudioSource* source_ = nullptr;
    int16_t chunk_[kChunkFrames * kMaxChannels] = {};
};

}  // namespace tanrok::host::sdl
