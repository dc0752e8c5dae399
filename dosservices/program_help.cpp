/*
 * Prints a program's usage for --help, or "<program> <version>\n" for --version, to stdout and
 * returns exit code 0. This happens only when that word is argv[1] and no other argument follows.
 */
#include "dosservices/program_help.h"

#include <cstdio>

#include "dosservices/strlib.h"

namespace dos {

namespace {

// A lone argument that equals `word` (lower case) with ASCII letter case ignored.
bool SoleArgumentIs(int argc, const char* const* argv, std::string_view word) {
  if (argc != 2) return false;
  const std::string_view arg(argv[1]);
  if (arg.size() != word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    // word is passed in lower case, so only the argument is folded and "--HeLp" matches.
    if (LowerChar(arg[i]) != word[i]) return false;
  }
  return true;
}

void PrintOut(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace

std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv, const ProgramHelp& help) {
  if (SoleArgumentIs(argc, argv, "--help")) {
    PrintOut(help.usage);
    return 0;
  }
  if (SoleArgumentIs(argc, argv, "--version")) {
    PrintOut(help.program);
    PrintOut(" ");
    PrintOut(help.version);
    PrintOut("\n");
    return 0;
  }
  return std::nullopt;
}

}  // namespace dos
