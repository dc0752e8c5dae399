// ToolReportFile: the file that sift's tools append their reports to (tool_report.h).
//
// Made on first use as a private temporary file (mode 0600, in TMPDIR or /tmp) and named in the
// environment as SIFT_TOOL_REPORT, so that every program started from then on, and the programs
// those start, can write to it. Taking the report reads and empties it. The destructor removes
// the file and the variable; since a killed run cannot, the name holds the process id, and
// making a file removes those whose process no longer runs. The file stays open in sift (not in
// its children) from Open to the destructor, so that taking a report opens nothing.
#pragma once

#include <string>

#include "dosservices/tool_report.h"

namespace dos {

class ToolReportFile {
 public:
  ToolReportFile() = default;
  ToolReportFile(const ToolReportFile&) = delete;
  ToolReportFile& operator=(const ToolReportFile&) = delete;
  ~ToolReportFile();

  // Open: makes the file and sets the variable, once; false when no file could be made (tools
  // then report through their exit codes alone).
  bool Open();

  // Take: what the tools wrote since the last Take, the file emptied.
  ToolReport Take();

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace dos
