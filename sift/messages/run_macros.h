// The template macro values of a run as it stands: what a message or comment template written
// now would show (sift/text/macros.h expands them).
#pragma once

#include <string>
#include <string_view>

#include "sift/text/macros.h"

namespace sift {

struct UploadRun;

// RunMacroValues: the values of the codes taken from the run, its configuration, the outcome so
// far and how it ended, with today's date and the time now; @SFOUNDDIZ@ looks into the work
// directory. @SHELDCAUSE@ is the held run's cause, else the file problem of its error (else a
// text pointing to SIFT.ERR), with the DOSDRIVES note when there is one.
MacroValues RunMacroValues(const UploadRun& run);

// ExpandRunMacros: every line expanded with the values of the run.
std::string ExpandRunMacros(const UploadRun& run, std::string_view line);

}  // namespace sift
