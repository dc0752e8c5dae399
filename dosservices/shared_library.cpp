/*
 * Owns a dlopen handle as a move-only value. Open loads the library or returns dlerror's text,
 * Address looks names up with dlsym, and the destructor or a move assignment passes the held
 * handle to dlclose.
 */
#include "dosservices/shared_library.h"

#include <dlfcn.h>

#include <utility>

namespace dos {

std::optional<SharedLibrary> SharedLibrary::Open(const std::string& name, std::string& error) {
  // Never unloaded: a client library may leave handlers or threads behind that outlive a close.
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    const char* why = dlerror();
    error = why != nullptr ? why : "cannot be loaded";
    return std::nullopt;
  }
  return SharedLibrary(handle);
}

// The moved-from object keeps a null handle, so its destructor skips dlclose and its Address
// returns null.
SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

SharedLibrary::~SharedLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

void* SharedLibrary::Address(const char* name) const {
  return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

}  // namespace dos
