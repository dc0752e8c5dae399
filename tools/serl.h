// serl: runs one program and ends with that program's exit code.
//
//   serl D:\BIN\TOOL.EXE -t file.zip   runs D:\BIN\TOOL.EXE with the argument text -t file.zip
//
// Around the program the outside program "sfscr" runs, with the argument 4 before and with no
// argument after; it is looked up on PATH and silently skipped when it is not there, and how
// it ends is ignored. An empty command line runs nothing and gives 0.
//
// Exit code: the program's own exit code, passed on as it is (255 when a signal killed it). A
// program that cannot be started gives 220 + the DOS error number (222 file not found, 223 path
// not found, 225 access denied, 228 out of memory, 231 bad format; dosservices/tool_report.h),
// with "serl: cannot run ..." on standard error and a "fault" line naming the program's path and
// the reason in the tool report (SIFT_TOOL_REPORT).
#pragma once

#include <string>
#include <vector>

namespace tools {

// SerlCommandTail: the command tail rebuilt from the arguments (joined with single blanks,
// letter case kept), from its first non-blank character.
std::string SerlCommandTail(const std::vector<std::string>& arguments);

// RunSerl: does the whole run for these arguments (without the program name) and returns the
// exit code: the program's exit code, or 220 + the DOS error number when it could not be started.
int RunSerl(const std::vector<std::string>& arguments);

}  // namespace tools
