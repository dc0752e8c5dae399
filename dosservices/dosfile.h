// DosFile: one open file on the host, named by a DOS path, closed by its destructor.
//
// Every descriptor is close-on-exec, so no file leaks into a child program. Reads and writes
// loop over short transfers (a pipe, a signal or a full disk may hand back fewer bytes).
// Shared files are changed whole: ReplaceFile puts a complete new file in place with one
// rename, and appends (AppendToFile, DosFile::AppendWhole) add all their bytes or none.
// Nothing is written through a symbolic link that leads outside every mapped drive
// (drive_bounds.h): such an open for writing, append or replace is refused with error 5.
//
//   auto [err, file] = DosFile::Open("C:\\PCB\\PCBOARD.SYS", DosFile::Mode::kRead);
//   if (err == 0) { std::string bytes = file.ReadAll(); }
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "dosservices/mapped_view.h"

namespace dos {

class DosFile {
 public:
  enum class Mode {
    kRead,             // existing file, read only
    kReadWrite,        // existing file, read and write, positioned at 0
    kCreate,           // created or truncated, write only (takes an existing case-insensitive name)
    kAppend,           // created when missing, every write goes to the end
    kReadWriteCreate,  // read and write, created when missing, never truncated, positioned at 0
    kReadAppend,       // created when missing, read anywhere, every write goes to the end
    kCreateNew,        // created, read and write; error 80 when the name (any case) is taken
  };

  // Which kinds of host file an open accepts.
  enum class Kind {
    kAny,          // whatever the name is, a device or a FIFO too
    kRegularOnly,  // a FIFO or device is refused with error 5 at once, without being opened
  };

  struct OpenResult;

  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  DosFile(DosFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  DosFile& operator=(DosFile&& other) noexcept;
  ~DosFile();

  // Open: opens a DOS-named file; a directory given as a file is error 5, and so is a mode
  // that writes through a link leading outside every mapped drive.
  static OpenResult Open(std::string_view dos_name, Mode mode, Kind kind = Kind::kAny);

  bool IsOpen() const { return fd_ >= 0; }

  // Read: up to buffer.size() bytes (fewer only at the end of the file); error code out.
  std::size_t Read(char* buffer, std::size_t length, int& error);

  // ReadAt: up to `length` bytes from an offset, the position left where it was (fewer only at
  // the end of the file); error code out. Two threads may read different parts at once.
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t length, int& error) const;

  // MapForReading: the file's first `length` bytes mapped read-only (mapped_view.h); nothing
  // mapped when the file cannot be mapped.
  MappedView MapForReading(std::size_t length) const;

  // ReadAll: the rest of the file from the current position.
  std::string ReadAll();

  // Write: all bytes or a DOS error code (39 when the disk is full).
  int Write(std::string_view bytes);

  // Seek: moves to an absolute offset; a DOS error code.
  int Seek(std::uint64_t offset);

  // Size: the file's current size.
  std::uint64_t Size() const;

  // Truncate: cuts or extends the file to the given size; a DOS error code.
  int Truncate(std::uint64_t size);

  // AppendWhole: writes all bytes at the end of the file or none: after a failed or short
  // write the file is cut back to its length before; a DOS error code. Hold the lock
  // (LockExclusive) so that no other writer's bytes are cut with them.
  int AppendWhole(std::string_view bytes);

  // LockExclusive: waits for an exclusive whole-file lock (advisory, released on close), so
  // that nodes sharing a log or message base never interleave their updates.
  int LockExclusive();

  // LockRecordsExclusive: an exclusive host record lock over the whole file, bytes appended
  // later included, waited for at most timeout_ms; 33 (lock violation) when another open file
  // still holds a conflicting record lock by then. The file must be open for writing. The lock
  // belongs to this open file (not to the process) and goes on UnlockRecords or close. Boards
  // that share files through host record locks (a DOS emulator's or file server's share
  // locks) are kept out by it as well as other DosFiles.
  int LockRecordsExclusive(int timeout_ms);

  // UnlockRecords: gives up a lock taken by LockRecordsExclusive; a DOS error code.
  int UnlockRecords();

  // Close: closes now; the DOS error code of the close.
  int Close();

 private:
  explicit DosFile(int fd) : fd_(fd) {}
  int fd_ = -1;
};

struct DosFile::OpenResult {
  int error = 0;
  DosFile file;
};

struct ReadFileResult {
  int error = 0;
  std::string bytes;
};

// ReadWholeFile: every byte of a DOS-named file.
ReadFileResult ReadWholeFile(std::string_view dos_name, DosFile::Kind kind = DosFile::Kind::kAny);

// WriteWholeFile: creates or truncates the file and writes the bytes; a DOS error code.
int WriteWholeFile(std::string_view dos_name, std::string_view bytes);

// AppendToFile: appends all the bytes or none (AppendWhole) under an exclusive lock, creating
// the file when missing; a DOS error code.
int AppendToFile(std::string_view dos_name, std::string_view bytes,
                 DosFile::Kind kind = DosFile::Kind::kAny);

// What ReplaceFile does when the name is a symbolic link.
enum class LinkTarget {
  kReplaceLink,  // the link itself gives way to the new file; what it points to is untouched
  kFollowLink,   // the file the link points to is replaced; the link stays
};

// When ReplaceFile flushes the new file to disk.
enum class FlushOrder {
  kBeforeRename,  // the name never leads to bytes that a crash of the machine could lose
  kAfterRename,   // the name leads to the new file at once: for a file whose presence is what
                  // counts, which a flush of a loaded disk would hold back for a long moment
};

// ReplaceFile: puts a file with exactly these bytes in the name's place, so that the name holds
// either its old content or all of the new one, whenever the program is stopped. The bytes go
// to a new hidden file beside the target (never through an existing name), are flushed to disk
// and renamed over the target (or renamed, then flushed), which keeps its permission bits. A
// read-only target, a directory, a FIFO or a device is refused (error 5), and so is a followed
// link, or a linked directory, that leads outside every mapped drive; a DOS error code.
int ReplaceFile(std::string_view dos_name, std::string_view bytes,
                LinkTarget links = LinkTarget::kReplaceLink,
                FlushOrder flush = FlushOrder::kBeforeRename);

}  // namespace dos
