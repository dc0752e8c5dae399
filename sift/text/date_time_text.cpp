/*
 * Formats a clock reading as the fixed-width, zero-padded date and time texts.
 */
#include "sift/text/date_time_text.h"

#include <cstdio>

namespace sift {

std::string DateText(const dos::DateTime& when) {
  char text[32];
  // Each field is zero-padded, so month 6, day 5, year 1995 gives "06-05-1995".
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", when.month, when.day, when.year);
  return text;
}

std::string TimeText(const dos::DateTime& when) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", when.hour, when.minute, when.second);
  return text;
}

}  // namespace sift
