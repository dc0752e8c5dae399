/*
 * Shows program memory figures on the local screen's top row while the marker file exists. The
 * step code is switched to the display step and then restored, so a fault while reading memory
 * reports that step, and the stage keeps its own step afterwards.
 */
#include "sift/run/memory_display.h"

#include "dosservices/files.h"
#include "dosservices/memory.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"

namespace sift {
namespace {

// Foreground 15 goes in the low nibble and background 4 in the high nibble, giving the attribute
// 0x4F.
constexpr unsigned char kWhiteOnRed = 15 | (4 << 4);

}  // namespace

MemoryDisplayTexts MemoryDisplayFields(std::uint64_t ram_bytes, std::uint64_t string_bytes) {
  return {" RAM Memory = " + std::to_string(ram_bytes) + "  ",
          " String Space = " + std::to_string(string_bytes) + " "};
}

void ShowMemoryDisplay(UploadRun& run) {
  if (!dos::FileExists(kDebugMarkerFile)) return;
  const int stage_step = run.step_code;
  run.step_code = step::kMemoryDisplay;
  const dos::MemoryFigures figures = dos::ProgramMemory();
  const MemoryDisplayTexts texts = MemoryDisplayFields(figures.resident_bytes, figures.data_bytes);
  run.screen.WriteScreenAt(texts.ram, 1, 2, kWhiteOnRed);
  run.screen.WriteScreenAt(texts.string_space, 1, 24, kWhiteOnRed);
  run.step_code = stage_step;
}

}  // namespace sift
