// The GIF stream walk: signature, logical screen descriptor, the header checks and the block
// chain up to the trailer, on any byte source.
//
//   result  meaning            shown by the walk itself
//    0      valid
//   -1      invalid header     nothing
//   -2      invalid image      "Invalid Block Type <b> at <pos>" or "Block Error = <1|2|3>"
//   -3      file not found     nothing (TestGif only)
//
// Stop codes: 1 end of data after an extension introducer, 2 end of data inside an
// extension's sub-blocks, 3 end of data inside an image's sub-blocks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pixspec/gif_reader.h"
#include "pixspec/messages.h"

namespace pixspec {

struct GifFacts {
  int result = 0;
  std::string signature;
  std::int32_t width = 0;  // 0-65535: the file's 16-bit fields are taken unsigned
  std::int32_t height = 0;
  std::int32_t colours = 0;
  std::string resolutionText;
  std::int64_t imageSize = 0;
  bool gifLite = false;
  bool branded = false;
  std::string brandText;
  // CRC-32 of bytes [0, imageSize) for a valid stream, gathered while walking it.
  std::optional<std::uint32_t> imageCrc;
  // The file's size when its walk began; -1 when the stream was no file.
  std::int64_t fileSize = -1;
};

struct WalkSettings {
  bool showDetail = false;
  // Receives the data of every extension sub-block, unchanged (the extraction file).
  std::function<void(std::string_view)> extensionData;
};

// ResolutionText: width, height and colours as "640x480x256" (fields of 4, 4 and 3 characters
// with their blanks removed; a wider number in full after "%").
std::string ResolutionText(std::int64_t width, std::int64_t height, std::int64_t colours);

// WalkGif: checks and walks the stream; messages through `out`.
GifFacts WalkGif(GifReader& reader, const WalkSettings& settings, MessageSink& out);

}  // namespace pixspec
