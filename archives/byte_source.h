// Random access to a file's bytes for the header readers.
//
// The readers ask for small ranges at offsets taken from the file itself, so every request is
// checked against the size before anything is read: a range that runs past the end is refused,
// never clipped. HostFile reads a host file; MemorySource reads bytes already in memory (tests and
// fuzzing).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace archives {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // ReadAt: exactly `length` bytes from `offset` into `out`; false when the range passes the end
  // or the read fails (out is then unspecified).
  virtual bool ReadAt(std::uint64_t offset, std::size_t length, std::string& out) = 0;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(std::uint64_t offset, std::size_t length, std::string& out) override;

 private:
  std::string_view bytes_;
};

// HostFile: a host file open for reading (close-on-exec, so no child inherits it). Small reads
// near each other are served from one block, so walking a chain of headers costs few reads.
class HostFile final : public ByteSource {
 public:
  static std::optional<HostFile> Open(const std::filesystem::path& path);

  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, std::size_t length, std::string& out) override;

  // Crc32: the CRC-32 of the whole file, read in large blocks; nothing when a read fails.
  std::optional<std::uint32_t> Crc32();

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  HostFile(std::unique_ptr<std::FILE, Closer> file, std::uint64_t size)
      : file_(std::move(file)), size_(size) {}
  bool ReadRaw(std::uint64_t offset, std::size_t length, char* into);

  std::unique_ptr<std::FILE, Closer> file_;
  std::uint64_t size_ = 0;
  std::string block_;
  std::uint64_t block_offset_ = 0;
};

}  // namespace archives
