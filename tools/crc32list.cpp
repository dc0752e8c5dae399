#include "tools/crc32list.h"

#include <algorithm>
#include <functional>
#include <future>
#include <optional>
#include <thread>

#include "dosservices/crc32.h"
#include "dosservices/dosfile.h"
#include "dosservices/path_text.h"
#include "dosservices/read_block.h"

namespace tools {

namespace {
// Large enough that the read calls cost little next to the copy out of the page cache, small
// enough that the block is still in the CPU cache when the CRC runs over it.
constexpr std::size_t kCrcBlockBytes = 128 * 1024;
// From this size on a second thread reads and sums the second half: the copy out of the page
// cache, most of the time, then runs on two cores.
constexpr std::uint64_t kTwoPartBytes = std::uint64_t{16} << 20;

struct PartCrc {
  std::uint32_t crc = 0;
  std::uint64_t bytes = 0;
  int error = 0;
};

// SumPart: the CRC of the bytes from `from` up to `to` (or to the end of the file, when it ends
// first, or with `to` unset).
PartCrc SumPart(const dos::DosFile& file, std::uint64_t from, std::optional<std::uint64_t> to) {
  dos::ReadBlock block(kCrcBlockBytes);
  PartCrc part;
  while (!to || from + part.bytes < *to) {
    const std::size_t want = to ? static_cast<std::size_t>(std::min<std::uint64_t>(
                                      block.size(), *to - from - part.bytes))
                                : block.size();
    const std::size_t got = file.ReadAt(from + part.bytes, block.data(), want, part.error);
    if (part.error != 0) return part;
    part.crc = dos::Crc32Update(part.crc, block.data(), got);
    part.bytes += got;
    if (got < want) break;
  }
  return part;
}

// SumFile: every byte of the file to its end, in two parts at once when it is large.
PartCrc SumFile(const dos::DosFile& file) {
  const std::uint64_t size = file.Size();
  if (size < kTwoPartBytes || std::thread::hardware_concurrency() < 2) {
    return SumPart(file, 0, std::nullopt);
  }
  const std::uint64_t half = size / 2 / kCrcBlockBytes * kCrcBlockBytes;
  std::future<PartCrc> second =
      std::async(std::launch::async, SumPart, std::cref(file), half, size);
  const PartCrc first = SumPart(file, 0, half);
  const PartCrc rest = second.get();
  if (first.error != 0) return first;
  if (first.bytes < half) return first;  // the file shrank: it ends in the first part
  if (rest.error != 0) return rest;
  PartCrc whole{dos::Crc32Combine(first.crc, rest.crc, rest.bytes), half + rest.bytes, 0};
  if (whole.bytes < size) return whole;
  // Whatever was added while it was read belongs to the file too, as a plain read would see it.
  const PartCrc added = SumPart(file, size, std::nullopt);
  if (added.error != 0) return added;
  return {dos::Crc32Combine(whole.crc, added.crc, added.bytes), whole.bytes + added.bytes, 0};
}

}  // namespace

FileCrcValue CRC32(std::string_view dos_name) {
  auto [open_error, file] =
      dos::DosFile::Open(dos_name, dos::DosFile::Mode::kRead, dos::DosFile::Kind::kRegularOnly);
  if (open_error != 0) return {FileCrcStatus::kUnreadable, 0};
  const PartCrc sum = SumFile(file);
  if (sum.error != 0) return {FileCrcStatus::kUnreadable, 0};
  if (sum.bytes == 0) return {FileCrcStatus::kEmpty, 0};
  return {FileCrcStatus::kOk, sum.crc};
}

std::string CrcHex(std::uint32_t crc) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string reversed;
  do {
    reversed.push_back(kDigits[crc & 0xF]);
    crc >>= 4;
  } while (crc != 0);
  return std::string(reversed.rbegin(), reversed.rend());
}

std::string CrcListName(std::string_view file_word) {
  // "/" counts too: the host accepts it as a separator, and a list line must hold the bare name.
  return std::string(dos::SplitPathText(file_word).name);
}

std::string CrcListLine(std::uint32_t crc, std::string_view file_word) {
  return CrcHex(crc) + "," + CrcListName(file_word);
}

}  // namespace tools
