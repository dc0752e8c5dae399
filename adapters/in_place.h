// Changing an archive with a real tool without handing the tool its real name.
//
// The archive is copied under a fixed name into a fresh staging directory beside it; the tool
// changes the copy; when it succeeds, the copy replaces the archive (a rename, so a link at the
// archive's name is replaced, not followed). On failure the archive stays as it was.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace adapters {

// ModifyArchive: runs the command that `make_command` builds for the staged copy (its host
// path is the argument) within the time limit of tool_run.h; the exit code (the tool's, or one
// of exit_codes.h); `program` names the adapter in messages.
int ModifyArchive(
    const char* program, const std::filesystem::path& archive, const std::string& fixed_name,
    const std::function<std::vector<std::string>(const std::filesystem::path&)>& make_command);

// ChangeArchive: the same for a change made in-process: `change` edits the
// staged copy and returns 0 or an exit code. A copy or rename that fails is a fault, reported
// with its reason (Fault() of run_adapter.h: 203, or 206 when the disk is full).
int ChangeArchive(const std::filesystem::path& archive, const std::string& fixed_name,
                  const std::function<int(const std::filesystem::path&)>& change);

// WriteCopy: replaces a staged copy's bytes; 0, or a reported fault (203, 206 disk full).
int WriteCopy(const std::filesystem::path& copy, std::string_view bytes);

// ReadFault: reports that a file could not be read (errno says why); 203.
int ReadFault(const std::filesystem::path& file);

}  // namespace adapters
