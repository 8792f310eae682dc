// The bare SDL2 program that the program-level measurements put beside tanrok: it
// opens a window, presents one 800 x 600 frame and waits for events, the least any
// SDL2 program showing that frame must do. A left-button press presents the frame
// again, so a press-to-present figure exists for the floor as well.
#include <SDL.h>

#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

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
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        SDL_Log("SDL_Init: %s", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                                          kHeight, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer != nullptr ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                                                   SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                                               : nullptr;
    if (texture == nullptr) {
        SDL_Log("SDL: %s", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    // The frame a paint would have composed: the playfield's teal, all of it.
    std::vector<uint32_t> frame(static_cast<std::size_t>(kWidth) * kHeight, 0x00008080u);
    auto present = [&] {
        SDL_UpdateTexture(texture, nullptr, frame.data(), kWidth * 4);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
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
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                present();
            }
            break;
        default:
            break;
        }
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
