#include "pixspec/caller_channel.h"

#include <array>
#include <string>

#include "pixspec/text_format.h"

namespace pixspec {

namespace {

// Rates a UART divisor latch can name in the classic table (divisors 1047 down to 3).
constexpr std::array<unsigned long, 8> kTableRates = {110,  300,  1200,  2400,
                                                      4800, 9600, 19200, 38400};
constexpr std::array<int, 4> kUartBases = {0x3F8, 0x2F8, 0x3E8, 0x2E8};

}  // namespace

unsigned long RateForLineSpeed(unsigned long bits_per_second) {
  for (unsigned long rate : kTableRates) {
    if (rate == bits_per_second) return rate;
  }
  return 0;
}

int UartBaseForPort(int port) {
  return port >= 1 && port <= 4 ? kUartBases[static_cast<std::size_t>(port - 1)] : 0;
}

CallerChannel::CallerChannel()
    : opener_([](int port) { return dos::OpenComPort(port, dos::FlowControl::kNone); }) {}

void CallerChannel::Open(int port, MessageSink& out) {
  if (open_ || port <= 0 || port == tried_port_) return;
  tried_port_ = port;
  port_ = port;

  // Probing the port needs its device open; the same line becomes the channel.
  std::unique_ptr<dos::CallerLine> line;
  if (UartBaseForPort(port) != 0) {
    dos::OpenLineResult opened = opener_(port);
    if (opened.error == 0 && opened.line) line = std::move(opened.line);
  }
  base_ = line ? UartBaseForPort(port) : 0;
  const bool carrier = line && line->CarrierPresent();
  const unsigned long rate = line ? RateForLineSpeed(line->LineRate()) : 0;

  out.ShowLine("Initializing COM Port " + std::to_string(port));
  if (!carrier) out.ShowText("No ");
  out.ShowLine("Carrier Detected at " + std::to_string(rate) + " baud");

  rate_ = rate;
  // A port without a host side cannot be opened; a rate of 0 (an unusual speed or a socket)
  // still opens, because the line's speed is never changed anyway.
  if (line) {
    line_ = std::move(line);
    open_ = true;
  }
}

bool CallerChannel::CarrierPresent() {
  return open_ && line_ && line_->CarrierPresent();
}

void CallerChannel::Send(std::string_view text) {
  if (!open_ || text.empty()) return;
  if (!line_->CarrierPresent()) return;
  line_->Send(text);
}

void CallerChannel::Close() {
  if (!open_) return;
  line_->Close();
  line_.reset();
  open_ = false;
}

}  // namespace pixspec
