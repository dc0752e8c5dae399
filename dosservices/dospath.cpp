#include "dosservices/dospath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "dosservices/doserror.h"
#include "dosservices/path_text.h"
#include "dosservices/path_within.h"
#include "dosservices/real_path.h"
#include "dosservices/strlib.h"
#include "dosservices/trim.h"

namespace dos {

namespace fs = std::filesystem;

namespace {

// A host directory without a trailing separator ("/" stays "/").
fs::path CleanDir(const fs::path& dir) {
  // The drive table is read at every lookup; most roots are written clean already.
  const std::string& text = dir.native();
  if (text.size() > 1 && text.front() == '/' && text.back() != '/' &&
      text.find("//") == std::string::npos && text.find("/.") == std::string::npos) {
    return dir;
  }
  fs::path out = dir.lexically_normal();
  if (!out.has_filename() && out != out.root_path()) out = out.parent_path();
  return out;
}

using DriveTable = std::array<std::optional<fs::path>, 26>;

struct DriveEntry {
  std::string_view text;       // the entry without the blanks around it
  char letter = 0;             // 'A'-'Z'; 0 when the entry is not LETTER=DIRECTORY
  std::string_view directory;  // the host directory as written
};

// DriveEntries: the ";"-separated entries of DOSDRIVES, empty ones left out. The texts point
// into the environment.
std::vector<DriveEntry> DriveEntries() {
  const char* env = std::getenv("DOSDRIVES");
  std::string_view text = env != nullptr ? env : "";
  std::vector<DriveEntry> entries;
  while (!text.empty()) {
    const std::size_t end = text.find(';');
    std::string_view entry = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    entry = Trim(entry);
    if (entry.empty()) continue;
    const char letter = UpperChar(entry[0]);
    if (entry.size() < 3 || entry[1] != '=' || letter < 'A' || letter > 'Z') {
      entries.push_back({entry, 0, {}});
    } else {
      entries.push_back({entry, letter, entry.substr(2)});
    }
  }
  return entries;
}

// The drives DOSDRIVES maps itself, without the host-root default of C:. The drive table is read
// from the environment on every call: cheap, and a test or a program that changes DOSDRIVES sees
// the change at once without any global state.
DriveTable MappedDrives(const std::vector<DriveEntry>& entries) {
  DriveTable table;
  for (const DriveEntry& entry : entries) {
    if (entry.letter == 0) continue;
    std::error_code ec;
    fs::path dir = fs::absolute(fs::path(std::string(entry.directory)), ec);
    if (ec) continue;
    table[entry.letter - 'A'] = CleanDir(dir);  // a later entry for the same letter wins
  }
  return table;
}

DriveTable WithHostRootC(DriveTable table) {
  if (!table['C' - 'A']) table['C' - 'A'] = fs::path("/");
  return table;
}

DriveTable ReadDrives() {
  return WithHostRootC(MappedDrives(DriveEntries()));
}

struct DriveHit {
  int letter = -1;  // 0 = A
  fs::path root;    // the form of the root that matched (as written or canonical)
  int depth = -1;
};

// The drive whose host directory holds `path`, the longest root winning, lowest letter on a tie.
// A root is tried as written and as the real directory it names. When the written form already
// holds the path, the real one can hold it no deeper (a root that resolves to a directory below
// itself is a link loop), so the links are followed only for a root the path is not under as
// written: the usual board, whose current directory lies on its drive as written, looks up none.
DriveHit FindDrive(const DriveTable& drives, const fs::path& path) {
  DriveHit best;
  auto consider = [&](int letter, const fs::path& form) {
    const std::optional<std::size_t> depth = DepthWithin(path, form);
    if (depth && static_cast<int>(*depth) > best.depth) {
      best = DriveHit{letter, form, static_cast<int>(*depth)};
      return true;
    }
    return depth.has_value();
  };
  for (int i = 0; i < 26; ++i) {
    if (!drives[i]) continue;
    if (consider(i, *drives[i])) continue;
    std::error_code ec;
    const fs::path real = RealPath(*drives[i], ec);
    if (!ec) consider(i, real);
  }
  return best;
}

fs::path CurrentHostDir() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  return ec ? fs::path("/") : CleanDir(cwd);
}

// One name found in a host directory, with its kind when that is known without another look
// (an exact hit is looked at anyway; a name from a listing only says what readdir tells).
struct Entry {
  std::string name;
  bool directory = false;  // known to be a directory itself (not a link to one)
  bool link_or_unknown = true;
};

// Host paths are built as texts during a lookup (as fs::path's operator/= joins plain names)
// and made a path once at the end: a path splits itself into its components at every change.
void Join(std::string& dir, std::string_view name) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  dir += name;
}

