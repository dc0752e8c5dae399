// ConsoleOutput: the run's MessageSink on the host: standard output, the caller channel and the
// local terminal line (/dev/tty, else standard error; never standard output).
//
// Console text can be held and written in one piece (Flush, the local line and the end of the
// run write it), so that a run's dozen report lines cost a few writes. Text for the caller is
// never held: it goes out as it is shown.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "pixspec/caller_channel.h"
#include "pixspec/message_sink.h"

namespace pixspec {

class ConsoleOutput : public MessageSink {
 public:
  using Writer = std::function<void(std::string_view)>;
  enum class Buffering { kNone, kHeld };

  // The defaults write through the host layer's ConsoleWrite and LocalTerminalWrite, held.
  ConsoleOutput();
  ConsoleOutput(Writer console, Writer local, CallerChannel channel,
                Buffering buffering = Buffering::kNone)
      : console_(std::move(console)),
        local_(std::move(local)),
        channel_(std::move(channel)),
        buffering_(buffering) {}
  ~ConsoleOutput() override;

  void ShowText(std::string_view text) override;
  void ShowLocalLine(std::string_view text) override;

  // Flush: writes the console text held so far; called before a step that may take a while.
  void Flush();

  CallerChannel& channel() { return channel_; }

 private:
  Writer console_;
  Writer local_;
  CallerChannel channel_;
  Buffering buffering_ = Buffering::kNone;
  std::string held_;
};

}  // namespace pixspec
