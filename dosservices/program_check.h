// CheckProgram: whether a DOS program path names a program that can be started, before any run
// depends on it, with the host's words for what is wrong.
//
// The path is resolved as RunProgram resolves it (process.h): DOSDRIVES, names without regard to
// case, and a name ending in .EXE or .COM also found without that extension.
//
//   C:\SIFT\BIN\SERL.EXE   /srv/bbs/SIFT/BIN/serl, executable     -> fine
//   C:\SIFT\BIN\NOSCAN     nothing there                          -> "No such file or directory"
//   C:\SIFT\BIN            a directory                            -> "Is a directory"
//   C:\SIFT\BIN\README     a file without execute permission      -> "Permission denied"
#pragma once

#include <string>
#include <string_view>

#include "dosservices/dospath.h"

namespace dos {

struct ProgramCheck {
  bool startable = false;
  std::string host_path;   // the host path the DOS path maps to (empty when it maps to none)
  std::string error_text;  // the host's error text when not startable
};

ProgramCheck CheckProgram(std::string_view dos_path);

// CheckProgram: one of a batch of checks that share the directory listings they need (all of a
// run's programs, which mostly lie in one directory).
ProgramCheck CheckProgram(std::string_view dos_path, DirectoryListings& listings);

}  // namespace dos
