// The pass banner as the archive comment (step 2400) of a ZIP or ARJ upload that the comment
// stage marked for it (commentpath= SIFTER) and that has come this far. The banner, with
// DESC.TMP after an empty line when dizincomment= Y and DESC.TMP exists (step 2410), is
// written to comment.tmp in the current directory and set by the comment tool (ZIP, step 2420)
// or the ARJ archiver (step 2430); comment.tmp is deleted afterwards. The upload keeps the date
// of this change.
#pragma once

namespace sift {

struct UploadRun;

inline constexpr char kBannerFileName[] = "comment.tmp";

// SetPassBanner: the step when the banner flag is set; nothing otherwise.
void SetPassBanner(UploadRun& run);

}  // namespace sift
