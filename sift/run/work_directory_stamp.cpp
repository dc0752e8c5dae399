/*
 * Writes and reads the work directory's stamp as text: WorkDirStampText writes a heading and one
 * "key value" line per owner field, WorkDirOwnerFromStamp reads those lines back by their key
 * prefixes, and OwnerText turns the result into the sysop's refusal text. Both directions walk the
 * one kFields table, so a field added there is written and read alike.
 */
#include "sift/run/work_directory_stamp.h"

#include <utility>

#include "dosservices/control_characters.h"
#include "sift/screen/caller_screen.h"

namespace sift {

namespace {

constexpr std::string_view kHeading =
    "The work directory of sift for one upload; removed at the end of the run.";

struct Field {
  std::string_view key;
  std::string WorkDirOwner::*value;
};

constexpr Field kFields[] = {
    {"Process: ", &WorkDirOwner::process},
    {"Host: ", &WorkDirOwner::host},
    {"Started: ", &WorkDirOwner::started},
    {"Upload: ", &WorkDirOwner::upload},
};

}  // namespace

std::string WorkDirStampText(const WorkDirOwner& owner) {
  std::string text = std::string(kHeading) + "\r\n";
  for (const Field& field : kFields) {
    text += std::string(field.key) + dos::BlankControlCharacters(owner.*field.value) + "\r\n";
  }
  return text;
}

std::optional<WorkDirOwner> WorkDirOwnerFromStamp(std::string_view text) {
  WorkDirOwner owner;
  bool named = false;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    // When no line end remains, the rest is the last line; CR and LF each end a line, so "Process:
    // 12\r\n" yields "Process: 12" and then an empty line that matches no key.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    for (const Field& field : kFields) {
      if (line.substr(0, field.key.size()) != field.key) continue;
      owner.*field.value = dos::BlankControlCharacters(line.substr(field.key.size()));
      // named turns true only on the process key; without it the text yields nothing, whatever
      // else matched.
      named = named || field.value == &WorkDirOwner::process;
    }
  }
  if (!named) return std::nullopt;
  return owner;
}

std::string OwnerText(const std::optional<WorkDirOwner>& owner) {
  if (!owner) return "by another run";
  std::string text = "by process " + owner->process;
  // A part the stamp lacks is left out rather than shown empty.
  const std::pair<std::string_view, const std::string*> parts[] = {
      {" on ", &owner->host}, {" since ", &owner->started}, {" for ", &owner->upload}};
  for (const auto& [lead, value] : parts) {
    if (!value->empty()) text += std::string(lead) + *value;
  }
  return text;
}

}  // namespace sift
