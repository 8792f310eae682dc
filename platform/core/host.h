// The narrow interface between the platform core and a host: the one thing that
// knows how pixels reach a screen, where input and time come from, how text is
// rasterised and where sound goes. The core declares it; platform/host/sdl and
// platform/host/headless each fill it and reach it through platform/core/platform.h.
// The core never includes a host's own headers, and a host tells the core what
// happened only through the events it returns.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tanrok::host {

struct Size {
    int width = 0;
    int height = 0;
};

enum class EventType : uint8_t {
    MouseDown,  // left button pressed at (x, y) screen pixels
    MouseUp,    // left button released at (x, y)
    MouseMove,  // pointer moved to (x, y)
    KeyDown,    // key: a virtual-key code (VK_*, 'A'..'Z', '0'..'9')
    KeyUp,
    Text,       // text: UTF-16 units committed by the keyboard or an input method
    Close,      // the user asked to close the program's window
    End,        // the program must end now (a signal, the display gone): every box
                // and dialog ends at once, then the main window is closed
    ScreenLost, // the host lost what it showed (a new window surface): the next
                // present covers the whole screen
};

inline constexpr uint32_t kModShift = 1;
inline constexpr uint32_t kModControl = 2;
inline constexpr uint32_t kModAlt = 4;

// A rectangle of screen pixels: left and top inside, right and bottom outside.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct Event {
    EventType type = EventType::MouseMove;
    int x = 0;
    int y = 0;
    int key = 0;
    uint32_t modifiers = 0;
    char16_t text[32] = {};
    int text_length = 0;
};

// What the core asks a font for. family is UTF-8 ("Tahoma", "MS P Gothic"); the
// host resolves it through fontconfig and may substitute.
struct FontRequest {
    const char* family = "Tahoma";
    int pixel_height = 12;  // em height in screen pixels
    bool bold = false;
};

struct FontMetrics {
    int ascent = 0;        // pixels above the baseline
    int descent = 0;       // pixels below the baseline
    int average_width = 0; // average character width, for dialog base units
};

// An 8-bit coverage mask of one line of text: width × height bytes, row by row,
// the baseline at row ascent. advance is the pen advance of the whole line.
struct TextMask {
    int width = 0;
    int height = 0;
    int ascent = 0;
    int advance = 0;
    std::vector<uint8_t> alpha;
};

// Pulled by an audio sink: fills interleaved signed 16-bit frames at the rate the
// sink was last given (set_rate) and the sink's channel count. Called from the
// host's audio thread.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual void render(int16_t* interleaved, int frames) = 0;
};

class AudioSink {
public:
    virtual ~AudioSink() = default;
    virtual int channels() const = 0;
    // The source renders at rate frames a second from now on: the rate of the
    // sound it plays, not the device's. The sink converts the stream to its
    // device's rate with its platform's band-limited resampler, without a gap.
    // Called with the lock held, before the first frame is pulled at that rate.
    virtual void set_rate(int rate) = 0;
    virtual void set_source(AudioSource* source) = 0;
    // Guards the source's state against the audio thread.
    virtual void lock() = 0;
    virtual void unlock() = 0;
};

class Host {
public:
    virtual ~Host() = default;

    // The device screen in pixels.
    virtual Size screen_size() const = 0;
    // Where the core may compose the screen image straight into the host's own
    // display memory: screen_size() pixels, 0x00RRGGBB, row r at pixels + r *
    // pitch; nullptr when the host has no such place, and the core composes into
    // an image of its own. Asked before each composition; a place other than the
    // last one is composed whole.
    virtual uint32_t* screen_target(int& pitch) {
        pitch = 0;
        return nullptr;
    }
    // Shows the screen image: the screen_target() place, or else screen_size()
    // pixels, 0x00RRGGBB, row by row, of which only the count rectangles (inside
    // the screen, possibly overlapping) changed since the last present. The first
    // present after attaching covers the whole screen. The core's own image stays
    // valid while the host is attached, so a host may read it again to redraw its
    // window (an expose); a host that lost what it showed returns a ScreenLost
    // event from its next wait_event.
    virtual void present(const uint32_t* pixels, const Rect* changed, int count) = 0;
    // Blocks until an event arrives or the monotonic clock reaches deadline_ms.
    // Returns false on time-out. A deadline of UINT64_MAX waits without limit.
    virtual bool wait_event(uint64_t deadline_ms, Event& event) = 0;
    // Monotonic milliseconds since the host started.
    virtual uint64_t now_ms() = 0;
    // Holds the thread for ms milliseconds without taking any event.
    virtual void sleep_ms(uint32_t ms) = 0;
    // The sound device, or nullptr when there is none.
    virtual AudioSink* audio() = 0;
    virtual bool font_metrics(const FontRequest& font, FontMetrics& metrics) = 0;
    virtual bool rasterize_text(const FontRequest& font, std::u16string_view text, TextMask& mask) = 0;
    virtual void set_title(std::u16string_view title) = 0;
    // 0xAARRGGBB pixels, row by row.
    virtual void set_icon(const uint32_t* pixels, int width, int height) = 0;

    // The calls below have defaults that suit a host whose files are the data
    // folder itself (the desktop, the tests): a browser keeps its files in its own
    // storage, shared by the other tabs of the page, which the core's locks and
    // syncs cannot reach.

    // A file of the data folder is about to be opened, exclusively or shared
    // with other readers; key is its host path. The host takes its own lock for
    // that share mode against its other running copies, then brings the folder up
    // to date from where it is kept, so the open reads what another copy wrote
    // last. A token for unlock_file, or 0 when another copy holds the file: the
    // open then fails as it does on a file locked by another process.
    virtual uint32_t lock_file(std::string_view key, bool exclusive) {
        (void)key;
        (void)exclusive;
        return 1;
    }
    // The handle that took the token was closed (after written_file_closed).
    virtual void unlock_file(uint32_t token) { (void)token; }
    // A file that was written has been closed, its bytes and its entry in place
    // in the data folder. The host writes them back to where the folder is kept
    // and says whether they got there; false makes the close fail.
    virtual bool written_file_closed() { return true; }
    // The platform's text field took (true) or lost the keyboard focus: a host
    // whose keyboard appears only for a text field (a phone's) shows or hides it.
    virtual void text_field_focus(bool focused) { (void)focused; }
};

}  // namespace tanrok::host
