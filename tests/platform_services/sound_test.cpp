// Sound through the headless device: the mixer's output captured as the virtual
// clock advances. Every sound recorded at its own rate, looping without a seam,
// synchronous sounds that hold the clock for their length and dispatch nothing,
// stopping, exact conversion of 8-bit and 16-bit data, damaged images refused, and
// no audio device at all.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/core/platform.h"
#include "platform/host/headless/audio_capture.h"
#include "platform/host/headless/headless_host.h"
#include "tests/platform_services/alloc_counter.h"
#include "tests/platform_services/support.h"

namespace tp = tanrok::platform;
namespace th = tanrok::host::headless;
namespace tt = tanrok::test;

namespace {

// Turns sound, stop and sleep events into lines of text in the order they arrive, so a test can
// compare the whole history at once. Boxes and dialogs are ignored.
struct Log : tp::Observer {
    std::vector<std::string> lines;
    // The flags appear as a decimal sum: asynchronous 1, memory 4 and loop 8 give "sound -1 13".
    // The id is -1 for an image that is not a module resource.
    void on_sound(int id, UINT flags) override { lines.push_back("sound " + std::to_string(id) + " " + std::to_string(flags)); }
    void on_sound_stop() override { lines.push_back("sound stop"); }
    void on_sleep(DWORD ms) override { lines.push_back("sleep " + std::to_string(ms)); }
    void on_box(std::u16string_view, std::u16string_view) override {}
    void on_dialog(std::u16string_view) override {}
};

// An 8-bit tone: `count` samples of a sine of `hz` at `rate`, amplitude `amp` (of 127).
std::vector<int> tone8(int rate, double hz, int amp, int count) {
    std::vector<int> s;
    for (int n = 0; n < count; ++n) {
        // Unsigned 8-bit audio is silent at 128, so amplitude 100 swings between 28 and 228. At
        // 8000 Hz a 400 Hz tone has 20 samples per period, and sample 5 is its peak, 228.
        s.push_back(128 + static_cast<int>(std::lround(amp * std::sin(2 * std::numbers::pi * hz * n / rate))));
    }
    return s;
}

class Sound : public testing::Test {
protected:
    void SetUp() override { use_device(8000, 2); }
    void TearDown() override { tp::reset_platform(); }

    // Can be called again within a test to change the device. The platform is reset before the
    // assignment destroys the previous capture, and the host has the new one before it is attached
    // again. The clock runs on, so the new capture starts at the host's present time and not at 0.
    void use_device(int rate, int channels, bool present = true) {
        tp::reset_platform();
        capture = std::make_unique<th::AudioCapture>(rate, channels, host.now_ms());
        capture->set_capturing(true);
        // With present false the capture still exists and follows the clock but is not offered as
        // a device, so a test can check that nothing reached it.
        host.set_audio(present ? capture.get() : nullptr);
        // The listener reads the member each time it runs, so it follows a replaced capture.
        host.set_clock_listener([this](uint64_t, uint64_t to) { capture->advance_to(to); });
        tp::attach_host(&host);
        tp::set_observer(&log);
    }
    void wait(uint32_t ms) { host.advance_to(host.now_ms() + ms); }
    // One channel of the captured output.
    std::vector<int> channel(int c) const {
        // Captured samples are interleaved, so channel c starts at index c and steps by the
        // channel count: in stereo, channel 1 is samples 1, 3, 5 and so on.
        std::vector<int> out;
        const auto& all = capture->captured();
        for (std::size_t i = static_cast<std::size_t>(c); i < all.size(); i += static_cast<std::size_t>(capture->channels())) {
            out.push_back(all[i]);
        }
        return out;
    }

    th::HeadlessHost host;
    std::unique_ptr<th::AudioCapture> capture;
    Log log;
};

// With SND_MEMORY the string argument carries the address of the wave image. An asynchronous sound
// goes on reading it after the call, so the vector must live until the sound is stopped.
BOOL play(const std::vector<uint8_t>& image, UINT flags) {
    return sndPlaySoundW(reinterpret_cast<LPCWSTR>(image.data()), flags);
}

TEST_F(Sound, EverySoundIsRecordedAtItsOwnRateFrameForFrame) {
    // The device starts at a rate no sound has; each sound then sets its own, also
    // one after another on the same device, and the clock's frames follow it.
    for (int channels : {1, 2}) {
        use_device(44100, channels);
        for (int rate : {8000, 11025, 22050, 8000, 44100}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " channels");
            const std::vector<int> samples = tone8(rate, 500, 100, rate / 2);  // half a second
            const auto image = tt::make_wave(rate, 1, 8, samples);
            capture->clear_captured();
            ASSERT_TRUE(play(image, SND_MEMORY));
            EXPECT_EQ(capture->sample_rate(), rate);
            wait(100);  // and then silence
            const std::vector<int> left = channel(0);
            // The call held the clock for the sound's length in whole milliseconds,
            // rounded up; the device played every frame due by then.
            const std::size_t held_ms = (samples.size() * 1000 + static_cast<std::size_t>(rate) - 1) /
                                        static_cast<std::size_t>(rate);
            ASSERT_EQ(left.size(), (held_ms + 100) * static_cast<std::size_t>(rate) / 1000);
            for (std::size_t i = 0; i < samples.size(); ++i) ASSERT_EQ(left[i], (samples[i] - 128) * 256) << i;
            for (std::size_t i = samples.size(); i < left.size(); ++i) ASSERT_EQ(left[i], 0) << i;
            if (channels == 2) {
                EXPECT_EQ(channel(1), left);
            }
        }
    }
}

