// The options of a run from all their sources, in order: the command line (already applied),
// PCBNODE, then the configuration file's option line, which sends the options round once more.
// The caller channel opens on the way, and the two early stops are made.
#pragma once

#include <optional>

#include "pixspec/console_output.h"
#include "pixspec/exit_code.h"
#include "pixspec/options.h"

namespace pixspec {

// ReadAllOptions: completes the options; the exit code when the run ends here ("Nothing to do!"
// for /S without /B:, "File Not Found!" without a picture name), nothing when it goes on.
std::optional<ExitCode> ReadAllOptions(TesterOptions& options, ConsoleOutput& out);

}  // namespace pixspec
