// The caller line: a byte channel to the caller's modem port.
//
// DOSCOM1..DOSCOM4 name the host side of COM1-COM4: a tty device (default /dev/ttyS0..3),
// "tcp:HOST:PORT", a virtual null-modem whose open connection is the carrier, or "fd:N", a
// socket or tty that the board passed to the door as its open descriptor N (how Linux boards
// hand over the caller); it is a socket or a tty line by what it is, with the same rules. A tty is
// opened without becoming the controlling terminal and without changing its speed or framing, and
// is closed so that DTR stays up (the call is not dropped). A device that cannot report its modem
// lines (a pseudo-terminal) counts as having a carrier. A send never blocks for longer than a
// short timeout; once the carrier is gone nothing more is sent.
//
// A line is dead for good once its carrier was found missing, a write failed (a hung-up tty,
// a closed connection) or nothing could be written for kSendStallTimeoutMs: from then on Send
// returns false at once and CarrierPresent is false. A tty keeps its speed and framing; its
// output processing is switched off (bytes go out unchanged), flow control is set as asked,
// and on Close its settings are put back, except that hang-up-on-close stays off.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace dos {

// A send gives up when the line takes no byte for this long.
inline constexpr int kSendStallTimeoutMs = 2000;

enum class FlowControl { kNone = 0, kXonXoff = 1, kRtsCts = 2, kBoth = 3 };

class CallerLine {
 public:
  virtual ~CallerLine() = default;
  // Send: false when not every byte went out (carrier gone, or the line stayed blocked).
  virtual bool Send(std::string_view bytes) = 0;
  // CarrierPresent: the carrier (DCD) as the line reports it now.
  virtual bool CarrierPresent() = 0;
  // Purge: discards whatever the caller typed.
  virtual void Purge() = 0;
  // LineRate: the line's speed in bits per second; 0 when it has none (a socket).
  virtual unsigned long LineRate() = 0;
  // Close: releases the line and leaves the call up; further sends do nothing.
  virtual void Close() = 0;
};

struct OpenLineResult {
  // A DOS error code: 3 when the port number has no host side, a "tcp:" target is malformed or
  // its host is unknown, or an "fd:" number is malformed; 6 (invalid handle) when that
  // descriptor is not open, 5 when it is neither a socket nor a tty; 21 (not ready) when nobody
  // accepts the connection; for a device, the error of its open (2 missing, 5 no access).
  int error = 0;
  std::unique_ptr<CallerLine> line;
};

// ComPortTarget: the host side of COMn (1-4) from DOSCOMn or its default; empty for others.
std::string ComPortTarget(int com_number);

// ComNumberForUartBase: 1-4 for the UART bases 3F8, 2F8, 3E8, 2E8; 0 for any other.
int ComNumberForUartBase(int base_address);

// OpenComPort: opens COMn (1-4) as the caller line with the given flow control.
OpenLineResult OpenComPort(int com_number, FlowControl flow);

}  // namespace dos
