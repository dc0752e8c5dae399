// The CRC test (steps 1300-1350): the upload's own archiver unpacks it into the work directory
// (the command lines: sift/run/archiver_commands.h, kExtract into the work directory).
//
//   type   step
//   ZIP    1310
//   LZH    1320
//   ARJ    1330
//
// A result above 0 fails; a runner or archiver that cannot start, or a tool fault, holds the
// upload for the sysop (RunTool). An archive that unpacks to nothing ends the run in the error
// report (step 1340). Then a DESC.SDI without a FILE_ID.DIZ becomes FILE_ID.DIZ.
#pragma once

#include <string>

#include "sift/stages/stage_result.h"

namespace sift {

struct UploadRun;

struct ToolCall {
  int step_code = 0;
  std::string path;
  std::string arguments;
};

// UnpackCommand: the unpack command of the upload's archive type.
ToolCall UnpackCommand(const UploadRun& run);

// TestIntegrity: unpacks and judges the result (row 12).
StageResult TestIntegrity(UploadRun& run);

// TakeDescSdiAsFileIdDiz: step 1350: DESC.SDI becomes FILE_ID.DIZ when there is none; then row
// 12 shows " passed CRC tests.  ".
StageResult TakeDescSdiAsFileIdDiz(UploadRun& run);

}  // namespace sift
