#include "adapters/zip_warnings.h"

#include <array>
#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "archives/zip_headers.h"
#include "dosservices/crc32.h"

namespace adapters {

namespace fs = std::filesystem;

namespace {

// What unzip says of the warnings in zip_warnings.h. The ZIP64 one is printed as an error, so
// its "error:" belongs to the phrase.
constexpr std::array<std::string_view, 5> kHarmless = {
    "extra bytes at beginning or within zipfile",
    "error: End-of-centdir-64 signature not where expected",
    "appears to use backslashes as path separators",
    "mismatching \"local\" filename",
    "mismatch between local and central GPF bit 11",
};

// What unzip says when a member failed or was left out.
constexpr std::array<std::string_view, 9> kTrouble = {
    "skipping:",      "bad CRC",    "error",   "incorrect password", "unsupported", "unable to",
    "need PK compat", "not enough", "invalid",
};

// unzip's own line for a program in front: "warning [ARCHIVE.ZIP]:  5002 extra bytes at
// beginning or within zipfile".
constexpr std::string_view kWarningStart = "warning [";
constexpr std::string_view kBytesInFront = " extra bytes at beginning or within zipfile";

bool Holds(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::optional<std::uint32_t> FileCrc(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<char> buffer(1 << 16);
  std::uint32_t crc = 0;
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    crc = dos::Crc32Update(crc, buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) return std::nullopt;
  return crc;
}

// How many bytes unzip found in front of the archive, from the first line of its own that says
// so (member names come later, and a name cannot start a line: unzip shows a line end in a name
// as "^J").
std::optional<std::size_t> BytesInFront(std::string_view transcript) {
  for (std::size_t at = 0; at < transcript.size();) {
    std::size_t end = transcript.find('\n', at);
    if (end == std::string_view::npos) end = transcript.size();
    const std::string_view line = transcript.substr(at, end - at);
    at = end + 1;
    const std::size_t phrase = line.find(kBytesInFront);
    if (line.substr(0, kWarningStart.size()) != kWarningStart || phrase == std::string_view::npos) {
      continue;
    }
    std::size_t digits = phrase;
    while (digits > 0 && line[digits - 1] >= '0' && line[digits - 1] <= '9') --digits;
    std::size_t bytes = 0;
    auto [stop, ec] = std::from_chars(line.data() + digits, line.data() + phrase, bytes);
    if (ec != std::errc() || stop != line.data() + phrase) return std::nullopt;
    return bytes;
  }
  return std::nullopt;
}

}  // namespace

bool HarmlessZipWarning(std::string_view transcript) {
  // The harmless phrases are taken out before looking for trouble: a name that holds one still
  // leaves the rest of its line to be read.
  std::string rest(transcript);
  bool harmless = false;
  for (std::string_view warning : kHarmless) {
    for (std::size_t at; (at = rest.find(warning)) != std::string::npos;) {
      rest.erase(at, warning.size());
      harmless = true;
    }
  }
  for (std::string_view trouble : kTrouble) {
    if (Holds(rest, trouble)) return false;
  }
  return harmless;
}

bool AllMembersIntact(std::string_view archive_bytes, std::string_view transcript,
                      const fs::path& out) {
  archives::MemberListing listing = archives::ListZipMembers(archive_bytes);
  if (!listing.ok()) {
    // A ZIP64 directory is found by the offset its locator records, which a program in front
    // throws off; behind the bytes that unzip found in front the offsets hold.
    if (std::optional<std::size_t> front = BytesInFront(transcript);
        front && *front < archive_bytes.size()) {
      listing = archives::ListZipMembers(archive_bytes.substr(*front));
    }
  }
  if (!listing.ok()) return false;
  // Each extracted file answers for one member, whatever name it was written under.
  std::map<std::uint32_t, int> extracted;
  std::error_code ec;
  for (auto it = fs::directory_iterator(out, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::error_code type_ec;
    if (!fs::is_regular_file(fs::symlink_status(it->path(), type_ec))) continue;
    std::optional<std::uint32_t> crc = FileCrc(it->path());
    if (!crc) return false;
    ++extracted[*crc];
  }
  if (ec) return false;
  for (const archives::ListedMember& member : listing.members) {
    const std::string& name = member.name;
    if (name.empty() || name.back() == '/' || name.back() == '\\') continue;  // a directory
    auto found = extracted.find(member.crc32);
    if (found == extracted.end() || found->second == 0) return false;
    --found->second;
  }
  return true;
}

}  // namespace adapters
