/*
 * Tries library names in turn through dlopen and keeps the first handle that loads.
 */
#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

bool SharedLibrary::open(std::initializer_list<const char*> names, std::string* error) {
  std::string messages;
  for (const char* name : names) {
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_NODELETE keeps
    // the code mapped even after Closer runs.
    if (void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
      handle_.reset(handle);
      return true;
    }
    const char* message = ::dlerror();
    if (!messages.empty()) messages += "; ";
    messages += message ? message : name;
  }
  if (error) *error = messages;
  return false;
}

void* SharedLibrary::address(const char* name) const { return handle_ ? ::dlsym(handle_.get(), name) : nullptr; }

void SharedLibrary::Closer::operator()(void* handle) const {
  if (handle) ::dlclose(handle);
}

}  // namespace engine
