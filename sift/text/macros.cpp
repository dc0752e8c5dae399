#include "sift/text/macros.h"

#include <span>

#include "dosservices/replacst.h"
#include "dosservices/trim.h"

namespace sift {

namespace {

// What a template shows for evidence that the run does not have: a scanner or checker that refused
// without naming what it found, or an upload that is not held.
constexpr std::string_view kNotNamed = "not named";
constexpr std::string_view kNotHeld = "not held";

std::string_view Or(std::string_view value, std::string_view fallback) {
  return value.empty() ? fallback : value;
}

// The evidence codes in one pass from the left: a code is replaced where it starts, and the
// search goes on behind its value, so no value is looked at again for any code.
std::string ReplaceEvidence(const std::string& line, std::span<const std::string_view> texts) {
  const std::span<const MacroCode> codes = std::span(kMacroCodes).subspan(kFirstEvidenceCode);
  std::string out;
  out.reserve(line.size());
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t code = 0;
    while (code < codes.size() &&
           line.compare(at, codes[code].code.size(), codes[code].code) != 0) {
      ++code;
    }
    if (code == codes.size()) {
      out += line[at++];
    } else {
      out += texts[code];
      at += codes[code].code.size();
    }
  }
  return out;
}

}  // namespace

std::string MacroType(archives::ArchiveKind kind, std::string_view extension) {
  switch (kind) {
    case archives::ArchiveKind::kZip:
      return "PKZIP";
    case archives::ArchiveKind::kArj:
      return "ARJ";
    case archives::ArchiveKind::kLzh:
      return "LHA";
    case archives::ArchiveKind::kNone:
      break;
  }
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
      // Blanks only: a tab or other byte around a name is the caller's and stays.
      dos::Trim(values.user_name),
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
      Or(values.virus_names, kNotNamed),
      Or(values.duplicate_file, kNotNamed),
      Or(values.held_cause, kNotHeld),
  };
  for (std::size_t i = 0; i < kFirstEvidenceCode; ++i) {
    dos::REPLACST(line, kMacroCodes[i].code, texts[i]);
  }
  return ReplaceEvidence(line, std::span(texts).subspan(kFirstEvidenceCode));
}

}  // namespace sift