// With equal rates there is nothing to interpolate, so the results can be compared exactly instead
// of within a tolerance.
TEST_F(Sound, ConversionIsExactWhereTheFormatsAgree) {
    struct Case {
        const char* what;
        int rate, channels, bits;
        std::vector<int> samples;
        int device_channels;
        std::vector<int> expected;  // interleaved device frames
        bool odd_chunk;
    };
    // An 8-bit value v becomes (v - 128) * 256: 0 gives -32768, 200 gives 18432 and 255 gives
    // 32512. Mono is copied to both channels, and stereo is averaged for mono, as 100 and 300 give
    // 200.
    const Case cases[] = {
        {"8-bit mono", 8000, 1, 8, {0, 128, 255, 1, 200}, 1, {-32768, 0, 32512, -32512, 18432}, false},
        {"8-bit mono to stereo", 8000, 1, 8, {0, 255}, 2, {-32768, -32768, 32512, 32512}, false},
        {"16-bit stereo", 8000, 2, 16, {100, -100, 32767, -32768}, 2, {100, -100, 32767, -32768}, false},
        {"16-bit stereo to mono", 8000, 2, 16, {100, 300, -32768, -32768}, 1, {200, -32768}, false},
        {"an odd chunk and its pad byte before the data", 8000, 1, 8, {10, 20, 30}, 1, {-30208, -27648, -25088},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        use_device(c.rate, c.device_channels);
        // An asynchronous sound plays from the caller's memory, which must outlive it.
        const auto image = tt::make_wave(c.rate, c.channels, c.bits, c.samples, c.odd_chunk);
        ASSERT_TRUE(play(image, SND_MEMORY | SND_ASYNC));
        wait(1);  // 8 device frames at 8000 Hz
        // Stops the sound before the image goes out of scope at the end of this round.
        sndPlaySoundW(nullptr, 0);
        std::vector<int> got(capture->captured().begin(), capture->captured().end());
        // The millisecond captures more frames than a case has samples, so the silence after them
        // is cut off before comparing.
        got.resize(c.expected.size());
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(Sound, FlagsThirteenLoopsWithoutASeamAndReturnsAtOnce) {
    // 25 ms holding exactly ten periods of 400 Hz: looped, it is one endless tone.
    const auto image = tt::make_wave(8000, 1, 8, tone8(8000, 400, 100, 200));
    const uint64_t before = host.now_ms();
    ASSERT_TRUE(play(image, SND_ASYNC | SND_MEMORY | SND_LOOP));
    EXPECT_EQ(host.now_ms(), before);
    wait(1000);  // forty loops
    // At the sound's own rate the loop is the image again and again, frame for
    // frame: a gap or a click at a seam would differ.
    const std::vector<int> left = channel(0);
    ASSERT_EQ(left.size(), 8000u);
    const std::vector<int> period = tone8(8000, 400, 100, 200);
    for (std::size_t i = 0; i < left.size(); ++i) ASSERT_EQ(left[i], (period[i % period.size()] - 128) * 256) << i;
    EXPECT_EQ(log.lines, (std::vector<std::string>{"sound -1 13"}));
}

TEST_F(Sound, FlagsFourReturnWhenTheSoundHasEnded) {
    struct Case {
        int rate, frames;
        uint64_t ms;  // the length, rounded up to whole milliseconds
    };
    const Case cases[] = {{8000, 2553, 320}, {8000, 8068, 1009}, {8000, 8, 1}, {22050, 22050, 1000}, {11025, 1, 1},
                          {8000, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames at " << c.rate);
        use_device(44100, 2);
        std::vector<int> samples(static_cast<std::size_t>(c.frames), 255);
        const uint64_t before = host.now_ms();
        ASSERT_TRUE(play(tt::make_wave(c.rate, 1, 8, samples), SND_MEMORY));
        EXPECT_EQ(host.now_ms() - before, c.ms);
        // The whole sound was heard during the call, and nothing after it: the
        // caller may free the image then.
        const std::vector<int> left = channel(0);
        EXPECT_EQ(std::count_if(left.begin(), left.end(), [](int v) { return v > 30000; }), c.frames);
        capture->clear_captured();
        wait(50);
        const std::vector<int> after = channel(0);
        EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](int v) { return v == 0; }));
    }
}

TEST_F(Sound, ASynchronousSoundDispatchesNoMessages) {
    // Static because a lambda used as a window procedure cannot capture; set to 0 by a separate
    // statement so that a repeated run starts afresh.
    static int delivered;
    delivered = 0;
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_USER + 7) ++delivered;
        return DefWindowProcW(hwnd, msg, wp, lp);
    };
    wc.lpszClassName = u"SoundTestWindow";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND window = CreateWindowExW(0, u"SoundTestWindow", u"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // The sound lasts 4000 / 8000 = 500 ms, so this 10 ms timer falls due many times during it.
    // Together with the posted message it gives the call something to dispatch if it ever pumped
    // messages.
    SetTimer(window, 1, 10, nullptr);
    ASSERT_TRUE(PostMessageW(window, WM_USER + 7, 0, 0));
    ASSERT_TRUE(play(tt::make_wave(8000, 1, 8, tone8(8000, 300, 50, 4000)), SND_MEMORY));
    EXPECT_EQ(delivered, 0);
    MSG msg;
    // A posted message comes before timer messages, so it is the first one out even though the
    // timer is long due.
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), 1);  // the posted message is still waiting
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 7));
    KillTimer(window, 1);
    DestroyWindow(window);
}

