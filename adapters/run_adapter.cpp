#include "adapters/run_adapter.h"

#include <cstdio>
#include <optional>

#include "adapters/command_line.h"
#include "adapters/tool_run.h"
#include "dosservices/process.h"
#include "dosservices/program_help.h"

namespace adapters {

namespace {

constexpr std::string_view kTimeLimitHelp =
    "Limits: SIFT_TOOL_TIMEOUT (seconds a real tool may run, default 300)";
constexpr std::string_view kSizeLimitHelp =
    "SIFT_EXTRACT_LIMIT (bytes one archive may unpack to, default the smaller of 1 GiB and\n"
    "100 times the archive's size; past it the archive counts as damaged)";

std::vector<std::string> Args(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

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
  if (adapter.limits != ToolLimits::kNone) {
    if (auto bad = LimitSettingsError()) return Usage(adapter, *bad);
  }
  return run(Args(argc, argv));
}

int Usage(const Adapter& adapter, std::string_view why) {
  if (!why.empty()) {
    std::fprintf(stderr, "%s: %.*s\n", adapter.program, static_cast<int>(why.size()), why.data());
  }
  std::fputs(adapter.usage, stderr);
  return adapter.usage_exit_code;
}

std::optional<std::filesystem::path> FindFile(const Adapter& adapter, std::string_view what,
                                              const std::string& dos_name) {
  std::optional<std::filesystem::path> file = ResolveExistingFile(dos_name);
  if (!file) {
    std::fprintf(stderr, "%s: %.*s not found: %s\n", adapter.program, static_cast<int>(what.size()),
                 what.data(), dos_name.c_str());
  }
  return file;
}

}  // namespace adapters
