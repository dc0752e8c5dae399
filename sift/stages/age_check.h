// The age check (step 1500): the newest member must not be older than today minus agedays=.
//
// Every entry of the work directory counts as a member (FILE_ID.DIZ too); FILE_ID.DIZ takes no
// part in the dates. Dates compare by their key YYYYMMDD. Without a newest date the oldest is
// used, and an empty newest date is older than any cutoff. A cutoff that cannot be computed
// (CALCDATE status 2 or 3) stays empty and fails nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sift/stages/stage_result.h"

namespace sift {

struct UploadRun;

struct MemberDates {
  std::string newest;  // MM-DD-YYYY, empty when none
  std::string oldest;
  std::int16_t count = 0;
};

// DateKey: YYYYMMDD of MM-DD-YYYY (empty for an empty date).
std::string DateKey(std::string_view date);

// AgeCutoff: today minus the days, MM-DD-YYYY; empty when CALCDATE reports an error.
std::string AgeCutoff(std::string_view today, std::int32_t days);

// ReadMemberDates: the dates and count of the work directory's entries.
MemberDates ReadMemberDates(std::string_view work_dir);

// TooOld: the newest date lies before the cutoff (never with an empty cutoff).
bool TooOld(std::string_view newest, std::string_view cutoff);

// CheckAge: the test on row 13; keeps the dates and the count in the outcome.
StageResult CheckAge(UploadRun& run);

}  // namespace sift
