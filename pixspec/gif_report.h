// The report that follows a valid test: version, GIFLITE, resolution against the minimum, the
// sizes, and the trimming of bytes after the trailer.
#pragma once

#include <cstdint>
#include <string_view>

#include "pixspec/gif_walk.h"
#include "pixspec/message_sink.h"
#include "pixspec/options.h"

namespace pixspec {

// TrimFile: cuts the file at `size` bytes; false when it cannot be opened or cut.
bool TrimFile(std::string_view name, std::int64_t size);

// MeetsMinimum: false when the picture is narrower, lower or has fewer colours than a minimum.
bool MeetsMinimum(const GifFacts& facts, const TesterOptions& options);

struct GifReport {
  std::int64_t extra_bytes = 0;
  bool below_minimum = false;
  std::int64_t file_size_after = 0;  // the size once the extra bytes are trimmed (or kept)
};

// ShowGifReport: the report lines of a valid picture; trims bytes after the trailer. The sizes
// are facts.file_size when the walk knew it, else the named file's.
GifReport ShowGifReport(const GifFacts& facts, const TesterOptions& options,
                        std::string_view gif_name, MessageSink& out);

}  // namespace pixspec
