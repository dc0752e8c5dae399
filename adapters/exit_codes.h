// Exit codes of the adapters themselves.
//
// Two kinds of answer leave an adapter:
//
// - A verdict on the archive or upload: 0 done, the real tool's own code when it judges the
//   archive (unzip 2 = damaged member, arj 3 = CRC error, ...; see tool_codes.h), and
//   kExitDamaged when the adapter's own check finds the archive damaged.
// - "Could not do the job" (dosservices/tool_report.h): 200-255, whenever the machine, the tool or
//   the set-up failed (a command line that does not fit, a file not found, staging failed, the
//   real tool missing, past its time limit, out of memory, the disk full, killed). sift holds
//   the upload for the sysop on these, never calls it damaged. Every such exit also writes a
//   "fault" line naming the reason into the tool report (Fault() of run_adapter.h).
#pragma once

#include "dosservices/tool_report.h"

namespace adapters {

inline constexpr int kExitOk = 0;
inline constexpr int kExitDamaged = 102;  // the adapter's own check found the archive damaged

inline constexpr int kExitUsage = dos::kFaultUsage;              // 200: command line does not fit
inline constexpr int kExitNotFound = dos::kFaultNotFound;        // 201: no archive or file matches
inline constexpr int kExitFileError = dos::kFaultFileError;      // 203: staging, copying, moving
inline constexpr int kExitToolMissing = dos::kFaultToolMissing;  // 204: real tool cannot start
inline constexpr int kExitTimeLimit = dos::kFaultTimeLimit;      // 205: real tool ran too long
inline constexpr int kExitDiskFull = dos::kFaultDiskFull;        // 206: the disk is full
inline constexpr int kExitNoDatabase = dos::kFaultNoDatabase;    // 207: scanner has no database
inline constexpr int kExitScannerError = dos::kFaultScannerError;  // 208: scanner error
inline constexpr int kExitOutOfMemory = dos::kFaultOutOfMemory;    // 209: out of memory
inline constexpr int kExitInterrupted = dos::kFaultInterrupted;    // 210: tool interrupted
inline constexpr int kExitKilled = dos::kFaultKilled;              // 255: tool killed by a signal

}  // namespace adapters
