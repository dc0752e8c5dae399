/*
 * Stamps the upload's file with the date text stored in the run, at 12:00:00, reading month, day
 * and year out of the text by position. A field whose start lies past the text's end reads as 0.
 */
#include "sift/archive/upload_date.h"

#include <string>
#include <string_view>

#include "dosservices/files.h"
#include "sift/run/upload_run.h"
#include "sift/text/leading_number.h"

namespace sift {

namespace {

// Field: the leading number of up to `length` characters from position `at`. A start past the end
// gives 0 without touching the text.
int Field(std::string_view date, std::size_t at, std::size_t length) {
  if (at > date.size()) return 0;
  return static_cast<int>(LeadingNumber(date.substr(at, length)));
}

}  // namespace

void RestoreUploadDate(UploadRun& run) {
  const std::string_view date = run.upload.date;
  // The year is the last four characters, so a 10-character date takes it from index 6. A text
  // shorter than four characters reads its year from the start.
  const std::size_t year_at = date.size() >= 4 ? date.size() - 4 : 0;
  dos::SetFileDate(UploadPathNow(run.upload), Field(date, 0, 2), Field(date, 3, 2),
                   Field(date, year_at, 4), 12, 0, 0);
}

}  // namespace sift
