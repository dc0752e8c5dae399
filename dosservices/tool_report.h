// What a program run as one of sift's tools tells sift besides its exit code.
//
// Exit codes: 200-255 from any tool (an adapter, serl, the duplicate checker, pixspec) mean "could
// not do the job" — the tool, the machine or the board's set-up failed, never the upload. sift
// judges this range after every tool run, before it reads the code for the test's own purpose,
// and holds the upload for the sysop. Every other code keeps the meaning its test gives it.
//
//   code      meaning                                 code  meaning
//   200       the command line does not fit           206   the disk is full
//   201       no archive or file matches the name     207   the scanner has no virus database
//   203       staging, copying or moving failed       208   the scanner reported an error
//   204       the real tool could not be started      209   out of memory
//   205       the real tool ran past its time limit   210   the real tool was interrupted
//   220+e     serl could not start the program (e = DOS error: 222 not found, 223 path not
//             found, 225 access denied, 228 out of memory, 231 bad format)
//   255       the tool was killed by a signal (also what a crashed tool gives)
//
// The report file: sift names a file in SIFT_TOOL_REPORT; a tool appends lines "kind: text" to
// it (kinds below), which sift reads after the tool ends and empties before the next run. Without
// the variable nothing is written, so the tools work alone as before.
//
//   fault: dos-arj: cannot start arj: No such file or directory     why a 200-255 code was given
//   virus: Eicar-Test-Signature                                     a virus name the scanner found
//   duplicate: C:\FILES\GAME.ZIP                                    the known file a duplicate
//   matched note: ...                                                       anything else worth the
//   log
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos {

inline constexpr int kToolFaultFirst = 200;
inline constexpr int kToolFaultLast = 255;

inline constexpr int kFaultUsage = 200;
inline constexpr int kFaultNotFound = 201;
inline constexpr int kFaultFileError = 203;
inline constexpr int kFaultToolMissing = 204;
inline constexpr int kFaultTimeLimit = 205;
inline constexpr int kFaultDiskFull = 206;
inline constexpr int kFaultNoDatabase = 207;
inline constexpr int kFaultScannerError = 208;
inline constexpr int kFaultOutOfMemory = 209;
inline constexpr int kFaultInterrupted = 210;
inline constexpr int kFaultCannotStart = 220;  // + the DOS error number
inline constexpr int kFaultKilled = 255;

inline constexpr std::string_view kToolReportVariable = "SIFT_TOOL_REPORT";

// IsToolFault: true for an exit code (or a negative start failure of RunProgram) that means the
// tool could not do its job.
constexpr bool IsToolFault(int code) {
  return code < 0 || (code >= kToolFaultFirst && code <= kToolFaultLast);
}

// ToolFaultMeaning: a short text for a fault code ("the disk is full"); empty for other codes.
std::string_view ToolFaultMeaning(int code);

// WriteToolReport: appends "kind: text" (control characters blanked, one line) to the file that
// SIFT_TOOL_REPORT names; nothing when the variable is unset or empty. Never fails loudly: a
// report that cannot be written leaves the exit code to speak.
void WriteToolReport(std::string_view kind, std::string_view text);

struct ToolReport {
  std::vector<std::string> faults;
  std::vector<std::string> viruses;
  std::vector<std::string> duplicates;
  std::vector<std::string> notes;
};

// ParseToolReport: the lines of a report file by kind; unknown kinds and bad lines are skipped.
ToolReport ParseToolReport(std::string_view bytes);

}  // namespace dos
