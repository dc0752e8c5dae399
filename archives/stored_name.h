// The parts of a member name as an archive stores it ("DIR/SUB/FILE.TXT", "DIR\FILE.TXT").
#pragma once

#include <string>
#include <string_view>

namespace archives {

// BareName: the last component of a stored name: the text after the last "/" or "\"; empty for
// ".", ".." and names that end in a separator.
//
//   stored               bare
//   DIR/SUB/FILE.TXT     FILE.TXT
//   DIR\FILE.TXT         FILE.TXT
//   DIR/                 (empty)
//   ../..                (empty)
std::string BareName(std::string_view stored_name);

}  // namespace archives
