// upmacro: converts a message template from the older short macro codes to the current ones,
// in place. The converted text is written whole to a new hidden file beside the template and
// then takes the template's place in one rename (ReplaceFile), so the template always holds
// either its old text or the whole new one; it then carries the date and time of the converted
// text. No file of a fixed name is written, so nothing planted under one is written through.
//
//   before   "Your file @F_N@ failed.   "
//   after    "Your file @SFILENAME@ failed."
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "sift/text/macros.h"

namespace tools {

// The pairs in the order they are applied: sift's macro table, old code to current code. Codes
// without an old form (an empty one) are skipped.
using MacroCodePair = sift::MacroCode;
inline constexpr const auto& kMacroCodePairs = sift::kMacroCodes;

// The working file name of the DOS tool: a file of this name is a leftover of an interrupted
// run, not a template, and is never converted.
inline constexpr std::string_view kUpmacroWorkFile = "FIXED.$$$";

// UpgradeMacroLine: one line after REPLACES with every pair that has an old code, in table order.
std::string UpgradeMacroLine(std::string line);

// UpgradeTemplateText: every line upgraded and ended by CR LF (a last line without one gets it).
std::string UpgradeTemplateText(std::string_view text);

struct UpmacroOutcome {
  int exit_code = 0;
  std::string message;  // one line for standard error; empty when all went well
};

// RunUpmacro: converts the template named by the command tail; nothing is written when no
// template is named or it cannot be read (exit code 0), and a template that cannot be replaced
// is left as it was (exit code 1).
UpmacroOutcome RunUpmacro(std::string_view command_tail);

}  // namespace tools
