// RunAdapter: what every adapter does before its own work, and how it complains.
//
// Each adapter's main is one call: RunAdapter(argc, argv, kAdapter, Run). It answers the sole
// argument --help (usage, what the adapter does, the limits it runs under) or --version, checks
// the limit settings of tool_run.h, and hands the arguments to the adapter's own Run. A command
// line that does not fit is reported on standard error as
//
//   dos-zip: unknown option -q
//   usage: dos-zip -d ARCHIVE MEMBER... | -a ARCHIVE FILE...
//
// Every exit with a fault code (200-255, exit_codes.h) goes with a "fault" line in the tool
// report (dosservices/tool_report.h): Fault() writes it with the reason; should an adapter end
// with a fault code without one, RunAdapter writes the code's general meaning.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/exit_codes.h"

namespace adapters {

// ToolLimits: which limits of tool_run.h bind an adapter's runs of a real tool.
enum class ToolLimits { kNone, kTime, kTimeAndSize };

// Adapter: what an adapter says about itself on its command line, and how it runs.
struct Adapter {
  const char* program = "";  // "dos-arj": what --version names, and the head of every complaint
  const char* usage = "";    // the usage line(s): after a complaint, and at the head of --help
  const char* help = "";     // what --help adds after the usage (the limits' lines follow it)
  // True for an adapter that stages files or runs a real tool: a termination signal waits until
  // its staging and children are gone (dos::TerminationGuard).
  bool holds_back_termination = false;
  ToolLimits limits = ToolLimits::kNone;
  int usage_exit_code = kExitUsage;  // what a command line that does not fit gives
};

// RunAdapter: an adapter's whole main: answers the sole argument "--help" or "--version"
// (dosservices/program_help.h) with 0, rejects a limit setting that cannot be used as a command
// line that does not fit, and otherwise gives `run` the arguments after argv[0]; the exit code.
int RunAdapter(int argc, char** argv, const Adapter& adapter,
               const std::function<int(std::vector<std::string>)>& run);

// Fault: the adapter could not do its job: "<program>: <why>" goes to standard error and, as
// "fault: <program>: <why>", into the tool report; gives `code` (a fault code, 200-255).
int Fault(int code, std::string_view why);

// ProgramName: the running adapter's name ("dos-unzip"; set by RunAdapter).
const char* ProgramName();

// ErrnoText: the host's text for an errno value ("No such file or directory").
std::string ErrnoText(int error);

// Usage: reports a command line that does not fit ("<program>: <why>", then the usage, on
// standard error; the usage alone when `why` is empty) and gives the adapter's usage exit code.
int Usage(const Adapter& adapter, std::string_view why);

// FindFile: the host path of a DOS file name that must exist as a regular file
// (ResolveExistingFile); when it does not, "<program>: <what> not found: <name>" goes to standard
// error and the tool report (Fault), and the caller ends with kExitNotFound.
std::optional<std::filesystem::path> FindFile(const Adapter& adapter, std::string_view what,
                                              const std::string& dos_name);

}  // namespace adapters
