#include "archives/byte_source.h"

#include <algorithm>
#include <vector>

#include "dosservices/crc32.h"
#include "dosservices/read_block.h"

namespace archives {

namespace {

constexpr std::size_t kBlockBytes = 16 * 1024;
constexpr std::size_t kCrcBlockBytes = 1024 * 1024;

bool InRange(std::uint64_t offset, std::size_t length, std::uint64_t size) {
  return offset <= size && length <= size - offset;
}

}  // namespace

bool MemorySource::ReadAt(std::uint64_t offset, std::size_t length, std::string& out) {
  if (!InRange(offset, length, bytes_.size())) return false;
  out.assign(bytes_.substr(static_cast<std::size_t>(offset), length));
  return true;
}

std::optional<HostFile> HostFile::Open(const std::filesystem::path& path) {
  // "e": opened close-on-exec (glibc), so a child started later never holds the file.
  std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rbe"));
  if (!file) return std::nullopt;
  std::setvbuf(file.get(), nullptr, _IONBF, 0);  // blocks are kept here; no second buffer
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return std::nullopt;
  const long end = std::ftell(file.get());
  if (end < 0) return std::nullopt;
  return HostFile(std::move(file), static_cast<std::uint64_t>(end));
}

bool HostFile::ReadRaw(std::uint64_t offset, std::size_t length, char* into) {
  if (std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) != 0) return false;
  // fread loops over short reads itself; fewer bytes means end of file or an error.
  return std::fread(into, 1, length, file_.get()) == length;
}

bool HostFile::ReadAt(std::uint64_t offset, std::size_t length, std::string& out) {
  if (!InRange(offset, length, size_)) return false;
  if (offset >= block_offset_ && offset - block_offset_ + length <= block_.size()) {
    out.assign(block_, static_cast<std::size_t>(offset - block_offset_), length);
    return true;
  }
  if (length >= kBlockBytes) {
    out.resize(length);
    return ReadRaw(offset, length, out.data());
  }
  const std::size_t take =
      static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, size_ - offset));
  block_.resize(take);
  if (!ReadRaw(offset, take, block_.data())) {
    block_.clear();
    return false;
  }
  block_offset_ = offset;
  out.assign(block_, 0, length);
  return true;
}

std::optional<std::uint32_t> HostFile::Crc32() {
  dos::ReadBlock buffer(kCrcBlockBytes);
  if (std::fseek(file_.get(), 0, SEEK_SET) != 0) return std::nullopt;
  std::uint32_t crc = 0;
  std::uint64_t total = 0;
  while (true) {
    const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file_.get());
    crc = dos::Crc32Update(crc, buffer.data(), n);
    total += n;
    if (n < buffer.size()) break;
  }
  if (std::ferror(file_.get())) return std::nullopt;
  // A file that grew or shrank while it was read has no single CRC worth keeping.
  if (total != size_) return std::nullopt;
  return crc;
}

}  // namespace archives
