// The desktop's sound device. The device's callback takes what the stream has
// converted and, while that is short of the buffer, renders the next piece of the
// source into it: the source is one continuous stream through the resampler, so a
// looped sound keeps no seam, and nothing is allocated once the stream is made.
#include "platform/host/sdl/audio.h"

#include "platform/host/sdl/quiet_audio.h"

#include <algorithm>
#include <cstring>

namespace tanrok::host::sdl {
namespace {

// A converted buffer takes a handful of pieces; more means the stream gives nothing
// back, and the rest of the buffer is silence rather than a callback that never ends.
constexpr int kMaxPiecesPerBuffer = 64;

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open(int device_rate) {
    // The stream's resampler: libsamplerate's windowed sinc where SDL has it, SDL's
    // own otherwise. Read when the audio starts; the environment may choose another.
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_RESAMPLING_MODE, "medium", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    // No sound card is one line of ours, not the audio library's own chatter.
    quiet_audio_library();
    std::unique_ptr<SdlAudio> sink(new SdlAudio);
    SDL_AudioSpec want{};
    want.freq = device_rate > 0 ? device_rate : kDeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::callback;
    want.userdata = sink.get();
    SDL_AudioSpec have{};
    sink->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (sink->device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    sink->device_rate_ = have.freq;
    sink->channels_ = std::clamp(static_cast<int>(have.channels), 1, kMaxChannels);
    SDL_PauseAudioDevice(sink->device_, 0);
    return sink;
}

SdlAudio::~SdlAudio() {
    SDL_CloseAudioDevice(device_);
    if (stream_ != nullptr) SDL_FreeAudioStream(stream_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::set_rate(int rate) {
    if (rate <= 0 || rate == source_rate_) return;
    // What the old stream still holds was converted from the sound the new one
    // replaces.
    if (stream_ != nullptr) SDL_FreeAudioStream(stream_);
    stream_ = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels_), rate, AUDIO_S16SYS,
                                 static_cast<Uint8>(channels_), device_rate_);
    source_rate_ = stream_ != nullptr ? rate : 0;
}

void SdlAudio::set_source(AudioSource* source) {
    lock();
    source_ = source;
    unlock();
}

void SDLCALL SdlAudio::callback(void* self, Uint8* stream, int bytes) { static_cast<SdlAudio*>(self)->fill(stream, bytes); }

void SdlAudio::fill(Uint8* out, int bytes) {
    int filled = 0;
    if (source_ != nullptr && stream_ != nullptr) {
        const int piece_bytes = kChunkFrames * channels_ * static_cast<int>(sizeof(int16_t));
        for (int pieces = 0; filled < bytes; ++pieces) {
            const int got = SDL_AudioStreamGet(stream_, out + filled, bytes - filled);
            if (got < 0) break;
            filled += got;
            if (filled >= bytes || pieces == kMaxPiecesPerBuffer) break;
            source_->render(chunk_, kChunkFrames);
            if (SDL_AudioStreamPut(stream_, chunk_, piece_bytes) != 0) break;
        }
    }
    if (filled < bytes) std::memset(out + filled, 0, static_cast<std::size_t>(bytes - filled));
}

}  // namespace tanrok::host::sdl
