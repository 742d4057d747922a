// platform/sdl/sdl_display.cpp -- the window that shows display memory through the DAC: 320 x 200
// at the 4:3 of a VGA monitor, letterboxed in whatever size the window has, pixels kept crisp.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hw/platform.h"
#include "hw/roles.h"
#include "hw/video.h"
#include "hw/view.h"
#include "platform/sdl/gpu_probe.h"
#include "platform/sdl/picture_scaler.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_x11_watch.h"

namespace sdl {

namespace {

// Three times 320 x 240, the 4:3 picture's size with square pixels.
constexpr int kDefaultScale = 3;
constexpr int kAspectWidth = 320;
constexpr int kAspectHeight = 240;
// Bound on the intermediate picture's sides, whatever the renderer allows.
constexpr int kMaxUpscaledSide = 4096;

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_PixelFormat* pixel_format = nullptr;  // the textures' format, for the palette's colours
// Display memory, one texel a pixel.
SDL_Texture* frame_texture = nullptr;
// The frame scaled up by whole numbers with nearest-neighbour; drawn smoothly into the picture's
// rectangle, so each VGA pixel stays a sharp block of even size.
SDL_Texture* upscaled_texture = nullptr;
int upscaled_width = 0;
int upscaled_height = 0;
bool targets_supported = false;
// Drawn into the window's surface by our own scaler, with no renderer (and no OpenGL) at all.
bool surface_path = false;
int max_texture_width = kMaxUpscaledSide;
int max_texture_height = kMaxUpscaledSide;

// The surface path's state: the colours to show, one a pixel of display memory, the scaler, and
// the taps for the picture's size in the window.
std::vector<uint32_t> colours;
PictureScaler scaler;
std::vector<ScaleTap> x_taps;
std::vector<ScaleTap> y_taps;
SDL_Rect drawn_rect{};

// What the window shows now.
hw::ShownDisplay shown{};
// The composed picture (hw/view.h), kept so a redraw does not allocate.
hw::ViewPicture view{};

int default_scale() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return kDefaultScale;
    int scale = kDefaultScale;
    while (scale > 1 && (kAspectWidth * scale > usable.w || kAspectHeight * scale > usable.h)) {
        --scale;
    }
    return scale;
}

void destroy_textures() {
    if (upscaled_texture != nullptr) SDL_DestroyTexture(upscaled_texture);
    if (frame_texture != nullptr) SDL_DestroyTexture(frame_texture);
    upscaled_texture = nullptr;
    frame_texture = nullptr;
    upscaled_width = 0;
    upscaled_height = 0;
}

bool create_frame_texture() {
    frame_texture = SDL_CreateTexture(renderer, pixel_format->format, SDL_TEXTUREACCESS_STREAMING,
                                      hw::kScreenWidth, hw::kScreenHeight);
    if (frame_texture == nullptr) return false;
    SDL_SetTextureBlendMode(frame_texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(frame_texture, SDL_ScaleModeNearest);
    return true;
}

// The largest 4:3 rectangle centred in an output of `width` x `height`.
SDL_Rect picture_rect(int width, int height) {
    SDL_Rect rect{0, 0, width, height};
    if (width * 3 > height * 4) {
        rect.w = height * 4 / 3;
    } else {
        rect.h = width * 3 / 4;
    }
    rect.x = (width - rect.w) / 2;
    rect.y = (height - rect.h) / 2;
    return rect;
}

// The same in the renderer's output.
SDL_Rect picture_rect() {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    return picture_rect(width, height);
}

// Makes the intermediate texture fit a picture of `rect`'s size: each side the smallest whole
// multiple of 320 or 200 that is not smaller. false when none can be had.
bool fit_upscaled(const SDL_Rect& rect) {
    if (!targets_supported) return false;
    const int max_x = std::max(1, max_texture_width / hw::kScreenWidth);
    const int max_y = std::max(1, max_texture_height / hw::kScreenHeight);
    const int scale_x = std::clamp((rect.w + hw::kScreenWidth - 1) / hw::kScreenWidth, 1, max_x);
    const int scale_y = std::clamp((rect.h + hw::kScreenHeight - 1) / hw::kScreenHeight, 1, max_y);
    const int width = hw::kScreenWidth * scale_x;
    const int height = hw::kScreenHeight * scale_y;
    if (upscaled_texture != nullptr && width == upscaled_width && height == upscaled_height) {
        return true;
    }
    if (upscaled_texture != nullptr) SDL_DestroyTexture(upscaled_texture);
    upscaled_texture =
        SDL_CreateTexture(renderer, pixel_format->format, SDL_TEXTUREACCESS_TARGET, width, height);
    upscaled_width = 0;
    upscaled_height = 0;
    if (upscaled_texture == nullptr) return false;
    SDL_SetTextureBlendMode(upscaled_texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(upscaled_texture, SDL_ScaleModeLinear);
    upscaled_width = width;
    upscaled_height = height;
    return true;
}

// The composed view (the DAC's colours widened to 8 bits, the interface in its own colours while
// those are on) into the frame texture.
void upload_frame() {
    hw::compose_view(shown.screen, shown.dac, shown.roles, shown.interface_colours, view);
    const SDL_PixelFormat& f = *pixel_format;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(frame_texture, nullptr, &pixels, &pitch) != 0 || pixels == nullptr) return;
    for (int y = 0; y < hw::kScreenHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        const uint8_t* rgb = view.data() + static_cast<std::size_t>(y) * hw::kScreenWidth * 3;
        for (int x = 0; x < hw::kScreenWidth; ++x, rgb += 3) {
            // SDL_MapRGB's arithmetic for a 32-bit format, without a call a pixel.
            row[x] = (static_cast<uint32_t>(rgb[0] >> f.Rloss) << f.Rshift) |
                     (static_cast<uint32_t>(rgb[1] >> f.Gloss) << f.Gshift) |
                     (static_cast<uint32_t>(rgb[2] >> f.Bloss) << f.Bshift) | f.Amask;
        }
    }
    SDL_UnlockTexture(frame_texture);
}

void draw_renderer() {
    const SDL_Rect rect = picture_rect();
    const bool graphics = shown.mode == hw::kGraphicsMode && frame_texture != nullptr;
    bool upscaled = false;
    if (graphics) {
        upload_frame();
        if (fit_upscaled(rect) && SDL_SetRenderTarget(renderer, upscaled_texture) == 0) {
            SDL_RenderCopy(renderer, frame_texture, nullptr, nullptr);
            upscaled = true;
        }
    }
    SDL_SetRenderTarget(renderer, nullptr);
    int output_width = 0;
    int output_height = 0;
    SDL_GetRendererOutputSize(renderer, &output_width, &output_height);
    // The borders beside a letterboxed picture (or the whole window in text mode) are black.
    if (!graphics || rect.w != output_width || rect.h != output_height) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    // Text mode: the window stays black until it closes.
    if (graphics) {
        SDL_RenderCopy(renderer, upscaled ? upscaled_texture : frame_texture, nullptr, &rect);
    }
    SDL_RenderPresent(renderer);
}

// One pixel of the composed view in the surface's format.
uint32_t surface_pixel(const SDL_PixelFormat& f, const uint8_t* rgb) {
    return (static_cast<uint32_t>(rgb[0] >> f.Rloss) << f.Rshift) |
           (static_cast<uint32_t>(rgb[1] >> f.Gloss) << f.Gshift) |
           (static_cast<uint32_t>(rgb[2] >> f.Bloss) << f.Bshift);
}

// The whole view into `colours`, in the surface's pixel format.
void compose_colours(const SDL_PixelFormat& format) {
    hw::compose_view(shown.screen, shown.dac, shown.roles, shown.interface_colours, view);
    for (size_t i = 0; i < colours.size(); ++i) {
        colours[i] = surface_pixel(format, view.data() + i * 3);
    }
}

// Fills what lies outside `rect`: the picture covers the rest.
void fill_borders(SDL_Surface& surface, const SDL_Rect& rect, uint32_t color) {
    const SDL_Rect borders[4] = {
        {0, 0, surface.w, rect.y},
        {0, rect.y + rect.h, surface.w, surface.h - rect.y - rect.h},
        {0, rect.y, rect.x, rect.h},
        {rect.x + rect.w, rect.y, surface.w - rect.x - rect.w, rect.h},
    };
    for (const SDL_Rect& border : borders) {
        if (border.w > 0 && border.h > 0) SDL_FillRect(&surface, &border, color);
    }
}

// Draws the whole window into its surface and sends it to the screen. false when it could not.
bool draw_surface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) {
        shown.redraw_wanted = true;  // tried again at the next idle point
        return false;
    }
    constexpr uint8_t kBlack[3] = {0, 0, 0};
    const uint32_t black = surface_pixel(*surface->format, kBlack);
    // Text mode: the window stays black until it closes.
    if (shown.mode != hw::kGraphicsMode) {
        SDL_FillRect(surface, nullptr, black);
        SDL_UpdateWindowSurface(window);
        return true;
    }
    const SDL_Rect rect = picture_rect(surface->w, surface->h);
    if (rect.w <= 0 || rect.h <= 0) return false;
    if (rect.w != drawn_rect.w || rect.h != drawn_rect.h) {
        x_taps = scale_taps(hw::kScreenWidth, rect.w);
        y_taps = scale_taps(hw::kScreenHeight, rect.h);
    }
    compose_colours(*surface->format);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        shown.redraw_wanted = true;
        return false;
    }
    auto* origin = static_cast<uint8_t*>(surface->pixels) + rect.y * surface->pitch + rect.x * 4;
    // The borders beside a letterboxed picture are black.
    fill_borders(*surface, rect, black);
    scaler.scale(colours.data(), hw::kScreenWidth, x_taps, y_taps, {0, 0, rect.w, rect.h}, origin,
                 surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window);
    drawn_rect = rect;
    return true;
}

