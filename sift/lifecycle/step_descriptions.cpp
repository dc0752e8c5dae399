/*
 * Splits the bytes of SERROR.DAT into one flat list of fields covering every non-blank line, then
 * reads that list two fields at a time as code and description pairs. Line ends play no part in
 * the pairing. CodeText formats the code that the lookup returns.
 */
#include "sift/lifecycle/step_descriptions.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "dosservices/text_lines.h"
#include "dosservices/trim.h"
#include "sift/text/leading_number.h"

namespace sift {

namespace {

// The fields of one line; a comma at the end of the line leaves an empty last field.
void AppendLineFields(std::string_view line, std::vector<std::string>& fields) {
  std::size_t i = 0;
  while (true) {
    // Skips blanks and tabs: the length of the trimmed tail, subtracted from the line length,
    // gives the index of the first non-blank character. For "  520,x", 7 − 5 = 2.
    i = line.size() - dos::TrimLeading(line.substr(i), dos::kBlankOrTab).size();
    std::string field;
    if (i < line.size() && line[i] == '"') {
      const auto close = line.find('"', i + 1);
      field = std::string(line.substr(
          i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
      // A quote with no closing quote takes the rest of the line.
      i = close == std::string_view::npos ? line.size() : close + 1;
      while (i < line.size() && line[i] != ',') ++i;  // text after the closing quote is dropped
    } else {
      const auto comma = line.find(',', i);
      const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
      field = std::string(dos::TrimTrailing(line.substr(i, end - i), dos::kBlankOrTab));
      i = end;
    }
    fields.push_back(std::move(field));
    // A trailing comma sets i to line.size() after the increment, so one more pass pushes an empty
    // field and then returns.
    if (i >= line.size()) return;
    ++i;  // past the comma
  }
}

}  // namespace

StepDescription LookUpStepDescription(std::string_view file_bytes, int step_code) {
  std::vector<std::string> fields;
  for (const std::string& line : dos::SplitTextLines(file_bytes)) {
    if (!dos::Trim(line, dos::kBlankOrTab).empty()) AppendLineFields(line, fields);
  }
  StepDescription record;
  // With no match, the loop ends holding the last pair read. An odd field count leaves the last
  // code with an empty description. For fields {1500, A, 520, B} and step 520, the first pair is
  // passed over and the loop breaks at the second.
  for (std::size_t i = 0; i < fields.size(); i += 2) {
    record.code = LeadingNumber(fields[i]);
    record.description = i + 1 < fields.size() ? fields[i + 1] : std::string();
    if (record.code == step_code) break;
  }
  return record;
}

std::string CodeText(double code) {
  char text[64];
  // A code that equals its rounding and is below 1e15 prints without decimals (520.0 gives "520");
  // any other code uses %g (12.5 gives "12.5").
  if (RoundHalfEven(code) == code && std::fabs(code) < 1e15) {
    std::snprintf(text, sizeof text, "%.0f", code);
  } else {
    std::snprintf(text, sizeof text, "%g", code);
  }
  return text;
}

}  // namespace sift
