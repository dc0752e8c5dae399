// ScratchDrive: the one place where a fuzz target's files live.
//
// Made on first use: a private directory below the system's temporary directory, mapped as
// drive C: (DOSDRIVES names it and no other letter) and made the current directory. So every DOS
// path that an input names, absolute, rooted or relative, lands inside it, and what the code
// under test creates (a fail directory, a report, a posting's index) stays there. Removed when
// the process ends; one left by a killed fuzzer goes when the next one starts.
//
// The current directory changes: give the fuzzer absolute paths for its corpus and findings.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "dosservices/staging_dir.h"

namespace fuzz_support {

class ScratchDrive {
 public:
  // Get: the process's scratch drive, made on the first call.
  static const ScratchDrive& Get();

  const std::filesystem::path& root() const { return dir_.path(); }

  // Clear: removes everything below the root, so that each input starts from an empty drive.
  void Clear() const;

  // Write: a host file below the root ("PCB/PCBOARD.DAT"), its directories made on the way.
  void Write(std::string_view name, std::string_view bytes) const;

  // MakeDirectory: a host directory below the root, with those above it.
  void MakeDirectory(std::string_view name) const;

  // Read: the bytes of a host file below the root; empty when it is missing.
  std::string Read(std::string_view name) const;

  // Exists: whether a host file or directory below the root exists.
  bool Exists(std::string_view name) const;

 private:
  explicit ScratchDrive(dos::StagingDir dir) : dir_(std::move(dir)) {}
  dos::StagingDir dir_;
};

}  // namespace fuzz_support