std::string Joined(std::string dir, std::string_view name) {
  Join(dir, name);
  return dir;
}

// The first case-insensitive match of a name in a host directory's listing, in sorted (byte)
// order; nothing when none matches.
std::optional<Entry> MatchInListing(const std::string& dir, const std::string& want,
                                    DirectoryListings& listings) {
  const std::vector<DirectoryListings::Name>* names = listings.Names(dir);
  if (names == nullptr) return std::nullopt;
  std::optional<Entry> best;
  for (const DirectoryListings::Name& entry : *names) {
    if (EqualsIgnoringCase(entry.name, want) && (!best || entry.name < best->name)) {
      best =
          Entry{entry.name, entry.type == DT_DIR, entry.type == DT_LNK || entry.type == DT_UNKNOWN};
    }
  }
  return best;
}

// Lookup of one name in a host directory: an exact entry wins, otherwise the first
// case-insensitive match in sorted (byte) order. Nothing when no entry matches.
std::optional<Entry> MatchEntry(const std::string& dir, const std::string& want,
                                DirectoryListings& listings) {
  struct stat st {};
  if (lstat(Joined(dir, want).c_str(), &st) == 0) {
    return Entry{want, S_ISDIR(st.st_mode), S_ISLNK(st.st_mode)};
  }
  return MatchInListing(dir, want, listings);
}

// Names that the walk below takes as they are: no ".", "..", nor a dot that DOS drops.
bool AllPlainNames(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (name.back() == '.') return false;
  }
  return !names.empty();
}

