/*
 * Puts scanparms= options into the form clamscan is given and builds its limit options around
 * them. NormalizeScanOption lower-cases option names and most values, resolves path values through
 * the DOS path lookup and keeps pattern values as written. dos-scan then tests each result with
 * StopsTheScan and ClamdscanTakes, and hands the whole list to ScanLimitOptions, which folds the
 * two size limits into one computed pair and puts the fixed defaults last.
 */
#include "adapters/scan_options.h"

#include <algorithm>
#include <array>

#include "dosservices/dospath.h"
#include "dosservices/strlib.h"

namespace adapters {

namespace {

// 400 MiB, 419430400 bytes: the scan size used when scanparms= sets neither size limit.
constexpr std::uint64_t kDefaultScanBytes = 400ull << 20;
constexpr std::array<std::string_view, 4> kDefaultLimits = {
    "--max-files=10000",
    "--max-recursion=17",
    "--max-dir-recursion=15",
    "--max-scantime=120000",
};

// Options whose value is a path, long and short form.
constexpr std::array<std::string_view, 7> kPathOptions = {
    "--database", "--log", "--tempdir", "--file-list", "--move", "--copy", "--config-file"};
constexpr std::string_view kShortPathOptions = "dlf";

// Options whose value is a regular expression or a name list, kept as written.
constexpr std::array<std::string_view, 6> kPatternOptions = {
    "--exclude", "--exclude-dir", "--include", "--include-dir", "--exclude-pua", "--include-pua"};

// What the daemon client takes besides what the adapter itself adds.
constexpr std::array<std::string_view, 10> kClamdscanOptions = {
    "-i",      "--infected", "--no-summary", "-v", "--verbose",
    "--quiet", "-z",         "--allmatch",   "-m", "--multiscan"};

template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& list, std::string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// A path value: the host path of an existing DOS path (case ignored), else as written.
std::string PathValue(std::string_view value) {
  dos::ResolvedPath resolved = dos::ResolvePath(value);
  // A path that does not resolve, or does not exist yet, is handed on unchanged, case included.
  if (resolved.error == 0 && resolved.exists) return resolved.host.string();
  return std::string(value);
}

}  // namespace

std::string NormalizeScanOption(std::string_view option) {
  // Long form: only the name before the first '=' is lower-cased here. The value is treated by
  // kind, so --DATABASE=C:\SIGS has its path resolved, --EXCLUDE=Foo stays Foo, and
  // --MAX-FILESIZE=50M becomes --max-filesize=50m.
  if (option.substr(0, 2) == "--") {
    const std::size_t equals = option.find('=');
    const std::string name = dos::LowerCase(option.substr(0, equals));
    if (equals == std::string_view::npos) return name;
    std::string_view value = option.substr(equals + 1);
    if (OneOf(kPathOptions, name)) return name + "=" + PathValue(value);
    if (OneOf(kPatternOptions, name)) return name + "=" + std::string(value);
    return name + "=" + dos::LowerCase(value);
  }
  if (option.size() > 2 && option[0] == '-') {
    // "-dPATH": a short option with its value attached.
    const char letter = dos::LowerCase(option.substr(1, 1))[0];
    if (kShortPathOptions.find(letter) != std::string_view::npos) {
      return std::string("-") + letter + PathValue(option.substr(2));
    }
  }
  return dos::LowerCase(option);
}

bool StopsTheScan(std::string_view option) {
  return option == "-h" || option == "--help" || option == "--version";
}

std::optional<std::uint64_t> ParseScanSize(std::string_view text) {
  std::uint64_t unit = 1;
  if (!text.empty()) {
    const char last = text.back();
    if (last == 'k' || last == 'K') unit = 1ull << 10;
    if (last == 'm' || last == 'M') unit = 1ull << 20;
    if (unit != 1) text.remove_suffix(1);
  }
  // At most 12 digits, because 999999999999 times 2^20 stays below 2^64, so the product below
  // cannot overflow; an empty number, such as a lone k, is refused.
  if (text.empty() || text.size() > 12) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value * unit;
}

std::vector<std::string> ScanLimitOptions(const std::vector<std::string>& sysop) {
  // The alert comes first, and --disable-cache with it; every sysop option other than the two size
  // limits follows in its own order.
  std::vector<std::string> options = {"--alert-exceeds-max=yes", "--disable-cache"};
  std::optional<std::uint64_t> sysop_bytes;
  for (const std::string& option : sysop) {
    const std::size_t equals = option.find('=');
    const std::string_view name = std::string_view(option).substr(0, equals);
    if (name == "--max-filesize" || name == "--max-scansize") {
      std::optional<std::uint64_t> bytes = ParseScanSize(std::string_view(option).substr(
          equals == std::string::npos ? option.size() : equals + 1));
      // A value the scanner would not take goes to it as it stands, to be refused there.
      if (!bytes) {
        options.push_back(option);
        continue;
      }
      // Both size options fold into one value, the smallest given: --max-filesize=50m with
      // --max-scansize=100m gives 52428800, written below as --max-scansize=52428800 and
      // --max-filesize=52428801.
      sysop_bytes = sysop_bytes ? std::min(*sysop_bytes, *bytes) : *bytes;
      continue;
    }
    options.push_back(option);
  }
  const std::uint64_t scan_bytes = sysop_bytes.value_or(kDefaultScanBytes);
  options.push_back("--max-scansize=" + std::to_string(scan_bytes));
  options.push_back("--max-filesize=" + std::to_string(scan_bytes + 1));
  options.insert(options.end(), kDefaultLimits.begin(), kDefaultLimits.end());
  return options;
}

bool ClamdscanTakes(std::string_view option) {
  // This is an exact match, so an option that carries a value, such as --max-filesize=50m, is
  // never one the daemon client is taken to accept.
  return OneOf(kClamdscanOptions, option);
}

}  // namespace adapters
