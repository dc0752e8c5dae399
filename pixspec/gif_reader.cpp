#include "pixspec/gif_reader.h"

#include <algorithm>
#include <utility>

#include "dosservices/crc32.h"

namespace pixspec {

namespace {
// A small file needs no more buffer than its own size.
std::size_t WindowSize(std::uint64_t length, std::size_t window_bytes) {
  const std::uint64_t want =
      std::min<std::uint64_t>(length, std::max<std::size_t>(window_bytes, 1));
  return static_cast<std::size_t>(std::max<std::uint64_t>(want, 1));
}
}  // namespace

GifReader::GifReader(std::uint64_t length, Fill fill, std::size_t window_bytes)
    : fill_(std::move(fill)),
      length_(length),
      window_(WindowSize(length, window_bytes)),
      window_size_(window_.size()) {}

bool GifReader::Reach(std::uint64_t position) {
  if (position >= length_) return false;
  if (position < window_start_) return false;
  while (position >= window_start_ + window_used_) {
    crc_before_window_ = dos::Crc32Update(crc_before_window_, window_.data(), window_used_);
    window_start_ += window_used_;
    const std::uint64_t left = length_ - window_start_;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, window_size_));
    window_used_ = fill_(window_.data(), want);
    if (window_used_ < want) {
      // The data ended before its stated length (the file shrank, or a read failed).
      length_ = window_start_ + window_used_;
      if (position >= length_) return false;
    }
  }
  return true;
}

int GifReader::ByteAfterWindow(std::uint64_t position) {
  if (!Reach(position)) return -1;
  return static_cast<unsigned char>(window_.data()[static_cast<std::size_t>(position - window_start_)]);
}

std::string GifReader::BytesAt(std::uint64_t position, std::size_t n) {
  std::string bytes;
  bytes.reserve(n);
  while (bytes.size() < n && Reach(position)) {
    const std::size_t offset = static_cast<std::size_t>(position - window_start_);
    const std::size_t take = std::min(n - bytes.size(), window_used_ - offset);
    bytes.append(window_.data() + offset, take);
    position += take;
  }
  return bytes;
}

std::optional<std::uint32_t> GifReader::PrefixCrc(std::uint64_t end) const {
  if (end < window_start_ || end > window_start_ + window_used_) return std::nullopt;
  return dos::Crc32Update(crc_before_window_, window_.data(),
                          static_cast<std::size_t>(end - window_start_));
}

}  // namespace pixspec
