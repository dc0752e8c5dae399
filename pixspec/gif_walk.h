// The GIF stream walk: signature, logical screen descriptor, the header checks and the block
// chain up to the trailer, on any byte source.
//
//   result          shown by the walk itself
//   kValid          nothing
//   kInvalidHeader  nothing
//   kInvalidImage   "Invalid Block Type <b> at <pos>" or "Block Error = <1|2|3>"
//   kNotFound       nothing (TestGif only: no file to walk)
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pixspec/gif_reader.h"
#include "pixspec/message_sink.h"

namespace pixspec {

enum class GifResult { kValid, kInvalidHeader, kInvalidImage, kNotFound };

// Where the data ended before the trailer; the number is what "Block Error =" shows.
enum class BlockError : int {
  kNone = 0,
  kAfterIntroducer = 1,  // after an extension introducer
  kInExtension = 2,      // inside an extension's sub-blocks
  kInImage = 3,          // inside an image's sub-blocks
};

struct GifFacts {
  GifResult result = GifResult::kValid;
  std::string signature;
  std::int32_t width = 0;  // 0-65535: the file's 16-bit fields are taken unsigned
  std::int32_t height = 0;
  std::int32_t colours = 0;
  std::string resolution_text;
  std::int64_t image_size = 0;
  bool gif_lite = false;
  bool branded = false;
  std::string brand_text;
  // CRC-32 of bytes [0, image_size) for a valid stream, gathered while walking it.
  std::optional<std::uint32_t> image_crc;
  // The file's size when its walk began; -1 when the stream was no file.
  std::int64_t file_size = -1;
};

struct WalkSettings {
  bool show_detail = false;
  // Receives the data of every extension sub-block, unchanged (the extraction file).
  std::function<void(std::string_view)> extension_data;
};

// ResolutionText: width, height and colours as "640x480x256" (fields of 4, 4 and 3 characters
// with their blanks removed; a wider number in full after "%").
std::string ResolutionText(std::int64_t width, std::int64_t height, std::int64_t colours);

// WalkGif: checks and walks the stream; messages through `out`.
GifFacts WalkGif(GifReader& reader, const WalkSettings& settings, MessageSink& out);

}  // namespace pixspec
