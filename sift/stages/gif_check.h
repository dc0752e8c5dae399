// The GIF test (step 2100): pixspecpath= tests the upload where it lies, with
// " " + upload + " " + pixspecparms= + " /P:0" (" " + upload + " /P:0" without options).
// Exit codes 1, 5, 20, 25 and 40 fail; every other result passes, negative ones included.
#pragma once

#include <string>

#include "sift/stages/stage_result.h"

namespace sift {

struct UploadRun;

// GifTestArguments: the tester's arguments for an upload path and pixspecparms=.
std::string GifTestArguments(std::string_view upload_path, std::string_view options);

// GifResultFails: the tester's result rejects the picture.
bool GifResultFails(int result);

// TestGif: the test on row 12.
StageResult TestGif(UploadRun& run);

}  // namespace sift
