// bench/min_window.cpp -- the reference for the window's costs: the least an SDL program does to
// show a 320 x 200 picture at 4:3 in a 960 x 720 window with SDL's software renderer, without
// OpenGL. "idle" shows one picture and sleeps until an event comes; "frames" also wakes at every
// frame, 21.3 times a second (every 12 ticks of a 256 Hz clock, as the editor's frames come), to
// look at its events, and draws nothing; "redraw" changes and shows the picture at every frame;
// "poll" idles the way most SDL programs do, taking its events and sleeping 16 ms, over and over.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr uint64_t kFramePeriodUs = 46'875;

void draw(SDL_Renderer* renderer, SDL_Texture* texture, int frame) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < kWidth; ++x) {
            row[x] = 0x102040u + static_cast<uint32_t>(((x + frame) ^ y) & 0xFF);
        }
    }
    SDL_UnlockTexture(texture);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

}  // namespace

int main(int argc, char** argv) {
    const bool redraw = argc > 1 && std::strcmp(argv[1], "redraw") == 0;
    const bool poll = argc > 1 && std::strcmp(argv[1], "poll") == 0;
    const bool frames = redraw || (argc > 1 && std::strcmp(argv[1], "frames") == 0);
    // The window's surface reaches the screen straight, not through an OpenGL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "min_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Minimal window", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 960, 720, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer =
        window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    SDL_Texture* texture = renderer != nullptr
                               ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                                   SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                               : nullptr;
    if (texture == nullptr) {
        std::fprintf(stderr, "min_window: %s\n", SDL_GetError());
        return 1;
    }
    int frame = 0;
    draw(renderer, texture, frame);
    bool running = poll;
    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_QUIT) running = false;
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                draw(renderer, texture, frame);
            }
        }
        if (running) SDL_Delay(16);
    }
    const uint64_t start = SDL_GetTicks64();
    uint64_t next_us = kFramePeriodUs;
    while (!poll) {
        int wait_ms = -1;
        if (frames) {
            const uint64_t now_us = (SDL_GetTicks64() - start) * 1000;
            wait_ms = now_us >= next_us ? 0 : static_cast<int>((next_us - now_us + 999) / 1000);
        }
        SDL_Event event;
        const int got = wait_ms < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, wait_ms);
        if (got != 0) {
            if (event.type == SDL_QUIT) break;
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                draw(renderer, texture, frame);
            }
        }
        if (frames && (SDL_GetTicks64() - start) * 1000 >= next_us) {
            if (redraw) draw(renderer, texture, ++frame);
            next_us += kFramePeriodUs;
        }
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
