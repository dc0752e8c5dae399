/*
 * Runs every adapter's common start and keeps the state its complaints share: the program name and
 * whether a fault line was already written. RunAdapter answers --help or --version, checks the
 * limit settings, calls the adapter's Run, and adds a generic fault line when a fault code ends
 * the run without one. Fault and Usage print to standard error under the stored name; Usage
 * reports a fault only when the adapter's usage exit code is itself a fault code.
 */
#include "adapters/run_adapter.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "adapters/command_line.h"
#include "adapters/tool_run.h"
#include "dosservices/process.h"
#include "dosservices/program_help.h"
#include "dosservices/tool_report.h"

namespace adapters {

namespace {

// Stays "adapter" until RunAdapter sets it, so messages printed before that use this name.
const char* g_program = "adapter";
// Set by Fault, so that RunAdapter does not write a second, generic fault line.
bool g_fault_reported = false;

constexpr std::string_view kTimeLimitHelp =
    "Limits: SIFT_TOOL_TIMEOUT (seconds a real tool may run, default 300)";
constexpr std::string_view kSizeLimitHelp =
    "SIFT_EXTRACT_LIMIT (bytes one archive may unpack to, default 100 times the archive's\n"
    "size, at least 64 MiB and at most 1 GiB; past it the archive counts as damaged)";

std::vector<std::string> Args(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

// With kTimeAndSize the time line ends in ",\n" and the size line follows, ending in ".\n"; with
// kTime the time line alone ends in ".\n"; kNone adds nothing after the help.
std::string HelpText(const Adapter& adapter) {
  std::string text = std::string(adapter.usage) + adapter.help;
  if (adapter.limits == ToolLimits::kTime) {
    text.append(kTimeLimitHelp).append(".\n");
  } else if (adapter.limits == ToolLimits::kTimeAndSize) {
    text.append(kTimeLimitHelp).append(",\n").append(kSizeLimitHelp).append(".\n");
  }
  return text;
}

}  // namespace

int RunAdapter(int argc, char** argv, const Adapter& adapter,
               const std::function<int(std::vector<std::string>)>& run) {
  // First, so that staging and children are cleaned up before a termination signal ends us.
  std::optional<dos::TerminationGuard> guard;
  if (adapter.holds_back_termination) guard.emplace();
  const std::string help = HelpText(adapter);
  if (auto done =
          dos::AnswerHelpOrVersion(argc, argv, {adapter.program, help, SIFT_ADAPTERS_VERSION})) {
    return *done;
  }
  // Set only after help and version are answered, which use adapter.program directly.
  g_program = adapter.program;
  int code = 0;
  if (adapter.limits != ToolLimits::kNone) {
    // A bad limit setting ends as a usage error, and `run` is never called.
    if (auto bad = LimitSettingsError()) code = Usage(adapter, *bad);
  }
  if (code == 0) code = run(Args(argc, argv));
  if (dos::IsToolFault(code) && !g_fault_reported) {
    // Every fault names a reason in the report; this is the last resort.
    Fault(code, dos::ToolFaultMeaning(code));
  }
  return code;
}

const char* ProgramName() {
  return g_program;
}

std::string ErrnoText(int error) {
  return std::strerror(error);
}

int Fault(int code, std::string_view why) {
  // The precision argument is needed because a string_view need not end in a null byte.
  std::fprintf(stderr, "%s: %.*s\n", g_program, static_cast<int>(why.size()), why.data());
  std::fflush(stderr);
  dos::WriteToolReport("fault", std::string(g_program) + ": " + std::string(why));
  g_fault_reported = true;
  return code;
}

int Usage(const Adapter& adapter, std::string_view why) {
  const std::string reason = why.empty() ? "the command line does not fit" : std::string(why);
  // When the usage exit code is a fault code, the complaint also goes into the tool report and
  // marks the fault as reported.
  if (dos::IsToolFault(adapter.usage_exit_code)) {
    Fault(adapter.usage_exit_code, reason);
  } else {
    std::fprintf(stderr, "%s: %s\n", adapter.program, reason.c_str());
  }
  std::fputs(adapter.usage, stderr);
  return adapter.usage_exit_code;
}

std::optional<std::filesystem::path> FindFile(const Adapter& /*adapter*/, std::string_view what,
                                              const std::string& dos_name) {
  std::optional<std::filesystem::path> file = ResolveExistingFile(dos_name);
  if (!file) {
    // Fault's return value is dropped; the empty optional tells the caller to end with
    // kExitNotFound.
    Fault(kExitNotFound, std::string(what) + " not found: " + dos_name + NotFoundDetail(dos_name));
  }
  return file;
}

}  // namespace adapters
