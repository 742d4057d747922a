// intro/intro.h -- the animated title screen before editing starts.
#pragma once

namespace intro {

// Loads the picture and the eight images, animates until a key is typed, consumes the key and
// stamps slot 7 into the background canvas.
void run_intro();

}  // namespace intro
