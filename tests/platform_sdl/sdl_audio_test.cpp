// The desktop's sound as a listener hears it, through SDL's disk audio driver,
// which writes every buffer the device would play to a file. The program's music
// (looped, as the game plays it) and a looped test tone go through the platform's
// sndPlaySoundW to the SDL sink, at the device rates desktops run at. The written
// samples are analysed here with a spectrum of their own: the music's energy above
// its source's Nyquist frequency, where a converter leaves mirror images, stays far
// below its energy under it; the tone keeps its pitch and level and nothing else
// sounds beside it, so the loop and the device's buffers join without a gap or a
// click; and once playing, the device's buffers take nothing from SDL's heap.
#include <windows.h>

#include <gtest/gtest.h>
#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/platform.h"
#include "platform/host/headless/headless_host.h"
#include "platform/host/sdl/audio.h"
#include "res/embedded_resources.h"
#include "res/resource.h"

namespace tp = tanrok::platform;

namespace tanrok::host::sdl {
namespace {

// ---- The analysis ------------------------------------------------------------------------

// An in-place radix-2 FFT; the size is a power of two.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2 * std::numbers::pi / static_cast<double>(length);
        for (std::size_t start = 0; start < n; start += length) {
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> w = std::polar(1.0, angle * static_cast<double>(k));
                const std::complex<double> even = a[start + k];
                const std::complex<double> odd = a[start + k + length / 2] * w;
                a[start + k] = even + odd;
                a[start + k + length / 2] = even - odd;
            }
        }
    }
}

constexpr std::size_t kSegment = std::size_t{1} << 15;

// The power spectrum of the samples, summed over whole segments, each under a
// four-term Blackman-Harris window (its side lobes lie 92 dB down, so a strong
// tone leaks nothing measurable into distant bins): kSegment / 2 bins of rate /
// kSegment Hz each.
std::vector<double> power_spectrum(const std::vector<double>& samples) {
    std::vector<double> power(kSegment / 2, 0.0);
    std::vector<std::complex<double>> a(kSegment);
    for (std::size_t at = 0; at + kSegment <= samples.size(); at += kSegment) {
        for (std::size_t i = 0; i < kSegment; ++i) {
            const double x = 2 * std::numbers::pi * static_cast<double>(i) / kSegment;
            const double w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
            a[i] = samples[at + i] * w;
        }
        fft(a);
        for (std::size_t k = 0; k < power.size(); ++k) power[k] += std::norm(a[k]);
    }
    return power;
}

double bin_hz(int rate) { return static_cast<double>(rate) / static_cast<double>(kSegment); }

double decibels(double ratio) { return 10 * std::log10(ratio); }

// ---- SDL's heap, counted ---------------------------------------------------------------------

std::atomic<long> g_sdl_allocations{0};
SDL_malloc_func g_malloc = nullptr;
SDL_calloc_func g_calloc = nullptr;
SDL_realloc_func g_realloc = nullptr;
SDL_free_func g_free = nullptr;

void* SDLCALL counted_malloc(size_t size) {
    g_sdl_allocations.fetch_add(1);
    return g_malloc(size);
}
void* SDLCALL counted_calloc(size_t count, size_t size) {
    g_sdl_allocations.fetch_add(1);
    return g_calloc(count, size);
}
void* SDLCALL counted_realloc(void* p, size_t size) {
    g_sdl_allocations.fetch_add(1);
    return g_realloc(p, size);
}

// ---- Playing through the disk driver ---------------------------------------------------------

