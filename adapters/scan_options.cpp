#include "adapters/scan_options.h"

#include <algorithm>
#include <array>

#include "dosservices/dospath.h"

namespace adapters {

namespace {

constexpr std::array<std::string_view, 6> kDefaultLimits = {
    "--max-filesize=100M", "--max-scansize=400M",    "--max-files=10000",
    "--max-recursion=17",  "--max-dir-recursion=15", "--max-scantime=120000",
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

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& list, std::string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// A path value: the host path of an existing DOS path (case ignored), else as written.
std::string PathValue(std::string_view value) {
  dos::ResolvedPath resolved = dos::ResolvePath(value);
  if (resolved.error == 0 && resolved.exists) return resolved.host.string();
  return std::string(value);
}

}  // namespace

std::string NormalizeScanOption(std::string_view option) {
  if (option.substr(0, 2) == "--") {
    const std::size_t equals = option.find('=');
    const std::string name = Lower(option.substr(0, equals));
    if (equals == std::string_view::npos) return name;
    std::string_view value = option.substr(equals + 1);
    if (OneOf(kPathOptions, name)) return name + "=" + PathValue(value);
    if (OneOf(kPatternOptions, name)) return name + "=" + std::string(value);
    return name + "=" + Lower(value);
  }
  if (option.size() > 2 && option[0] == '-') {
    // "-dPATH": a short option with its value attached.
    const char letter = Lower(option.substr(1, 1))[0];
    if (kShortPathOptions.find(letter) != std::string_view::npos) {
      return std::string("-") + letter + PathValue(option.substr(2));
    }
  }
  return Lower(option);
}

bool StopsTheScan(std::string_view option) {
  return option == "-h" || option == "--help" || option == "--version";
}

std::vector<std::string> ScanLimitOptions(const std::vector<std::string>& sysop) {
  std::vector<std::string> options = {"--alert-exceeds-max=yes"};
  options.insert(options.end(), sysop.begin(), sysop.end());
  options.insert(options.end(), kDefaultLimits.begin(), kDefaultLimits.end());
  return options;
}

bool ClamdscanTakes(std::string_view option) {
  return OneOf(kClamdscanOptions, option);
}

}  // namespace adapters
