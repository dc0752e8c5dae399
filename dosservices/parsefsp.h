// PARSEFSP: splits a DOS file specification into drive, directory and name. Pure text work.
//
//   spec                 drive  directory   name
//   D:\PCB\UP\FILE.ZIP   D      \PCB\UP     FILE.ZIP
//   D:\                  D      \           (empty)
//   D:FILE.ZIP           D      (empty)     FILE.ZIP
//   \PCB\                (none) \PCB        (empty)
// The parts are cut to 1, 64 and 12 characters; only "\" separates here.
#pragma once

#include <string>
#include <string_view>

namespace dos {

struct FileSpecParts {
  std::string drive;      // "" or one letter
  std::string directory;  // without its trailing "\" (except the root "\")
  std::string name;
};

FileSpecParts PARSEFSP(std::string_view spec);

}  // namespace dos
