// Date and time texts as the logs of sift write them: MM-DD-YYYY and HH:MM:SS.
#pragma once

#include <string>

#include "dosservices/clock.h"

namespace sift {

// DateText: MM-DD-YYYY.
std::string DateText(const dos::DateTime& when);

// TimeText: HH:MM:SS.
std::string TimeText(const dos::DateTime& when);

}  // namespace sift
