// The places the configuration names, looked at once it is read (start-up, after step 520):
//
//   faildir=C:\FAIL            made when missing (a failure to make it shows up only when a
//                              refused upload is moved there)
//   commentpath=SIFTER         the pass banner: no file to look for
//   commentpath=C:\SIFT\X.TXT  kept when the file exists; else one beep on the local console and
//                              the key becomes empty (no comment is replaced)
#pragma once

namespace sift {

struct UploadRun;

// CheckConfiguredPlaces: the checks above on the run's configuration.
void CheckConfiguredPlaces(UploadRun& run);

}  // namespace sift
