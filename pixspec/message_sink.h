// MessageSink: the three output primitives every part of the GIF tester writes through.
#pragma once

#include <string>
#include <string_view>

namespace pixspec {

class MessageSink {
 public:
  virtual ~MessageSink() = default;

  // ShowText: the text unchanged (no line end added) to the console and, while the caller
  // channel is open and has a carrier, to the caller.
  virtual void ShowText(std::string_view text) = 0;

  // ShowLocalLine: the text and CR LF on the local screen only, never on standard output or
  // the caller line.
  virtual void ShowLocalLine(std::string_view text) = 0;

  // ShowLine: ShowText of the text followed by CR LF.
  void ShowLine(std::string_view text) {
    std::string line;
    line.reserve(text.size() + 2);
    line.append(text);
    line.append("\r\n");
    ShowText(line);
  }
};

}  // namespace pixspec
