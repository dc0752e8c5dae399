// Moving what a tool extracted into the target directory, safely.
//
// Only regular files are moved; symbolic links, devices, fifos and sockets stay behind and go
// with the staging directory. Every file lands directly in the target under the last component
// of its name (also after a "\", which DOS reads as a separator), the way "extract without
// paths" works, so no name can climb out of the target. An existing entry of the same name
// (ASCII case ignored, as on DOS) is replaced, never written through: a symbolic link there is
// replaced by the file, not followed. A file that has further hard links is copied instead of
// moved, so the target never shares data with a file elsewhere. Dates are kept; execute and
// set-id bits are dropped; the DOS read-only state (no owner write) is kept.
#pragma once

#include <filesystem>

namespace adapters {

struct MoveResult {
  int moved = 0;   // files now in the target
  int failed = 0;  // files that could not be placed (e.g. a directory holds the name)
};

// MoveExtractedFiles: moves the regular files found anywhere below `extracted` into `target`;
// `scratch` (on the target's file system, outside `extracted`) holds copies while they are made.
MoveResult MoveExtractedFiles(const std::filesystem::path& extracted,
                              const std::filesystem::path& scratch,
                              const std::filesystem::path& target);

}  // namespace adapters
