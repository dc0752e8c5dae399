// HoldUpload: what becomes of an upload whose tests could not all be carried out — a program
// that cannot start, a tool that could not do its job, a board file that cannot be used, any
// error after the upload was found. It is neither passed nor blamed: it waits for the sysop.
//
// Each step runs on its own (a fault in one is passed over, so the others still happen):
//   1. PCBFail.Txt in the BBS directory (it is there since start-up; written again);
//   2. the upload moved to the fail directory, byte for byte (left in place when that fails, the
//      fail directory already holds a file of its name, or the configuration was not read yet);
//   3. its description marked "Held for SysOp - test could not run";
//   4. the caller-log line "      Sifter > NAME held for the SysOp";
//   5. the sysop's message from the template SysHeld.Msg, when the message directory holds it.
// The caller learns from the error report that the upload waits for the sysop (error_trap.h).
#pragma once

#include <string_view>

namespace sift {

struct UploadRun;

inline constexpr std::string_view kHeldReason = "Held for SysOp - test could not run";
inline constexpr std::string_view kHeldTemplate = "SysHeld.Msg";

// HoldUpload: the steps above; never throws. The run's step code is left as it was found, so
// that the error report names the step that could not be carried out.
void HoldUpload(UploadRun& run) noexcept;

}  // namespace sift
