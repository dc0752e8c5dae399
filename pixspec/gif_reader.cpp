/*
 * Reads a picture forward one window at a time, from a sequential reader, a positional reader or
 * bytes in memory. Reach moves the window on and keeps the CRC-32 of every byte before it, so
 * PrefixCrc can give the CRC of any prefix ending inside the current window without a second pass.
 */
#include "pixspec/gif_reader.h"

#include <algorithm>
#include <utility>

#include "dosservices/crc32.h"

namespace pixspec {

namespace {
// A small file needs no more buffer than its own size.
std::size_t WindowSize(std::uint64_t length, std::size_t window_bytes) {
  // With window_bytes 65536, a 500-byte file gets a 500-byte window; an empty file still gets 1.
  const std::uint64_t want =
      std::min<std::uint64_t>(length, std::max<std::size_t>(window_bytes, 1));
  return static_cast<std::size_t>(std::max<std::uint64_t>(want, 1));
}
}  // namespace

GifReader::GifReader(std::uint64_t length, Fill fill, std::size_t window_bytes)
    : length_(length), source_(WindowSize(length, window_bytes), std::move(fill)) {}

GifReader::GifReader(std::uint64_t length, ReadAt read_at, std::size_t window_bytes)
    : length_(length), source_(WindowSize(length, window_bytes), length, std::move(read_at)) {}

GifReader::GifReader(std::string_view in_memory, std::size_t window_bytes)
    : length_(in_memory.size()), source_(WindowSize(in_memory.size(), window_bytes), in_memory) {}

bool GifReader::Reach(std::uint64_t position) {
  if (position >= length_) return false;
  // The window only moves forward: a position before it is out of reach.
  if (position < window_start_) return false;
  while (position >= window_start_ + window_.used) {
    // The leaving window's CRC is folded in first, keeping crc_before_window_ the CRC of all bytes
    // before window_start_.
    crc_before_window_ = dos::Crc32Combine(crc_before_window_, window_.crc, window_.used);
    window_start_ += window_.used;
    const std::uint64_t left = length_ - window_start_;
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(left, source_.window_size()));
    window_ = source_.Next(want);
    if (window_.used < want) {
      // The data ended before its stated length (the file shrank, or a read failed).
      length_ = window_start_ + window_.used;
      if (position >= length_) return false;
    }
  }
  return true;
}

int GifReader::ByteAfterWindow(std::uint64_t position) {
  if (!Reach(position)) return -1;
  return static_cast<unsigned char>(
      window_.bytes[static_cast<std::size_t>(position - window_start_)]);
}

std::string GifReader::BytesAt(std::uint64_t position, std::size_t n) {
  std::string bytes;
  bytes.reserve(n);
  while (bytes.size() < n && Reach(position)) {
    const std::size_t offset = static_cast<std::size_t>(position - window_start_);
    const std::size_t take = std::min(n - bytes.size(), window_.used - offset);
    bytes.append(window_.bytes + offset, take);
    position += take;
  }
  return bytes;
}

std::optional<std::uint32_t> GifReader::PrefixCrc(std::uint64_t end) const {
  // Only an end inside the current window or at its edges has a CRC: with the window at bytes
  // 65536-131071, end 70000 gives the first 70000 bytes' CRC, end 200000 none.
  if (end < window_start_ || end > window_start_ + window_.used) return std::nullopt;
  return dos::Crc32Update(crc_before_window_, window_.bytes,
                          static_cast<std::size_t>(end - window_start_));
}

}  // namespace pixspec