TEST_F(Sound, ANullImageSilencesWhateverPlays) {
    const auto image = tt::make_wave(8000, 1, 8, tone8(8000, 400, 100, 200));
    ASSERT_TRUE(play(image, 13));
    wait(100);
    EXPECT_TRUE(sndPlaySoundW(nullptr, 0));
    capture->clear_captured();
    wait(200);
    const std::vector<int> left = channel(0);
    ASSERT_EQ(left.size(), 1600u);  // 200 ms at the sound's 8000 Hz
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](int v) { return v == 0; }));
    EXPECT_TRUE(sndPlaySoundW(nullptr, 0));  // with nothing playing, too
    EXPECT_EQ(log.lines, (std::vector<std::string>{"sound -1 13", "sound stop", "sound stop"}));
}

// The device is opened by the first sound and not by a stop, so the capture has no source until
// then. The second half shows that a stop made after the opening does take effect.
TEST_F(Sound, AStopBeforeAnySoundLeavesTheDeviceUnopened) {
    EXPECT_TRUE(sndPlaySoundW(nullptr, 0));
    EXPECT_EQ(capture->source(), nullptr);
    const auto image = tt::make_wave(8000, 1, 8, tone8(8000, 400, 100, 800));
    ASSERT_TRUE(play(image, 13));
    EXPECT_NE(capture->source(), nullptr);
    wait(50);
    EXPECT_TRUE(sndPlaySoundW(nullptr, 0));
    capture->clear_captured();
    wait(50);
    const std::vector<int> left = channel(0);
    ASSERT_FALSE(left.empty());
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](int v) { return v == 0; }));  // the stop reached it
}

