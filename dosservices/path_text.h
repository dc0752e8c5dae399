// DOS path texts split into drive, directory and name, as the host layer reads them: both "\"
// and "/" separate. Pure text work; nothing is looked up on disk. (PARSEFSP keeps its own DOS
// rules: "\" only, parts cut to size.)
//
//   text                 drive  directory   name
//   D:\PCB\UP\FILE.ZIP   "D:"   "\PCB\UP\"  "FILE.ZIP"
//   D:FILE.ZIP           "D:"   ""          "FILE.ZIP"
//   C:/pcb/x.zip         "C:"   "/pcb/"     "x.zip"
//   \PCB\                ""     "\PCB\"     ""
//   FILE.ZIP             ""     ""          "FILE.ZIP"
#pragma once

#include <string_view>

namespace dos {

struct PathText {
  std::string_view drive;      // "" or a character and ":"
  std::string_view directory;  // up to and including the last separator; "" when there is none
  std::string_view name;       // what follows
};

// IsPathSeparator: "\" or "/".
constexpr bool IsPathSeparator(char c) {
  return c == '\\' || c == '/';
}

// SplitPathText: the parts of a DOS path text as described above; they point into the text.
PathText SplitPathText(std::string_view text);

}  // namespace dos
