#include "adapters/scan_database.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

#include "dosservices/process.h"

namespace adapters {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSignatureFile = "sift-test.ndb";

// The installed data directory as seen from the installed programs' directory.
#ifdef SIFT_DATA_FROM_BINDIR
constexpr const char* kDataFromBinDir = SIFT_DATA_FROM_BINDIR;
#else
constexpr const char* kDataFromBinDir = "../share/sift";
#endif

}  // namespace

std::vector<fs::path> SignatureFileCandidates(const fs::path& program_dir) {
  return {program_dir / kSignatureFile,
          (program_dir / kDataFromBinDir / kSignatureFile).lexically_normal()};
}

std::optional<fs::path> OwnSignatureFile(const fs::path& program_dir) {
  std::error_code ec;
  for (const fs::path& candidate : SignatureFileCandidates(program_dir)) {
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<fs::path> OwnSignatureFile() {
  return OwnSignatureFile(dos::HostProgramPath().parent_path());
}

bool NamesDatabase(const std::vector<std::string>& options) {
  for (const std::string& option : options) {
    if (option == "-d" || option == "--database" || option.rfind("--database=", 0) == 0 ||
        (option.size() > 2 && option.rfind("-d", 0) == 0 && option[2] != '-')) {
      return true;
    }
  }
  return false;
}

std::vector<fs::path> NamedDatabases(const std::vector<std::string>& options) {
  std::vector<fs::path> paths;
  for (const std::string& option : options) {
    if (option.rfind("--database=", 0) == 0) {
      paths.emplace_back(option.substr(11));
    } else if (option.size() > 2 && option.rfind("-d", 0) == 0 && option[2] != '-') {
      paths.emplace_back(option.substr(2));
    }
  }
  return paths;
}

bool HoldsRealDatabase(const fs::path& path) {
  static constexpr std::array<std::string_view, 24> kSignatureExtensions = {
      ".cvd", ".cld", ".cud", ".ndb", ".ndu", ".hdb",  ".hsb", ".hdu",
      ".hsu", ".mdb", ".msb", ".mdu", ".msu", ".ldb",  ".ldu", ".idb",
      ".cdb", ".pdb", ".gdb", ".wdb", ".yar", ".yara", ".cbc", ".crb"};
  auto signatures = [](const fs::path& file) {
    const std::string ext = file.extension().string();
    return file.filename() != kSignatureFile &&
           std::find(kSignatureExtensions.begin(), kSignatureExtensions.end(), ext) !=
               kSignatureExtensions.end();
  };
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) return signatures(path);
  for (auto it = fs::directory_iterator(path, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    if (signatures(it->path()) && it->is_regular_file(ec)) return true;
  }
  return false;
}

std::optional<fs::path> SystemDatabaseDir(const fs::path& dir) {
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string ext = it->path().extension().string();
    if ((ext == ".cvd" || ext == ".cld" || ext == ".cud") && it->is_regular_file(ec)) return dir;
  }
  return std::nullopt;
}

}  // namespace adapters
