// Where the adapters stage: a private directory ".sift-stage-<pid>-<random>" inside the directory
// they work in (the extraction target, the archive's own directory), made and removed by
// dosservices/staging_dir.h. A real tool never writes into the target itself: only regular files
// are moved out of the staging directory afterwards (safe_move.h).
#pragma once

#include <string_view>

namespace adapters {

inline constexpr std::string_view kStagingPrefix = ".sift-stage-";

}  // namespace adapters
