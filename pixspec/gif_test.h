// TestGif on a file, and the report that follows a valid test (with the trimming of bytes
// after the trailer).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dosservices/dosfile.h"
#include "pixspec/gif_walk.h"
#include "pixspec/messages.h"
#include "pixspec/options.h"

namespace pixspec {

// ShortName: the name after the last "\" of gifName, padded or cut to 13 characters.
std::string ShortName(std::string_view gif_name);

// FileSizeText: the file's size right-aligned in 6 characters ("%" and all digits when wider);
// empty when there is no such file.
std::string FileSizeText(std::string_view name);

// SizeText: a size as FileSizeText shows it.
std::string SizeText(std::int64_t size);

// TrimFile: cuts the file at `size` bytes; 0, or -1 when it cannot be opened or cut.
int TrimFile(std::string_view name, std::int64_t size);

// TestGif: walks the named file; result -3 when it is missing or cannot be read as a file.
// With extractFile set, every extension sub-block's data is appended to that file.
GifFacts TestGif(std::string_view gif_name, const TesterOptions& options, MessageSink& out);

// WalkGifFile: TestGif on a picture already open for reading; facts.fileSize is its size.
GifFacts WalkGifFile(dos::DosFile& file, const TesterOptions& options, MessageSink& out);

// MeetsMinimum: false when the picture is narrower, lower or has fewer colours than a minimum.
bool MeetsMinimum(const GifFacts& facts, const TesterOptions& options);

struct GifReport {
  std::int64_t extraBytes = 0;
  bool minimumFailed = false;
  std::int64_t fileSizeAfter = 0;  // the size once the extra bytes are trimmed (or kept)
};

// ShowGifReport: the report lines of a valid picture; trims bytes after the trailer. The sizes
// are facts.fileSize when the walk knew it, else the named file's.
GifReport ShowGifReport(const GifFacts& facts, const TesterOptions& options,
                        std::string_view gif_name, MessageSink& out);

}  // namespace pixspec
