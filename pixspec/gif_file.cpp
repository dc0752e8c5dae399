#include "pixspec/gif_file.h"

#include <cstdint>
#include <thread>

namespace pixspec {

namespace {
// A picture this large is walked in place in memory (mapped), not copied out of the page cache
// window by window: that copy alone costs as much as reading the file.
constexpr std::uint64_t kInPlaceBytes = std::uint64_t{16} << 20;
}  // namespace

GifFacts TestGif(std::string_view gif_name, const TesterOptions& options, MessageSink& out) {
  // A FIFO or device would block the run or never end: only a regular file is a picture.
  auto [error, file] =
      dos::DosFile::Open(gif_name, dos::DosFile::Mode::kRead, dos::DosFile::Kind::kRegularOnly);
  if (error != 0) {
    GifFacts missing;
    missing.result = GifResult::kNotFound;
    return missing;
  }
  return WalkGifFile(file, options, out);
}

GifFacts WalkGifFile(dos::DosFile& file, const TesterOptions& options, MessageSink& out) {
  const std::uint64_t size = file.Size();
  const bool large = size >= kInPlaceBytes;
  const dos::MappedView view = large && size <= SIZE_MAX
                                   ? file.MapForReading(static_cast<std::size_t>(size))
                                   : dos::MappedView();
  // A large picture that cannot be mapped is read on two cores; a small one is not worth a
  // thread's start.
  const bool two_readers = large && !view.mapped() && std::thread::hardware_concurrency() >= 2;
  GifReader reader = view.mapped() ? GifReader(view.bytes())
                     : two_readers
                         ? GifReader(size,
                                     [&file](std::uint64_t offset, char* buffer, std::size_t n) {
                                       int read_error = 0;
                                       return file.ReadAt(offset, buffer, n, read_error);
                                     })
                         : GifReader(size, [&file](char* buffer, std::size_t n) {
                             int read_error = 0;
                             return file.Read(buffer, n, read_error);
                           });

  WalkSettings settings;
  settings.show_detail = options.show_detail;
  // One handle for the whole walk: the same bytes in the same order as an open, append and
  // close per sub-block, without the cost of that for pictures with many comments.
  dos::DosFile extract;
  bool extract_tried = false;
  if (!options.extract_file.empty()) {
    settings.extension_data = [&](std::string_view data) {
      if (!extract_tried) {
        extract_tried = true;
        extract = dos::DosFile::Open(options.extract_file, dos::DosFile::Mode::kAppend,
                                     dos::DosFile::Kind::kRegularOnly)
                      .file;
      }
      if (extract.IsOpen() && !data.empty()) extract.Write(data);
    };
  }
  GifFacts facts = WalkGif(reader, settings, out);
  facts.file_size = static_cast<std::int64_t>(size);
  return facts;
}

}  // namespace pixspec
