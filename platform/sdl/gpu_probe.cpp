// platform/sdl/gpu_probe.cpp -- a graphics processor is one the process can open: Mesa's hardware
// drivers all draw through a DRM render node (/dev/dri/renderD128 and on), NVIDIA's own driver
// through /dev/nvidiactl. Without either, OpenGL can only be Mesa's llvmpipe or softpipe, which
// would cost 80 MiB and 15 threads to draw what SDL's software path draws alone.
#include "platform/sdl/gpu_probe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace sdl {

namespace {

bool can_open(const char* path) {
    const int fd = open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// Mesa's own switches for drawing in software, which it honours on any machine.
bool software_asked() {
    const char* always = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (always != nullptr && *always != '\0' && std::strcmp(always, "0") != 0 &&
        std::strcmp(always, "false") != 0) {
        return true;
    }
    const char* gallium = std::getenv("GALLIUM_DRIVER");
    return gallium != nullptr &&
           (std::strcmp(gallium, "llvmpipe") == 0 || std::strcmp(gallium, "softpipe") == 0);
}

}  // namespace

bool gpu_present() {
    if (software_asked()) return false;
    if (can_open("/dev/nvidiactl")) return true;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 && can_open(entry.path().c_str())) return true;
    }
    return false;
}

}  // namespace sdl
