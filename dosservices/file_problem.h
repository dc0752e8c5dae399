// Why a file failed, in the host's words, for logs that a Linux sysop reads.
#pragma once

#include <string>
#include <string_view>

namespace dos {

struct FileProblem {
  std::string host_path;   // the host path the DOS path maps to (empty when it maps to none)
  std::string error_text;  // the host's error text, e.g. "Permission denied"
};

// DescribeFileProblem: for a DOS path on which a service failed with `dos_error`: a FIFO or
// device is named as such; a write refused because the name is a link that leads out of the
// mapped drives names the link's target ("a symbolic link to /etc/motd, outside every DOSDRIVES
// directory"); otherwise the error met when the file is looked at again, else the host text of
// the error that the DOS code stands for.
FileProblem DescribeFileProblem(std::string_view dos_path, int dos_error);

}  // namespace dos
