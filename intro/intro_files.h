// intro/intro_files.h -- where the intro's picture and images are read from.
#pragma once

#include <string>

namespace intro {

// The path to read the intro file `name` from: the current folder's own file first (so a user's
// own intro wins), then the data folder installed beside the executable (../share/fernleaf-spriter
// from its bin folder, found from where the executable is, so the install can move), then the
// artwork the build draws into run/ beside the built executable. `name` itself when none holds it.
std::string find_intro_file(const char* name);

// Whether the folders beside the executable are looked in; tests of an intro without its files
// turn it off.
extern bool look_beside_executable;

}  // namespace intro
