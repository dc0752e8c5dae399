/*
 * Runs the description step: finds the description file (/F: first, then the configuration), reads
 * the upload's entry with the board's reader, inserts the resolution, builds the new text and
 * replaces the file in one write. Each failure shows a line and returns kNoDescription; the
 * ProDoor formats put the file's other lines ahead of the new entry.
 */
#include "pixspec/description_update.h"

#include <algorithm>

#include "dosservices/control_characters.h"
#include "dosservices/dosfile.h"
#include "dosservices/find.h"
#include "dosservices/text_lines.h"
#include "pixspec/config_file.h"
#include "pixspec/description_file.h"
#include "pixspec/text_format.h"

namespace pixspec {

namespace {

bool NamesNormalFile(std::string_view path) {
  // An empty path is never a file; any find error counts as missing.
  if (path.empty()) return false;
  dos::FindBuffer found;
  return dos::FindFirst(found, path, 0) == 0;
}

DescriptionEntry ReadEntry(BoardType board, std::string_view path, std::string_view gif_name,
                           MessageSink& out) {
  switch (board) {
    case BoardType::kProDoor:
      return ReadProDoorEntry(path, gif_name);
    case BoardType::kPcBoard:
      return ReadPcbEntry(path);
    case BoardType::kProDoor344:
      return ReadProDoor344Entry(path, gif_name, out);
    // Any other board type gets an empty entry with error 0, which the caller treats as no
    // description.
    default:
      return {};
  }
}

}  // namespace

std::string DescriptionResolution(const GifFacts& facts, const TesterOptions& options) {
  if (options.skip_test) return {};
  // The cut comes before brackets are dropped: "[640x480x256]" is 13 characters and stays whole,
  // or becomes "640x480x256" without brackets.
  std::string res = ("[" + facts.resolution_text + "]").substr(0, 16);
  if (options.res_style == ResolutionStyle::kNoBrackets) {
    std::erase(res, '[');
    std::erase(res, ']');
  }
  return res;
}

DescriptionUpdate UpdateDescription(const TesterOptions& options, const GifFacts& facts,
                                    std::string_view gif_name, MessageSink& out) {
  TesterOptions run = options;
  // A copy, so node 0 can count as node 1 without changing the caller's options.
  if (run.node == 0) run.node = 1;
  std::string path;
  if (!run.desc_file.empty()) {
    path = run.desc_file;
  } else if (!run.config_file.empty()) {
    path = ConfigDescriptionPath(run);
  } else {
    out.ShowLine("Cannot find Description File");
    return DescriptionUpdate::kNoDescription;
  }
  if (run.show_detail) out.ShowLine(" Description File: " + dos::BlankControlCharacters(path));
  if (!NamesNormalFile(path)) {
    out.ShowLine("Cannot find Description File");
    return DescriptionUpdate::kNoDescription;
  }
  out.ShowLine("");
  out.ShowLine("Adding resolution to description");

  DescriptionEntry entry = ReadEntry(run.board_type, path, gif_name, out);
  if (entry.error != 0) {
    out.ShowLine("Cannot read Description File");
    return DescriptionUpdate::kNoDescription;
  }
  const std::string others =
      entry.other_lines ? dos::JoinTextLines(*entry.other_lines) : std::string();
  if (entry.lines[0].empty()) {
    // The ProDoor readers have taken the entry out; the file is left without it.
    if (entry.other_lines && dos::ReplaceFile(path, others) != 0) {
      out.ShowLine("Cannot write Description File");
    }
    out.ShowLine("No Description Found..");
    return DescriptionUpdate::kNoDescription;
  }

  bool make_private = run.force_private;
  InsertResolution(entry.lines, DescriptionResolution(facts, run), run.res_position, make_private);
  int count = 0;
  for (int i = 0; i < kDescriptionLineCount; ++i) {
    if (!entry.lines[static_cast<std::size_t>(i)].empty()) count = i + 1;
  }
  std::string text;
  switch (run.board_type) {
    case BoardType::kProDoor:
      text = others + ProDoorEntryText(gif_name, entry, count);
      break;
    case BoardType::kPcBoard:
      text = PcbEntryText(gif_name, entry, count, run.show_detail, out);
      break;
    case BoardType::kProDoor344:
      text = others + ProDoor344EntryText(gif_name, entry, run.show_detail, out);
      break;
    default:
      break;
  }
  if (dos::ReplaceFile(path, text) != 0) {
    out.ShowLine("Cannot write Description File");
    return DescriptionUpdate::kNoDescription;
  }
  return DescriptionUpdate::kWritten;
}

}  // namespace pixspec
