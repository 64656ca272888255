// A shared library opened at run time, for the devices and links only some
// runs use (the radio, the sound card, the score's posts, the shared log):
// linked, each would add its libraries to every start. Opened once, never
// closed: these libraries keep tables and threads until the process ends.
#pragma once

#include <dlfcn.h>

#include <string>

// The library, or nullptr with problem set to what (e.g. "hamlib") and why.
inline void* OpenDynamicLibrary(const char* soname, const char* what, std::string& problem) {
  void* lib = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    const char* why = ::dlerror();
    problem = std::string(what) + " cannot be loaded: " + (why ? why : soname);
  }
  return lib;
}

// f set to the library's function name; the first one missing is named in
// problem.
template <class F>
bool ResolveFunction(void* lib, const char* soname, const char* name, F& f, std::string& problem) {
  f = reinterpret_cast<F>(::dlsym(lib, name));
  if (f == nullptr && problem.empty()) problem = std::string(soname) + " lacks " + name;
  return f != nullptr;
}
