// SharedLibrary: a shared library loaded while the program runs, for a client library that only
// some runs need: loading it at start-up would cost every run its relocation (and that of
// everything it links).
//
//   std::string error;
//   std::optional<dos::SharedLibrary> lib = dos::SharedLibrary::Open("libpq.so.5", error);
//   auto* finish = lib->Symbol<void(void*)>("PQfinish");   // null when missing
#pragma once

#include <optional>
#include <string>

namespace dos {

class SharedLibrary {
 public:
  // Open: the library found as the dynamic loader finds it, every symbol bound now; nothing,
  // with the loader's message in `error`, when it cannot be loaded.
  static std::optional<SharedLibrary> Open(const std::string& name, std::string& error);

  SharedLibrary(SharedLibrary&& other) noexcept;
  SharedLibrary& operator=(SharedLibrary&& other) noexcept;
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;
  ~SharedLibrary();

  // Symbol: a function of the library, or null when it has none of that name.
  template <typename Function>
  Function* Symbol(const char* name) const {
    return reinterpret_cast<Function*>(Address(name));
  }

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  void* Address(const char* name) const;

  void* handle_ = nullptr;
};

}  // namespace dos
