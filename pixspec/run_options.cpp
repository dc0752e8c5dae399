/*
 * Gathers the run's options in a loop: apply PCBNODE, open the caller channel, make the early
 * stops, then fold in the configuration file's option line and go round again.
 */
#include "pixspec/run_options.h"

#include <string>

#include "dosservices/process.h"
#include "pixspec/config_file.h"

namespace pixspec {

std::optional<ExitCode> ReadAllOptions(TesterOptions& options, ConsoleOutput& out) {
  const std::optional<std::string> pcbnode = dos::GetEnv("PCBNODE");
  while (true) {
    ApplyNodeEnvironment(options, pcbnode);
    if (options.port > 0) out.channel().Open(options.port, out);
    if (options.board_type == BoardType::kNone && options.skip_test) {
      out.ShowLine("\r\nNothing to do!");
      return ExitCode::kNothingToTest;
    }
    if (options.gif_name.empty()) {
      out.ShowLine("\r\nFile Not Found!");
      return ExitCode::kNothingToTest;
    }
    // The loop ends when config_line is kRead or no configuration file is named; otherwise the
    // parsed line passes through every check once more.
    if (options.config_line == ConfigLine::kRead || options.config_file.empty()) {
      return std::nullopt;
    }
    std::optional<std::string> line = ReadConfigOptions(options, HostConfigLookup());
    if (!line) return std::nullopt;
    ParseOptionText(options, *line);
  }
}

}  // namespace pixspec
