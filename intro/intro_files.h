// intro/intro_files.h -- where the intro's picture and images are read from.
#pragma once

#include <filesystem>

namespace intro {

// The folder the intro's nine files all come from: the first one holding `picture` of the
// current folder (so a user's own intro wins), the data folder installed beside the executable
// (../share/fernleaf-spriter from its bin folder, found from where the executable is, so the
// install can move) and the artwork the build draws into run/ beside the built executable. An
// empty path, the current folder, when none holds it. A file missing from the folder chosen
// leaves its part of the intro empty: pictures of one intro never mix with another's.
std::filesystem::path find_intro_folder(const char* picture);

// Whether the folders beside the executable are looked in; tests of an intro without its files
// turn it off.
extern bool look_beside_executable;

}  // namespace intro
