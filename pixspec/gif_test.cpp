#include "pixspec/gif_test.h"

#include <optional>

#include "dosservices/dosfile.h"
#include "dosservices/files.h"
#include "pixspec/text_format.h"

namespace pixspec {

std::string ShortName(std::string_view gif_name) {
  std::size_t last = gif_name.rfind('\\');
  return PadRight(last == std::string_view::npos ? gif_name : gif_name.substr(last + 1), 13);
}

std::string FileSizeText(std::string_view name) {
  dos::FileSizeResult size = dos::GetFileSize(name);
  if (size.error != 0) return {};
  return SizeText(static_cast<std::int64_t>(size.size));
}

std::string SizeText(std::int64_t size) {
  return RightAligned(size, 6);
}

int TrimFile(std::string_view name, std::int64_t size) {
  if (size < 0) return -1;
  auto [error, file] =
      dos::DosFile::Open(name, dos::DosFile::Mode::kReadWrite, dos::DosFile::Kind::kRegularOnly);
  if (error != 0) return -1;
  return file.Truncate(static_cast<std::uint64_t>(size)) == 0 ? 0 : -1;
}

GifFacts TestGif(std::string_view gif_name, const TesterOptions& options, MessageSink& out) {
  // A FIFO or device would block the run or never end: only a regular file is a picture.
  auto [error, file] =
      dos::DosFile::Open(gif_name, dos::DosFile::Mode::kRead, dos::DosFile::Kind::kRegularOnly);
  if (error != 0) {
    GifFacts missing;
    missing.result = -3;
    return missing;
  }
  return WalkGifFile(file, options, out);
}

GifFacts WalkGifFile(dos::DosFile& file, const TesterOptions& options, MessageSink& out) {
  const std::uint64_t size = file.Size();
  GifReader reader(size, [&file](char* buffer, std::size_t n) {
    int read_error = 0;
    return file.Read(buffer, n, read_error);
  });

  WalkSettings settings;
  settings.showDetail = options.showDetail;
  // One handle for the whole walk: the same bytes in the same order as an open, append and
  // close per sub-block, without the cost of that for pictures with many comments.
  dos::DosFile extract;
  bool extract_tried = false;
  if (!options.extractFile.empty()) {
    settings.extensionData = [&](std::string_view data) {
      if (!extract_tried) {
        extract_tried = true;
        extract = dos::DosFile::Open(options.extractFile, dos::DosFile::Mode::kAppend,
                                     dos::DosFile::Kind::kRegularOnly)
                      .file;
      }
      if (extract.IsOpen() && !data.empty()) extract.Write(data);
    };
  }
  GifFacts facts = WalkGif(reader, settings, out);
  facts.fileSize = static_cast<std::int64_t>(size);
  return facts;
}

bool MeetsMinimum(const GifFacts& facts, const TesterOptions& options) {
  return !(options.minWidth > facts.width || options.minHeight > facts.height ||
           options.minColours > facts.colours);
}

GifReport ShowGifReport(const GifFacts& facts, const TesterOptions& options,
                        std::string_view gif_name, MessageSink& out) {
  GifReport report;
  report.minimumFailed = !MeetsMinimum(facts, options);
  out.ShowLine("   Version: " + facts.signature);
  out.ShowLine(std::string(" GIFLITE'd: ") + (facts.gifLite ? "YES" : "NO"));
  out.ShowLine("Resolution: " + facts.resolutionText +
               (report.minimumFailed ? " Failed Minimum Resolution" : " Passed"));
  std::optional<std::int64_t> size;
  if (facts.fileSize >= 0) {
    size = facts.fileSize;
  } else if (dos::FileSizeResult named = dos::GetFileSize(gif_name); named.error == 0) {
    size = static_cast<std::int64_t>(named.size);
  }
  const std::string size_text = size ? SizeText(*size) : std::string();
  out.ShowLine(" File Size: " + std::string(TrimLeadingSpaces(size_text)) + " bytes");
  out.ShowLine("Image Size:" + Number(facts.imageSize) + " bytes");

  // The real size, not the report's text: sizes of 7 digits and more are written with "%".
  report.extraBytes = size ? *size - facts.imageSize : 0;
  report.fileSizeAfter = size.value_or(0);
  std::string suffix;
  // Said only when the bytes are really gone (a read-only picture keeps them).
  if (report.extraBytes > 0 && TrimFile(gif_name, facts.imageSize) == 0) {
    suffix = " Trimmed";
    report.fileSizeAfter = facts.imageSize;
  }
  out.ShowLine("Xtra Bytes:" + Number(report.extraBytes) + " bytes" + suffix);
  return report;
}

}  // namespace pixspec
