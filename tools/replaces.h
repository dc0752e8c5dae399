// REPLACES: replaces every occurrence of an old text by a new text in one line, the way the
// macro-code upgrade needs it.
//
//   line            old     new           result  line afterwards
//   "a @F_N@ b  "   @F_N@   @SFILENAME@   0       "a @SFILENAME@ b"   (trailing blanks go)
//   "a @f_n@ b  "   @F_N@   @SFILENAME@   0       "a @f_n@ b"         (other case: kept)
//   "plain text  "  @F_N@   @SFILENAME@   1       "plain text  "      (untouched)
//   "x @F_N@"       @F_N@   @F_N@         3       "x @F_N@"
#pragma once

#include <string>
#include <string_view>

namespace tools {

enum ReplacesCode : int {
  kReplacesDone = 0,      // the old text is in the line; the count says how often it was exact
  kReplacesNotFound = 1,  // not even in another letter case; the line is unchanged
  kReplacesSameText = 3,  // old and new text are equal; the line is unchanged
};

struct ReplacesResult {
  int code = kReplacesDone;
  int count = 0;
};

// REPLACES: tests for the old text regardless of letter case (its outer characters 0-32 left
// out), replaces its exact-case occurrences and then drops the line's trailing characters 0-32.
ReplacesResult REPLACES(std::string& line, std::string_view old_text, std::string_view new_text);

}  // namespace tools
