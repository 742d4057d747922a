// intro/intro.cpp -- the animated title screen: the picture with a two-image character on the
// left and five captions on the right, until a key is typed.
#include "intro/intro.h"

#include <cstdint>
#include <filesystem>

#include "files/pcx.h"
#include "gfx/canvas.h"
#include "hw/keyboard.h"
#include "hw/pointer.h"
#include "hw/sound.h"
#include "hw/video.h"
#include "intro/intro_files.h"
#include "intro/intro_images.h"

namespace intro {

namespace {

constexpr const char* kPictureFile = "fernleaf.pcx";
constexpr const char* kImageFiles[kIntroSlots] = {
    "dog1.tvn",   "dog2.tvn", "wal.tvn",      "press.tvn",
    "hungry.tvn", "made.tvn", "director.tvn", "zzz.tvn",
};

constexpr int16_t kLeftX = 110;  // slots 0 and 1, and the final stamp of slot 7
constexpr int16_t kLeftY = 140;
constexpr int16_t kRightX = 160;  // slots 2 to 6
constexpr int16_t kRightY = 140;
constexpr int kFirstCaption = 2;
constexpr int kLastCaption = 6;
constexpr int kFinalSlot = 7;
constexpr uint16_t kBlinkMs = 70;
constexpr uint16_t kHoldMs = 350;

void draw_slot(int slot, int16_t x, int16_t y, hw::Canvas& canvas) {
    const files::RawImage& image = intro_images[static_cast<size_t>(slot)];
    if (image.pixels.empty()) return;
    gfx::blit_transparent(x, y, image.width, image.height, canvas, image.pixels.data());
}

// The picture with the left and right images on it, shown without waiting for the retrace.
void composed_step(int left, int right) {
    gfx::copy_canvas(*gfx::work_canvas, *gfx::background_canvas);
    draw_slot(left, kLeftX, kLeftY, *gfx::work_canvas);
    draw_slot(right, kRightX, kRightY, *gfx::work_canvas);
    gfx::present();
}

}  // namespace

void run_intro() {
    if (!gfx::work_canvas || !gfx::background_canvas) return;
    const std::filesystem::path folder = find_intro_folder(kPictureFile);
    const bool loaded = files::load_pcx((folder / kPictureFile).c_str(), *gfx::background_canvas,
                                        hw::current_palette);
    if (loaded) hw::put_palette(hw::current_palette);
    for (int slot = 0; slot < kIntroSlots; ++slot) {
        load_raw_image((folder / kImageFiles[slot]).c_str(), slot);
    }
    int right = kFirstCaption;
    for (;;) {
        // Keys and clicks are looked at only here, between cycles.
        const bool clicked = hw::take_left_click();
        if (clicked || hw::peek_typed_key() != 0) {
            if (!clicked) hw::read_typed_key();  // taken, so it never reaches the editor
            draw_slot(kFinalSlot, kLeftX, kLeftY, *gfx::background_canvas);
            return;
        }
        if (right > kLastCaption) right = kFirstCaption;
        for (int blink = 0; blink < 2; ++blink) {
            composed_step(1, right);
            hw::delay_ms(kBlinkMs);
            composed_step(0, right);
            hw::delay_ms(kBlinkMs);
        }
        composed_step(0, right);
        hw::delay_ms(kHoldMs);
        ++right;
    }
}

}  // namespace intro
