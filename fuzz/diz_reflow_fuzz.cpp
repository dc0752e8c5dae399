// libFuzzer target for FILE_ID.DIZ reflowed into the board's 46-column description, as the
// description stage takes it from an upload.
//
// Input: one byte for the most lines wanted (the reflow's limit), then FILE_ID.DIZ.
//
// Checks: no line is longer than 46 or begins with a blank; the words come out as they went in,
// in order, with no character lost or added but blanks; a limited reflow gives the first lines
// of the whole one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/control_characters.h"
#include "dosservices/text_lines.h"
#include "fuzz/input_parts.h"
#include "fuzz/require.h"
#include "sift/screen/caller_screen.h"
#include "sift/text/diz_reflow.h"

namespace {

using fuzz_support::Require;

std::string WithoutBlanks(const std::vector<std::string>& lines) {
  std::string kept;
  for (const std::string& line : lines) {
    std::copy_if(line.begin(), line.end(), std::back_inserter(kept),
                 [](char c) { return c != ' '; });
  }
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t max_lines = data[0];
  std::vector<std::string> diz = dos::SplitTextLines(fuzz_support::AsBytes(data + 1, size - 1));
  for (std::string& line : diz) line = dos::BlankControlCharacters(line);

  const std::vector<std::string> whole = sift::ReflowDiz(diz);
  for (const std::string& line : whole) {
    Require(line.size() <= sift::kDescriptionWidth && !line.starts_with(' '),
            "a description line is at most 46 characters and begins with no blank");
  }
  Require(WithoutBlanks(whole) == WithoutBlanks(diz),
          "the reflow keeps every character but blanks, in order");

  const std::vector<std::string> first = sift::ReflowDiz(diz, max_lines);
  Require(first.size() == std::min(max_lines, whole.size()) &&
              std::equal(first.begin(), first.end(), whole.begin()),
          "a limited reflow gives the first lines of the whole one");
  return 0;
}
