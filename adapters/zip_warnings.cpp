#include "adapters/zip_warnings.h"

#include <array>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "adapters/command_line.h"
#include "archives/zip_headers.h"
#include "dosservices/crc32.h"

namespace adapters {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 2> kHarmless = {
    "extra bytes at beginning or within zipfile",
    "appears to use backslashes as path separators",
};

// What unzip says when a member failed or was left out.
constexpr std::array<std::string_view, 9> kTrouble = {
    "skipping:",      "bad CRC",    "error",   "incorrect password", "unsupported", "unable to",
    "need PK compat", "not enough", "invalid",
};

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

}  // namespace

bool HarmlessZipWarning(std::string_view transcript) {
  bool harmless = false;
  for (std::string_view warning : kHarmless) harmless = harmless || Holds(transcript, warning);
  for (std::string_view trouble : kTrouble) {
    if (Holds(transcript, trouble)) return false;
  }
  return harmless;
}

bool AllMembersIntact(std::string_view archive_bytes, const fs::path& out) {
  const archives::MemberListing listing = archives::ListZipMembers(archive_bytes);
  if (!listing.ok()) return false;
  for (std::size_t i = 0; i < listing.members.size(); ++i) {
    const std::string& name = listing.members[i].name;
    if (name.empty() || name.back() == '/' || name.back() == '\\') continue;  // a directory
    // The extractor drops the path at "/" and, for archives made on DOS, at "\" as well.
    const std::size_t slash = name.find_last_of('/');
    const std::string plain = slash == std::string::npos ? name : name.substr(slash + 1);
    bool found = false;
    for (const std::string& candidate : {HostName(name), plain}) {
      std::error_code ec;
      const fs::path file = out / candidate;
      if (candidate.empty() || !fs::is_regular_file(fs::symlink_status(file, ec))) continue;
      std::optional<std::uint32_t> crc = FileCrc(file);
      if (crc && *crc == listing.members[i].crc32) found = true;
    }
    if (!found) {
      // Two members of one name without their paths: the later one overwrote the earlier, which
      // counts as extracted when another member of that name holds the file.
      bool shadowed = false;
      for (std::size_t j = i + 1; j < listing.members.size(); ++j) {
        shadowed = shadowed || HostName(listing.members[j].name) == HostName(name);
      }
      if (!shadowed) return false;
    }
  }
  return true;
}

}  // namespace adapters
