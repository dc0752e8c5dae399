#include "tools/upmacro.h"

#include <filesystem>
#include <system_error>

#include "dosservices/dosfile.h"
#include "dosservices/dospath.h"
#include "dosservices/files.h"
#include "dosservices/text_lines.h"
#include "tools/replaces.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "UPMACRO: ";

bool IsReadOnly(const fs::path& path) {
  std::error_code ec;
  const fs::perms perms = fs::status(path, ec).permissions();
  return !ec && (perms & fs::perms::owner_write) == fs::perms::none;
}

}  // namespace

std::string UpgradeMacroLine(std::string line) {
  for (const MacroCodePair& pair : kMacroCodePairs) {
    // A code without a short form has nothing to convert: an empty text is never looked for.
    if (pair.old_code.empty()) continue;
    REPLACES(line, pair.old_code, pair.code);
  }
  return line;
}

std::string UpgradeTemplateText(std::string_view text) {
  std::string converted;
  converted.reserve(text.size() + text.size() / 4);
  for (std::string& line : dos::SplitTextLines(text)) {
    converted += UpgradeMacroLine(std::move(line));
    converted += "\r\n";
  }
  return converted;
}

UpmacroOutcome RunUpmacro(std::string_view command_tail) {
  const std::string name(command_tail);
  if (name.empty()) {
    return {0, std::string(kPrefix) + "no template file named (UPMACRO d:\\path\\template)"};
  }
  const dos::ReadFileResult read = dos::ReadWholeFile(name, dos::DosFile::Kind::kRegularOnly);
  const dos::ResolvedPath template_path = dos::ResolvePath(name);
  if (read.error != 0 || template_path.error != 0) {
    return {0, std::string(kPrefix) + name + " not found or cannot be read; nothing changed"};
  }

  std::error_code ec;
  // Following a link here replaces the file it points to and keeps the link.
  const fs::path target = fs::canonical(template_path.host, ec);
  if (ec) return {0, std::string(kPrefix) + name + " not found or cannot be read; nothing changed"};
  const dos::ResolvedPath work_path = dos::ResolvePath(kUpmacroWorkFile);
  if (work_path.error == 0 && fs::equivalent(target, work_path.host, ec)) {
    return {1, std::string(kPrefix) + name + " is the working file itself; left unchanged"};
  }
  if (IsReadOnly(target)) {
    return {1, std::string(kPrefix) + name + " is read-only; left unchanged"};
  }

  // Through a link, the file it points to is replaced and the link kept.
  if (dos::ReplaceFile(name, UpgradeTemplateText(read.bytes), dos::LinkTarget::kFollowLink) != 0) {
    return {1, std::string(kPrefix) + name + " cannot be replaced; left unchanged"};
  }
  return {0, ""};
}

}  // namespace tools
