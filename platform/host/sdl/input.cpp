// Input (see input.h).
#include "platform/host/sdl/input.h"

#include <errno.h>
#include <poll.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <string>

#include "platform/host/sdl/end_signals.h"
#include "platform/host/sdl/trace.h"

namespace tanrok::host::sdl {

namespace {

// Feeds the host's event loop. poll() takes SDL's events one at a time, translate() turns each
// into the core's form or acts on the window, and the result passes through the window's own keys
// before it reaches the caller. What those keys let through sits in a small queue that later polls
// empty before asking SDL again. When poll() has nothing, the caller can block in wait(), which
// delivers no event itself, and then poll again.
int virtual_key(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<int>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<int>('0' + (k - SDLK_0));
    // SDL numbers F1 to F12 in sequence, so F5 gives 0x70 + 4 = 0x74.
    if (k >= SDLK_F1 && k <= SDLK_F12) return 0x70 + static_cast<int>(k - SDLK_F1);
    switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    default: return 0;
    }
}

uint32_t modifiers_of(Uint16 mod) {
    uint32_t m = 0;
    if (mod & KMOD_SHIFT) m |= kModShift;
    if (mod & KMOD_CTRL) m |= kModControl;
    if (mod & KMOD_ALT) m |= kModAlt;
    return m;
}

}  // namespace

void SdlInput::start() { SDL_StartTextInput(); }

bool SdlInput::poll(Event& event) {
    if (window_.display_gone()) return false;
    if (queued_next_ < queued_count_) {
        event = queued_[queued_next_++];
        return true;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Reading the queue can itself reveal that the display went; the event just read is then
        // dropped.
        if (window_.display_gone()) return false;
        Event translated;
        if (translate(e, translated)) {
            WindowKeys::Action action = WindowKeys::Action::Nothing;
            // One event can come out as none, one or two: the first is returned below, a second
            // waits for the next call, and with none the loop goes on to SDL's next event.
            queued_count_ = keys_.take(translated, queued_, action);
            queued_next_ = 0;
            if (action == WindowKeys::Action::ToggleFullscreen) window_.toggle_fullscreen();
            if (queued_count_ > 0) {
                event = queued_[queued_next_++];
                return true;
            }
        }
        if (window_.take_lost(event)) return true;  // the whole screen is presented before the next wait
    }
    return false;
}

bool SdlInput::wait(uint64_t wait_ms) {
    // poll() takes an int, and a negative one means no limit: 2000 stays 2000, while UINT64_MAX
    // becomes -1.
    const int timeout = wait_ms >= static_cast<uint64_t>(INT_MAX) ? -1 : static_cast<int>(wait_ms);
    const bool gone = window_.display_gone();
    if (window_.display_fd() < 0 && !gone) {
        // Not X11: SDL's own wait, which a signal interrupts; the event it
        // waited for stays in the queue.
        SDL_WaitEventTimeout(nullptr, timeout < 0 ? INT_MAX : timeout);
        return true;
    }
    // What a round trip since SDL's last pump read (showing an expose, a new
    // surface) waits in libX11's own queue, where poll() does not see it:
    // SDL's next pump takes it.
    if (window_.display_pending()) return true;
    pollfd fds[2];
    nfds_t count = 0;
    if (end_signal_fd() >= 0) fds[count++] = pollfd{end_signal_fd(), POLLIN, 0};
    if (!window_.display_gone()) fds[count++] = pollfd{window_.display_fd(), POLLIN, 0};
    const int ready = ::poll(fds, count, timeout);
    // An interrupted poll counts as a wake, so that the caller looks at the end signal's flag
    // again.
    if (ready < 0 && errno != EINTR) return false;
    // A byte left in the pipe would make every later poll return at once. The result is true after
    // a timeout too, so the caller has to check its own deadline.
    drain_end_signals();
    return true;
}

// False means there is nothing for the core, though a resize or an expose has by then been passed
// to the window.
bool SdlInput::translate(const SDL_Event& e, Event& event) {
    event = Event{};
    switch (e.type) {
    case SDL_QUIT:
        event.type = EventType::Close;
        return true;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            event.type = EventType::Close;
            return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) window_.size_changed();
        else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) window_.exposed();
        return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) return false;
        event.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
        window_.map_mouse(e.button.x, e.button.y, event);
        // SDL's mouse events carry no modifier state, so it is asked for here; key events bring
        // their own.
        event.modifiers = modifiers_of(static_cast<Uint16>(SDL_GetModState()));
        if (event.type == EventType::MouseDown) trace("input");
        return true;
    case SDL_MOUSEMOTION:
        event.type = EventType::MouseMove;
        window_.map_mouse(e.motion.x, e.motion.y, event);
        event.modifiers = modifiers_of(static_cast<Uint16>(SDL_GetModState()));
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int vk = virtual_key(e.key.keysym.sym);
        if (vk == 0) return false;
        event.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
        event.key = vk;
        event.modifiers = modifiers_of(e.key.keysym.mod);
        return true;
    }
    case SDL_TEXTINPUT: {
        std::u16string units;
        platform::utf8_to_utf16(e.text.text, units);
        if (units.empty()) return false;
        event.type = EventType::Text;
        // Capped at the array's size so that the copy stays inside it; units beyond that are
        // dropped.
        event.text_length = static_cast<int>(std::min<std::size_t>(units.size(), std::size(event.text)));
        std::copy_n(units.data(), event.text_length, event.text);
        return true;
    }
    default:
        return false;
    }
}

}  // namespace tanrok::host::sdl
