// The bare SDL2 program that the program-level measurements put beside tanrok: it
// opens a window, presents one 800 x 600 frame and waits for events, the least any
// SDL2 program showing that frame must do. It shows the frame the way the SDL host
// does, through the window's own surface with SDL's accelerated framebuffer turned
// off (the same hint, at the same priority). A left-button press fills and
// presents the whole frame again, so a press-to-present figure exists for the
// floor as well.
#include <SDL.h>

#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The trace line format shared with the SDL host: "<what> <CLOCK_MONOTONIC ns>\n",
// written with one write(2) to the descriptor named by TANROK_TRACE_FD.
int trace_fd = -1;

void trace(const char* what) {
    if (trace_fd < 0) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t ns = static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + ns % 10);
        ns /= 10;
    } while (ns != 0);
    char line[64];
    std::size_t length = std::strlen(what);
    std::memcpy(line, what, length);
    line[length++] = ' ';
    while (n > 0) {
        line[length++] = digits[--n];
    }
    line[length++] = '\n';
    ssize_t written = write(trace_fd, line, length);
    (void)written;
}

}  // namespace

int main(int, char**) {
    if (const char* fd = std::getenv("TANROK_TRACE_FD"); fd != nullptr && *fd != '\0') {
        char* end = nullptr;
        long value = std::strtol(fd, &end, 10);
        if (*end == '\0' && value >= 0) {
            trace_fd = static_cast<int>(value);
        }
    }
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        SDL_Log("SDL_Init: %s", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                                          kHeight, SDL_WINDOW_SHOWN);
    if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
        SDL_Log("SDL: %s", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    // The frame a paint would have composed: the playfield's teal, all of it.
    auto present = [&] {
        SDL_Surface* surface = SDL_GetWindowSurface(window);  // a new one after a resize
        if (surface == nullptr) {
            return;
        }
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x00, 0x80, 0x80));
        SDL_UpdateWindowSurface(window);
        trace("present");
    };
    present();
    SDL_Event event;
    bool running = true;
    while (running && SDL_WaitEvent(&event) != 0) {
        switch (event.type) {
        case SDL_QUIT:
            running = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                trace("input");
                present();
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                present();
            }
            break;
        default:
            break;
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