TEST_F(Sound, DamagedImagesAreRefusedAndPlayNothing) {
    const auto good = tt::make_wave(8000, 1, 8, tone8(8000, 400, 100, 400));
    // Both helpers store the lowest byte first, the byte order of a RIFF file, and overwrite in
    // place so that the image keeps its length.
    auto put32 = [](std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto put16 = [](std::vector<uint8_t>& b, std::size_t at, uint16_t v) {
        b[at] = static_cast<uint8_t>(v);
        b[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    // Offsets in the image: RIFF size 4, "WAVE" 8, fmt chunk 12 (body 20), data 36.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Each row spoils one thing in an otherwise good image. A RIFF size of 2 cannot hold the four
    // bytes of "WAVE"; block alignment 2 contradicts 8-bit mono, which needs 1; and 0xFFFFFFF0
    // added to the chunk's body offset 20 would wrap to 4 in 32 bits and look harmless.
    const Case cases[] = {
        {"not RIFF", [&](auto& b) { b[0] = 'X'; }},
        {"not WAVE", [&](auto& b) { b[8] = 'X'; }},
        {"RIFF size below its own tag", [&](auto& b) { put32(b, 4, 2); }},
        {"no format chunk", [&](auto& b) { b[12] = 'X'; }},
        {"format chunk too short", [&](auto& b) { put32(b, 16, 12); }},
        {"compressed format", [&](auto& b) { put16(b, 20, 2); }},
        {"three channels", [&](auto& b) { put16(b, 22, 3); }},
        {"no channels", [&](auto& b) { put16(b, 22, 0); }},
        {"zero rate", [&](auto& b) { put32(b, 24, 0); }},
        {"absurd rate", [&](auto& b) { put32(b, 24, 0xFFFFFFFF); }},
        {"wrong block alignment", [&](auto& b) { put16(b, 32, 2); }},
        {"24-bit samples", [&](auto& b) { put16(b, 34, 24); }},
        {"data past the RIFF end", [&](auto& b) { put32(b, 40, 100000); }},
        {"chunk size overflowing", [&](auto& b) { put32(b, 16, 0xFFFFFFF0); }},
        {"no data chunk", [&](auto& b) { b[36] = 'X'; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bad = good;
        c.damage(bad);
        capture->clear_captured();
        // Asynchronous, so an image wrongly accepted would be heard during the wait that follows.
        EXPECT_FALSE(play(bad, SND_MEMORY | SND_ASYNC));
        wait(20);
        const std::vector<int> left = channel(0);
        EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](int v) { return v == 0; }));
    }
    EXPECT_FALSE(play(good, SND_MEMORY | SND_LOOP));  // a loop nobody could wait for
    EXPECT_FALSE(sndPlaySoundW(u"SystemStart", SND_ASYNC));  // named sounds are not offered
    // A module image is bounded by its resource, whatever its header says.
    tt::TempDir dir;
    // The good image has 444 bytes. The new sizes agree with each other, with data from 44 to 488
    // inside a RIFF that ends at 516, so the header alone looks right and the resource's real
    // length has to reveal the excess.
    auto inflated = good;
    put32(inflated, 4, static_cast<uint32_t>(good.size() + 64));
    put32(inflated, 40, static_cast<uint32_t>(good.size()));
    tt::write_bytes(dir.path() / "x.wav", inflated);
    const auto res = tt::compile_rc(dir.path(), "109 WAVE \"x.wav\"\n");
    ASSERT_FALSE(res.empty());
    tp::set_module_resources(res);
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(109), u"WAVE");
    const void* image = LoadResource(nullptr, found);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(sndPlaySoundW(static_cast<LPCWSTR>(image), SND_MEMORY | SND_ASYNC));
    // The observer is told even of a refused sound. The id 109 is found from the image's address,
    // and 5 is asynchronous plus memory.
    EXPECT_EQ(log.lines.back(), "sound 109 5");
    tp::set_module_resources({});
}

// The length of a synchronous sound comes from its data and not from a device: 2553 frames still
// take 320 ms. The loop that follows returns at once, so the second reading is 320 as well.
TEST_F(Sound, WithoutAnAudioDeviceTheTimingIsTheSame) {
    use_device(44100, 2, false);
    const auto image = tt::make_wave(8000, 1, 8, tone8(8000, 400, 100, 2553));
    const uint64_t before = host.now_ms();
    EXPECT_TRUE(play(image, SND_MEMORY));
    EXPECT_EQ(host.now_ms() - before, 320u);
    EXPECT_TRUE(play(image, 13));
    EXPECT_EQ(host.now_ms() - before, 320u);
    EXPECT_TRUE(sndPlaySoundW(nullptr, 0));
    // The capture was not offered as the device, so nothing reached it.
    const auto& heard = capture->captured();
    EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](int16_t v) { return v == 0; }));
}

// Sleep(0) is reported to the observer like any other but adds no time.
TEST_F(Sound, SleepHoldsTheClockAndIsObserved) {
    const uint64_t before = host.now_ms();
    Sleep(500);
    Sleep(0);
    EXPECT_EQ(host.now_ms() - before, 500u);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"sleep 500", "sleep 0"}));
}

TEST_F(Sound, PlayingStoppingAndSleepingAllocateNothing) {
    // Recording samples and writing log lines would themselves allocate, so capturing is turned
    // off here and the observer is removed below; both images are also built before the count is
    // taken.
    capture->set_capturing(false);
    const auto loop = tt::make_wave(8000, 1, 8, tone8(8000, 400, 100, 200));
    const auto cue = tt::make_wave(8000, 1, 8, tone8(8000, 600, 100, 800));
    tp::set_observer(nullptr);
    play(loop, 13);  // the first call attaches the device
    const std::size_t before = tt::allocation_count();
    // Each round goes through stop, sleep, loop, stop and a synchronous cue of 100 ms, so a single
    // allocation in any of these paths changes the count.
    for (int i = 0; i < 3; ++i) {
        sndPlaySoundW(nullptr, 0);
        Sleep(500);
        play(loop, 13);
        wait(300);
        sndPlaySoundW(nullptr, 0);
        play(cue, 4);
    }
    EXPECT_EQ(tt::allocation_count(), before);
}

}  // namespace
