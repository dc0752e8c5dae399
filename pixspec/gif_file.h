// The GIF walk on a file: the picture opened (a regular file only), walked once in windows, and
// the extension data appended to the extraction file (/X:) on the way.
#pragma once

#include <string_view>

#include "dosservices/dosfile.h"
#include "pixspec/gif_walk.h"
#include "pixspec/message_sink.h"
#include "pixspec/options.h"

namespace pixspec {

// TestGif: walks the named file; result kNotFound when it is missing or cannot be read as a
// file. With extract_file set, every extension sub-block's data is appended to that file.
GifFacts TestGif(std::string_view gif_name, const TesterOptions& options, MessageSink& out);

// WalkGifFile: TestGif on a picture already open for reading; facts.file_size is its size.
GifFacts WalkGifFile(dos::DosFile& file, const TesterOptions& options, MessageSink& out);

}  // namespace pixspec
