// MappedView: an open file's first bytes mapped read-only into memory, for reading a large file
// once without copying it out of the page cache (a read() copy costs as much as the reading).
//
//   if (dos::MappedView view = file.MapForReading(size); view.mapped()) Walk(view.bytes());
//
// A file cut short by another program while it is mapped has no bytes behind the cut: touching
// them raises SIGBUS. A program that maps files calls EndProgramOnBusError once at its start, so
// that this ends it with a message and an exit code of its own instead of a crash.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

namespace dos {

class MappedView {
 public:
  MappedView() = default;
  MappedView(const MappedView&) = delete;
  MappedView& operator=(const MappedView&) = delete;
  MappedView(MappedView&& other) noexcept
      : address_(std::exchange(other.address_, nullptr)),
        length_(std::exchange(other.length_, 0)) {}
  MappedView& operator=(MappedView&& other) noexcept;
  ~MappedView();

  bool mapped() const { return address_ != nullptr; }
  std::string_view bytes() const { return {static_cast<const char*>(address_), length_}; }

 private:
  friend class DosFile;
  // Maps `length` bytes of fd from its start; nothing mapped when that fails (or for 0 bytes).
  MappedView(int fd, std::size_t length);

  void* address_ = nullptr;
  std::size_t length_ = 0;
};

// EndProgramOnBusError: from now on a SIGBUS (the bytes of a mapped file cut short) writes the
// line to standard error and ends the program with the exit code.
void EndProgramOnBusError(std::string_view line, int exit_code);

}  // namespace dos
