// WindowSource: a stream's bytes as a row of windows of one size, in order, each with its
// CRC-32, for the GIF walk. Read in turn by the caller; or, for a large file, every other window
// read and summed by a second thread while the caller reads and walks the ones between, so that
// the copy out of the page cache and the CRC run on two cores. Or windows of a file mapped into
// memory, which are not copied at all.
//
//   WindowSource turns(window, [&](char* buf, std::size_t n) { return file.Read(buf, n, err); });
//   WindowSource pair(window, length, [&](std::uint64_t at, char* buf, std::size_t n) { ... });
//   WindowSource mapped(window, view.bytes());
//   WindowSource::Window w = pair.Next(want);   // w.used < want: the data end there
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "dosservices/read_block.h"

namespace pixspec {

class WindowSource {
 public:
  // Fill: up to n bytes of the stream's next part; fewer (or 0) only at the end of the data.
  using Fill = std::function<std::size_t(char* buffer, std::size_t n)>;
  // ReadAt: up to n bytes from an offset; fewer only at the end of the data. Called from two
  // threads at once.
  using ReadAt = std::function<std::size_t(std::uint64_t offset, char* buffer, std::size_t n)>;

  struct Window {
    const char* bytes = nullptr;  // valid until the next call of Next
    std::size_t used = 0;
    std::uint32_t crc = 0;  // of the used bytes
  };

  WindowSource(std::size_t window_size, Fill fill);
  WindowSource(std::size_t window_size, std::uint64_t length, ReadAt read_at);
  // The bytes are in memory already (a mapped file): each window points into them.
  WindowSource(std::size_t window_size, std::string_view in_memory);
  WindowSource(const WindowSource&) = delete;
  WindowSource& operator=(const WindowSource&) = delete;
  ~WindowSource();

  std::size_t window_size() const { return window_size_; }

  // Next: the next window, `want` bytes of it (at most the window size; the same as the stream
  // has left from there, in the two-thread form); fewer only at the end of the data.
  Window Next(std::size_t want);

 private:
  struct Slot {
    explicit Slot(std::size_t size) : block(size) {}
    dos::ReadBlock block;
    std::size_t used = 0;
    std::uint32_t crc = 0;
    bool filled = false;
  };

  void ReadOddWindows(const std::stop_token& stop);
  Slot& SlotOf(std::uint64_t index) { return index / 2 % 2 == 0 ? first_ : second_; }

  Fill fill_;
  ReadAt read_at_;
  std::optional<std::string_view> in_memory_;
  std::uint64_t in_memory_at_ = 0;  // where the next window of in_memory_ starts
  std::size_t window_size_ = 0;
  std::uint64_t length_ = 0;
  dos::ReadBlock own_;
  std::uint64_t next_index_ = 0;
  // The second thread's two windows, and the one the caller holds now.
  std::mutex mutex_;
  std::condition_variable_any changed_;
  Slot first_{0};
  Slot second_{0};
  Slot* held_ = nullptr;
  // Last: stopped and joined before everything it uses goes.
  std::optional<std::jthread> reader_;
};

}  // namespace pixspec
