#include "dosservices/parsefsp.h"

#include "dosservices/rinstr.h"

namespace dos {

namespace {
// The caller's result buffers hold 1, 64 and 12 characters; longer parts are cut to fit.
constexpr std::size_t kDriveCapacity = 1;
constexpr std::size_t kDirectoryCapacity = 64;
constexpr std::size_t kNameCapacity = 12;

std::string Cut(std::string_view text, std::size_t capacity) {
  return std::string(text.substr(0, capacity));
}
}  // namespace

FileSpecParts PARSEFSP(std::string_view spec) {
  FileSpecParts parts;
  if (spec.size() >= 2 && spec[1] == ':') {
    parts.drive = Cut(spec.substr(0, 1), kDriveCapacity);
    spec.remove_prefix(2);
  }
  const int last = RINSTR(spec, "\\");
  if (last == 0) {
    parts.name = Cut(spec, kNameCapacity);
  } else if (last == 1) {
    parts.directory.assign(1, '\\');  // assign(char*) trips a false g++ 12 -Wrestrict at -O2
    parts.name = Cut(spec.substr(1), kNameCapacity);
  } else {
    parts.directory = Cut(spec.substr(0, last - 1), kDirectoryCapacity);
    parts.name = Cut(spec.substr(last), kNameCapacity);
  }
  return parts;
}

}  // namespace dos
