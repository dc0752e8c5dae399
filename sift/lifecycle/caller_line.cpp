/*
 * Opens the serial line to the caller's modem, keeping it only when a carrier answers, and closes
 * it at the end. Remote output stays off until the line is attached, so a failed open leaves local
 * output only. CallerLineActive guards CloseCallerLine, so a second close, or one after a failed
 * open, does nothing.
 */
#include "sift/lifecycle/caller_line.h"

#include "dosservices/delay.h"
#include "dosservices/serial.h"
#include "sift/boardfiles/pcboard_dat.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"

namespace sift {

namespace {

constexpr int kCarrierWaitTicks = 9;  // about half a second

dos::FlowControl FlowForHandshake(int handshake) {
  switch (handshake) {
    case 1:
      return dos::FlowControl::kXonXoff;
    case 2:
      return dos::FlowControl::kRtsCts;
    case 3:
      return dos::FlowControl::kBoth;
    default:
      return dos::FlowControl::kNone;
  }
}

}  // namespace

void OpenCallerLine(UploadRun& run) {
  run.step_code = step::kOpenCallerLine;
  run.screen.SetRemoteOutput(false);
  if (run.serial.port == 0 || run.local_mode) return;

  const boardfiles::CallerPort port{run.serial.port_kind, run.serial.port, run.serial.irq};
  dos::OpenLineResult opened =
      dos::OpenComPort(boardfiles::ComNumberOfPort(port), FlowForHandshake(run.config.handshake));
  // The carrier is asked for only after this wait, so the modem has had time to raise it.
  dos::DelayTicks(kCarrierWaitTicks);
  if (opened.error != 0 || !opened.line || !opened.line->CarrierPresent()) {
    if (opened.line) opened.line->Close();
    run.serial.carrier_lost = true;
    return;
  }
  run.serial.carrier_lost = false;
  run.serial.line = std::move(opened.line);
  run.screen.AttachCallerLine(run.serial.line.get());
  run.screen.SetRemoteOutput(true);
}

bool CallerLineActive(const UploadRun& run) {
  return run.serial.line && !run.local_mode;
}

void CloseCallerLine(UploadRun& run) {
  if (!CallerLineActive(run)) return;
  run.serial.line->Purge();
  run.serial.line->Close();
  run.screen.SetRemoteOutput(false);
  run.screen.AttachCallerLine(nullptr);
  // Dropping the line after detaching it from the screen makes CallerLineActive false from here
  // on.
  run.serial.line.reset();
}

}  // namespace sift
