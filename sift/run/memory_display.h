// The memory display: a diagnostic for the sysop, shown before the long tool runs while a file
// named debug.it exists in the current directory.
//
// Row 1, white on red, straight into the local screen (the caller sees nothing):
//   column  2  " RAM Memory = " + the program's resident bytes + two blanks
//   column 24  " String Space = " + its data bytes + one blank
#pragma once

#include <cstdint>
#include <string>

namespace sift {

struct UploadRun;

inline constexpr char kDebugMarkerFile[] = "debug.it";

// MemoryDisplayTexts: the two fields for the figures.
struct MemoryDisplayTexts {
  std::string ram;
  std::string string_space;
};
MemoryDisplayTexts MemoryDisplayFields(std::uint64_t ram_bytes, std::uint64_t string_bytes);

// ShowMemoryDisplay: the two fields on row 1 when debug.it exists (step 3800 while it works).
void ShowMemoryDisplay(UploadRun& run);

}  // namespace sift
