// Replacing the archive comment of a ZIP file.
//
// The comment is the tail of the end-of-central-directory record. It is rewritten here rather
// than through the ZIP archiver's comment option, because that option reads the text line by
// line and stores DOS CR LF line ends as CR CR LF and drops the last line end; the comment file's
// bytes are stored exactly as they are (at most 65535 of them).
#pragma once

#include <string>
#include <string_view>

namespace archives {

struct CommentResult {
  bool ok = false;
  std::string archive;  // the archive's new bytes (valid when ok)
};

// ReplaceZipComment: the archive's bytes with its comment replaced; not ok when no
// end-of-central-directory record is found.
CommentResult ReplaceZipComment(std::string_view archive, std::string_view comment);

// ZipComment: the archive's current comment (empty when there is none or no end record).
std::string ZipComment(std::string_view archive);

}  // namespace archives
