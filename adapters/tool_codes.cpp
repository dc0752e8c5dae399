/*
 * Turns the exit code of an archiver or scanner into a verdict. A verdict is either the tool's own
 * code with an empty reason, left for the caller to read, or one of the suite's fault codes with a
 * reason. JudgeToolExit checks these cases in order: success, a program that could not start, a
 * full disk, then the tool's own table. A tool without a table keeps its code.
 */
#include "adapters/tool_codes.h"

#include "adapters/exit_codes.h"

namespace adapters {

namespace {

bool Holds(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

ToolVerdict Fault(int code, std::string reason) {
  return {code, std::move(reason)};
}

ToolVerdict Unzip(int code, std::string_view transcript) {
  switch (code) {
    case 4:
    case 5:
    case 6:
    case 7:
      return Fault(kExitOutOfMemory, "unzip ran out of memory");
    case 9:
      // unzip answers 9 both for an archive it cannot open and for a file that is no ZIP archive
      // at all (the upload's doing).
      if (Holds(transcript, "cannot find or open")) {
        return Fault(kExitNotFound, "unzip could not find or open the archive");
      }
      // Without that text, 9 is kept as unzip's own code rather than turned into a fault.
      return {code, {}};
    case 10:
      return Fault(kExitUsage, "unzip refused its command line");
    case 11:
      return Fault(kExitNotFound, "unzip found no matching files");
    case 50:
      return Fault(kExitDiskFull, "the disk is full");
    case 80:
      return Fault(kExitInterrupted, "unzip was interrupted");
    default:
      return {code, {}};
  }
}

ToolVerdict Zip(int code, bool disk_full) {
  switch (code) {
    case 4:
    case 8:
      return Fault(kExitOutOfMemory, "zip ran out of memory");
    case 9:
      return Fault(kExitInterrupted, "zip was interrupted");
    case 10:
      return Fault(kExitFileError, "zip could not use its temporary file");
    case 11:
      return Fault(kExitFileError, "zip could not read or seek a file");
    case 14:
      return disk_full ? Fault(kExitDiskFull, "the disk is full")
                       : Fault(kExitFileError, "zip could not write a file");
    case 15:
      return Fault(kExitFileError, "zip could not create a file to write to");
    case 16:
      return Fault(kExitUsage, "zip refused its command line");
    case 18:
      return Fault(kExitNotFound, "zip could not open a file to read");
    case 19:
      return Fault(kExitToolMissing, "zip was built without what this needs");
    default:
      return {code, {}};
  }
}

ToolVerdict Arj(int code) {
  switch (code) {
    case 5:
      return Fault(kExitDiskFull, "arj could not write: the disk is full or a write failed");
    case 6:
      return Fault(kExitNotFound, "arj could not open the archive or a file");
    case 7:
      return Fault(kExitUsage, "arj refused its command line");
    case 8:
    case 10:
      return Fault(kExitOutOfMemory, "arj ran out of memory");
    case 11:
      return Fault(kExitInterrupted, "arj was interrupted");
    default:
      return {code, {}};
  }
}

// Codes 0 and 1 pass through as clean and infected. Only clamscan's codes 40, 50, 70 and 71 have
// meanings of their own, so every other code, and every clamdscan code but 0 and 1, becomes a
// scanner error carrying its number: clamdscan exit 2 gives "clamdscan reported an error (exit
// 2)".
ToolVerdict Clamscan(int code, bool daemon_client) {
  if (code == 0 || code == 1) return {code, {}};
  if (!daemon_client) {
    if (code == 40) return Fault(kExitUsage, "clamscan refused an option");
    if (code == 50) return Fault(kExitNoDatabase, "clamscan could not load its virus database");
    if (code == 70 || code == 71) return Fault(kExitOutOfMemory, "clamscan ran out of memory");
  }
  return Fault(kExitScannerError, std::string(daemon_client ? "clamdscan" : "clamscan") +
                                      " reported an error (exit " + std::to_string(code) + ")");
}

}  // namespace

// Matches these phrases exactly as written, case included, anywhere in the transcript.
bool SaysDiskFull(std::string_view transcript) {
  return Holds(transcript, "No space left on device") || Holds(transcript, "disk full") ||
         Holds(transcript, "Disk full") || Holds(transcript, "Disk is full");
}

ToolVerdict JudgeToolExit(std::string_view tool, int tool_code, bool disk_full,
                          std::string_view transcript) {
  if (tool_code == 0) return {0, {}};
  // Codes 126 and 127 mean the program could not be started, for any tool, so they are judged
  // before the tool's own table.
  if (tool_code == 126 || tool_code == 127) {
    return Fault(kExitToolMissing, std::string(tool) + " could not start its program (exit " +
                                       std::to_string(tool_code) + ")");
  }
  const bool scanner = tool == "clamscan" || tool == "clamdscan";
  // A full disk outranks the tool's own code for every tool but the two scanners, whose other
  // nonzero codes always go to Clamscan.
  if (disk_full && !scanner) return Fault(kExitDiskFull, "the disk is full");
  if (tool == "unzip") return Unzip(tool_code, transcript);
  if (tool == "zip") return Zip(tool_code, disk_full);
  if (tool == "arj") return Arj(tool_code);
  // lhasa has no table: only its code 255 is a fault, and any other code is kept.
  if (tool == "lhasa" && tool_code == 255) {
    return Fault(kExitNotFound, "lhasa could not open the archive");
  }
  if (scanner) return Clamscan(tool_code, tool == "clamdscan");
  return {tool_code, {}};
}

}  // namespace adapters
