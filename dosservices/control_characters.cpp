/*
 * Blanks control characters in a copy of the text, so its length and every other byte stay as they
 * were.
 */
#include "dosservices/control_characters.h"

namespace dos {

std::string BlankControlCharacters(std::string_view text, std::string_view kept) {
  std::string shown(text);
  for (char& c : shown) {
    if (IsControlCharacter(c) && kept.find(c) == std::string_view::npos) c = ' ';
  }
  return shown;
}

}  // namespace dos
