#include "dupcheck/command_line.h"

#include "dosservices/console.h"
#include "dosservices/control_characters.h"
#include "dosservices/strlib.h"
#include "dupcheck/sysop_commands.h"
#include "dupcheck/upload_check.h"

namespace dupcheck {

namespace {

int Usage(std::string_view why) {
  ReportFault(why);
  dos::ConsoleWrite("Duplicate check failed: " + dos::BlankControlCharacters(why) +
                    ".\nusage: dos-zdcs PATH [UPLOAD] | --index DIR... | --forget PATH... | "
                    "--stats\n");
  return kExitInternalError;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return Usage("no file named");
  SettingsResult settings = SettingsFromEnvironment();
  const std::string& first = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (first.starts_with("--")) {
    if (!settings.error.empty()) return Usage(settings.error);
    if (dos::EqualsIgnoringCase(first, "--index")) {
      if (rest.empty()) return Usage("--index needs a directory");
      return RunIndex(rest, settings.settings);
    }
    if (dos::EqualsIgnoringCase(first, "--forget")) {
      if (rest.empty()) return Usage("--forget needs a path");
      return RunForget(rest, settings.settings);
    }
    if (dos::EqualsIgnoringCase(first, "--stats")) {
      if (!rest.empty()) return Usage("--stats takes no arguments");
      return RunStats(settings.settings);
    }
    return Usage("unknown option " + first);
  }
  if (args.size() > 2 || (args.size() == 2 && !dos::EqualsIgnoringCase(args[1], "UPLOAD"))) {
    return Usage("a path and the word UPLOAD expected");
  }
  if (!settings.error.empty()) return Usage(settings.error);
  CheckOutcome outcome = CheckUpload(first, args.size() == 2, settings.settings);
  dos::ConsoleWrite(outcome.line + "\n");
  ReportOutcome(outcome);
  return outcome.exit_code;
}

}  // namespace dupcheck