// A RIFF WAVE image of 16-bit mono samples.
std::vector<uint8_t> wave16(int rate, const std::vector<int16_t>& samples) {
    std::vector<uint8_t> b;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const auto data = static_cast<uint32_t>(2 * samples.size());
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put(36 + data, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(static_cast<uint32_t>(rate), 4);
    put(static_cast<uint32_t>(rate) * 2, 4);
    put(2, 2);
    put(16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put(data, 4);
    for (int16_t s : samples) put(static_cast<uint16_t>(s), 2);
    return b;
}

// The rate in a WAVE image's format chunk, read from its bytes.
int rate_of(const uint8_t* image) {
    return image[24] | (image[25] << 8) | (image[26] << 16) | (image[27] << 24);
}

class DiskAudio : public testing::Test {
protected:
    void SetUp() override {
        file_ = std::filesystem::temp_directory_path() / ("tanrok-disk-audio-" + std::to_string(getpid()) + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
        // A short pause between buffers: the driver writes faster than it would play.
        setenv("SDL_DISKAUDIODELAY", "2", 1);
        SDL_GetMemoryFunctions(&g_malloc, &g_calloc, &g_realloc, &g_free);
        SDL_SetMemoryFunctions(counted_malloc, counted_calloc, counted_realloc, g_free);
    }
    void TearDown() override {
        tp::reset_platform();
        SDL_SetMemoryFunctions(g_malloc, g_calloc, g_realloc, g_free);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        std::filesystem::remove(file_);
    }

    std::uintmax_t written() const {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(file_, error);
        return error ? 0 : size;
    }
    // Waits until the file holds bytes; false when it stopped growing long before
    // (the device went silent), rather than waiting for the test's time-out.
    bool wait_for_bytes(std::uintmax_t bytes) const {
        std::uintmax_t last = written();
        for (int still = 0; last < bytes; ++still) {
            if (still == 6000) {
                ADD_FAILURE() << "the device stopped writing at " << last << " bytes of " << bytes;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (const std::uintmax_t now = written(); now != last) {
                last = now;
                still = 0;
            }
        }
        return true;
    }

    // Plays the image looped through sndPlaySoundW on a device at device_rate for
    // at least seconds of output; the first channel of what was written, from a
    // tenth of a second in. steady_allocations: SDL's heap takes while the device
    // played its second second.
    std::vector<double> play_looped(const void* image, int device_rate, double seconds, long& steady_allocations,
                                    int& rate) {
        std::unique_ptr<SdlAudio> sink = SdlAudio::open(device_rate);
        if (!sink) {
            ADD_FAILURE() << "SDL's disk audio driver did not open: " << SDL_GetError();
            return {};
        }
        rate = sink->device_rate();
        const int channels = sink->channels();
        const std::uintmax_t frame_bytes = 2 * static_cast<std::uintmax_t>(channels);
        headless::HeadlessHost host(Size{800, 600}, false);
        host.set_audio(sink.get());
        tp::attach_host(&host);
        EXPECT_TRUE(sndPlaySoundW(static_cast<LPCWSTR>(image), SND_ASYNC | SND_MEMORY | SND_LOOP));
        bool wrote = wait_for_bytes(frame_bytes * static_cast<std::uintmax_t>(rate));
        const long before = g_sdl_allocations.load();
        wrote = wrote && wait_for_bytes(2 * frame_bytes * static_cast<std::uintmax_t>(rate));
        steady_allocations = g_sdl_allocations.load() - before;
        const auto frames = static_cast<std::uintmax_t>(seconds * rate) + static_cast<std::uintmax_t>(rate / 10);
        wrote = wrote && wait_for_bytes(frame_bytes * frames);
        sndPlaySoundW(nullptr, 0);
        tp::reset_platform();
        sink.reset();  // the device is closed and its file complete
        if (!wrote) return {};

        std::ifstream in(file_, std::ios::binary);
        std::vector<int16_t> all(static_cast<std::size_t>(written() / 2));
        in.read(reinterpret_cast<char*>(all.data()), static_cast<std::streamsize>(all.size() * 2));
        std::vector<double> first;
        for (std::size_t i = static_cast<std::size_t>(rate / 10) * static_cast<std::size_t>(channels); i < all.size();
             i += static_cast<std::size_t>(channels)) {
            first.push_back(all[i]);
        }
        return first;
    }

    std::filesystem::path file_;
};

constexpr int kDeviceRates[] = {48000, 44100, 22050};

TEST_F(DiskAudio, TheMusicHasNoMirrorImagesAboveItsSourcesNyquistFrequency) {
    const std::span<const unsigned char> resources = embedded_resources();
    tp::set_module_resources(resources);
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(IDR_WAVE_BGM), u"WAVE");
    const auto* music = static_cast<const uint8_t*>(LoadResource(nullptr, found));
    ASSERT_NE(music, nullptr);
    const double nyquist = rate_of(music) / 2.0;
    for (int device_rate : kDeviceRates) {
        SCOPED_TRACE(testing::Message() << device_rate << " Hz device");
        long steady_allocations = -1;
        int rate = 0;
        const std::vector<double> left = play_looped(music, device_rate, 4 * kSegment / static_cast<double>(device_rate),
                                                     steady_allocations, rate);
        ASSERT_EQ(rate, device_rate);
        ASSERT_GE(left.size(), 4 * kSegment);
        const std::vector<double> power = power_spectrum(left);
        double under = 0;
        double above = 0;
        for (std::size_t k = 1; k < power.size(); ++k) {
            (static_cast<double>(k) * bin_hz(rate) < nyquist ? under : above) += power[k];
        }
        ASSERT_GT(under, 0);
        const double db = decibels(above / under);
        std::printf("music at %d Hz: energy above %.0f Hz is %.1f dB below the energy under it\n", rate, nyquist, -db);
        EXPECT_LE(db, -40.0);
        EXPECT_EQ(steady_allocations, 0);
    }
    tp::set_module_resources({});
}

TEST_F(DiskAudio, ALoopedToneKeepsItsPitchAndLevelWithoutASeam) {
    // 25 ms holding exactly ten periods of 400 Hz: looped, it is one endless tone.
    constexpr int kSourceRate = 8000;
    constexpr double kHz = 400;
    constexpr double kAmplitude = 20000;
    std::vector<int16_t> period;
    for (int n = 0; n < 200; ++n) {
        period.push_back(static_cast<int16_t>(std::lround(kAmplitude * std::sin(2 * std::numbers::pi * kHz * n / kSourceRate))));
    }
    const std::vector<uint8_t> image = wave16(kSourceRate, period);
    for (int device_rate : kDeviceRates) {
        SCOPED_TRACE(testing::Message() << device_rate << " Hz device");
        long steady_allocations = -1;
        int rate = 0;
        const std::vector<double> left = play_looped(image.data(), device_rate,
                                                     4 * kSegment / static_cast<double>(device_rate), steady_allocations, rate);
        ASSERT_GE(left.size(), 4 * kSegment);
        const std::vector<double> power = power_spectrum(left);
        std::size_t peak = 1;
        for (std::size_t k = 1; k < power.size(); ++k) {
            if (power[k] > power[peak]) peak = k;
        }
        EXPECT_NEAR(static_cast<double>(peak) * bin_hz(rate), kHz, 2 * bin_hz(rate));  // the pitch
        // The tone's bins (the window spreads it over a few), and everything else:
        // a gap or a click at a loop or between two buffers sounds across the band.
        const double tone_band = 10;  // Hz either side
        double tone = 0;
        double rest = 0;
        for (std::size_t k = 1; k < power.size(); ++k) {
            (std::abs(static_cast<double>(k) * bin_hz(rate) - kHz) <= tone_band ? tone : rest) += power[k];
        }
        const double db = decibels(rest / tone);
        std::printf("tone at %d Hz: everything but the tone is %.1f dB below it\n", rate, -db);
        EXPECT_LE(db, -60.0);
        // The level: the mean square of the samples, which the tone is nearly all of.
        double square = 0;
        for (std::size_t i = 0; i < 4 * kSegment; ++i) square += left[i] * left[i];
        EXPECT_NEAR(std::sqrt(square / (4 * kSegment)), kAmplitude / std::sqrt(2.0), kAmplitude * 0.02);
        EXPECT_EQ(steady_allocations, 0);
    }
}

}  // namespace
}  // namespace tanrok::host::sdl
