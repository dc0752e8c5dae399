// What a real tool's own exit code means to the suite: a verdict on the archive, or a tool
// that could not do its job (a fault code of dosservices/tool_report.h, 200-255).
//
//   tool       kept as the verdict                  could not do the job
//   unzip      1-3 warning/damage, 9 not a ZIP      4-7 memory -> 209, 9 when the archive copy
//              archive, 51 truncated, 81           cannot be opened -> 201, 10 options -> 200,
//              unsupported, 82 bad password         11 no matching files -> 201, 50 disk full
//                                                   -> 206, 80 interrupted -> 210
//   zip        2, 3, 5 damage, 6 entry too large,   4, 8 memory -> 209, 9 interrupted -> 210,
//              7 bad comment, 12 nothing to do,     10 temporary file, 11 read/seek, 15 cannot
//              13 empty or no ZIP archive           create -> 203, 14 write error -> 206 (disk
//                                                   full) or 203, 16 options -> 200, 18 cannot
//                                                   open a file -> 201, 19 unsupported -> 204
//   arj        1 warning, 2 fatal (damage), 3 CRC,  5 disk full / write error -> 206, 6 cannot
//              4 security, 9 not an ARJ archive,    open -> 201, 7 parameters -> 200, 8 and
//              12 too many chapters                 10 memory -> 209, 11 break -> 210
//   lhasa      1 damaged member                     255 cannot open the archive copy -> 201
//   jlha       (always 0; checked afterwards)       126, 127: its Java could not start -> 204
//   clamscan   0 clean, 1 found                     2 and every other code -> 208 (scanner
//                                                   error), 40 options -> 200, 50 database
//                                                   cannot be loaded -> 207, 70/71 memory -> 209
//   clamdscan  0 clean, 1 found                     every other code -> 208
//
// Any tool: 126 or 127 (a wrapper that could not start its program) -> 204. Whatever a tool
// answers other than 0, when the file system it writes to is full (no more than 1 MiB left, or
// the tool says "No space left on device" or "disk full") it is 206: lhasa answers 1 both for a
// bad CRC and for a write that failed, and a full disk must never read as a damaged archive.
#pragma once

#include <string>
#include <string_view>

namespace adapters {

struct ToolVerdict {
  int code = 0;        // the adapter's code: the tool's own (a verdict) or a fault code
  std::string reason;  // for a fault code: what the tool's code means ("the disk is full")
};

// JudgeToolExit: the adapter's code for `tool` (the program name: "unzip", "arj", ...) having
// answered `tool_code`; `disk_full` says whether the file system it wrote to is full;
// `transcript` is what it printed (to tell "cannot open" from "no ZIP archive").
ToolVerdict JudgeToolExit(std::string_view tool, int tool_code, bool disk_full,
                          std::string_view transcript);

// SaysDiskFull: true when a tool's output tells of a full disk.
bool SaysDiskFull(std::string_view transcript);

}  // namespace adapters
