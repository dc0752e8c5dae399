/*
 * Parses the option language. NextToken splits text into tokens, and ApplyToken maps each token to
 * a TesterOptions field. ParseOptionText runs both over a whole line, and ApplyNodeEnvironment
 * lets PCBNODE replace a node that is already set.
 */
#include "pixspec/options.h"

#include "dosservices/trim.h"
#include "pixspec/text_format.h"

namespace pixspec {

namespace {

// The value of a one-digit option: the token's last character.
int LastDigit(std::string_view token) {
  return token.empty() ? 0 : DigitValue(token.back());
}

// Cuts the text after the first upper-case "X" and returns the value in front of it.
std::int32_t TakeMinimumPart(std::string& text) {
  std::size_t x = text.find('X');
  std::int32_t value = NumericValue(std::string_view(text).substr(0, x));
  // The part and its "X" are erased, so the next call starts on the following part; with no "X"
  // the whole text goes.
  text.erase(0, x == std::string::npos ? text.size() : x + 1);
  return value;
}

void ApplyMinimum(TesterOptions& options, std::string_view text) {
  std::string rest(text);
  // The padding supplies 0 for each missing part: "640X480" becomes "640X480X0X0X0X", giving 640,
  // 480 and 0.
  rest += "X0X0X0X";
  options.min_width = TakeMinimumPart(rest);
  options.min_height = TakeMinimumPart(rest);
  options.min_colours = TakeMinimumPart(rest);
}

}  // namespace

std::string NextToken(std::string& text) {
  std::string_view trimmed = dos::Trim(text);
  if (trimmed.empty()) {
    text.clear();
    return {};
  }
  // The search starts at 1 so a token's own leading "/" stays with it; "/B:2/D" yields "/B:2" and
  // leaves "/D".
  std::size_t end = trimmed.find_first_of(" /", 1);
  if (end == std::string_view::npos) end = trimmed.size();
  std::string token(trimmed.substr(0, end));
  text = std::string(trimmed.substr(end));
  return token;
}

void ApplyToken(TesterOptions& options, std::string_view token) {
  if (token.empty()) return;
  if (token.front() != '/') {
    // A token without a leading "/" is the picture's name; a later one replaces an earlier one.
    options.gif_name = std::string(token);
    return;
  }
  const std::string_view rest = token.substr(1);
  const auto starts = [rest](std::string_view prefix) { return rest.starts_with(prefix); };
  // after skips the two characters of the "F:" style prefix, so for "/F:DESC.TXT" it is
  // "DESC.TXT".
  const std::string_view after = rest.size() >= 2 ? rest.substr(2) : std::string_view();

  // Every rule is tried in turn; "/C:" matches two of them, and the second one decides.
  if (starts("B:")) options.board_type = static_cast<BoardType>(LastDigit(token));
  if (starts("C:")) options.config_file = std::string(after);
  if (rest == "C" || rest == "C:") options.config_file = "PIXSPEC.CFG";
  if (rest == "E") options.erase_bad = true;
  if (rest == "Z") options.show_detail = true;
  if (rest == "D") options.dup_check = true;
  if (rest == "A") options.force_private = true;
  if (starts("F:")) options.desc_file = std::string(after);
  if (starts("X:")) options.extract_file = std::string(after);
  if (starts("L:")) options.log_file = std::string(after);
  if (rest == "L" || rest == "L:") options.log_file = "GIFLOG";
  if (starts("M:")) ApplyMinimum(options, after);
  if (starts("N:")) {
    options.node = LastDigit(token);
    // A zero digit becomes node 1, so ApplyNodeEnvironment treats a given /N:0 as a node that is
    // set.
    if (options.node == 0) options.node = 1;
  }
  if (starts("R:")) options.res_position = static_cast<ResolutionPosition>(LastDigit(token));
  if (starts("T:")) {
    options.res_style =
        LastDigit(token) == 2 ? ResolutionStyle::kNoBrackets : ResolutionStyle::kBrackets;
  }
  if (starts("P:")) options.port = LastDigit(token);
  if (rest == "S") options.skip_test = true;
  if (rest == "U") options.upper_case = true;
}

void ParseOptionText(TesterOptions& options, std::string text) {
  // NextToken empties the text once only blanks remain, which ends the loop.
  while (!text.empty()) {
    std::string token = NextToken(text);
    ApplyToken(options, token);
  }
}

void ApplyNodeEnvironment(TesterOptions& options, const std::optional<std::string>& pcbnode) {
  // Without /N: the node stays 0 and PCBNODE is ignored.
  if (options.node > 0 && pcbnode && !pcbnode->empty()) options.node = NumericValue(*pcbnode);
}

}  // namespace pixspec
