/*
 * Shows the report of a picture that passed the walk, and cuts the file down to its image size
 * when bytes follow the trailer. ShowGifReport takes its sizes from the walk's facts and falls
 * back on the named file's size. It uses MeetsMinimum for the resolution line and TrimFile for the
 * cut. The GifReport it returns records the minimum check, the extra byte count and the file's
 * size afterwards.
 */
#include "pixspec/gif_report.h"

#include <optional>
#include <string>

#include "dosservices/dosfile.h"
#include "dosservices/files.h"
#include "dosservices/trim.h"
#include "pixspec/picture_fields.h"
#include "pixspec/text_format.h"

namespace pixspec {

bool TrimFile(std::string_view name, std::int64_t size) {
  // A negative size would turn into a huge unsigned length, so it is refused before the file is
  // opened.
  if (size < 0) return false;
  auto [error, file] =
      dos::DosFile::Open(name, dos::DosFile::Mode::kReadWrite, dos::DosFile::Kind::kRegularOnly);
  if (error != 0) return false;
  return file.Truncate(static_cast<std::uint64_t>(size)) == 0;
}

bool MeetsMinimum(const GifFacts& facts, const TesterOptions& options) {
  // A picture equal to a minimum passes; with /M:640X480 a 640x480x16 picture passes, since the
  // colour minimum is then 0.
  return !(options.min_width > facts.width || options.min_height > facts.height ||
           options.min_colours > facts.colours);
}

GifReport ShowGifReport(const GifFacts& facts, const TesterOptions& options,
                        std::string_view gif_name, MessageSink& out) {
  GifReport report;
  report.below_minimum = !MeetsMinimum(facts, options);
  out.ShowLine("   Version: " + facts.signature);
  out.ShowLine(std::string(" GIFLITE'd: ") + (facts.gif_lite ? "YES" : "NO"));
  out.ShowLine("Resolution: " + facts.resolution_text +
               (report.below_minimum ? " Failed Minimum Resolution" : " Passed"));
  std::optional<std::int64_t> size;
  if (facts.file_size >= 0) {
    size = facts.file_size;
  } else if (dos::FileSizeResult named = dos::GetFileSize(gif_name); named.error == 0) {
    size = static_cast<std::int64_t>(named.size);
  }
  const std::string size_text = size ? SizeText(*size) : std::string();
  out.ShowLine(" File Size: " + std::string(dos::TrimLeading(size_text)) + " bytes");
  out.ShowLine("Image Size:" + Number(facts.image_size) + " bytes");

  // The real size, not the report's text: sizes of 7 digits and more are written with "%".
  report.extra_bytes = size ? *size - facts.image_size : 0;
  // When no size is known, extra_bytes and file_size_after are both 0 and nothing is trimmed.
  report.file_size_after = size.value_or(0);
  std::string suffix;
  // Said only when the bytes are really gone (a read-only picture keeps them).
  if (report.extra_bytes > 0 && TrimFile(gif_name, facts.image_size)) {
    suffix = " Trimmed";
    report.file_size_after = facts.image_size;
  }
  out.ShowLine("Xtra Bytes:" + Number(report.extra_bytes) + " bytes" + suffix);
  return report;
}

}  // namespace pixspec
