// Shared pieces of the adapter tests: running an adapter, small archive writers and file dates.
//
// The writers make stored (uncompressed) members byte by byte, so a test can put into an archive
// what no well-behaved archiver would write: "../" names, absolute paths, symbolic links.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>

#include <cctype>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/crc32.h"
#include "dosservices/process.h"
#include "support/run_program.h"
#include "support/testenv.h"

namespace adapter_test {

namespace fs = std::filesystem;

struct RunResult {
  int code = 0;
  std::string output;  // standard output and error together
};

// RunAdapter: runs build/bin/<program> with the arguments in `cwd`, output captured.
inline RunResult RunAdapter(const fs::path& cwd, std::string_view program,
                            const std::vector<std::string>& args) {
  std::vector<std::string> argv = {testing_support::BinPath(program).string()};
  argv.insert(argv.end(), args.begin(), args.end());
  const testing_support::CaughtRun run = testing_support::RunCatching(
      cwd, argv, fs::temp_directory_path() / ("adapter-out-" + std::to_string(::getpid())));
  return {run.exit_code, run.output};
}

using testing_support::RunTool;

// Stamp: a local time as seconds since the epoch.
inline std::time_t Stamp(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

inline void SetMtime(const fs::path& path, std::time_t when) {
  struct utimbuf times {};
  times.actime = when;
  times.modtime = when;
  ASSERT_EQ(::utime(path.c_str(), &times), 0) << path;
}

inline std::time_t Mtime(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return -1;
  return st.st_mtime;
}

inline std::uint32_t DosDateTime(std::time_t when) {
  std::tm tm{};
  ::localtime_r(&when, &tm);
  return (static_cast<std::uint32_t>(tm.tm_year - 80) << 25) | ((tm.tm_mon + 1) << 21) |
         (tm.tm_mday << 16) | (tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2);
}

inline void Put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

inline void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

struct Member {
  std::string name;
  std::string data;  // for a symbolic link: the link's target
  bool symlink = false;
};

// ZipArchive: a ZIP archive with stored members (made on Unix, so links are links; or made on
// DOS, where the extractor reads "\" in names as a path separator).
inline std::string ZipArchiveMadeOn(const std::vector<Member>& members, std::time_t when,
                                    bool made_on_dos) {
  std::string local;
  std::string central;
  const std::uint32_t dos_time = DosDateTime(when);
  for (const Member& m : members) {
    const std::uint32_t crc = dos::Crc32(m.data);
    const std::uint32_t offset = static_cast<std::uint32_t>(local.size());
    local += std::string("PK\3\4", 4);
    Put16(local, 10);
    Put16(local, 0);
    Put16(local, 0);
    Put32(local, dos_time);
    Put32(local, crc);
    Put32(local, static_cast<std::uint32_t>(m.data.size()));
    Put32(local, static_cast<std::uint32_t>(m.data.size()));
    Put16(local, static_cast<std::uint32_t>(m.name.size()));
    Put16(local, 0);
    local += m.name;
    local += m.data;
    central += std::string("PK\1\2", 4);
    // Made on Unix: the external attributes hold a mode; on DOS: the DOS attributes.
    Put16(central, made_on_dos ? 20 : (3 << 8) | 20);
    Put16(central, 10);
    Put16(central, 0);
    Put16(central, 0);
    Put32(central, dos_time);
    Put32(central, crc);
    Put32(central, static_cast<std::uint32_t>(m.data.size()));
    Put32(central, static_cast<std::uint32_t>(m.data.size()));
    Put16(central, static_cast<std::uint32_t>(m.name.size()));
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put32(central, made_on_dos ? 0x20u : (m.symlink ? 0120777u : 0100644u) << 16);
    Put32(central, offset);
    central += m.name;
  }
  std::string archive = local + central;
  archive += std::string("PK\5\6", 4);
  Put16(archive, 0);
  Put16(archive, 0);
  Put16(archive, static_cast<std::uint32_t>(members.size()));
  Put16(archive, static_cast<std::uint32_t>(members.size()));
  Put32(archive, static_cast<std::uint32_t>(central.size()));
  Put32(archive, static_cast<std::uint32_t>(local.size()));
  Put16(archive, 0);
  return archive;
}

inline std::string ZipArchive(const std::vector<Member>& members, std::time_t when) {
  return ZipArchiveMadeOn(members, when, false);
}

// LzhCrc16: the member CRC of LZH archives (reflected polynomial 0xA001, initial value 0).
inline std::uint16_t LzhCrc16(std::string_view data) {
  std::uint16_t crc = 0;
  for (char c : data) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

// LzhExtension: one extended header; its size field is 2 bytes wide (level 2) or 4 (level 3).
inline void LzhExtension(std::string& out, int type, std::string_view data, int size_bytes = 2) {
  const auto size = static_cast<std::uint32_t>(size_bytes + 1 + data.size());
  if (size_bytes == 2) {
    Put16(out, size);
  } else {
    Put32(out, size);
  }
  out.push_back(static_cast<char>(type));
  out += data;
}

// LzhArchiveOfLevel: an LZH archive of level-2 or level-3 headers and stored (-lh0-) members; a
// name's directory part (up to the last "/") goes into the directory header. A symbolic link is
// stored the way Unix LHA stores one: "name|target" with a link mode. Level 3 widens every size
// field to 4 bytes: the header opens with the word 4, its total size sits at offset 24 and the
// first extended header's size at 28.
inline std::string LzhArchiveOfLevel(const std::vector<Member>& members, std::time_t when,
                                     int level) {
  const int size_bytes = level == 3 ? 4 : 2;
  std::string archive;
  for (const Member& m : members) {
    std::string name = m.name;
    std::string dir;
    std::string data = m.data;
    if (m.symlink) {
      name += "|" + m.data;
      data.clear();
    }
    if (std::size_t slash = name.rfind('/'); slash != std::string::npos && !m.symlink) {
      dir = name.substr(0, slash + 1);
      name = name.substr(slash + 1);
      for (char& c : dir) {
        if (c == '/') c = '\xFF';
      }
    }
    std::string ext;
    LzhExtension(ext, 0x00, std::string(2, '\0'), size_bytes);  // header CRC, filled in below
    LzhExtension(ext, 0x01, name, size_bytes);
    if (!dir.empty()) LzhExtension(ext, 0x02, dir, size_bytes);
    std::string mode;
    Put16(mode, m.symlink ? 0120777 : 0100644);
    LzhExtension(ext, 0x50, mode, size_bytes);
    if (size_bytes == 2) {
      Put16(ext, 0);
    } else {
      Put32(ext, 0);
    }
    std::string base = "-lh0-";
    Put32(base, static_cast<std::uint32_t>(data.size()));
    Put32(base, static_cast<std::uint32_t>(data.size()));
    Put32(base, static_cast<std::uint32_t>(when));
    base.push_back(0x20);
    base.push_back(static_cast<char>(level));
    Put16(base, LzhCrc16(data));
    base.push_back('U');
    std::string header;
    if (level == 3) {
      Put16(header, 4);
      header += base;
      Put32(header, static_cast<std::uint32_t>(header.size() + 4 + ext.size()));
    } else {
      Put16(header, static_cast<std::uint32_t>(2 + base.size() + ext.size()));
      header += base;
    }
    const std::size_t crc_at = header.size() + size_bytes + 1;
    header += ext;
    const std::uint16_t header_crc = LzhCrc16(header);
    header[crc_at] = static_cast<char>(header_crc & 0xFF);
    header[crc_at + 1] = static_cast<char>(header_crc >> 8);
    archive += header + data;
  }
  archive.push_back('\0');
  return archive;
}

inline std::string LzhArchive(const std::vector<Member>& members, std::time_t when) {
  return LzhArchiveOfLevel(members, when, 2);
}

inline void ArjHeader(std::string& out, const std::string& basic) {
  out.push_back('\x60');
  out.push_back('\xEA');
  Put16(out, static_cast<std::uint32_t>(basic.size()));
  out += basic;
  Put32(out, dos::Crc32(basic));
  Put16(out, 0);  // no extended header
}

// ArjArchive: an ARJ archive with stored members (links are not representable here).
inline std::string ArjArchive(const std::vector<Member>& members, std::time_t when) {
  const std::uint32_t dos_time = DosDateTime(when);
  std::string archive;
  std::string main_header = {30, 11, 1, 0, 0, 0, 2, 0};
  Put32(main_header, dos_time);
  Put32(main_header, dos_time);
  Put32(main_header, 0);
  Put32(main_header, 0);
  Put16(main_header, 0);
  Put16(main_header, 0);
  main_header.push_back(0);
  main_header.push_back(0);
  main_header += std::string("TEST.ARJ") + '\0' + '\0';
  ArjHeader(archive, main_header);
  for (const Member& m : members) {
    std::string file = {30, 11, 1, 0, 0, 0, 0, 0};
    Put32(file, dos_time);
    Put32(file, static_cast<std::uint32_t>(m.data.size()));
    Put32(file, static_cast<std::uint32_t>(m.data.size()));
    Put32(file, dos::Crc32(m.data));
    const std::size_t slash = m.name.find_last_of('/');
    Put16(file, slash == std::string::npos ? 0 : static_cast<std::uint32_t>(slash + 1));
    Put16(file, 0x20);
    file.push_back(0);
    file.push_back(0);
    file += m.name + '\0' + '\0';
    ArjHeader(archive, file);
    archive += m.data;
  }
  archive += std::string("\x60\xEA\0\0", 4);
  return archive;
}

// ArjComment: the archive comment stored in an ARJ archive's main header.
inline std::string ArjComment(std::string_view archive) {
  std::size_t at = archive.find("\x60\xEA");
  if (at == std::string_view::npos || at + 4 > archive.size()) return {};
  const std::size_t size = static_cast<std::uint8_t>(archive[at + 2]) |
                           (static_cast<std::uint8_t>(archive[at + 3]) << 8);
  std::string_view basic = archive.substr(at + 4, size);
  std::string_view rest = basic.substr(static_cast<std::uint8_t>(basic[0]));
  rest = rest.substr(rest.find('\0') + 1);
  return std::string(rest.substr(0, rest.find('\0')));
}

// Eicar: the anti-virus test string, put together here so that this source is no test file.
inline std::string Eicar() {
  return std::string("X5O!P%@AP[4\\PZX54(P^)7CC)7}$") + "EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*";
}

// Entries: the names in a directory tree, relative, sorted; links marked with " -> target".
inline std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
       ++it) {
    std::string name = it->path().lexically_relative(dir).string();
    if (it->is_symlink()) name += " -> " + fs::read_symlink(it->path()).string();
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// UpperEntries: Entries() upper-cased (ASCII), for comparing names as DOS sees them.
inline std::vector<std::string> UpperEntries(const fs::path& dir) {
  std::vector<std::string> names = Entries(dir);
  for (std::string& name : names) {
    for (char& c : name) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// FindNoCase: the entry of a directory whose name equals `name` with ASCII case ignored.
inline fs::path FindNoCase(const fs::path& dir, std::string_view name) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string found = entry.path().filename().string();
    if (found.size() == name.size() &&
        std::equal(found.begin(), found.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      return entry.path();
    }
  }
  return dir / name;
}

// HasLinks: true when any symbolic link lies below the directory.
inline bool HasLinks(const fs::path& dir) {
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
       ++it) {
    if (it->is_symlink()) return true;
  }
  return false;
}

}  // namespace adapter_test
