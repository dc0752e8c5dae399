// DOS file and directory services on the host.
//
// Error rule: the file family (FileExists aside) returns a DOS error code, 0 = success; the tree
// family (MakeDir, RemoveTree) returns 0 or non-zero. Nothing here throws, prompts or aborts.
// An empty name is refused with error 2 (FileExists answers false) without touching the disk.
// Every name is a DOS path text resolved as dospath.h describes; names are never cut.
#pragma once

#include <cstdint>
#include <string_view>

#include "dosservices/clock.h"

namespace dos {

// FileExists: true when the name is a file that can be opened for reading (not a directory).
bool FileExists(std::string_view name);

// DeleteFile: deletes one file (no wildcards); a directory or a read-only file gives error 5.
// A symbolic link is itself deleted, its target kept.
int DeleteFile(std::string_view name);

// CopyFile: copies the bytes (in the kernel where the host can, else in 16 KiB blocks); the
// destination (created or truncated) takes the source's date and time. A partly written
// destination stays on disk after a failure. A copy onto the source itself, or onto a
// read-only file, is refused with error 5.
int CopyFile(std::string_view source, std::string_view destination);

// RenameFile: renames or moves a file; error 5 when the new name exists (both files kept).
int RenameFile(std::string_view old_name, std::string_view new_name);

// CreateDirectory: makes one directory; error 5 when it exists, 3 when its parent is missing.
int CreateDirectory(std::string_view name);

// MakeDir: CreateDirectory with the tree family's result: 0 or -1.
int MakeDir(std::string_view name);

// RemoveTree: removes a directory and everything below it; read-only files go too. A symbolic
// link is unlinked, never followed; the process's current directory is never changed.
// Refuses an empty name, the host root, and a tree that holds the current directory (DOS
// cannot remove the current directory either). 0 or non-zero.
int RemoveTree(std::string_view name);

// SetFileDate: stamps a file's modification time (local time). Years below 1980 are two-digit
// years: 80-99 give 1980-1999, 0-79 give 2000-2079. Seconds are stored in twos, as DOS does.
// A date DOS cannot hold (month 13, 31 April, a year after 2107) or a read-only file leaves
// the file unchanged. Failures are silent.
void SetFileDate(std::string_view name, int month, int day, int year, int hour, int minute,
                 int second);

struct FileDateResult {
  int error = 0;
  DateTime stamp;  // local time; before 1980 reads as 01-01-1980 00:00:00
};

// GetFileDate: a file's modification date and time.
FileDateResult GetFileDate(std::string_view name);

struct FileSizeResult {
  int error = 0;
  std::uint64_t size = 0;
};

// GetFileSize: a file's size in bytes.
FileSizeResult GetFileSize(std::string_view name);

struct FileCrcResult {
  int error = 0;
  std::uint32_t crc = 0;  // meaningless when error != 0
};

// FileCrc32: the ZIP CRC-32 of a file's bytes (0 for an empty file).
FileCrcResult FileCrc32(std::string_view name);

}  // namespace dos