// Switches to drawing into the window's surface, which must reach the screen without an OpenGL
// texture in between. false when the surface has no 32-bit pixels for the scaler.
bool open_surface_path() {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4 ||
        SDL_ISPIXELFORMAT_INDEXED(surface->format->format)) {
        return false;
    }
    surface_path = true;
    colours.assign(static_cast<size_t>(hw::kCanvasBytes), 0);
    drawn_rect = SDL_Rect{};
    return true;
}

// True when the renderer draws with OpenGL that a software rasteriser runs (as on a machine or
// virtual display without a graphics processor).
bool gl_is_software(const SDL_RendererInfo& info) {
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (get_string == nullptr) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
    if (name == nullptr) return false;
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software"}) {
        if (std::strstr(name, software) != nullptr) return true;
    }
    return false;
}

}  // namespace

bool open_display(std::string& error) {
    const int scale = default_scale();
    window = SDL_CreateWindow("Fernleaf Spriter", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              kAspectWidth * scale, kAspectHeight * scale,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window, kAspectWidth, kAspectHeight);
    surface_path = false;
    shown.mode = hw::video_mode;
    shown.redraw_wanted = true;
    shown.refreshed_once = false;
    // A user's own choice of renderer stands.
    const bool driver_chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    // Without a graphics processor, OpenGL is never loaded: its software rasteriser would cost
    // far more memory, threads and start-up time than drawing on the processor ourselves.
    if (!driver_chosen && !gpu_present() && open_surface_path()) {
        watch_window(window);
        return true;
    }
    // No vsync: a present must not hold up the frame clock's waits.
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) {
        error = SDL_GetError();
        close_display();
        return false;
    }
    SDL_RendererInfo info{};
    if (!driver_chosen && SDL_GetRendererInfo(renderer, &info) == 0 && gl_is_software(info)) {
        // A graphics processor that the window's OpenGL does not use (a virtual display, say):
        // a window has one renderer at a time, so this one goes before the surface is taken.
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        if (open_surface_path()) {
            watch_window(window);
            return true;
        }
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
        if (renderer == nullptr) {
            error = SDL_GetError();
            close_display();
            return false;
        }
    }
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        targets_supported = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
        if (info.max_texture_width > 0) {
            max_texture_width = std::min(info.max_texture_width, kMaxUpscaledSide);
        }
        if (info.max_texture_height > 0) {
            max_texture_height = std::min(info.max_texture_height, kMaxUpscaledSide);
        }
    }
    // Textures in the window's own format where it is 32-bit RGB, so nothing is converted twice.
    uint32_t format = SDL_GetWindowPixelFormat(window);
    if (SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_ALPHA(format) ||
        SDL_ISPIXELFORMAT_INDEXED(format)) {
        format = SDL_PIXELFORMAT_RGB888;
    }
    pixel_format = SDL_AllocFormat(format);
    if (pixel_format == nullptr || !create_frame_texture()) {
        error = SDL_GetError();
        close_display();
        return false;
    }
    watch_window(window);
    return true;
}

