// The upload's file date as found at start-up, put back after the archive has been changed.
#pragma once

namespace sift {

struct UploadRun;

// RestoreUploadDate: stamps the upload with its start-up date (month = characters 1-2, day =
// 4-5, year = the last four) and the time 12:00:00.
void RestoreUploadDate(UploadRun& run);

}  // namespace sift