// The walk's answer for names that are on the host as written, found without looking at each
// directory on the way: when the whole path is there, every directory on it matched exactly and
// so would every name; when only its last name is missing, that one is looked for in the listing
// of a directory known to be there. Nothing when the walk must decide.
std::optional<ResolvedPath> ResolveAsWritten(const std::string& dir,
                                             const std::vector<std::string>& names,
                                             DirectoryListings& listings) {
  if (!AllPlainNames(names)) return std::nullopt;
  std::string parent = dir;
  for (std::size_t i = 0; i + 1 < names.size(); ++i) Join(parent, names[i]);
  struct stat st {};
  ResolvedPath out;
  std::string whole = Joined(parent, names.back());
  if (lstat(whole.c_str(), &st) == 0) {
    out.host = std::move(whole);
    out.exists = true;
    return out;
  }
  if (errno != ENOENT) return std::nullopt;
  if (names.size() > 1 && !(stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
    return std::nullopt;
  }
  if (const std::optional<Entry> match = MatchInListing(parent, names.back(), listings)) {
    out.host = Joined(parent, match->name);
    out.exists = true;
  } else {
    out.host = std::move(whole);
  }
  return out;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& dir, const Entry& entry) {
  if (!entry.link_or_unknown) return entry.directory;
  struct stat st {};
  return stat(Joined(dir, entry.name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::vector<std::string> DriveMapProblems() {
  std::vector<std::string> problems;
  for (const DriveEntry& entry : DriveEntries()) {
    const char letter = entry.letter;
    if (letter == 0) {
      problems.push_back("DOSDRIVES entry \"" + std::string(entry.text) +
                         "\" is not LETTER=DIRECTORY");
      continue;
    }
    const fs::path dir(std::string(entry.directory));
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0) {
      problems.push_back(std::string("DOSDRIVES drive ") + letter + ": directory " + dir.string() +
                         " is missing");
    } else if (!S_ISDIR(st.st_mode)) {
      problems.push_back(std::string("DOSDRIVES drive ") + letter + ": " + dir.string() +
                         " is not a directory");
    }
  }
  return problems;
}

std::optional<fs::path> DriveRoot(char drive_letter) {
  char letter = UpperChar(drive_letter);
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return ReadDrives()[letter - 'A'];
}

PathDrive DriveOfPath(std::string_view dos_path) {
  PathDrive out;
  const std::vector<DriveEntry> entries = DriveEntries();
  const DriveTable mapped = MappedDrives(entries);
  const DriveTable drives = WithHostRootC(mapped);
  out.drives_set = !entries.empty();
  for (int i = 0; i < 26; ++i) {
    if (mapped[i]) out.mapped_letters += static_cast<char>('A' + i);
  }
  dos_path = dos_path.substr(0, dos_path.find('\0'));
  if (!SplitPathText(dos_path).drive.empty()) {
    out.letter = UpperChar(dos_path[0]);
  } else {
    // Relative and rooted texts lie on the drive of the current directory.
    const fs::path cwd = CurrentHostDir();
    const DriveHit hit = FindDrive(drives, cwd);
    if (hit.depth < 0) {
      out.root = cwd;
      return out;
    }
    out.letter = static_cast<char>('A' + hit.letter);
  }
  if (out.letter < 'A' || out.letter > 'Z') return out;
  out.mapped = mapped[out.letter - 'A'].has_value();
  if (drives[out.letter - 'A']) out.root = *drives[out.letter - 'A'];
  return out;
}

const std::vector<DirectoryListings::Name>* DirectoryListings::Names(const std::string& dir) {
  auto [at, added] = read_.try_emplace(dir);
  if (added) {
    std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(dir.c_str()), &closedir);
    if (stream) {
      std::vector<Name>& names = at->second.emplace();
      while (dirent* entry = readdir(stream.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.push_back({std::string(name), entry->d_type});
      }
    }
  }
  return at->second ? &*at->second : nullptr;
}

ResolvedPath ResolvePath(std::string_view dos_path) {
  DirectoryListings listings;
  return ResolvePath(dos_path, listings);
}

ResolvedPath ResolvePath(std::string_view dos_path, DirectoryListings& listings) {
  ResolvedPath out;
  // A DOS name ends at a zero byte.
  dos_path = dos_path.substr(0, dos_path.find('\0'));
  if (dos_path.empty()) {
    out.error = kFileNotFound;
    return out;
  }
  DriveTable drives = ReadDrives();
  // Only a text that does not name its drive and root needs the current directory.
  fs::path cwd;
  const PathText split = SplitPathText(dos_path);
  const bool has_drive = !split.drive.empty();
  if (!has_drive || dos_path.size() < 3 || !IsPathSeparator(dos_path[2])) cwd = CurrentHostDir();

  // floor: the drive's host directory (".." stops there); parts: the components below it.
  fs::path floor;
  std::vector<std::string> parts;
  auto start_at_cwd = [&](const DriveHit& hit) {
    floor = hit.root;
    auto it = cwd.begin();
    for (int i = 0; i < hit.depth; ++i) ++it;
    for (; it != cwd.end(); ++it) parts.push_back(it->string());
  };

  std::string_view rest = dos_path;
  if (has_drive) {
    char letter = UpperChar(dos_path[0]);
    if (letter < 'A' || letter > 'Z' || !drives[letter - 'A']) {
      out.error = kPathNotFound;
      return out;
    }
    rest.remove_prefix(2);
    floor = *drives[letter - 'A'];
    if (rest.empty() || !IsPathSeparator(rest.front())) {
      // "D:NAME" is relative to the current directory when it lies on D:, else to D:'s root.
      DriveHit hit = FindDrive(drives, cwd);
      if (hit.letter == letter - 'A') start_at_cwd(hit);
    }
  } else if (IsPathSeparator(rest.front())) {
    DriveHit hit = FindDrive(drives, cwd);
    floor = hit.depth >= 0 ? hit.root : fs::path("/");
  } else {
    DriveHit hit = FindDrive(drives, cwd);
    if (hit.depth >= 0) {
      start_at_cwd(hit);
    } else {
      floor = fs::path("/");
      start_at_cwd(DriveHit{-1, floor, 1});
    }
  }

  std::vector<std::string> names;
  while (!rest.empty()) {
    std::size_t i = 0;
    while (i < rest.size() && !IsPathSeparator(rest[i])) ++i;
    if (i > 0) names.emplace_back(rest.substr(0, i));
    rest.remove_prefix(i < rest.size() ? i + 1 : i);
  }

  auto here = [&] {
    std::string p = floor.native();
    for (const std::string& part : parts) Join(p, part);
    return p;
  };
  std::string dir = here();
  if (std::optional<ResolvedPath> written = ResolveAsWritten(dir, names, listings)) {
    return *std::move(written);
  }
  bool last_missing = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    bool last = i + 1 == names.size();
    if (name == ".") continue;
    if (name == "..") {
      if (!parts.empty()) parts.pop_back();
      dir = here();
      continue;
    }
    // DOS drops the dots that end a name: "UPDESC." is the file UPDESC. A host file that
    // carries the dot itself is still found when there is no such file.
    std::string_view dos_name = name;
    if (dos_name.find_first_not_of('.') != std::string_view::npos) {
      while (dos_name.back() == '.') dos_name.remove_suffix(1);
    }
    std::optional<Entry> match = MatchEntry(dir, std::string(dos_name), listings);
    if (!match && dos_name.size() != name.size()) match = MatchEntry(dir, name, listings);
    if (!last) {
      if (!match || !IsDirectory(dir, *match)) {
        out.error = kPathNotFound;
        return out;
      }
    }
    if (last && !match) last_missing = true;
    parts.push_back(match ? match->name : std::string(dos_name));
    Join(dir, parts.back());
  }
  out.host = dir;
  // The last name was looked at just now when it matched; a text that ends at a directory
  // ("C:\", "..") names one that exists unless the look at it failed on the way.
  const bool names_a_directory = names.empty() || names.back() == "." || names.back() == "..";
  out.exists = !last_missing && (!names_a_directory || Exists(dir));
  return out;
}

std::optional<std::string> HostToDosPath(const fs::path& host_path) {
  std::error_code ec;
  fs::path path = CleanDir(fs::absolute(host_path, ec));
  if (ec) return std::nullopt;
  DriveHit hit = FindDrive(ReadDrives(), path);
  if (hit.depth < 0) return std::nullopt;
  std::string text;
  text += static_cast<char>('A' + hit.letter);
  text += ":\\";
  auto it = path.begin();
  for (int i = 0; i < hit.depth; ++i) ++it;
  bool first = true;
  for (; it != path.end(); ++it) {
    if (it->empty()) continue;
    if (!first) text += '\\';
    text += it->string();
    first = false;
  }
  return text;
}

std::string CurrentDosDirectory() {
  fs::path cwd = CurrentHostDir();
  std::optional<std::string> text = HostToDosPath(cwd);
  return text ? *text : cwd.string();
}

int ChangeDirectory(std::string_view dos_dir) {
  ResolvedPath resolved = ResolvePath(dos_dir);
  if (resolved.error != 0) return kPathNotFound;
  if (chdir(resolved.host.c_str()) != 0) {
    int error = ErrnoToDos(errno);
    return error == kFileNotFound ? kPathNotFound : error;
  }
  return kOk;
}

}  // namespace dos
