/*
 * Finds and checks signature databases for the scanner adapter. It locates the program's own test
 * signature file, picks database paths out of scanner options, and checks that a named file or
 * directory holds signature files whose signed kinds carry the "ClamAV-VDB:" header. It also
 * separates a location holding real signatures from one holding only the test file, and reads the
 * environment switch that allows the test file alone.
 */
#include "adapters/scan_database.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>
#include <system_error>

#include "dosservices/process.h"

namespace adapters {

namespace fs = std::filesystem;

namespace {
constexpr const char* kSignatureFile = "sift-test.ndb";
}  // namespace

// The copy beside the running program is preferred; the build-time signatures directory is tried
// only when that copy is missing.
std::optional<fs::path> OwnSignatureFile() {
  std::error_code ec;
  fs::path beside = dos::HostProgramPath().parent_path() / kSignatureFile;
  if (fs::is_regular_file(beside, ec)) return beside;
#ifdef SIFT_SIGNATURES_DIR
  fs::path source = fs::path(SIFT_SIGNATURES_DIR) / kSignatureFile;
  if (fs::is_regular_file(source, ec)) return source;
#endif
  return std::nullopt;
}

bool NamesDatabase(const std::vector<std::string>& options) {
  for (const std::string& option : options) {
    // Recognised forms are "-d", "--database", "--database=PATH" and "-dPATH"; "-d" followed by a
    // dash, as in "-d-x", does not count.
    if (option == "-d" || option == "--database" || option.rfind("--database=", 0) == 0 ||
        (option.size() > 2 && option.rfind("-d", 0) == 0 && option[2] != '-')) {
      return true;
    }
  }
  return false;
}

// Only the attached forms yield a path, because the following argument is never read: {"-d", "x",
// "--database=/db"} gives just "/db".
std::vector<fs::path> NamedDatabases(const std::vector<std::string>& options) {
  std::vector<fs::path> paths;
  for (const std::string& option : options) {
    if (option.rfind("--database=", 0) == 0) {
      // 11 is the length of "--database=".
      paths.emplace_back(option.substr(11));
    } else if (option.size() > 2 && option.rfind("-d", 0) == 0 && option[2] != '-') {
      paths.emplace_back(option.substr(2));
    }
  }
  return paths;
}

namespace {

constexpr std::array<std::string_view, 24> kSignatureExtensions = {
    ".cvd", ".cld", ".cud", ".ndb", ".ndu", ".hdb",  ".hsb", ".hdu",
    ".hsu", ".mdb", ".msb", ".mdu", ".msu", ".ldb",  ".ldu", ".idb",
    ".cdb", ".pdb", ".gdb", ".wdb", ".yar", ".yara", ".cbc", ".crb"};

// The comparison is exact, so ".CVD" is not a signature extension.
bool SignatureExtension(const fs::path& file) {
  const std::string ext = file.extension().string();
  return std::find(kSignatureExtensions.begin(), kSignatureExtensions.end(), ext) !=
         kSignatureExtensions.end();
}

// A signed database file (.cvd, .cld, .cud) begins with a 512-byte header "ClamAV-VDB:...".
std::optional<std::string> SignedFileProblem(const fs::path& file) {
  const std::string ext = file.extension().string();
  if (ext != ".cvd" && ext != ".cld" && ext != ".cud") return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  char head[11] = {};
  // Reads as many bytes as "ClamAV-VDB:" has; a shorter file fails the stream check.
  in.read(head, sizeof head);
  if (!in || std::string_view(head, sizeof head) != "ClamAV-VDB:") {
    return file.string() + " is damaged (no ClamAV-VDB header)";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> DatabaseProblem(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // A status error leaves no existing status, so an unreadable path is also reported as missing.
  if (!fs::exists(status)) return path.string() + " does not exist";
  // A regular file of any extension passes unless it is a signed kind without the header.
  if (fs::is_regular_file(status)) return SignedFileProblem(path);
  if (!fs::is_directory(status)) return path.string() + " is no database file or directory";
  bool any = false;
  for (auto it = fs::directory_iterator(path, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::error_code kind_ec;
    if (!SignatureExtension(it->path()) || !it->is_regular_file(kind_ec)) continue;
    any = true;
    // The first signed file with a bad header ends the check.
    if (auto problem = SignedFileProblem(it->path())) return problem;
  }
  // An iteration error is reported even when some signature files were already seen.
  if (ec) return path.string() + " cannot be read: " + ec.message();
  if (!any) return path.string() + " holds no signature file";
  return std::nullopt;
}

bool TestSignatureOnlyAllowed() {
  std::optional<std::string> value = dos::GetEnv(kTestSignatureOnlyVariable);
  // OR-ing with 0x20 lowercases ASCII letters, so "YES" and "Yes" count; the value must be exactly
  // three characters, so "y" does not.
  return value && value->size() == 3 && (((*value)[0] | 0x20) == 'y') &&
         (((*value)[1] | 0x20) == 'e') && (((*value)[2] | 0x20) == 's');
}

bool HoldsRealDatabase(const fs::path& path) {
  auto signatures = [](const fs::path& file) {
    // The test signature file is excluded, so a directory holding only it is not a real database.
    return file.filename() != kSignatureFile && SignatureExtension(file);
  };
  std::error_code ec;
  // A path that is neither a regular file nor a readable directory gives false.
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
    // Only the signed kinds count: a directory holding only .ndb files is not taken as a system
    // database.
    if ((ext == ".cvd" || ext == ".cld" || ext == ".cud") && it->is_regular_file(ec)) return dir;
  }
  return std::nullopt;
}

}  // namespace adapters
