// tests/sdl/sdl_pointer_test.cpp -- the window's mouse in screen pixels: SDL's mouse events,
// injected into a window on SDL's dummy video driver, reach the pointer through the letterboxed
// 4:3 picture, in a window of any shape and after F11 makes it fill the screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "app/shell.h"
#include "hw/platform.h"
#include "hw/pointer.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/sdl/dummy_window.h"

namespace {

class WindowPointer : public ::testing::Test {
  protected:
    void SetUp() override {
        window_test::open_dummy_window(opened);
        if (!opened) return;
        window = sdl::display_window();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        if (opened) hw::platform_close();
        app::reset_program_state();
    }

    // The events reach the program at its next idle point, as every event does.
    void deliver() { hw::platform_idle(hw::platform_now_us()); }

    void move(int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = SDL_GetWindowID(window);
        event.motion.x = x;
        event.motion.y = y;
        SDL_PushEvent(&event);
    }
    void button(uint8_t which, bool down, int x, int y) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = SDL_GetWindowID(window);
        event.button.button = which;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
    void wheel(int y, bool flipped) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = SDL_GetWindowID(window);
        event.wheel.y = y;
        event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&event);
    }
    void pointer_is(int x, int y) {
        EXPECT_EQ(hw::pointer_x, x);
        EXPECT_EQ(hw::pointer_y, y);
    }

    bool opened = false;
    SDL_Window* window = nullptr;
};

TEST_F(WindowPointer, PointsMapThroughTheLetterboxedPicture) {
    // Given a window wider than 4:3: the picture is 800 x 600 with 100 black points either side
    SDL_SetWindowSize(window, 1000, 600);
    struct Case {
        int x, y;  // window points
        int screen_x, screen_y;
    };
    const Case cases[] = {
        {500, 300, 160, 100},  // the middle
        {100, 0, 0, 0},        // the picture's first pixel
        {102, 2, 0, 0},        // still inside it: a VGA pixel is 2.5 x 3 points here
        {103, 3, 1, 1},       {899, 599, 319, 199},  // the last
        {20, 300, 0, 100},                           // on the black border: the nearest edge
        {990, -40, 319, 0},                          // beyond the window while a drag goes on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        move(c.x, c.y);
        deliver();
        pointer_is(c.screen_x, c.screen_y);
    }
}

TEST_F(WindowPointer, ButtonsAndWheelArriveAtTheirPixelAndAPressOnTheBorderIsNone) {
    SDL_SetWindowSize(window, 1000, 600);
    const hw::ButtonState& left = hw::button(hw::Button::kLeft);
    const hw::ButtonState& right = hw::button(hw::Button::kRight);
    // A press on the black bar beside the picture is no press
    button(SDL_BUTTON_LEFT, true, 50, 300);
    deliver();
    EXPECT_EQ(left.pressed, 0);
    EXPECT_EQ(left.held, 0);
    // A drag on the picture: down, across, up off the window
    button(SDL_BUTTON_LEFT, true, 500, 300);
    move(600, 360);
    deliver();
    EXPECT_EQ(left.held, 1);
    EXPECT_EQ(left.pressed, 1);
    EXPECT_EQ(left.press_x, 160);
    EXPECT_EQ(left.press_y, 100);
    pointer_is(200, 120);
    button(SDL_BUTTON_LEFT, false, 1200, 300);
    button(SDL_BUTTON_MIDDLE, true, 500, 300);
    button(SDL_BUTTON_RIGHT, true, 140, 30);
    deliver();
    EXPECT_EQ(left.held, 0);
    EXPECT_EQ(left.released, 1);
    EXPECT_EQ(left.release_x, 319);
    EXPECT_EQ(left.release_y, 100);
    EXPECT_EQ(right.held, 1);
    EXPECT_EQ(right.press_x, 16);
    EXPECT_EQ(right.press_y, 10);
    // The wheel away from the user is positive, whichever way the system turns it
    wheel(2, false);
    wheel(1, true);
    deliver();
    EXPECT_EQ(hw::wheel_steps, 1);
}

TEST_F(WindowPointer, F11FullscreenMapsThroughTheScreensPicture) {
    SDL_SetWindowSize(window, 1000, 600);
    move(100, 0);
    deliver();
    pointer_is(0, 0);
    // When F11 fills the screen with the window
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.scancode = SDL_SCANCODE_F11;
    key.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&key);
    deliver();
    ASSERT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    ASSERT_NE(width, 1000);
    // Then the same point maps through the picture of the new size
    const SDL_Rect picture = sdl::window_picture_rect();
    EXPECT_EQ(picture.w * 3, picture.h * 4);
    move(picture.x + picture.w / 2, picture.y + picture.h / 2);
    deliver();
    pointer_is(160, 100);
    move(picture.x + picture.w - 1, picture.y + picture.h - 1);
    deliver();
    pointer_is(319, 199);
    // And the system's pointer stays shown over it
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

}  // namespace
