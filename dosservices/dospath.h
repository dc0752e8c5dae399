// DOS path texts on the host.
//
// DOSDRIVES maps drive letters to host directories: DOSDRIVES='C=/srv/bbs;D=/mnt/files'
// (letters in either case, ';' between entries). Without an entry for C:, drive C: is the host
// root "/"; any other unmapped letter is an invalid drive (error 3, path not found).
//
//   DOS text            current dir /srv/bbs/NODE1, DOSDRIVES='C=/srv/bbs'
//   C:\PCB\X.ZIP        /srv/bbs/PCB/X.ZIP (each component matched case-insensitively)
//   X.ZIP               /srv/bbs/NODE1/X.ZIP
//   \PCB\X.ZIP          /srv/bbs/PCB/X.ZIP (rooted on the drive holding the current dir)
//   C:/PCB/x.zip        same as C:\PCB\X.ZIP (both separators are accepted)
//   Q:\X.ZIP            error 3 (Q: is not mapped)
//
// Component matching: an exact host name wins; otherwise the first case-insensitive (ASCII)
// match in sorted order. A component that does not exist keeps the case as written, so a
// file that is created takes the name as written unless a case-insensitive match exists.
// "." and ".." are honoured; ".." never climbs above the drive's host directory.
// "D:NAME" (a drive without a separator) is relative to the current directory when that lies
// on drive D:, otherwise to D:'s host directory. A text ends at its first zero byte.
// Names are kept whole: there is no 79-character cut.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct ResolvedPath {
  int error = 0;  // 0; 3 when the drive or a directory on the way is missing; 2 for an empty text
  std::filesystem::path host;  // the host path (valid when error == 0)
  bool exists = false;         // the last component exists on the host (any kind of entry)
};

// ResolvePath: maps a DOS path text (either separator) to a host path as described above.
ResolvedPath ResolvePath(std::string_view dos_path);

// DirectoryListings: the host directories a batch of lookups had to list because a name was not
// there as written. A caller that looks up many names in the same directories (all the programs
// a run may start) holds one for the batch, and each directory is listed once. An exact name is
// always looked at afresh; only the case-insensitive search reads what is kept, so keep it no
// longer than the batch.
class DirectoryListings {
 public:
  struct Name {
    std::string name;
    unsigned char type = 0;  // the listing's DT_ kind
  };
  // The names in the host directory `dir`, read now or earlier in the batch; nothing when it
  // cannot be listed.
  const std::vector<Name>* Names(const std::string& dir);

 private:
  std::map<std::string, std::optional<std::vector<Name>>, std::less<>> read_;
};

// ResolvePath: as above, listing a directory only when `listings` has not yet.
ResolvedPath ResolvePath(std::string_view dos_path, DirectoryListings& listings);

// DriveMapProblems: what is wrong with DOSDRIVES, one text per bad entry (an entry that is not
// LETTER=DIRECTORY, or whose directory is missing or not a directory); empty when it is sound
// or unset. The drive table itself skips bad entries, so a program that must not guess checks
// this first.
std::vector<std::string> DriveMapProblems();

// PathDrive: the drive a DOS path text lies on and what DOSDRIVES says of it, so that a report of
// a file problem can tell the sysop where the path went.
struct PathDrive {
  // The drive the text names, else the drive holding the current directory; 0 when the text
  // names none and no drive holds the current directory.
  char letter = 0;
  bool mapped = false;  // DOSDRIVES has a usable entry for the letter
  // The drive's host directory: "/" for C: without an entry, empty for another letter without
  // one; for letter 0 the current directory, which the text is relative to.
  std::filesystem::path root;
  bool drives_set = false;     // DOSDRIVES holds any entry, usable or not
  std::string mapped_letters;  // the letters DOSDRIVES maps, in order, e.g. "CD"
};

// DriveOfPath: the drive of a DOS path text as above; nothing is looked up but the drive table
// and the current directory.
PathDrive DriveOfPath(std::string_view dos_path);

// DriveRoot: the host directory of a drive letter, or nothing when the letter is not mapped.
std::optional<std::filesystem::path> DriveRoot(char drive_letter);

// HostToDosPath: the DOS text (upper-case drive letter, "\" separators, host case kept) of a
// host path; the longest mapped drive wins; nothing when no drive holds the path.
std::optional<std::string> HostToDosPath(const std::filesystem::path& host_path);

// CurrentDosDirectory: the DOS text of the process's current directory, e.g. "C:\PCB\NODE1"
// (falls back to the host text when no drive holds it).
std::string CurrentDosDirectory();

// ChangeDirectory: makes a DOS directory the current one; a DOS error code.
int ChangeDirectory(std::string_view dos_dir);

}  // namespace dos
