// platform/sdl/gpu_probe.h -- whether OpenGL here would run on a graphics processor, decided
// without loading any OpenGL library.
#pragma once

namespace sdl {

// False where the only OpenGL is a software rasteriser: no DRM render node (nor NVIDIA's own
// device) that we may open, or Mesa told to draw in software. Reads the environment and /dev.
bool gpu_present();

}  // namespace sdl
