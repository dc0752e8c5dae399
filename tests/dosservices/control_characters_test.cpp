// Blanking control characters in text from outside, with and without the characters a caller
// keeps.
#include "dosservices/control_characters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BlankControlCharacters, KeptOnlyWhatTheCallerLists) {
  const struct {
    const char* name;
    std::string text;
    std::string_view kept;
    std::string shown;
  } cases[] = {
      {"escape sequence", "A\x1B[2JB", {}, "A [2JB"},
      {"line ends and DEL", "a\r\nb\x7F", {}, "a  b "},
      {"NUL and the last control", std::string("a\0b\x1F", 4), {}, "a b "},
      // CP437 text (box drawing, 0xFF) is no control character.
      {"CP437 bytes stay", "\x80\xB3\xE1\xFF ~", {}, "\x80\xB3\xE1\xFF ~"},
      {"a listing keeps its LF", "a\r\nb\t", "\n", "a \nb "},
      {"tool output keeps its layout", "a\r\nb\t\x1B\x07", dos::kLayoutControls, "a\r\nb\t  "},
      {"DEL is never kept as layout", "\x7F", dos::kLayoutControls, " "},
      {"empty", "", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dos::BlankControlCharacters(c.text, c.kept), c.shown);
  }
}

TEST(BlankControlCharacters, WhatCountsAsAControlCharacter) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(dos::IsControlCharacter(static_cast<char>(code)), code < 32 || code == 127);
  }
}

}  // namespace
