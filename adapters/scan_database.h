// Where the virus scanner's signatures come from.
//
// The suite ships one small signature file of its own, sift-test.ndb, which detects the EICAR
// anti-virus test string, so that a board can check its set-up (and the tests run) without a
// downloaded database. dos-scan looks for it beside itself (the build tree, and a BIN directory
// the programs were copied to), then in the installed tree's data directory: for
// <prefix>/bin/dos-scan, <prefix>/share/sift/sift-test.ndb. A real database is used as well:
// the one named in scanparms= with -d/--database, or else the system's (when /var/lib/clamav
// holds a .cvd, .cld or .cud file).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace adapters {

// SignatureFileCandidates: where the suite's signature file is looked for, in this order, for a
// program in `program_dir`: beside it, then in the data directory of the tree it is installed in.
std::vector<std::filesystem::path> SignatureFileCandidates(
    const std::filesystem::path& program_dir);

// OwnSignatureFile: the first candidate that is a regular file, for a program in `program_dir`
// (by default this program's own directory); nothing when there is none.
std::optional<std::filesystem::path> OwnSignatureFile(const std::filesystem::path& program_dir);
std::optional<std::filesystem::path> OwnSignatureFile();

// NamesDatabase: true when scanner options already name a database (-d, --database).
bool NamesDatabase(const std::vector<std::string>& options);

// NamedDatabases: the databases that scanner options name (--database=PATH, -dPATH).
std::vector<std::filesystem::path> NamedDatabases(const std::vector<std::string>& options);

// HoldsRealDatabase: true when a database file or directory holds signatures beyond the suite's
// own test signature.
bool HoldsRealDatabase(const std::filesystem::path& path);

// SystemDatabaseDir: the system's scanner database directory when it holds a database.
std::optional<std::filesystem::path> SystemDatabaseDir(
    const std::filesystem::path& dir = "/var/lib/clamav");

}  // namespace adapters
