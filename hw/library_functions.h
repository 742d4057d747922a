// hw/library_functions.h -- finding the functions of a library loaded at run time (dlopen), for
// the libraries the programs load only when a picture first needs them.
#pragma once

#include <dlfcn.h>

namespace hw {

// Sets `function` to the library's function `name`; false when the library has none.
template <typename Function>
bool find_function(void* library, Function*& function, const char* name) {
    function = reinterpret_cast<Function*>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace hw
