// The scanner options of scanparms=, as the virus-scan adapter hands them on.
//
// The upload tester upper-cases every configuration value, so option words are matched without
// regard to case and handed on in lower case: "--MAX-FILESIZE=50M" becomes "--max-filesize=50m"
// and "-I" becomes "-i" (the scanner's "-V" would print its version and scan nothing). A path
// value (--database, --log, ...) is looked up as a DOS path, case ignored; a pattern value
// (--exclude, ...) is kept as it is; any other value goes to lower case ("YES", "50M").
//
// The scanner always gets explicit limits, so that what it cannot scan in full (a file too
// large, an archive too deep or with too many files, a scan too long) is reported as found
// (Heuristics.Limits.Exceeded...) instead of passing as clean:
//
//   --alert-exceeds-max=yes   first, so scanparms= cannot turn it off
//   scanparms= options        next: the scanner takes the first of a repeated option, so a
//                             sysop's limit wins over the defaults below
//   --max-filesize=100M --max-scansize=400M --max-files=10000 --max-recursion=17
//   --max-dir-recursion=15 --max-scantime=120000
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace adapters {

// NormalizeScanOption: one scanparms= option as the scanner takes it (see above).
std::string NormalizeScanOption(std::string_view option);

// StopsTheScan: true for an option with which the scanner prints something and scans nothing
// (--help, --version), which would make every upload pass.
bool StopsTheScan(std::string_view normalized_option);

// ScanLimitOptions: the scanner's limit options: the alert first, then `sysop`, then the defaults.
std::vector<std::string> ScanLimitOptions(const std::vector<std::string>& sysop);

// ClamdscanTakes: true when the daemon client also takes this option (clamscan has many more).
bool ClamdscanTakes(std::string_view normalized_option);

}  // namespace adapters
