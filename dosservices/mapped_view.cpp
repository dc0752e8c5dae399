#include "dosservices/mapped_view.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace dos {

namespace {

// What the SIGBUS handler says and ends with; written once, before the handler is installed.
struct BusErrorEnd {
  std::array<char, 256> line{};
  std::size_t length = 0;
  int exit_code = 1;
};
BusErrorEnd bus_error_end;

void OnBusError(int) {
  ssize_t written = ::write(STDERR_FILENO, bus_error_end.line.data(), bus_error_end.length);
  static_cast<void>(written);
  ::_exit(bus_error_end.exit_code);
}

}  // namespace

MappedView::MappedView(int fd, std::size_t length) {
  if (length == 0) return;
  void* address = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
  if (address == MAP_FAILED) return;
  // Read once from start to end: the kernel may read ahead and drop what is behind.
  ::madvise(address, length, MADV_SEQUENTIAL);
  address_ = address;
  length_ = length;
}

MappedView& MappedView::operator=(MappedView&& other) noexcept {
  if (this != &other) {
    if (address_ != nullptr) ::munmap(address_, length_);
    address_ = std::exchange(other.address_, nullptr);
    length_ = std::exchange(other.length_, 0);
  }
  return *this;
}

MappedView::~MappedView() {
  if (address_ != nullptr) ::munmap(address_, length_);
}

void EndProgramOnBusError(std::string_view line, int exit_code) {
  bus_error_end.length = std::min(line.size(), bus_error_end.line.size());
  std::copy_n(line.data(), bus_error_end.length, bus_error_end.line.data());
  bus_error_end.exit_code = exit_code;
  struct sigaction action {};
  action.sa_handler = OnBusError;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGBUS, &action, nullptr);
}

}  // namespace dos
