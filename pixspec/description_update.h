// The description step: the resolution written into the upload's entry in the board's
// description file (/F:, else the node's line of the configuration file), which is replaced
// whole (ReplaceFile): stopped at any moment, it holds the old or the new text.
#pragma once

#include <string>
#include <string_view>

#include "pixspec/gif_walk.h"
#include "pixspec/message_sink.h"
#include "pixspec/options.h"

namespace pixspec {

enum class DescriptionUpdate {
  kWritten,
  // No description file, no description in it, or the file cannot be read or rewritten.
  kNoDescription,
};

// DescriptionResolution: "[" resolution "]" cut to 16 characters, without brackets for /T:2;
// empty when the test was skipped.
std::string DescriptionResolution(const GifFacts& facts, const TesterOptions& options);

// UpdateDescription: writes the resolution into the upload's description.
DescriptionUpdate UpdateDescription(const TesterOptions& options, const GifFacts& facts,
                                    std::string_view gif_name, MessageSink& out);

}  // namespace pixspec
