// GifReader: forward-only byte access to a GIF stream through one 128 KiB window, with the
// CRC-32 of everything read carried along, so that a whole file is read once for the walk and
// the checksum together (no per-byte reads, no second pass).
//
//   GifReader reader(length, [&](char* buf, std::size_t n) { return file.Read(buf, n, err); });
//   int b = reader.ByteAt(13);                  // -1 at or past the end
//   std::string data = reader.BytesAt(20, 255); // fewer bytes near the end
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pixspec/window_source.h"

namespace pixspec {

class GifReader {
 public:
  using Fill = WindowSource::Fill;
  using ReadAt = WindowSource::ReadAt;

  static constexpr std::size_t kDefaultWindow = std::size_t{1} << 17;

  // The stream read in turn through `fill`.
  GifReader(std::uint64_t length, Fill fill, std::size_t window_bytes = kDefaultWindow);
  // The stream read by offset, every other window by a second thread (for a large file).
  GifReader(std::uint64_t length, ReadAt read_at, std::size_t window_bytes = kDefaultWindow);
  // The stream in memory already (a mapped file), walked and summed a window at a time.
  explicit GifReader(std::string_view in_memory, std::size_t window_bytes = kDefaultWindow);

  // Length: the number of bytes the stream holds (shrinks when the data end early).
  std::uint64_t Length() const { return length_; }

  // ByteAt: the byte at a position (0-255), -1 at or past the end. Positions never go back
  // before the start of the current window; earlier ones also give -1.
  int ByteAt(std::uint64_t position) {
    // Inline for the walk's one look per sub-block; a position before the window wraps round
    // to a large offset and takes the slow path like one past it.
    const std::uint64_t offset = position - window_start_;
    if (offset < window_.used) return static_cast<unsigned char>(window_.bytes[offset]);
    return ByteAfterWindow(position);
  }

  // BytesAt: up to n bytes from a position; fewer when the data end first.
  std::string BytesAt(std::uint64_t position, std::size_t n);

  // PrefixCrc: the CRC-32 of bytes [0, end) when they have all passed through the reader and
  // end lies in the current window; nothing otherwise.
  std::optional<std::uint32_t> PrefixCrc(std::uint64_t end) const;

 private:
  // Moves the window forward until it holds the position; false at the end of the data.
  bool Reach(std::uint64_t position);
  int ByteAfterWindow(std::uint64_t position);

  std::uint64_t length_ = 0;
  WindowSource source_;
  WindowSource::Window window_;
  std::uint64_t window_start_ = 0;
  std::uint32_t crc_before_window_ = 0;
};

}  // namespace pixspec