void close_display() {
    destroy_textures();
    if (pixel_format != nullptr) SDL_FreeFormat(pixel_format);
    pixel_format = nullptr;
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    if (window != nullptr) SDL_DestroyWindow(window);
    window = nullptr;
    surface_path = false;
    colours = {};
}

SDL_Rect window_picture_rect() {
    int width = 0;
    int height = 0;
    if (window != nullptr) SDL_GetWindowSize(window, &width, &height);
    return picture_rect(width, height);
}

SDL_Window* display_window() {
    return window;
}

uint64_t refresh_display(uint64_t now_us) {
    if (renderer == nullptr && !surface_path) return hw::kNoWake;
    const hw::Refresh refresh = hw::take_display_changes(shown, now_us);
    // Mode 0x13 refreshes at 70 Hz; the window need not be drawn more often.
    if (refresh == hw::Refresh::kLater) return shown.last_refresh_us + hw::kRetracePeriodUs;
    if (refresh == hw::Refresh::kNothing) return hw::kNoWake;
    const bool drawn = surface_path ? draw_surface() : (draw_renderer(), true);
    if (drawn) hw::note_drawn(shown, now_us);
    return hw::kNoWake;
}

void request_redraw() {
    shown.redraw_wanted = true;
}

void reset_textures() {
    if (surface_path) {
        request_redraw();
        return;
    }
    if (renderer == nullptr || pixel_format == nullptr) return;
    destroy_textures();
    create_frame_texture();
    shown.redraw_wanted = true;
}

void toggle_fullscreen() {
    if (window == nullptr) return;
    const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    request_redraw();
}

}  // namespace sdl
