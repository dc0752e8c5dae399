// Where the virus scanner's signatures come from.
//
// The suite ships one small signature file of its own, sift-test.ndb, which detects the EICAR
// anti-virus test string, so that a board can check its set-up (and the tests run) without a
// downloaded database. It lies next to dos-scan (the build copies it there) or in the source
// tree's adapters/signatures. A real database is used as well: the one named in scanparms= with
// -d/--database, or else the system's (when /var/lib/clamav holds a .cvd, .cld or .cud file).
//
// A scan with no real database is no scan a board may rely on: dos-scan refuses it as a fault
// (207) unless SIFT_SCAN_TEST_SIGNATURE_ONLY=yes says that the test signature alone is meant
// (the suite's own tests, a first try of the set-up). A named database that is empty or damaged
// is refused either way.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace adapters {

// OwnSignatureFile: the suite's signature file, or nothing when it cannot be found.
std::optional<std::filesystem::path> OwnSignatureFile();

// NamesDatabase: true when scanner options already name a database (-d, --database).
bool NamesDatabase(const std::vector<std::string>& options);

// NamedDatabases: the databases that scanner options name (--database=PATH, -dPATH).
std::vector<std::filesystem::path> NamedDatabases(const std::vector<std::string>& options);

// HoldsRealDatabase: true when a database file or directory holds signatures beyond the suite's
// own test signature.
bool HoldsRealDatabase(const std::filesystem::path& path);

// DatabaseProblem: why a database file or directory cannot be used: it is missing, a
// directory without any signature file, or a .cvd/.cld/.cud file without the "ClamAV-VDB:"
// header that every such file begins with; nothing when it looks usable.
std::optional<std::string> DatabaseProblem(const std::filesystem::path& path);

// TestSignatureOnlyAllowed: true when SIFT_SCAN_TEST_SIGNATURE_ONLY is "yes" (any case).
bool TestSignatureOnlyAllowed();

inline constexpr const char* kTestSignatureOnlyVariable = "SIFT_SCAN_TEST_SIGNATURE_ONLY";

// SystemDatabaseDir: the system's scanner database directory when it holds a database.
std::optional<std::filesystem::path> SystemDatabaseDir(
    const std::filesystem::path& dir = "/var/lib/clamav");

}  // namespace adapters
