// DOS argument texts as the adapters receive them.
//
//   text                 DirectoryPart    MaskPart
//   C:\WORK\*.ZIP        C:\WORK          *.ZIP
//   SIFT.DIR\*.*         SIFT.DIR         *.*
//   *.TD0                (empty)          *.TD0
//   C:*.TD0              C:               *.TD0
//   \X.ZIP               \                X.ZIP
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace adapters {

// IsOption: true for a text that begins with "-" or "/" (an option of the DOS tools).
bool IsOption(std::string_view text);

// DirectoryPart: the text before the last "\", "/" or drive colon (a lone root "\" is kept).
std::string DirectoryPart(std::string_view spec);

// MaskPart: the text after the last "\", "/" or drive colon.
std::string MaskPart(std::string_view spec);

// ResolveDirectory: the host directory of a DOS directory text ("" = the current directory; a
// trailing "\" is allowed); nothing when it does not exist or is no directory.
std::optional<std::filesystem::path> ResolveDirectory(std::string_view dos_dir);

// ResolveExistingFile: the host path of a DOS file name that exists as a regular file.
std::optional<std::filesystem::path> ResolveExistingFile(std::string_view dos_name);

// NotFoundDetail: why a DOS name names no regular file, for a fault report: " (host path
// /srv/bbs/UP/X.ZIP: No such file or directory)", " (its drive or a directory on the way is
// missing)", " (host path ...: not a regular file)".
std::string NotFoundDetail(std::string_view dos_name);

// ExpandFiles: the host paths of the regular files that a DOS name or wildcard names, in sorted
// order (directories and symbolic links are never returned; hidden names are included).
std::vector<std::filesystem::path> ExpandFiles(std::string_view dos_spec);

// HostName: the name a member is extracted under without its path (archives::BareName).
std::string HostName(std::string_view stored_name);

}  // namespace adapters
