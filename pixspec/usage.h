// The title line and the usage screen.
#pragma once

#include <string>

#include "pixspec/message_sink.h"

namespace pixspec {

// TitleLine: "PixSpec " and the version text (CP437 byte 225 between "4.0" and "10").
std::string TitleLine();

// ShowUsage: the usage screen, line by line.
void ShowUsage(MessageSink& out);

}  // namespace pixspec
