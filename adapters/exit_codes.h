// Exit codes of the adapters themselves.
//
// A real tool's own non-zero code is passed on unchanged (unzip 2 = damaged member, arj 3 = CRC
// error, ...). The codes below are the adapters' own and lie above every code the real tools use,
// so that a sysop reading a log can tell them apart. Each one is above 0, so a caller that fails
// on "above 0" fails on them too.
#pragma once

namespace adapters {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 100;        // the command line does not fit the adapter
inline constexpr int kExitNotFound = 101;     // no archive or file matches the name given
inline constexpr int kExitDamaged = 102;      // the adapter's own check found the archive damaged
inline constexpr int kExitFileError = 103;    // staging, copying or moving files failed
inline constexpr int kExitToolMissing = 104;  // the real tool could not be started
inline constexpr int kExitTimeLimit = 105;    // the real tool ran past its time limit

// ToolExitCode: the adapter's exit code for a result of dos::RunHostProgram (0-255 kept, a tool
// that could not be started gives kExitToolMissing).
int ToolExitCode(int run_result);

}  // namespace adapters
