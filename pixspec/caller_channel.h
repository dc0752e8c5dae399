// CallerChannel: the serial line to the caller, output only.
//
// COM1-COM4 are reached through the host layer (DOSCOMn: a tty device or tcp:HOST:PORT). A port
// "has a BIOS address" (PortBase non-zero) when its host side can be opened; its line rate is
// the tty's speed when that speed is one of the classic divisor rates, else 0 (a socket: 0).
//
//   /P:0           no serial activity at all
//   /P:2, opens    "Initializing COM Port 2" / "Carrier Detected at 38400 baud"; text goes out
//   /P:7           "Initializing COM Port 7" / "No Carrier Detected at 0 baud"; local only
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "dosservices/serial.h"
#include "pixspec/message_sink.h"

namespace pixspec {

// RateForLineSpeed: the divisor table's rate for a line speed in bits per second, else 0.
unsigned long RateForLineSpeed(unsigned long bits_per_second);

// UartBaseForPort: the classic UART base address of COM1-COM4, 0 for any other number.
int UartBaseForPort(int port);

class CallerChannel {
 public:
  using Opener = std::function<dos::OpenLineResult(int port)>;

  // The default opener is the host layer's OpenComPort without flow control.
  CallerChannel();
  explicit CallerChannel(Opener opener) : opener_(std::move(opener)) {}

  int port() const { return port_; }
  unsigned long rate() const { return rate_; }
  bool is_open() const { return open_; }
  int base() const { return base_; }

  // Open: the opening steps for port n (status lines through `out`, before the channel is
  // open, so they stay local). Runs once per run: a later call while a channel is open, or for
  // the port already tried, does nothing.
  void Open(int port, MessageSink& out);

  // CarrierPresent: whether the open line reports a carrier at this moment.
  bool CarrierPresent();

  // Send: the text to the caller when the channel is open and the carrier is present now.
  void Send(std::string_view text);

  // Close: closes an open channel (the call stays up); later sends do nothing.
  void Close();

 private:
  Opener opener_;
  std::unique_ptr<dos::CallerLine> line_;
  int port_ = 0;
  int tried_port_ = 0;
  int base_ = 0;
  unsigned long rate_ = 0;
  bool open_ = false;
};

}  // namespace pixspec
