#include "sift/text/macros.h"

#include "dosservices/replacst.h"

namespace sift {

namespace {

// Blanks only: a tab or other byte around a name is the caller's and stays.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::string MacroType(bool zip, bool arj, bool lzh, std::string_view extension) {
  if (zip) return "PKZIP";
  if (arj) return "ARJ";
  if (lzh) return "LHA";
  return "." + std::string(extension);
}

std::string ExpandMacros(std::string line, const MacroValues& values) {
  const std::string_view bbs_name =
      std::string_view(values.bbs_name).substr(0, kMacroBbsNameLength);
  const std::array<std::string_view, kMacroCodes.size()> texts{
      values.file_name,
      values.type,
      values.date,
      values.time,
      bbs_name,
      TrimBlanks(values.user_name),
      values.member_count,
      values.newest_date,
      values.trashcan_entry,
      values.oldest_date,
      values.pass_fail.empty() ? std::string_view("passed") : values.pass_fail,
      values.failed_test.empty() ? std::string_view("No errors found") : values.failed_test,
      values.version,
      values.date_limit,
      values.found_diz ? std::string_view("found") : std::string_view("not found"),
      values.node,
      values.conference,
  };
  for (std::size_t i = 0; i < kMacroCodes.size(); ++i) {
    dos::REPLACST(line, kMacroCodes[i].code, texts[i]);
  }
  return line;
}

}  // namespace sift
