#include "tools/replaces.h"

#include "dosservices/strlib.h"
#include "dosservices/trim.h"

namespace tools {

ReplacesResult REPLACES(std::string& line, std::string_view old_text, std::string_view new_text) {
  const std::string probe = dos::TrimBlanks(old_text, 3);
  if (probe.empty() || dos::UpperCase(line).find(dos::UpperCase(probe)) == std::string::npos) {
    return {kReplacesNotFound, 0};
  }
  if (old_text == new_text) return {kReplacesSameText, 0};

  ReplacesResult result{kReplacesDone, 0};
  // The rule: replace the leftmost occurrence, then search again from the front of the line. A
  // new text that holds the old one would make that loop forever, so then the search goes on
  // behind the inserted text instead. Done in one pass: the line's characters move one by one
  // to `out`, which never holds an occurrence; when one forms at its end it is the leftmost
  // one, and its new text goes back to be looked at again (the new characters might complete
  // another occurrence with those before or after them), or, holding the old text, stays put
  // with later matches starting behind it.
  const bool new_holds_old = new_text.find(old_text) != std::string_view::npos;
  const std::size_t old_size = old_text.size();
  std::string pending(line.rbegin(), line.rend());  // still to be looked at, next one last
  std::string out;
  out.reserve(line.size());
  std::size_t first_start = 0;  // an occurrence must start here or later
  while (!pending.empty()) {
    out.push_back(pending.back());
    pending.pop_back();
    if (out.back() != old_text.back() || out.size() < first_start + old_size ||
        out.compare(out.size() - old_size, old_size, old_text) != 0) {
      continue;
    }
    out.resize(out.size() - old_size);
    ++result.count;
    if (new_holds_old) {
      out.append(new_text);
      first_start = out.size();
    } else {
      pending.append(new_text.rbegin(), new_text.rend());
    }
  }
  line = std::string(dos::TrimTrailing(out, dos::kBlankCodes));
  return result;
}

}  // namespace tools
