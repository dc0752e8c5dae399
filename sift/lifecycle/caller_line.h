// Opening and closing the caller line: the serial connection to the caller's modem, used for
// every text meant for the caller while the run lasts (dosservices/serial.h carries it).
//
// The port comes from PCBOARD.DAT: with the UART, ports 1-4 are COM1-COM4 and the base
// addresses 3F8, 2F8, 3E8, 2E8 are COM1-COM4; a FOSSIL port n is COMn. The host side of COMn
// is DOSCOMn. handshake= selects the flow control: 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both; any
// other value means none. The IRQ has no meaning on the host.
#pragma once

namespace sift {

struct UploadRun;

// OpenCallerLine: step 900. Nothing in local mode or without a port. Otherwise opens the
// port, waits nine timer ticks and asks for the carrier: with a carrier, remote output is on;
// without one (or when the port cannot be opened) the port is closed again, carrier lost is
// set and the run goes on with local output only.
void OpenCallerLine(UploadRun& run);

// CallerLineActive: the line was opened with a carrier in a run that is not local.
bool CallerLineActive(const UploadRun& run);

// CloseCallerLine: purges what the caller typed and closes the line when it is active; the
// call stays up. Afterwards nothing more goes to the caller.
void CloseCallerLine(UploadRun& run);

}  // namespace sift
