// ConsoleOutput: the run's MessageSink on the host: standard output, the caller channel and the
// local terminal line (/dev/tty, else standard error; never standard output).
#pragma once

#include <functional>
#include <string_view>

#include "pixspec/caller_channel.h"
#include "pixspec/messages.h"

namespace pixspec {

class ConsoleOutput : public MessageSink {
 public:
  using Writer = std::function<void(std::string_view)>;

  // The defaults write through the host layer's ConsoleWrite and LocalTerminalWrite.
  ConsoleOutput();
  ConsoleOutput(Writer console, Writer local, CallerChannel channel)
      : console_(std::move(console)), local_(std::move(local)), channel_(std::move(channel)) {}

  void ShowText(std::string_view text) override;
  void ShowLocalLine(std::string_view text) override;

  CallerChannel& channel() { return channel_; }

 private:
  Writer console_;
  Writer local_;
  CallerChannel channel_;
};

}  // namespace pixspec
